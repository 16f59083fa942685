#pragma once
// Stored procedures as the framework calls them: run one with an array of
// inputs matched to its declared inputs (trailing inputs with defaults may
// be left out), and test whether one exists.

#include <string>

#include "platform/core/variant.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

// "Número de parámetros de entrada está mal"
extern const char* const kWrongInputCount;

// Runs "execute procedure <name> :A, :B..." on the transaction with the
// elements of params (a one-dimensional array; anything else is no input).
// results becomes an array from 0 of the outputs (NULL stays Null, a blob
// gives its text) or stays unassigned when the procedure has none. At the
// end, also on failure, a transaction started here is committed, and an
// active one is committed retaining when commitRetaining is set: callers
// who pass it commit their earlier work even when the procedure fails.
void ExecProcedure(FbTransaction& transaction, const std::string& procName, const Variant& params,
                   bool commitRetaining, Variant& results);

// Whether the database has a stored procedure of that name (a plain name in
// any case; a quoted one exactly). A null database raises "WRONG_PARAMETER".
bool ProcedureExists(FbDatabase* database, const std::string& procName);

}  // namespace zor
