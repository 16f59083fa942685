/*
 * Keeps one database connection with a read-only and a read-write transaction, and hands out
 * queries bound to them. Construction splits the connection text and resets the cached values;
 * OpenDB then fills slot 0 of both pools, the default queries the other methods rely on. Further
 * queries come from numbered pool slots or from separate query objects with a transaction of their
 * own choosing. Company data, grant strategy and revision are read on first request through
 * Reading and then cached. CloseDB commits the read-only side and rolls back what is still open on
 * the read-write side, so writers must commit first.
 */
#include "database/zordb.h"

#include <chrono>
#include <thread>

#include "database/zorconnectionlock.h"
#include "database/zordbcomponents.h"
#include "database/zordbidentifiers.h"
#include "database/zormetadatalists.h"
#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "foundation/zornet.h"
#include "platform/core/exception.h"

namespace zor {

namespace {

// Marks company data not read yet. An empty string cannot serve, because it is the valid result
// for a database that has no company row.
constexpr const char* kUnset = "UNSET";
constexpr const char* kInternalError = "Internal error";
constexpr const char* kROBounds = "Index out of bounds in TZorDB.GetROQuery";
constexpr const char* kRWBounds = "Index out of bounds in TZorDB.GetRWQuery";
constexpr const char* kSetROBounds = "Index out of bounds in TZorDB.SetROQuery";
constexpr const char* kRWRollbackWarning =
    "Rollback of RWTransaction. Probably you are using AUTOCOMMIT OFF and has forgotten to put a "
    "COMMIT at the "
    "end.";

constexpr const char* kConnectionIdSql = "select CURRENT_CONNECTION from RDB$DATABASE";
constexpr const char* kCompanySql =
    "select CLAVE_INSTALACION, CLAVE_INSTALACION_GRUPO, NOMBRE, NOMBRE_CORTO from EMPRESA";
constexpr const char* kGrantsSql =
    "select SC_EJEC_PROC_GRANTS_INMEDIATO, SC_EJEC_PROC_GRANTS_FINAL from Z_DATABASE rows 1";
constexpr const char* kRevisionSql = "select * from Z_CONTROL_VERSION order by NOMBRE desc";
constexpr const char* kForeignKeyPrefix = "violation of foreign key constraint";
// RDB$CONST_NAME_UQ names the unique or primary key a foreign key points to, so b is the
// referenced table, not the one being written. The left join keeps the row when Z_DIC_TABLAS does
// not describe that table; TraducirError then falls back to the relation name.
constexpr const char* kReferencedTableSql =
    "select b.RDB$RELATION_NAME, c.DESCRIPCION from RDB$REF_CONSTRAINTS a join "
    "RDB$RELATION_CONSTRAINTS b on "
    "a.RDB$CONST_NAME_UQ = b.RDB$CONSTRAINT_NAME left join Z_DIC_TABLAS c on b.RDB$RELATION_NAME = "
    "c.NOMBRE "
    "where a.RDB$CONSTRAINT_NAME = :CONSTRAINT ";
constexpr const char* kConnectionRowSql =
    "select * from TPV_DATOS_CONEXION where ID_CONEXION = CURRENT_CONNECTION ";
// Ends without a WHERE because Reconnect first appends the optional columns it found and then the
// condition on the connection. Run as it stands, it would update all rows of the table.
constexpr const char* kConnectionRowUpdate =
    "update TPV_DATOS_CONEXION set ID_TERMINAL = :ID_TERMINAL, COD_EMPLEADO = :COD_EMPLEADO, "
    "ID_FPAGO = "
    ":ID_FPAGO, COD_FPAGO = :COD_FPAGO, NOMBRE_MAQUINA = :NOMBRE_MAQUINA, USUARIO = :USUARIO, "
    "ID_TURNO = "
    ":ID_TURNO, ID_CAJA = :ID_CAJA, COD_TARIFA = :COD_TARIFA, SIMULACION = :SIMULACION, SINC_FECHA "
    "= "
    ":SINC_FECHA, TIPO_APLICACION = :TIPO_APLICACION, COD_DIVISA = :COD_DIVISA, VISTA_GRANULARIDAD "
    "= "
    ":VISTA_GRANULARIDAD, FECHA_TRABAJO = :FECHA_TRABAJO, FECHA_AGENDA = :FECHA_AGENDA, "
    "COD_CENTRO_ACTIVIDAD "
    "= :COD_CENTRO_ACTIVIDAD, TIPO_AGENDA = :TIPO_AGENDA ";
// Each name serves both as the column read from the old row and as the parameter of
// kConnectionRowUpdate, so a column added here must be added to that text too.
constexpr const char* kConnectionRowColumns[] = {"ID_TERMINAL",
                                                 "COD_EMPLEADO",
                                                 "ID_FPAGO",
                                                 "COD_FPAGO",
                                                 "NOMBRE_MAQUINA",
                                                 "USUARIO",
                                                 "ID_TURNO",
                                                 "ID_CAJA",
                                                 "COD_TARIFA",
                                                 "SIMULACION",
                                                 "SINC_FECHA",
                                                 "TIPO_APLICACION",
                                                 "COD_DIVISA",
                                                 "VISTA_GRANULARIDAD",
                                                 "FECHA_TRABAJO",
                                                 "FECHA_AGENDA",
                                                 "COD_CENTRO_ACTIVIDAD",
                                                 "TIPO_AGENDA"};
// Looked up with FindField and skipped when the table lacks them; those present are added to the
// update text at run time.
constexpr const char* kConnectionRowOptionalColumns[] = {"FECHA_AGENDA_MAX", "COD_CALENDARIO",
                                                         "COD_DEPARTAMENTO"};

// Accepts Firebird from 2.5 on: 2.1 fails on the minor number, 2.5 passes, and 3.0 passes on the
// major number alone.
bool SupportsWin1252(const ServerInfo& server) {
    return server.ServerType == DBTYPE_FB &&
           (server.MajorVersion > 2 || (server.MajorVersion == 2 && server.MinorVersion >= 5));
}

std::string LowerAscii(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // accented bytes give where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Null is refused at the start because freed slots stay in the pool as null pointers, and a search
// for null would otherwise return one of them as a match.
int TZorDB::QueryPool::IndexOf(const FbStatement* query) const {
    if (!query) return -1;
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].get() == query) return static_cast<int>(i);
    return -1;
}

// --- Construction ---------------------------------------------------------

TZorDB::TZorDB(std::string appCode, TZorDBEnvironment environment)
    : appCode_(std::move(appCode)), environment_(std::move(environment)) {}

// Works on components supplied by the caller. Those passed in stay the caller's property, while
// any passed as null are created by OpenSide and belong to this object. Ownership governs only the
// freeing: CloseDB closes the database and ends the transactions whoever owns them.
TZorDB::TZorDB(FbDatabase* database, FbTransaction* roTransaction, FbTransaction* rwTransaction,
               std::string appCode, TZorDBEnvironment environment)
    : TZorDB(std::move(appCode), std::move(environment)) {
    if (database) {
        dbFullName_ = database->DatabaseName();
        userName_ = database->ParamValue("user_name");
        roleName_ = database->ParamValue("sql_role_name");
        userPwd_ = database->ParamValue("password");
    }
    // Must come before InitValues, which derives isLocal_ from the server name found here.
    SplitConnectionText();
    InitValues();
    try {
        // The character set is a connection parameter, so it is only changed while the database is
        // still closed; one that arrives connected keeps the set it has.
        if (database && !database->Connected()) {
            database_ = database;  // for the parameter change only
            ApplyLcCtype();
        }
        database_ = database;
        roTransaction_ = roTransaction;
        rwTransaction_ = rwTransaction;
        OpenDB();
    } catch (...) {
        // The delegated constructor has already finished, so C++ also runs the destructor after
        // this throw. FreeAll therefore has to bear a second run on the same object.
        destroying_ = true;
        FreeAll();
        throw;
    }
}

// Makes the object from plain connection values. With openNow false no component is created until
// OpenDB runs; with it true, a failing open destroys the half-built object through its unique_ptr
// and the error reaches the caller.
std::unique_ptr<TZorDB> TZorDB::CreateFromParams(const std::string& dbName, const std::string& user,
                                                 const std::string& role,
                                                 const std::string& password,
                                                 const std::string& appCode, bool openNow,
                                                 TZorDBEnvironment environment) {
    std::unique_ptr<TZorDB> object(new TZorDB(appCode, std::move(environment)));
    object->dbFullName_ = dbName;
    object->userName_ = user;
    object->roleName_ = role;
    object->userPwd_ = password;
    object->SplitConnectionText();
    // The text is rebuilt from its parts so that it has one form whatever was passed in. Server
    // "srv", service "3050" and path "/data/a.fdb" give "srv/3050:/data/a.fdb"; for the local
    // protocol only the path remains.
    object->dbFullName_ =
        object->ProtocolUseLocal()
            ? object->dbFolderAndFile_
            : object->serverName_ + "/" + object->serviceName_ + ":" + object->dbFolderAndFile_;
    object->InitValues();
    if (openNow) object->OpenDB();
    return object;
}

TZorDB::~TZorDB() {
    destroying_ = true;
    FreeAll();
}

// Order matters: query objects commit, the connection closes, then pool queries, transactions and
// the database are freed, each before what it depends on. Being noexcept, it traces failures of
// the commits and of the close and carries on, so that one of them does not keep the rest from
// being freed.
void TZorDB::FreeAll() noexcept {
    // Each query object commits what it started, as freeing it always did;
    // before the close, which would roll back every transaction still bound
    // to the database. A failure here can only be traced.
    for (QueryObjects* objects : {&roQueryObjects_, &rwQueryObjects_})
        for (auto& object : *objects) {
            if (!object) continue;
            try {
                object->Commit();
            } catch (const std::exception& error) {
                ZTRACE(tlError,
                       std::string("TZorDB: commit of a query object failed: ") + error.what());
            }
            object.reset();
        }
    try {
        CloseDB();
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("TZorDB: close failed: ") + error.what());
    }
    for (QueryPool* pool : {&rwPool_, &roPool_})
        for (auto& entry : pool->Entries) {
            // Released from its slot first, so the unique_ptr no longer owns the statement when
            // CloseAndFree disposes of it.
            FbStatement* query = entry.release();
            CloseAndFree(query);
        }
    if (ownsROTransaction_) CloseAndFree(roTransaction_);
    if (ownsRWTransaction_) CloseAndFree(rwTransaction_);
    if (ownsDatabase_) CloseAndFree(database_);
}

void TZorDB::SplitConnectionText() {
    const ConnectionParts parts = SplitConnectionString(dbFullName_);
    serverName_ = parts.Host;
    serviceName_ = parts.Port;
    dbFolder_ = parts.Folder;
    dbFile_ = parts.FileName;
    dbFolderAndFile_ = parts.Path;
    protocolPreferLocal_ = parts.Local;
    clientIsEmbedded_ = IsEmbeddedClient();
}

// Resets the cached values to their "not read" marks. DatabaseRevision depends on -3 here, since
// -2 and -1 are results it stores itself, and GetDatoEmpresa and GrantStrategy both depend on
// kUnset in the first company entry.
void TZorDB::InitValues() {
    companyData_[0] = kUnset;
    for (int i = 1; i < 4; ++i) companyData_[i].clear();
    AutoCommit = true;
    Retry = true;
    ZorvoControlIsActive = false;
    grantStrategy_ = gsNone;
    databaseRevision_ = -3;
    connectionId_ = -1;
    server_ = ServerInfo{};
    security_ = SecurityDatabases{};
    pageSize_ = -1;
    pages_ = -1;
    forcedWrites_ = -1;
    tpvState_ = -1;
    syncClient_ = syncServer_ = false;
    isLocal_ = IsLocalIP(serverName_);
}

// Reading DBType asks the server before any connection exists.
void TZorDB::ApplyLcCtype() {
    // DBType() stands first on purpose: InitValues has just reset server_, so the server has to be
    // asked before SupportsWin1252 looks at the version numbers.
    if (DBType() == DBTYPE_FB && SupportsWin1252(server_)) {
        database_->SetParam("lc_ctype", "WIN1252");
    } else {
        ZTRACE(tlWarning, "TZorDB.Create: quitar lc_ctype!");
        database_->DeleteParam("lc_ctype");
    }
}

// --- Open and close -------------------------------------------------------

void TZorDB::OpenSide(QueryPool& pool, FbTransaction*& transaction, bool readWrite,
                      const std::string& appCode) {
    // Holds a newly made query until CreateDBComponents succeeds. If that throws, the query is
    // destroyed here and the pool does not receive an entry that was never set up.
    std::unique_ptr<TZorQuery> made;
    TZorQuery* query = pool.Entries.empty() ? nullptr : pool.Entries[0].get();
    if (!query) {
        made = std::make_unique<TZorQuery>(this);
        query = made.get();
    }
    // Ownership is noted before the creation, while the null pointer still shows that the
    // component will be made here. On the second side the database already exists, so its flag
    // stays as the first side left it.
    if (!database_) ownsDatabase_ = true;
    if (!transaction) (readWrite ? ownsRWTransaction_ : ownsROTransaction_) = true;
    ZTRACE(tlTrace,
           readWrite ? "...OpenDB crear RW componentes..." : "...OpenDB crear RO componentes...");
    FbStatement* statement = query;
    CreateDBComponents(dbFullName_, userName_, roleName_, userPwd_, database_, transaction,
                       statement, false, readWrite, false, appCode);
    if (made) {
        if (pool.Entries.empty())
            pool.Entries.push_back(std::move(made));
        else
            pool.Entries[0] = std::move(made);
    }
}

void TZorDB::OpenDB() {
    ZTRACE(tlTrace, "OpenDB ...");
    {
        ConnectionLockGuard lock;
        // A failed open is cleaned up while the lock is still held, so no other holder of the lock
        // sees the connection half open.
        try {
            OpenSides();
        } catch (...) {
            CloseFailedOpen();
            throw;
        }
    }
    ZTRACE(tlTrace, "...opened");
}

void TZorDB::OpenSides() {
    OpenSide(roPool_, roTransaction_, false, appCode_);
    // The id is set here directly: reading ConnectionID would take the
    // lock again.
    TZorQuery* query = roPool_.Entries[0].get();
    // Slot 0 and the transaction were set up by OpenSide just above. The id is read in a short
    // transaction that is committed before the read-write side opens, also when the query fails; a
    // failing commit is then only traced, so the first error is the one that gets out.
    if (!roTransaction_->Active()) roTransaction_->StartTransaction();
    try {
        query->SetSQL(kConnectionIdSql);
        query->ExecQuery();
        connectionId_ = query->Fields(0).AsInteger();
        query->Close();
    } catch (...) {
        try {
            roTransaction_->Commit();
        } catch (const std::exception& error) {
            ZTRACE(tlError, std::string("OpenDB: commit failed: ") + error.what());
        }
        throw;
    }
    roTransaction_->Commit();
    OpenSide(rwPool_, rwTransaction_, true, "");
}

// A database component kept from an earlier open is connected again by the
// open; when the open fails after that (its registration refused), the
// connection must not stay open, unregistered, as if the open had worked.
void TZorDB::CloseFailedOpen() noexcept {
    if (!database_ || !database_->Connected()) return;
    try {
        database_->Close();
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("OpenDB: close after a failed open failed: ") + error.what());
    }
    connectionId_ = -1;
}

// Queries are closed first, because their cursors live inside the transactions ended next. The
// read-only side can be committed without changing data; work left on the read-write side was
// never confirmed by its writer and is rolled back with a warning. Query objects from GetROQueryTr
// and GetRWQueryTr are not touched here.
void TZorDB::CloseDB() {
    ZTRACE(tlTrace, "CloseDB ...");
    {
        ConnectionLockGuard lock;
        for (QueryPool* pool : {&roPool_, &rwPool_})
            for (auto& query : pool->Entries)
                if (query) query->Close();
        if (roTransaction_ && roTransaction_->Active()) roTransaction_->Commit();
        if (rwTransaction_ && rwTransaction_->Active()) {
            ZTRACE(tlWarning, kRWRollbackWarning);
            rwTransaction_->Rollback();
        }
        if (database_ && database_->Connected()) {
            ZTRACE(tlTrace, "...CloseDB cerrando conexión...");
            database_->Close();
            connectionId_ = -1;
            ZTRACE(tlTrace, "...CloseDB conexión cerrado...");
        }
        connectedUsers_.Clear();
    }
    ZTRACE(tlTrace, "...closed");
}

bool TZorDB::IsConnected() const {
    return database_ && database_->Connected();
}

// The result tells whether the connection was already open, not whether the call succeeded: false
// means it was opened just now, and a failing open raises.
bool TZorDB::EnsureOpen() {
    if (IsConnected()) return true;
    OpenDB();
    return false;
}

int32_t TZorDB::ConnectionID() const {
    ConnectionLockGuard lock;
    return connectionId_;
}

// On an open connection the password is only stored, and OpenSide passes it on at the next open.
// On a closed database component it is also written into the parameters at once.
void TZorDB::SetUserPwd(const std::string& value) {
    if (value == userPwd_) return;
    userPwd_ = value;
    if (database_ && !database_->Connected()) database_->SetParam("password", value);
}

// Closes and opens the connection again and carries this connection's row over. The old values
// must be read before the close, because CURRENT_CONNECTION is different afterwards. Uncommitted
// work on the read-write transaction is lost, as CloseDB rolls it back.
void TZorDB::Reconnect() {
    bool keepRow = false;
    std::vector<std::pair<std::string, Variant>> values;
    std::string update = kConnectionRowUpdate;
    if (HasTable("TPV_DATOS_EMPRESA")) {
        TZorQuery* query = DefaultROQuery();
        query->Close();
        query->SetSQL(kConnectionRowSql);
        query->ExecQuery();
        if (!query->Eof()) {
            keepRow = true;
            for (const char* column : kConnectionRowColumns)
                values.emplace_back(column, query->FieldByName(column).AsVariant());
            for (const char* column : kConnectionRowOptionalColumns) {
                const std::optional<FbColumn> field = query->FindField(column);
                if (!field) continue;
                update += std::string(", ") + column + " = :" + column;
                values.emplace_back(column, field->AsVariant());
            }
            // Evaluated when the update runs, so it addresses the row of the new connection, not
            // the one the values came from. If the new connection has no row, nothing is updated.
            update += " where ID_CONEXION = CURRENT_CONNECTION";
        }
        query->Close();
    }
    CloseDB();
    // Waits at least a full second between close and open, in steps of 100 milliseconds; the
    // steady clock keeps the wait independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    OpenDB();
    if (!keepRow) return;
    TZorQuery* query = DefaultRWQuery();
    query->SetSQL(update);
    query->Prepare();
    for (const auto& [name, value] : values)
        if (!value.IsNull()) query->ParamByName(name).SetValue(value);
    query->ExecQuery();
    rwTransaction_->Commit();
}

// --- Pools ------------------------------------------------------------------

TZorQuery* TZorDB::PoolQuery(QueryPool& pool, FbTransaction* transaction, int index,
                             const char* bounds, bool readWrite) {
    // An index equal to the count appends a slot, and a freed slot inside the pool is refilled.
    // With three entries, 0 to 2 return or refill a slot, 3 adds one, and 4 raises, so the pool
    // never grows with gaps.
    const int count = static_cast<int>(pool.Entries.size());
    if (index < 0 || index > count) throw Exception(bounds);
    if (index == count || !pool.Entries[index]) {
        auto query = std::make_unique<TZorQuery>(this);
        query->SetDatabase(database_);
        query->SetTransaction(transaction);
        if (index == count)
            pool.Entries.push_back(std::move(query));
        else
            pool.Entries[index] = std::move(query);
    }
    // Without a connection the query is still made and returned, only without a running
    // transaction; a later call for the same slot starts it once the connection is open.
    if (IsConnected() && transaction && !transaction->Active()) {
        if (readWrite) ZTRACE(tlTrace, "Start RWTransaction");
        transaction->StartTransaction();
    }
    return pool.Entries[index].get();
}

TZorQuery* TZorDB::DefaultQuery(QueryPool& pool, FbTransaction* transaction, bool readWrite) {
    // Unlike PoolQuery, this never creates the query: slot 0 is filled by OpenSide, so a missing
    // one means OpenDB has not succeeded yet.
    if (pool.Entries.empty() || !pool.Entries[0]) throw Exception(kInternalError);
    if (transaction && !transaction->Active()) {
        if (readWrite) ZTRACE(tlTrace, "Start RWTransaction");
        transaction->StartTransaction();
    }
    return pool.Entries[0].get();
}

TZorQuery* TZorDB::DefaultROQuery() {
    return DefaultQuery(roPool_, roTransaction_, false);
}
// Starts the read-write transaction when it is idle and leaves the commit to the caller. Without
// that commit the changes are rolled back by CloseDB.
TZorQuery* TZorDB::DefaultRWQuery() {
    return DefaultQuery(rwPool_, rwTransaction_, true);
}

TZorQuery* TZorDB::GetROQuery(int index) {
    return PoolQuery(roPool_, roTransaction_, index, kROBounds, false);
}
TZorQuery* TZorDB::GetRWQuery(int index) {
    return PoolQuery(rwPool_, rwTransaction_, index, kRWBounds, true);
}

// Replaces, frees or appends a pool query and takes ownership of the one given. Slot 0 is refused
// because the default query must stay. A null query empties the slot but keeps it, so the indexes
// of the other queries do not shift.
void TZorDB::SetROQuery(int index, std::unique_ptr<TZorQuery> query) {
    const int count = static_cast<int>(roPool_.Entries.size());
    if (index <= 0 || index > count) throw Exception(kSetROBounds);
    if (index == count) {
        if (!query) throw Exception("Cannot add an empty query");
        roPool_.Entries.push_back(std::move(query));
        return;
    }
    FbStatement* old = roPool_.Entries[index].release();
    CloseAndFree(old);
    roPool_.Entries[index] = std::move(query);
}

TZorQuery* TZorDB::GetFreeROQuery() {
    const int count = static_cast<int>(roPool_.Entries.size());
    if (count == 0) throw Exception(kInternalError);
    // Slots emptied by FreeROQuery are used again before the pool grows. With entries 0 to 3 and
    // slot 2 freed, the result is slot 2; with none free it is the new slot 4. The search skips
    // slot 0, the default query.
    for (int i = 1; i < count; ++i)
        if (!roPool_.Entries[i]) return GetROQuery(i);
    return GetROQuery(count);
}

void TZorDB::FreeROQuery(TZorQuery* query) {
    const int index = roPool_.IndexOf(query);
    if (index < 0) throw Exception("FreeROQuery: The query seems not to belong to the array");
    SetROQuery(index, nullptr);
}

int TZorDB::IndexOfROQuery(const FbStatement* query) const {
    return roPool_.IndexOf(query);
}
int TZorDB::IndexOfRWQuery(const FbStatement* query) const {
    return rwPool_.IndexOf(query);
}

// Looks in both pools and frees the query where it is found; one that belongs to neither is
// ignored without an error. The default queries may go only once destroying_ is set, when the
// whole object is being torn down.
void TZorDB::freeQuery(TZorQuery* query) {
    for (auto [pool, message] :
         {std::pair{&roPool_, "You are not allowed to free the default ro query"},
          std::pair{&rwPool_, "You are not allowed to free the default rw query"}}) {
        const int index = pool->IndexOf(query);
        if (index == 0 && !destroying_) throw Exception(message);
        if (index >= 0) {
            FbStatement* statement = pool->Entries[index].release();
            CloseAndFree(statement);
            return;
        }
    }
}

// The list keeps ownership and the caller gets a plain pointer, to be given back through
// FreeROQueryTr or FreeRWQueryTr. One not given back is committed and freed by FreeAll.
FbStatement* TZorDB::AddQueryObject(QueryObjects& objects, FbTransaction*& transaction,
                                    bool readWrite) {
    auto object = std::make_unique<TZorQueryObj>(database_, transaction, readWrite);
    FbStatement* query = object->Query();
    for (std::size_t i = 1; i < objects.size(); ++i)
        if (!objects[i]) {
            objects[i] = std::move(object);
            return query;
        }
    objects.push_back(std::move(object));
    return query;
}

void TZorDB::FreeQueryObject(QueryObjects& objects, FbStatement* query, const char* notFound) {
    for (auto& entry : objects)
        if (entry && entry->Query() == query) {
            // Out of the list first: a commit that fails still frees it.
            std::unique_ptr<TZorQueryObj> object = std::move(entry);
            // If this raises, the error goes to the caller, yet the query is already gone from the
            // list and freed, so its pointer must not be used again.
            object->Commit();
            return;
        }
    throw Exception(notFound);
}

FbStatement* TZorDB::GetROQueryTr(FbTransaction*& transaction) {
    return AddQueryObject(roQueryObjects_, transaction, false);
}
FbStatement* TZorDB::GetRWQueryTr(FbTransaction*& transaction) {
    return AddQueryObject(rwQueryObjects_, transaction, true);
}
void TZorDB::FreeROQueryTr(FbStatement* query) {
    FreeQueryObject(roQueryObjects_, query,
                    "FreeROQueryTr: The query seems not to belong to the array");
}
void TZorDB::FreeRWQueryTr(FbStatement* query) {
    FreeQueryObject(rwQueryObjects_, query,
                    "FreeRWQueryTr: The query seems not to belong to the array");
}

// --- Company data and revision ----------------------------------------------

void TZorDB::Reading(const std::function<void(TZorQuery&)>& read) {
    if (roPool_.Entries.empty() || !roPool_.Entries[0]) throw Exception(kInternalError);
    TZorQuery& query = *roPool_.Entries[0];
    // Remembers whether the transaction was idle, because only then may it be ended here. The
    // default read-only query is shared, so the callback must not run while someone still reads
    // from it.
    const bool startedHere = !roTransaction_->Active();
    if (startedHere) roTransaction_->StartTransaction();
    // Commits only what the reader started: a commit would also close the
    // other cursors open on the shared read-only transaction.
    const auto endRead = [&] {
        if (startedHere && roTransaction_->Active()) roTransaction_->Commit();
    };
    try {
        // On success the callback closes the query itself; only the failure path closes it here.
        read(query);
    } catch (...) {
        query.Close();
        endRead();
        throw;
    }
    endRead();
}

bool TZorDB::HasTable(std::string_view name) {
    return TableList().IndexOf(name) >= 0;
}

void TZorDB::LeerDatosEmpresa() {
    Reading([&](TZorQuery& query) {
        // Set only once read: a read that fails leaves the data unread, to
        // be read again, not empty as for a database without a company.
        std::string company[4];
        if (HasTable("EMPRESA")) {
            query.SetSQL(kCompanySql);
            query.ExecQuery();
            if (!query.Eof())
                for (int i = 0; i < 4; ++i) company[i] = query.Fields(i).AsString();
            query.Close();
        }
        for (int i = 0; i < 4; ++i) companyData_[i] = std::move(company[i]);
        if (HasTable("Z_DATABASE")) {
            query.SetSQL(kGrantsSql);
            query.ExecQuery();
            if (!query.Eof()) {
                // An "S" in the first column wins, so a row with "S" in both gives gsImmediate.
                // With neither, or without a row, the strategy keeps its earlier value, gsNone
                // after InitValues.
                if (query.Fields(0).AsString() == "S")
                    grantStrategy_ = gsImmediate;
                else if (query.Fields(1).AsString() == "S")
                    grantStrategy_ = gsAtEnd;
            }
            query.Close();
        }
    });
}

void TZorDB::GetDatoEmpresa(int index, std::string& value) {
    if (companyData_[0] == kUnset) LeerDatosEmpresa();
    // An index outside 0 to 3 leaves the caller's variable as it was, with no error.
    if (index >= 0 && index < 4) value = companyData_[index];
}

std::string TZorDB::InstalationName() {
    return CompanyDatum(0);
}
std::string TZorDB::InstalationGroup() {
    return CompanyDatum(1);
}
std::string TZorDB::EmpNombre() {
    return CompanyDatum(2);
}
std::string TZorDB::EmpNombreCorto() {
    return CompanyDatum(3);
}

std::string TZorDB::CompanyDatum(int index) {
    std::string value;
    GetDatoEmpresa(index, value);
    return value;
}

TGrantStrategy TZorDB::GrantStrategy() {
    if (companyData_[0] == kUnset) LeerDatosEmpresa();
    return grantStrategy_;
}

// Maps several spellings to the same company value. The comparison is exact, including upper case,
// and an unknown name sets an empty Variant, discarding what the caller had in it.
void TZorDB::GetVariableSistema(const std::string& name, Variant& value) {
    static const std::vector<std::pair<std::vector<std::string>, int>> names = {
        {{"CLAVE_INST", "CLAVE_INSTAL", "CLAVE_INSTALACION"}, 0},
        {{"CLAVE_INST_GRUPO", "CLAVE_INSTAL_GRUPO", "CLAVE_INSTALACION_GRUPO", "CLAVE_GRUPO"}, 1},
        {{"NOMBRE_EMPRESA", "NOMBRE_EMP", "NOM_EMPRESA", "NOM_EMP"}, 2},
        {{"NOMBRE_EMPRESA_CORTO", "NOMBRE_EMP_CORTO", "NOM_EMPRESA_CORTO", "NOM_EMP_CORTO"}, 3},
    };
    for (const auto& [aliases, index] : names)
        for (const std::string& alias : aliases)
            if (alias == name) {
                std::string text;
                GetDatoEmpresa(index, text);
                value = Variant(text);
                return;
            }
    value = Variant();
}

// Returns the cached revision once it is known: -2 when the version table does not exist, -1 when
// it has no rows, otherwise the number GetNumPrefix takes from the first row in descending name
// order. The two negative results are cached as well, so a table added later is not noticed by
// this object.
int32_t TZorDB::DatabaseRevision() {
    if (databaseRevision_ != -3) return databaseRevision_;
    Reading([&](TZorQuery& query) {
        if (!HasTable("Z_CONTROL_VERSION")) {
            databaseRevision_ = -2;
        } else {
            query.SetSQL(kRevisionSql);
            query.ExecQuery();
            databaseRevision_ =
                query.Eof() ? -1 : GetNumPrefix(query.FieldByName("NOMBRE").AsString());
            query.Close();
        }
    });
    return databaseRevision_;
}

// Replaces a foreign key error with a message naming the referenced table. Any text it cannot
// match, or whose constraint is not found, comes back unchanged; a database error during the
// lookup is raised instead.
std::string TZorDB::TraducirError(const std::string& message) {
    const std::string prefix = kForeignKeyPrefix;
    if (LowerAscii(message.substr(0, prefix.size())) != prefix) return message;
    // The name stands between double quotes from character 38 on.
    constexpr std::size_t kNameStart = 37;
    if (message.size() <= kNameStart) return message;
    // The prefix has 35 characters, followed by a blank and the opening quote, so the name starts
    // at index 37. For a constraint "FK_A" the closing quote is at 41 and the length is 41 - 37 =
    // 4. Without a closing quote the length is 0 and the message is returned as it came.
    const std::size_t end = message.find('"', kNameStart);
    const std::string constraint =
        message.substr(kNameStart, end == std::string::npos ? 0 : end - kNameStart);
    if (constraint.empty()) return message;
    std::string result = message;
    Reading([&](TZorQuery& query) {
        query.SetSQL(kReferencedTableSql);
        query.ParamByName("CONSTRAINT").SetAsString(constraint);
        query.ExecQuery();
        if (!query.Eof()) {
            // Prefers the description from Z_DIC_TABLAS, which users can read, over the relation
            // name; a null from the left join is expected to read as empty text here.
            std::string table = query.Fields(1).AsString();
            if (table.empty()) table = query.Fields(0).AsString();
            result = "No existe el código en la tabla '" + table + "'";
        }
        query.Close();
    });
    return result;
}

}  // namespace zor
