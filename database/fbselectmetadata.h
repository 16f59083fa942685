#pragma once
// The SELECT analysis's metadata source on a Firebird transaction: the
// columns of tables, views and selectable procedures and the input
// parameters of procedures, read from the system tables with the two
// statements the analysis has always sent. Every FROM item of a statement
// shares one source; each statement is prepared once per connection and
// kept (`DicStatement`), and run per lookup.

#include <memory>
#include <string>
#include <vector>

#include "database/parserobjects.h"

namespace zor {

class FbDatabase;
class FbStatement;
class FbTransaction;

class FbSelectMetadata : public MetadataSource {
public:
    // transaction may be null; the database is its default database.
    explicit FbSelectMetadata(FbTransaction* transaction);
    ~FbSelectMetadata() override;
    FbSelectMetadata(const FbSelectMetadata&) = delete;
    FbSelectMetadata& operator=(const FbSelectMetadata&) = delete;

    bool hasDatabase() const override;
    bool hasTransaction() const override;
    bool isConnected() const override;
    std::vector<std::string> relationColumns(const std::string& name) override;
    std::vector<std::string> procedureInputs(const std::string& name) override;

private:
    FbDatabase* Database() const;
    // Runs the connection's statement for sql (statement, prepared on first
    // use, when there is no transaction) with every parameter set to name
    // and returns the first column of each row.
    std::vector<std::string> ReadNames(std::unique_ptr<FbStatement>& statement, const char* sql,
                                       const std::string& name);

    FbTransaction* transaction;
    std::unique_ptr<FbStatement> columnsStatement;
    std::unique_ptr<FbStatement> inputsStatement;
};

}  // namespace zor
