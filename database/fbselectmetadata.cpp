#include "database/fbselectmetadata.h"

#include "database/zorleedicint.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

// The trailing blanks are part of the texts sent. The parameters' system
// index leads with the package name, so the procedure's rows are asked for
// twice, outside packages and inside one: the same rows as a plain
// RDB$PROCEDURE_NAME condition, which reads every parameter of the
// database instead.
const char* const kColumnsSql =
    "select RDB$FIELD_NAME, RDB$FIELD_POSITION from RDB$RELATION_FIELDS where RDB$RELATION_NAME = "
    ":tableName "
    "UNION ALL select RDB$PARAMETER_NAME as RDB$FIELD_NAME, RDB$PARAMETER_NUMBER from "
    "RDB$PROCEDURE_PARAMETERS "
    "where RDB$PACKAGE_NAME is null and RDB$PROCEDURE_NAME = :procName and RDB$PARAMETER_TYPE = 1 "
    "UNION ALL select RDB$PARAMETER_NAME as RDB$FIELD_NAME, RDB$PARAMETER_NUMBER from "
    "RDB$PROCEDURE_PARAMETERS "
    "where RDB$PACKAGE_NAME >= '' and RDB$PROCEDURE_NAME = :procName and RDB$PARAMETER_TYPE = 1 "
    "order by 2 ";
const char* const kInputsSql =
    "select RDB$PARAMETER_NAME, RDB$PARAMETER_NUMBER from RDB$PROCEDURE_PARAMETERS where "
    "RDB$PACKAGE_NAME is null and RDB$PROCEDURE_NAME = :tableName and RDB$PARAMETER_TYPE = 0 "
    "UNION ALL select RDB$PARAMETER_NAME, RDB$PARAMETER_NUMBER from RDB$PROCEDURE_PARAMETERS where "
    "RDB$PACKAGE_NAME >= '' and RDB$PROCEDURE_NAME = :tableName and RDB$PARAMETER_TYPE = 0 "
    "order by 2 ";

}  // namespace

FbSelectMetadata::FbSelectMetadata(FbTransaction* transaction) : transaction(transaction) {}

FbSelectMetadata::~FbSelectMetadata() = default;

FbDatabase* FbSelectMetadata::Database() const {
    return transaction != nullptr ? transaction->DefaultDatabase() : nullptr;
}

bool FbSelectMetadata::hasDatabase() const {
    return Database() != nullptr;
}

bool FbSelectMetadata::hasTransaction() const {
    return transaction != nullptr;
}

bool FbSelectMetadata::isConnected() const {
    return Database() != nullptr && Database()->Connected();
}

std::vector<std::string> FbSelectMetadata::relationColumns(const std::string& name) {
    return ReadNames(columnsStatement, kColumnsSql, name);
}

std::vector<std::string> FbSelectMetadata::procedureInputs(const std::string& name) {
    return ReadNames(inputsStatement, kInputsSql, name);
}

std::vector<std::string> FbSelectMetadata::ReadNames(std::unique_ptr<FbStatement>& statement,
                                                     const char* sql, const std::string& name) {
    // With a transaction the statement is the connection's, prepared once
    // and kept across analyses (a dataset's dictionary read analyses its
    // select at every first open).
    FbStatement* reader = nullptr;
    if (transaction != nullptr) {
        reader = &DicStatement(*transaction, sql);
    } else {
        if (!statement) {
            statement = std::make_unique<FbStatement>(Database(), transaction);
            statement->SetSQL(sql);
        }
        reader = statement.get();
    }
    FbCursorCloser closer(*reader);
    std::vector<std::string> names;
    for (int index = 0; index < reader->ParamCount(); ++index) {
        FbParam param = reader->Params(index);
        // A name longer than the system tables' names can hold names nothing
        // (and would fail as a truncation).
        if (Utf8Length(name) > param.Info().Length) return names;
        param.SetAsString(name);
    }
    reader->ExecQuery();
    while (!reader->Eof()) {
        names.push_back(reader->Fields(0).AsString());
        reader->Next();
    }
    return names;
}

}  // namespace zor
