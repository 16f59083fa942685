#pragma once
// The one way to make, open and free the client components of a connection
// outside the connection object. Components made here have no owner: the
// caller frees each with CloseAndFree.

#include <string>

#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbservices.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

// The parameter sets of a transaction made here.
StringList TransactionParams(bool readWrite, bool concurrency);

// Makes what the caller does not hand in (a null pointer) and links it:
// the database for the connection text (its parameters: user, password,
// the role when given, "lc_ctype=WIN1252" for Firebird 2.5 or later),
// connected when it is not; the transaction with the set of readWrite and
// concurrency; the query. Returns true when the transaction was already
// active, else starts it when startTransaction is set. A new connection with
// an application code is registered through Z_SET_CONEXION when the
// database has it. On failure whatever this call made is freed and the
// caller's pointers are left as they were.
bool CreateDBComponents(const std::string& connection, const std::string& user, const std::string& role,
                        const std::string& password, FbDatabase*& database, FbTransaction*& transaction,
                        FbStatement*& query, bool startTransaction, bool readWrite, bool concurrency,
                        const std::string& appCode);

// Closes (a connected database is disconnected, an active transaction
// rolled back, an open query closed, an attached service detached), frees
// and clears the pointer. Errors of closing are traced, never raised; a
// null pointer does nothing.
void CloseAndFree(FbServices*& services) noexcept;
void CloseAndFree(FbDatabase*& database) noexcept;
void CloseAndFree(FbTransaction*& transaction) noexcept;
void CloseAndFree(FbStatement*& query) noexcept;

}  // namespace zor
