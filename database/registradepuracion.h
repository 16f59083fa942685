#pragma once
// A debugging note written to the database (procedure Z_REGISTRA_DEPURACION,
// which keeps it in an autonomous transaction, so it survives the caller's
// rollback).

#include <string_view>

namespace zor {

class FbTransaction;

// Nothing without a transaction. The object text is cut to 60 characters,
// the note to 255. A transaction that was not active is started here and
// committed, or rolled back when the statement fails; errors propagate.
void RegistraDepuracion(std::string_view objeto, std::string_view texto,
                        FbTransaction* transaction);

}  // namespace zor
