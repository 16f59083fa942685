#pragma once
// Lists of a database's objects for the connection object's caches, and
// the server-side facts of a database: connected users, size, forced
// writes. Names in the lists are in their SQL form (QuoteIdentifier, case
// sensitive), so a name that is not a plain upper-case identifier arrives
// in double quotes.

#include <cstdint>
#include <string>

#include "platform/core/stringlist.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

// The list routines run on the database's default transaction (started
// when it is not active, and ended again when started here). A null
// database or list raises "WRONG_PARAMETER"; the lists are cleared first.

// User triggers; with triggerTables, also "TRIGGER=TABLE" lines there
// (the list is made sorted, duplicates ignored).
void GetTriggerList(FbDatabase* database, StringList* list, StringList* triggerTables = nullptr);
// Relations of one kind: system or user objects, views or tables.
void GetTableList(FbDatabase* database, StringList* list, bool systemObjects, bool views);
void GetProcedureList(FbDatabase* database, StringList* list);
// Indexes that back no constraint.
void GetIndexList(FbDatabase* database, StringList* list);
// "TABLE:CONSTRAINT" for primary and foreign keys.
void GetConstraintList(FbDatabase* database, StringList* list);

// "USER=address" per attachment of a user (the server's own attachments
// left out), on a transaction of its own. Returns the number of lines.
int GetConnectedUsers(FbDatabase* database, StringList* userList);

// Page size and allocated pages; false (traced) when they cannot be read.
bool GetDatabaseSize(FbDatabase* database, int32_t& pageSize, int64_t& pages);

// Whether the transaction's database writes through to disk.
bool GetForcedWrites(FbTransaction* transaction);
// Switches forced writes by attaching with the force-write item of the
// attach block. Only the user "SYSDBA" (exactly so) may.
void SetForcedWrites(const std::string& database, const std::string& user,
                     const std::string& password, bool switchOn);

// Raises FbServerError (the vector's SQL code and error code, the text
// message + " : " + CR LF + " -" + each of the vector's messages) when the
// status vector reports an error.
void CheckStatusVector(const std::string& message, const intptr_t* statusVector);

}  // namespace zor
