#include "database/zorprocedures.h"

#include "database/zordbcomponents.h"
#include "database/zordbidentifiers.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

const char* const kWrongInputCount = "Número de parámetros de entrada está mal";

namespace {

constexpr const char* kDeclaredInputs =
    "select a.RDB$PARAMETER_NAME, b.RDB$FIELD_TYPE, b.RDB$FIELD_SUB_TYPE, a.RDB$DEFAULT_SOURCE as SOURCE1, "
    "b.RDB$DEFAULT_SOURCE as SOURCE2 from RDB$PROCEDURE_PARAMETERS a join RDB$FIELDS b on a.RDB$FIELD_SOURCE = "
    "b.RDB$FIELD_NAME and a.RDB$PARAMETER_TYPE = 0 and a.RDB$PROCEDURE_NAME = :procName order by "
    "a.RDB$PARAMETER_NUMBER ";

constexpr const char* kProcedureExists =
    "select 1 as EXISTE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = :procedureName ";

// The ":NAME, :NAME" list of the inputs to pass; declared tells whether the
// catalogue knows procName as it stands (it declares inputs under it).
std::string InputList(FbStatement& statement, const std::string& procName, int given, bool& declared) {
    statement.SetSQL(kDeclaredInputs);
    statement.ParamByName("procName").SetAsString(procName);
    statement.ExecQuery();
    declared = !statement.Eof();
    std::string list;
    int taken = 0;
    for (int row = 1; !statement.Eof(); ++row, statement.Next()) {
        if (row > given && (!statement.FieldByName("SOURCE1").IsNull() || !statement.FieldByName("SOURCE2").IsNull()))
            break;
        if (!list.empty()) list += ", ";
        // A name declared in quotes is written in quotes (the layer reads
        // :"Name" as the parameter Name); a plain one as it is.
        list += ':';
        list += QuoteStoredIdentifier(statement.Fields(0).AsString());
        ++taken;
    }
    statement.Close();
    if (taken != given) throw Exception(kWrongInputCount);
    return list;
}

void RunProcedure(FbTransaction& transaction, const std::string& procName, const Variant& params,
                  Variant& results) {
    int given = 0;
    int low = 0;
    if (params.IsArray() && params.DimCount() == 1) {
        given = static_cast<int>(params.ElementCount());
        low = params.LowBound(1);
    }
    FbStatement statement(transaction.DefaultDatabase(), &transaction);
    bool declared = false;
    const std::string inputs = InputList(statement, procName, given, declared);
    // A name whose inputs were found is the catalogue's own (a counter
    // procedure's, found there): written bare, one that is not a plain
    // upper-case word would name another procedure.
    const std::string name = declared ? QuoteStoredIdentifier(procName) : procName;
    statement.SetSQL("execute procedure " + name + " " + inputs);
    for (int i = 0; i < statement.ParamCount(); ++i) statement.Params(i).SetValue(params[low + i]);
    statement.ExecQuery();
    const int outputs = statement.FieldCount();
    if (outputs == 0) return;
    results = VarArrayCreate({{0, outputs - 1}}, varVariant);
    for (int i = 0; i < outputs; ++i) {
        const FbColumn column = statement.Fields(i);
        Variant value = column.IsNull()                               ? Variant::Null()
                        : (column.SQLType() & ~1) == kSqlBlob ? Variant(column.AsString())
                                                                      : column.AsVariant();
        results.Put({i}, value);
    }
}

}  // namespace

void ExecProcedure(FbTransaction& transaction, const std::string& procName, const Variant& params,
                   bool commitRetaining, Variant& results) {
    results = Variant();
    const bool wasActive = transaction.Active();
    if (!wasActive) transaction.StartTransaction();
    auto finish = [&] {
        if (!wasActive) transaction.Commit();
        else if (commitRetaining) transaction.CommitRetaining();
    };
    try {
        RunProcedure(transaction, procName, params, results);
    } catch (...) {
        // The procedure's error is the one the caller sees; the ending
        // still runs, as it did in a finally block.
        try {
            finish();
        } catch (const std::exception& error) {
            ZTRACE(tlError, "ExecProcedure(" + procName + "): ending the transaction failed: " + error.what());
        }
        throw;
    }
    finish();
}

bool ProcedureExists(FbDatabase* database, const std::string& procName) {
    if (!database) throw Exception("WRONG_PARAMETER");
    FbDatabase* db = database;
    FbTransaction* transaction = database->DefaultTransaction();
    FbTransaction* givenTransaction = transaction;
    FbStatement* query = nullptr;
    const bool wasActive = CreateDBComponents("", "", "", "", db, transaction, query, true, false, false, "");
    bool exists = false;
    try {
        query->SetSQL(kProcedureExists);
        // A quoted name is stored without its quotes.
        query->ParamByName("procedureName").SetAsString(NormalizeIdentifier(QuoteIdentifier(procName, false)));
        query->ExecQuery();
        exists = !query->Eof();
    } catch (...) {
        CloseAndFree(query);
        if (transaction != givenTransaction) {
            CloseAndFree(transaction);
        } else if (!wasActive && transaction->Active()) {
            try {
                transaction->Commit();
            } catch (const std::exception& error) {
                ZTRACE(tlError, std::string("ProcedureExists: ending the transaction failed: ") + error.what());
            }
        }
        throw;
    }
    CloseAndFree(query);
    if (!wasActive && transaction->Active()) transaction->Commit();
    if (transaction != givenTransaction) CloseAndFree(transaction);
    return exists;
}

}  // namespace zor
