/*
 * Calls a stored procedure with two shortened texts, inside the caller's transaction when that is
 * active and otherwise inside one opened and closed here.
 */
#include "database/registradepuracion.h"

#include <string>

#include "platform/core/utf8.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

const char* const kRegistraDepuracionSql =
    "execute procedure Z_REGISTRA_DEPURACION (:objeto, :texto) ";
constexpr std::size_t kObjetoLength = 60;
constexpr std::size_t kTextoLength = 255;

}  // namespace

void RegistraDepuracion(std::string_view objeto, std::string_view texto,
                        FbTransaction* transaction) {
    if (transaction == nullptr) return;
    // Decides who ends the transaction: one found active stays the caller's and is neither
    // committed nor rolled back here.
    const bool started = !transaction->Active();
    if (started) transaction->StartTransaction();
    try {
        FbStatement statement(transaction->DefaultDatabase(), transaction);
        statement.SetSQL(kRegistraDepuracionSql);
        statement.ParamByName("objeto").SetAsString(Utf8Truncate(objeto, kObjetoLength));
        statement.ParamByName("texto").SetAsString(Utf8Truncate(texto, kTextoLength));
        statement.ExecQuery();
    } catch (...) {
        // The statement's error is the one to report.
        if (started) {
            try {
                transaction->Rollback();
            } catch (...) {
            }
        }
        throw;
    }
    // The statement's scope has ended, so it is destroyed before the commit. An error raised by
    // the commit itself reaches the caller.
    if (started) transaction->Commit();
}

}  // namespace zor
