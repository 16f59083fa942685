// The connection object's server facts, forced writes, terminal flags and
// the metadata lists it reads once and keeps.
#include "database/zordb.h"

#include "database/zormetadatalists.h"
#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "platform/firebird/fbstatement.h"

namespace zor {

namespace {

constexpr const char* kTpvSql =
    "select SINC_CLIENTE, SINC_SERVIDOR, ES_TPV from TPV_DATOS_EMPRESA ";

}  // namespace

// --- Metadata lists -----------------------------------------------------------

template <class Fill>
const StringList& TZorDB::CachedList(StringList& list, const char* what, Fill fill) {
    // An empty list stands for one not read yet, so a read that finds nothing is repeated at the
    // next call. A filled list is returned without touching the connection.
    if (!list.Empty()) return list;
    const bool wasOpen = EnsureOpen();
    try {
        fill();
    } catch (...) {
        // Closes just a connection that this call opened, then passes the error on; one that was
        // already open stays open, here and after a good read.
        if (!wasOpen) CloseDB();
        throw;
    }
    if (!wasOpen) CloseDB();
    ZTRACE(tlInfo, std::to_string(list.Count()) + what);
    return list;
}

const StringList& TZorDB::TableList() {
    return CachedList(tableList_, " tablas (incluido las del sistema) en la base de datos.",
                      [this] {
                          GetTableList(database_, &sysTableList_, true, false);
                          GetTableList(database_, &userTableList_, false, false);
                          GetTableList(database_, &sysViewList_, true, true);
                          GetTableList(database_, &userViewList_, false, true);
                          // The joined list is filled last because CachedList judges by it alone:
                          // if one of the four reads throws, it is still empty and the next call
                          // reads again.
                          for (const StringList* part :
                               {&sysTableList_, &userTableList_, &sysViewList_, &userViewList_})
                              for (const std::string& name : *part) tableList_.Add(name);
                      });
}

const StringList& TZorDB::UserTableList() {
    // Called for what it leaves behind: the part lists are filled inside TableList, not here.
    TableList();
    return userTableList_;
}
const StringList& TZorDB::SysTableList() {
    TableList();
    return sysTableList_;
}
const StringList& TZorDB::UserViewList() {
    TableList();
    return userViewList_;
}
const StringList& TZorDB::SysViewList() {
    TableList();
    return sysViewList_;
}

const StringList& TZorDB::ProcedureList() {
    return CachedList(procedureList_, " procedimientos en la base de datos.",
                      [this] { GetProcedureList(database_, &procedureList_); });
}

const StringList& TZorDB::TriggerList() {
    return CachedList(triggerList_, " triggeres en la base de datos.",
                      [this] { GetTriggerList(database_, &triggerList_, &triggerTableList_); });
}

const StringList& TZorDB::IndexList() {
    // CachedList takes a reference, so the list object has to exist before the call; being empty,
    // it still counts as unread.
    if (!indexList_) indexList_ = std::make_unique<StringList>();
    return CachedList(*indexList_, " indices en la base de datos.",
                      [this] { GetIndexList(database_, indexList_.get()); });
}

const StringList& TZorDB::ConstraintList() {
    if (!constraintList_) constraintList_ = std::make_unique<StringList>();
    return CachedList(*constraintList_, " constraints en la base de datos.",
                      [this] { GetConstraintList(database_, constraintList_.get()); });
}

// --- Server facts ---------------------------------------------------------------

void TZorDB::ReadServerInfo() {
    // Version doubles as the mark that the server was asked, so the getters below can call this
    // first at little cost.
    if (!server_.Version.empty()) return;
    if (!environment_.ReadServerInfo(dbFullName_, userName_, userPwd_, server_)) {
        server_ = ServerInfo{};
        // A failed read also leaves a non-empty version, so the server is not asked again; the
        // other facts go back to their defaults.
        server_.Version = "undefined";
    }
    GetSecurityDatabase(dbFullName_, userName_, userPwd_, security_, true,
                        environment_.AccessService);
}

int TZorDB::DBType() {
    ReadServerInfo();
    return server_.ServerType;
}
const std::string& TZorDB::DBVersion() {
    ReadServerInfo();
    return server_.Version;
}
int32_t TZorDB::DBMayorVer() {
    ReadServerInfo();
    return server_.MajorVersion;
}
int32_t TZorDB::DBMinorVer() {
    ReadServerInfo();
    return server_.MinorVersion;
}
const std::string& TZorDB::DBSO() {
    ReadServerInfo();
    return server_.Platform;
}
const std::string& TZorDB::DBLocation() {
    ReadServerInfo();
    return server_.BaseLocation;
}
const std::string& TZorDB::SecurityDB() {
    ReadServerInfo();
    return security_.SecurityDB;
}
bool TZorDB::SecurityDBChanged() {
    ReadServerInfo();
    return security_.SecurityDBChanged;
}
const std::string& TZorDB::ZorvoSecDB() {
    ReadServerInfo();
    return security_.ZorvoSecDB;
}

const StringList& TZorDB::DBConnectedUsers() {
    if (connectedUsers_.Empty()) GetConnectedUsers(database_, &connectedUsers_);
    return connectedUsers_;
}

int64_t TZorDB::DBSize() {
    // -1 stands for not read. The values go through locals, so a failed read leaves both members
    // as they were and the next call tries again.
    if (pages_ == -1) {
        int32_t pageSize = -1;
        int64_t pages = -1;
        if (GetDatabaseSize(database_, pageSize, pages)) {
            pageSize_ = pageSize;
            pages_ = pages;
        }
    }
    // Unread, the two -1 would multiply into a size of 1.
    if (pages_ == -1) return -1;
    // Widened before multiplying: 16384 bytes by 200000 pages is 3276800000, more than a signed
    // 32-bit number can hold.
    return static_cast<int64_t>(pageSize_) * pages_;
}

bool TZorDB::DBForcedWrites() {
    // Three states: -1 unread, 0 off, 1 on; the server is asked only from -1.
    if (forcedWrites_ == -1) forcedWrites_ = GetForcedWrites(roTransaction_) ? 1 : 0;
    return forcedWrites_ == 1;
}

void TZorDB::SetDBForcedWrites(bool on) {
    // While the state is unread (-1) both conditions let the change through, so the setting is
    // sent even though it may already hold.
    if ((on && forcedWrites_ != 1) || (!on && forcedWrites_ != 0)) {
        SetForcedWrites(dbFullName_, userName_, userPwd_, on);
        // Back to unread, so the next DBForcedWrites asks what holds now instead of relying on the
        // value requested.
        forcedWrites_ = -1;
    }
}

// --- Point of sale ----------------------------------------------------------------

void TZorDB::ReadTPVFlags() {
    if (tpvState_ != -1) return;
    Reading([&](TZorQuery& query) {
        if (HasTable("TPV_DATOS_EMPRESA")) {
            query.SetSQL(kTpvSql);
            query.ExecQuery();
            // Without the table or a row tpvState_ stays -1: the getters then throw, and the next
            // call looks again.
            if (!query.Eof()) {
                syncClient_ = query.Fields(0).AsString() == "S";
                syncServer_ = query.Fields(1).AsString() == "S";
                // Set last, since it marks the three flags as read; a text other than "S" counts
                // as no.
                tpvState_ = query.Fields(2).AsString() == "S" ? 1 : 0;
            }
            query.Close();
        }
    });
}

bool TZorDB::DBIsSyncClient() {
    ReadTPVFlags();
    if (tpvState_ == -1)
        throw Exception(
            "No se puede averiguar si se trata de una instalación de cliente de sincronización.");
    return syncClient_;
}

bool TZorDB::DBIsSyncServer() {
    ReadTPVFlags();
    if (tpvState_ == -1)
        throw Exception(
            "No se puede averiguar si se trata de una instalación de servidor de sincronización.");
    return syncServer_;
}

bool TZorDB::DBIsTPV() {
    ReadTPVFlags();
    if (tpvState_ == -1)
        throw Exception("No se puede averiguar si se trata de una instalación de TPV.");
    return tpvState_ == 1;
}

}  // namespace zor
