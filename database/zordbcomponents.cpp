/*
 * Builds, links, opens and frees the client objects for one Firebird connection.
 * CreateDBComponents fills in whichever of database, transaction and query the caller lacks,
 * working on local pointers and keeping what it makes in unique_ptrs until the last step that can
 * fail has passed. Only then do the caller's pointers change and ownership leave the function. The
 * CloseAndFree overloads end such an object's life through one shared template that closes,
 * deletes and nulls.
 */
#include "database/zordbcomponents.h"

#include <memory>

#include "database/zordbidentifiers.h"
#include "database/zorprocedures.h"
#include "database/zorserverinfo.h"
#include "foundation/trace.h"

namespace zor {

namespace {

constexpr const char* kConnectionRegistration = "Z_SET_CONEXION";

// Version 2.5 and 3.0 pass, 2.1 does not; a server of another type fails whatever its version.
bool SupportsWin1252(const ServerInfo& server) {
    return server.ServerType == DBTYPE_FB &&
           (server.MajorVersion > 2 || (server.MajorVersion == 2 && server.MinorVersion >= 5));
}

// Registers a connection the call opened. On a read-write transaction of
// its own: the database's default transaction may be read-only, where the
// registration's write would fail and take the whole open with it.
void RegisterConnection(FbDatabase& database, const std::string& appCode) {
    // A database without the procedure still opens normally, just unregistered.
    if (!ProcedureExists(&database, kConnectionRegistration)) return;
    FbTransaction registration;
    registration.SetName("CreateDBComponents.Registration");
    // Yields "nowait", "rec_version", "read_committed", with no "read" entry, so the procedure may
    // write.
    registration.Params() = TransactionParams(true, false);
    registration.SetDefaultDatabase(&database);
    Variant results;
    ExecProcedure(registration, kConnectionRegistration,
                  VarArrayOf({Variant(appCode), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                              Variant::Null()}),
                  true, results);
}

// Takes the pointer by reference so that the caller's own variable ends up null. The close
// callable may throw only types derived from std::exception: anything else would hit noexcept and
// end the program.
template <class Component, class Close>
void CloseAndFreeAny(Component*& component, const char* what, Close close) noexcept {
    if (!component) return;
    try {
        close(*component);
    } catch (const std::exception& error) {
        ZTRACE(tlWarning, std::string("CloseAndFree(") + what + "): " + error.what());
    }
    // Reached after a failed close too, so the object is freed either way.
    delete component;
    component = nullptr;
}

}  // namespace

// (false, true) gives "read", "nowait", "concurrency". With "nowait" a lock conflict is reported
// at once instead of blocking.
StringList TransactionParams(bool readWrite, bool concurrency) {
    StringList params;
    if (!readWrite) params.Add("read");
    params.Add("nowait");
    if (concurrency) {
        params.Add("concurrency");
    } else {
        params.Add("rec_version");
        params.Add("read_committed");
    }
    return params;
}

bool CreateDBComponents(const std::string& connection, const std::string& user, const std::string& role,
                        const std::string& password, FbDatabase*& database, FbTransaction*& transaction,
                        FbStatement*& query, bool startTransaction, bool readWrite, bool concurrency,
                        const std::string& appCode) {
    // Declared in this order, so a failure frees the query, then the
    // transaction, then the database.
    std::unique_ptr<FbDatabase> newDatabase;
    std::unique_ptr<FbTransaction> newTransaction;
    std::unique_ptr<FbStatement> newQuery;
    FbDatabase* db = database;
    FbTransaction* trans = transaction;
    FbStatement* statement = query;

    if (!db) {
        // Only a local path with the embedded client keeps the text as given. Otherwise host
        // "srv", port "3050" and path "/d/a.fdb" become "srv/3050:/d/a.fdb".
        const ConnectionParts parts = SplitConnectionString(connection);
        const std::string name = parts.Local && IsEmbeddedClient()
                                     ? connection
                                     : parts.Host + "/" + parts.Port + ":" + parts.Path;
        ServerInfo server;
        // Asked before the database object is set up, because the server version decides whether
        // lc_ctype is added.
        GetServerInfo(name, user, password, server);
        newDatabase = std::make_unique<FbDatabase>();
        newDatabase->SetDatabaseName(name);
        ZTRACE(tlAll, "CreateDBComponents new.DB(" + name + ")");
        newDatabase->SetLoginPrompt(false);
        newDatabase->ClearParams();
        newDatabase->AddParam("user_name=" + user);
        newDatabase->AddParam("password=" + password);
        if (!role.empty()) newDatabase->AddParam("sql_role_name=" + role);
        if (SupportsWin1252(server)) newDatabase->AddParam("lc_ctype=WIN1252");
        db = newDatabase.get();
    }
    bool connectedHere = false;
    // Applies to a database the caller passed in closed as well, which then also counts as
    // connected here and is registered.
    if (!db->Connected()) {
        db->Open();
        connectedHere = true;
    }
    // A transaction handed in keeps its own parameters; readWrite and concurrency shape only a new
    // one.
    if (!trans) {
        newTransaction = std::make_unique<FbTransaction>();
        newTransaction->Params() = TransactionParams(readWrite, concurrency);
        newTransaction->SetDefaultDatabase(db);
        trans = newTransaction.get();
    }
    // A caller's own database keeps the default transaction it had.
    if (newDatabase) db->SetDefaultTransaction(trans);
    bool wasActive = false;
    if (trans->Active()) {
        wasActive = true;
    } else if (startTransaction) {
        trans->StartTransaction();
    }
    if (!statement) {
        newQuery = std::make_unique<FbStatement>();
        statement = newQuery.get();
    }
    // A query that already has both links keeps them; if either is missing, both are set.
    if (!statement->Database() || !statement->Transaction()) {
        statement->SetDatabase(db);
        statement->SetTransaction(trans);
    }
    if (connectedHere && !appCode.empty()) RegisterConnection(*db, appCode);

    database = db;
    transaction = trans;
    query = statement;
    // Releasing a null unique_ptr does nothing, so objects the caller supplied are unaffected.
    newQuery.release();
    newTransaction.release();
    newDatabase.release();
    return wasActive;
}

void CloseAndFree(FbServices*& services) noexcept {
    CloseAndFreeAny(services, "services", [](FbServices& s) { s.Detach(); });
}

void CloseAndFree(FbDatabase*& database) noexcept {
    CloseAndFreeAny(database, "database", [](FbDatabase& d) { d.Close(); });
}

void CloseAndFree(FbTransaction*& transaction) noexcept {
    // Uncommitted work is lost here, so a caller that wants it kept must commit first.
    CloseAndFreeAny(transaction, "transaction", [](FbTransaction& t) {
        if (t.Active()) t.Rollback();
    });
}

void CloseAndFree(FbStatement*& query) noexcept {
    CloseAndFreeAny(query, "query", [](FbStatement& q) { q.Close(); });
}

}  // namespace zor
