#pragma once
// What a dictionary read asks of each table it meets, besides the
// catalogue: its temporary-table base, its z_dic_tablas row with the
// table's extended settings, the columns kept read-only by synchronisation,
// its z_dic_campos rows, the protections of the user and of PUBLIC, the
// extended settings of its columns for the form, its primary key, and its
// foreign keys with the primary keys they refer to. All of them come from one execution of one statement per
// table (prepared once per connection), in place of a statement per source:
// over a server each statement costs a round trip or two, and the form
// opens many datasets.
// Each source's statement runs inside it as written, so the rows are the
// ones it would give on its own.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/zordiccatalogue.h"
#include "database/zorlookupsql.h"
#include "platform/core/variant.h"

namespace zor {

class FbTransaction;

class DicTableSources {
public:
    using Row = std::vector<Variant>;

    // The values of the table's z_dic_tablas row and its extended settings.
    enum SettingsValue {
        kDescripcion,
        kGranTabla,
        kProtegerNoNulo,
        kTreeView,
        kCampoFiltrar,
        kSepararProc,
        kSelectSql,
        kMenuAdicional,
    };

    // Rows for every table of one dictionary read, for the form's code.
    // tableWideExtended: whether the database has the table-wide procedure
    // of the extended settings (without it they are read per column).
    DicTableSources(FbTransaction& transaction, std::string formCode, bool tableWideExtended);

    // The table's base when it is a temporary table (Z_TABLAS_TEMPORALES
    // has its row). Database errors pass out, as from every call below that
    // reads the table.
    std::optional<std::string> TemporaryBase(const std::string& table);
    // The z_dic_tablas row (or nulls) and the table's extended settings.
    const Row& Settings(const std::string& table);
    // The columns Z_SINC_CAMPOS_RO names.
    const std::vector<std::string>& SyncColumns(const std::string& table);
    // The z_dic_campos rows: the column's name, then the values in the
    // order TableColumnFacts::Dictionary gives.
    const std::vector<Row>& Dictionary(const std::string& table);
    // The protection rows: the column's name, 1 when the user's own, 1 when
    // PUBLIC's, then the values in TableColumnFacts::Protection order.
    const std::vector<Row>& Protection(const std::string& table);
    // The table-wide extended settings of the columns that have rows of
    // their own in z_dic_campos_ext: the column's name, then the values in
    // TableColumnFacts::Extended order. Empty without the procedure.
    const std::vector<Row>& Extended(const std::string& table);
    // The primary key's columns in key order, trimmed.
    const std::vector<std::string>& PrimaryKey(const std::string& table);
    // The foreign keys of a table already read, in key order; null for a
    // table not read.
    const std::vector<DicRelationRow>* KnownRelations(const std::string& table) const;
    // The primary keys known from the tables read so far: their own and
    // those their foreign keys refer to, by stored table name. The lookups
    // of their dictionary rows find theirs here.
    const KnownPrimaryKeys& LookupKeys() const { return lookupKeys_; }

private:
    struct Table {
        bool temporary = false;
        std::string temporaryBase;
        Row settings;
        std::vector<std::string> sync;
        std::vector<Row> dictionary;
        std::vector<Row> protection;
        std::vector<Row> extended;
        std::vector<std::string> primaryKey;
        std::vector<DicRelationRow> relations;
    };
    Table& Read(const std::string& table);

    FbTransaction& transaction_;
    std::string formCode_;
    bool tableWideExtended_;
    std::map<std::string, Table> tables_;
    KnownPrimaryKeys lookupKeys_;
};

}  // namespace zor
