#pragma once
// TZorDB, the connection object of one company database: it opens and
// closes the database under the process-wide connection lock, learns the
// server's connection id, keeps the read-only and read-write query pools
// (entry 0 of each is the default query) and the query objects with a
// transaction of their own, and caches the company data, the database
// revision, the metadata lists and the server facts.
//
// Ownership: the object owns its pool queries and query objects; callers
// get plain pointers and give them back through the free routines. The
// database and transactions handed to the component constructor stay the
// caller's; those the object makes on its first open are its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/zoraccessservice.h"
#include "database/zorquery.h"
#include "database/zorserverinfo.h"
#include "platform/core/stringlist.h"
#include "platform/core/variant.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

enum TGrantStrategy { gsNone, gsImmediate, gsAtEnd };

// What the object asks outside the database; tests replace the server
// information call and point the access service elsewhere.
struct TZorDBEnvironment {
    std::function<bool(std::string_view connection, const std::string& user,
                       const std::string& password, ServerInfo& info)>
        ReadServerInfo = GetServerInfo;
    AccessServiceSettings AccessService;
};

class TZorDB {
public:
    // The data module's constructor: on its database component and two
    // transactions (not owned). Before the first connect, "lc_ctype" is set
    // to WIN1252 for Firebird 2.5 or later and removed otherwise. Opens at
    // once; a failure frees what the object made and reaches the caller.
    TZorDB(FbDatabase* database, FbTransaction* roTransaction, FbTransaction* rwTransaction,
           std::string appCode, TZorDBEnvironment environment = {});
    // From names alone; the components are made at the first open.
    static std::unique_ptr<TZorDB> CreateFromParams(const std::string& dbName,
                                                    const std::string& user,
                                                    const std::string& role,
                                                    const std::string& password,
                                                    const std::string& appCode, bool openNow,
                                                    TZorDBEnvironment environment = {});
    // Closes (a pending read-write transaction is rolled back with a
    // warning), commits what each query object started, frees what the
    // object owns. Errors are traced, never raised.
    ~TZorDB();
    TZorDB(const TZorDB&) = delete;
    TZorDB& operator=(const TZorDB&) = delete;

    void OpenDB();
    void CloseDB();
    // True when already connected; otherwise opens and answers false.
    bool EnsureOpen();
    bool Connect() { return EnsureOpen(); }
    void Close() { CloseDB(); }
    bool IsConnected() const;
    // Closes, waits a second, opens again and gives the new connection the
    // old one's row of TPV_DATOS_CONEXION.
    void Reconnect();

    // Connection text and credentials.
    const std::string& DBFullName() const { return dbFullName_; }
    const std::string& UserName() const { return userName_; }
    const std::string& RoleName() const { return roleName_; }
    const std::string& UserPwd() const { return userPwd_; }
    void SetUserPwd(const std::string& value);
    const std::string& ServerName() const { return serverName_; }
    const std::string& ServiceName() const { return serviceName_; }
    const std::string& DBFolder() const { return dbFolder_; }
    const std::string& DBFile() const { return dbFile_; }
    const std::string& DBFolderAndFile() const { return dbFolderAndFile_; }
    bool ProtocolPreferLocal() const { return protocolPreferLocal_; }
    bool DBClientIsEmbedded() const { return clientIsEmbedded_; }
    bool ProtocolUseLocal() const { return clientIsEmbedded_ && protocolPreferLocal_; }
    bool DBIsLocal() const { return isLocal_; }

    // Flags kept for the callers; this object does not read them.
    bool AutoCommit = true;
    bool Retry = true;
    bool ZorvoControlIsActive = false;

    // Components.
    FbDatabase* Connection() const { return database_; }
    FbTransaction* ROTransaction() const { return roTransaction_; }
    FbTransaction* RWTransaction() const { return rwTransaction_; }
    // The server's CURRENT_CONNECTION, -1 when closed; read under the
    // connection lock.
    int32_t ConnectionID() const;

    // Pools. Entry 0 of each is the default query; its transaction is
    // started on access. Indexes out of bounds raise "Index out of bounds in
    // TZorDB.GetROQuery" (and the like).
    TZorQuery* DefaultROQuery();
    TZorQuery* DefaultRWQuery();
    TZorQuery* GetROQuery(int index);
    TZorQuery* GetRWQuery(int index);
    // Replaces entry index (1 to count-1; the old query is freed) or
    // appends at index = count; an empty query cannot be appended.
    void SetROQuery(int index, std::unique_ptr<TZorQuery> query);
    // A read-only query not handed out before (entries from 1); give it
    // back with FreeROQuery.
    TZorQuery* GetFreeROQuery();
    void FreeROQuery(TZorQuery* query);
    int IndexOfROQuery(const FbStatement* query) const;
    int IndexOfRWQuery(const FbStatement* query) const;
    // A pool query given up: entry 0 raises "You are not allowed to free the
    // default ro query" (or rw) unless the object is being destroyed; a
    // higher entry is freed and emptied.
    void freeQuery(TZorQuery* query);

    // Queries with a transaction of their own (the caller's, or one made
    // and handed back through transaction). Free*QueryTr commits what the
    // object started and may therefore raise; the transaction handed out is
    // freed with it.
    FbStatement* GetROQueryTr(FbTransaction*& transaction);
    FbStatement* GetRWQueryTr(FbTransaction*& transaction);
    void FreeROQueryTr(FbStatement* query);
    void FreeRWQueryTr(FbStatement* query);

    // Company data, read once.
    void LeerDatosEmpresa();
    // 0 installation key, 1 installation group, 2 name, 3 short name; any
    // other index leaves value unchanged.
    void GetDatoEmpresa(int index, std::string& value);
    std::string InstalationName();
    std::string InstalationGroup();
    std::string EmpNombre();
    std::string EmpNombreCorto();
    TGrantStrategy GrantStrategy();
    // Company variables of reports ("NOM_EMP_CORTO"...); unassigned for
    // any other name.
    void GetVariableSistema(const std::string& name, Variant& value);
    // -2 without Z_CONTROL_VERSION, -1 without rows, else the number before
    // the "_" of the greatest name.
    int32_t DatabaseRevision();

    // A foreign-key violation names the referenced table by its dictionary
    // description: "No existe el código en la tabla '...'"; any other
    // message comes back unchanged.
    std::string TraducirError(const std::string& message);

    // Metadata lists, read once per object; a closed connection is opened
    // for the reading and closed again.
    const StringList& TableList();
    const StringList& UserTableList();
    const StringList& SysTableList();
    const StringList& UserViewList();
    const StringList& SysViewList();
    const StringList& ProcedureList();
    const StringList& TriggerList();
    const StringList& IndexList();
    const StringList& ConstraintList();

    // The names the getters also go by.
    const StringList& GetTablas() { return TableList(); }
    const StringList& GetProcedimientos() { return ProcedureList(); }

    // Server facts, read once (ReadServerInfo).
    void ReadServerInfo();
    int GetServerType() { return DBType(); }
    void GetServerVersion(std::string& version) { version = DBVersion(); }
    int DBType();
    const std::string& DBVersion();
    int32_t DBMayorVer();
    int32_t DBMinorVer();
    const std::string& DBSO();
    const std::string& DBLocation();
    const std::string& SecurityDB();
    bool SecurityDBChanged();
    const std::string& ZorvoSecDB();
    const StringList& DBConnectedUsers();
    // Page size times pages; -1 when they cannot be read.
    int64_t DBSize();
    bool DBForcedWrites();
    void SetDBForcedWrites(bool on);

    // Point-of-sale flags of TPV_DATOS_EMPRESA; without them the getters
    // raise.
    void ReadTPVFlags();
    bool DBIsSyncClient();
    bool DBIsSyncServer();
    bool DBIsTPV();

private:
    // The company datum at index, as GetDatoEmpresa gives it.
    std::string CompanyDatum(int index);
    struct QueryPool {
        std::vector<std::unique_ptr<TZorQuery>> Entries;
        int IndexOf(const FbStatement* query) const;
    };
    using QueryObjects = std::vector<std::unique_ptr<TZorQueryObj>>;

    TZorDB(std::string appCode, TZorDBEnvironment environment);
    // The destructor's work; also run when the component constructor fails.
    void FreeAll() noexcept;
    void SplitConnectionText();
    void InitValues();
    void ApplyLcCtype();
    TZorQuery* PoolQuery(QueryPool& pool, FbTransaction* transaction, int index, const char* bounds,
                         bool readWrite);
    TZorQuery* DefaultQuery(QueryPool& pool, FbTransaction* transaction, bool readWrite);
    // Pool entry 0 for an open, made when missing, with the components.
    void OpenSide(QueryPool& pool, FbTransaction*& transaction, bool readWrite,
                  const std::string& appCode);
    // Both sides, under the lock.
    void OpenSides();
    void CloseFailedOpen() noexcept;
    FbStatement* AddQueryObject(QueryObjects& objects, FbTransaction*& transaction, bool readWrite);
    void FreeQueryObject(QueryObjects& objects, FbStatement* query, const char* notFound);
    template <class Fill>
    const StringList& CachedList(StringList& list, const char* what, Fill fill);
    bool HasTable(std::string_view name);
    // Runs read on the default read-only query with its transaction
    // started; the query is closed when read raises.
    void Reading(const std::function<void(TZorQuery&)>& read);

    std::string appCode_;
    TZorDBEnvironment environment_;
    std::string dbFullName_, userName_, roleName_, userPwd_;
    std::string serverName_, serviceName_, dbFolder_, dbFile_, dbFolderAndFile_;
    bool protocolPreferLocal_ = false;
    bool clientIsEmbedded_ = false;
    bool isLocal_ = false;
    bool destroying_ = false;

    // Components; the flags tell which ones this object made.
    FbDatabase* database_ = nullptr;
    FbTransaction* roTransaction_ = nullptr;
    FbTransaction* rwTransaction_ = nullptr;
    bool ownsDatabase_ = false;
    bool ownsROTransaction_ = false;
    bool ownsRWTransaction_ = false;

    QueryPool roPool_, rwPool_;
    QueryObjects roQueryObjects_, rwQueryObjects_;

    std::string companyData_[4];
    TGrantStrategy grantStrategy_ = gsNone;
    int32_t databaseRevision_ = -3;
    int32_t connectionId_ = -1;

    ServerInfo server_;
    SecurityDatabases security_;
    int32_t pageSize_ = -1;
    int64_t pages_ = -1;
    int forcedWrites_ = -1;
    int tpvState_ = -1;
    bool syncClient_ = false;
    bool syncServer_ = false;

    StringList tableList_, userTableList_, sysTableList_, userViewList_, sysViewList_;
    StringList procedureList_, triggerList_, triggerTableList_, connectedUsers_;
    std::unique_ptr<StringList> indexList_, constraintList_;
};

}  // namespace zor
