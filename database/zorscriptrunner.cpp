/*
 * RunScript splits the whole text first, then runs the statements in order on one FbTransaction
 * that it commits and restarts as it goes. IsCommit picks out the script's own COMMIT, and
 * ExecuteAsWritten sends everything else to the server and tells whether a commit must follow. A
 * failure at either stage becomes an EScriptError with the script's name and, when known, the
 * line.
 */
#include "database/zorscriptrunner.h"

#include <cctype>
#include <vector>

#include "database/sqlscript.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {
namespace {

// Blanks are only remembered, and written when another character follows, so leading and trailing
// ones vanish: "  commit \n work " becomes "COMMIT WORK".
std::string UpperWords(std::string_view text) {
    std::string upper;
    bool blank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !upper.empty();
            continue;
        }
        if (blank) upper += ' ';
        blank = false;
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return upper;
}

// Only these two spellings are handled by RunScript itself; other text goes to ExecuteAsWritten.
bool IsCommit(std::string_view statement) {
    const std::string words = UpperWords(statement);
    return words == "COMMIT" || words == "COMMIT WORK";
}

// Prepares and runs one statement as written, without the named-parameter
// rewriting of FbStatement. True when it defined something.
bool ExecuteAsWritten(FbDatabase& database, FbTransaction& transaction,
                      const std::string& statement) {
    const std::string text = database.ConvertFromSys(statement);
    Firebird::IAttachment* attachment = database.CheckedAttachment();
    Firebird::ITransaction* handle = transaction.CheckedHandle();
    Firebird::IStatement* prepared = fb::Guard([&] {
        return attachment->prepare(&fb::Status(), handle, static_cast<unsigned>(text.size()),
                                   text.c_str(), SQL_DIALECT_V6, 0);
    });
    try {
        // The type has to be read before free, which gives up the statement handle when it
        // succeeds.
        const unsigned type = fb::Guard([&] { return prepared->getType(&fb::Status()); });
        fb::Guard(
            [&] { prepared->execute(&fb::Status(), handle, nullptr, nullptr, nullptr, nullptr); });
        fb::Guard([&] { prepared->free(&fb::Status()); });
        return type == isc_info_sql_stmt_ddl;
    } catch (...) {
        // Reached when free was not called or failed, so the handle is still held and must be
        // released.
        prepared->release();
        throw;
    }
}

}  // namespace

// The base class is built before the members, so the message still reads scriptName before it is
// moved into scriptName_.
EScriptError::EScriptError(std::string scriptName, int line, const std::string& reason)
    : Exception(line > 0 ? "Error en la línea " + std::to_string(line) + " del script " +
                               scriptName + ": " + reason
                         : "Error en el script " + scriptName + ": " + reason),
      scriptName_(std::move(scriptName)),
      line_(line) {}

void RunScript(FbDatabase& database, std::string_view scriptName, std::string_view script) {
    // Splitting finishes before a transaction starts, so a script that cannot be split runs
    // nothing.
    std::vector<ScriptStatement> statements;
    try {
        statements = SplitScript(script);
    } catch (const Exception& error) {
        throw EScriptError(std::string(scriptName), 0, error.Message());
    }
    FbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    // Stays 0 until the first statement, so a failure to start the transaction is reported without
    // a line. A failure in the final commit carries the last statement's line.
    int line = 0;
    try {
        transaction.StartTransaction();
        for (const ScriptStatement& statement : statements) {
            line = statement.Line;
            bool commit = IsCommit(statement.Text);
            if (!commit) commit = ExecuteAsWritten(database, transaction, statement.Text);
            // A definition also commits the data statements before it. With CREATE, INSERT and a
            // failing CREATE, the first table stays and the INSERT is rolled back.
            if (commit) {
                transaction.Commit();
                transaction.StartTransaction();
            }
        }
        transaction.Commit();
    } catch (const Exception& error) {
        // The transaction's destructor rolls back what was not committed.
        throw EScriptError(std::string(scriptName), line, error.Message());
    }
}

}  // namespace zor
