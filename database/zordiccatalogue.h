#pragma once
// The catalogue rows of the tables a dictionary read meets: each column's
// name, domain, description, type, position and whether it is computed or
// has a default, read once per table and kept for the read. It is also the
// SELECT analysis's metadata source during the read, so that a table whose
// columns the analysis asked for is not read again for its dictionary; and
// a dictionary dataset reads the same rows when it describes its select
// (DescribedCatalogue), so that the open reads each table's catalogue once.
// Names that are no table (selectable procedures) and procedure inputs go
// to the connection's own lookups.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/parserobjects.h"
#include "platform/core/variant.h"
#include "platform/firebird/fbdataset.h"

namespace zor {

class FbSelectMetadata;
class FbTransaction;

class DicCatalogue : public MetadataSource {
public:
    using Row = std::vector<Variant>;

    // The values of a row, by position.
    enum Column {
        kStoredName,
        kDomain,  // a procedure parameter's own name
        kDescription,
        kPrecision,
        kScale,
        kLength,
        kType,
        kSubType,
        kPosition,
        kComputed,    // 1 when the server computes the column (tables only)
        kHasDefault,  // 1 when it or its domain has a default (tables only)
        kName,  // the stored name without its leading and trailing blanks
    };

    using Tables = std::unordered_map<std::string, std::vector<Row>>;

    // tables: rows already read, by table name.
    explicit DicCatalogue(FbTransaction& transaction, Tables tables = {});
    ~DicCatalogue() override;
    DicCatalogue(const DicCatalogue&) = delete;
    DicCatalogue& operator=(const DicCatalogue&) = delete;

    // The statement that reads the rows of a table (kind 1) or a procedure
    // (kind 0).
    static const char* StatementText(int kind);
    // Reads the rows of a table or procedure. Database errors pass out.
    static std::vector<Row> Read(FbTransaction& transaction, const std::string& name, int kind);

    // The rows of a table or view (kind 1) or of a procedure's parameters
    // (kind 0), in the order the server gives them. Database errors pass
    // out.
    const std::vector<Row>& Columns(const std::string& name, int kind);
    // True when the table's rows were read and it has columns: a table or
    // view, for no procedure can share its name.
    bool IsKnownTable(const std::string& name) const;

    bool hasDatabase() const override;
    bool hasTransaction() const override;
    bool isConnected() const override;
    std::vector<std::string> relationColumns(const std::string& name) override;
    std::vector<std::string> procedureInputs(const std::string& name) override;

private:
    FbTransaction& transaction_;
    std::unique_ptr<FbSelectMetadata> connection_;
    Tables tables_;
    Tables procedures_;
};

// A column of a foreign key of a table and the column it refers to.
struct DicRelationRow {
    std::string index;
    std::string column;
    int position = 0;
    std::string table;
    std::string tableColumn;
};

// The catalogue rows a dictionary dataset reads while it describes its
// select, in place of the client layer's narrower read, kept for the
// dictionary read of the same open; and the foreign keys of its table that
// the dictionary read found, kept for the relation read that follows it.
class DescribedCatalogue {
public:
    // Reads the rows of the relations and gives the dataset's facts of them.
    std::map<std::string, FbDataSet::RelationFacts> Read(
        FbTransaction& transaction, const std::vector<std::string>& relations);
    // The rows kept, handed over and forgotten (the foreign keys too).
    DicCatalogue::Tables Take() {
        relations_.reset();
        return std::exchange(tables_, {});
    }

    // The foreign-key rows of a table in key order (by index, then position).
    void KeepRelations(std::string table, std::vector<DicRelationRow> rows);
    // The rows kept for the table, handed over and forgotten; none when the
    // dictionary read found none for it.
    std::optional<std::vector<DicRelationRow>> TakeRelations(const std::string& table);

private:
    DicCatalogue::Tables tables_;
    std::string relationsTable_;
    std::optional<std::vector<DicRelationRow>> relations_;
};

}  // namespace zor
