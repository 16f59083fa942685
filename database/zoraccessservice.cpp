#include "database/zoraccessservice.h"

#include <filesystem>
#include <memory>

#include "database/zoraccessrequest.h"
#include "database/zordbcomponents.h"
#include "database/zordbidentifiers.h"
#include "database/zorserverinfo.h"
#include "database/zortcpclient.h"
#include "foundation/trace.h"
#include "foundation/zorcrypt.h"
#include "foundation/zortext.h"
#include "platform/core/cp1252.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbdatabase.h"
#include "platform/firebird/fbstatement.h"
#include "platform/firebird/fbtransaction.h"

namespace zor {

namespace {

constexpr char kAnswerEnd = ';';
// The answers are a word or a path: anything longer is no answer.
constexpr std::size_t kMaxAnswerBytes = 512;
constexpr std::size_t kTracedAnswer = 80;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMaintenanceAnswer = "MTO";
constexpr std::string_view kLockedAnswer = "MAL";
constexpr std::string_view kNoSecurityDatabase = "ERROR";
constexpr std::string_view kZorvoSecurityFile = "zorvosec.fdb";
constexpr const char* kUserPwProbe =
    "select 1 as indic from RDB$RELATIONS where RDB$RELATION_NAME = 'USER_PW' ";

// The file name without its extension, from its fourth character on.
std::string LockName(const std::string& fileName) {
    std::string_view name = fileName;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name.substr(Utf8Truncate(name, 3).size()));
}

// The service reads its texts in the ANSI code page; its answers likewise.
std::string ToServiceText(std::string_view text) {
    return Utf8ToCp1252(text);
}
std::string FromServiceText(std::string_view bytes) {
    return DecodeUtf8OrCp1252(bytes);
}

// Opens and closes a connection to the database with the credentials.
bool CanAttach(const std::string& database, const std::string& user, const std::string& password) {
    FbDatabase connection;
    connection.SetDatabaseName(database);
    connection.SetLoginPrompt(false);
    connection.AddParam("user_name=" + user);
    connection.AddParam("password=" + password);
    try {
        connection.Open();
        connection.Close();
        return true;
    } catch (const std::exception& error) {
        ZTRACE(tlTrace, "GetSecurityDatabase: no se puede abrir " + database + ": " + error.what());
        return false;
    }
}

// Whether the server's own security database carries the framework's
// USER_PW table (servers before Firebird 2 and InterBase).
bool HasUserPwTable(const std::string& database, const std::string& user,
                    const std::string& password) {
    FbDatabase* connection = nullptr;
    FbTransaction* transaction = nullptr;
    FbStatement* query = nullptr;
    bool found = false;
    try {
        CreateDBComponents(database, user, "", password, connection, transaction, query, true,
                           false, false, "");
        query->SetSQL(kUserPwProbe);
        query->ExecQuery();
        found = !query->Eof();
        query->Close();
        transaction->Commit();
    } catch (...) {
        CloseAndFree(query);
        CloseAndFree(transaction);
        CloseAndFree(connection);
        throw;
    }
    CloseAndFree(query);
    CloseAndFree(transaction);
    CloseAndFree(connection);
    return found;
}

}  // namespace

int TestDB(const std::string& connection, const std::string& user, const std::string& password,
           const AccessServiceSettings& settings) {
    const ConnectionParts parts = SplitConnectionString(connection);
    const int unreachable =
        Utf8LowerCase(parts.Host) == "localhost" ? kDatabaseFree : kAccessServiceUnreachable;
    try {
        const std::string name = LockName(parts.FileName);
        if (Utf8Length(name) < 3) return unreachable;
        const std::string cipher =
            !user.empty() && !password.empty() ? CryptPw(password) : std::string();
        // A request that cannot be sent as it stands is an error, found
        // before any connection is made.
        const std::optional<std::string> request =
            BuildLockRequest(name, parts.Port, user, !password.empty(), cipher.size());
        if (!request) return kAccessServiceUnreachable;
        TcpClient client;
        if (!client.Connect(parts.Host, settings.Port, settings.ConnectTimeout)) {
            ZTRACE(tlTrace, "TestDB: no se puede conectar con el servidor " + parts.Host);
            return unreachable;
        }
        ZTRACE(tlTrace, "TestDB enviar string '" + *request + "'");
        client.Send(ToServiceText(*request) + std::string(kLineEnd));
        if (!cipher.empty()) {
            // The bytes are the password under a key every copy of the
            // program holds: never written to the log.
            ZTRACE(tlTrace,
                   "Enviar cryptPasswd 'xxx' (" + std::to_string(cipher.size()) + " bytes)");
            client.Send(cipher);
        }
        const TcpClient::Answer received =
            client.ReceiveUntil(kAnswerEnd, settings.LockAnswerTimeout, kMaxAnswerBytes);
        const std::string answer = FromServiceText(received.bytes);
        ZTRACE(tlTrace, "Recibido '" + TracedText(answer, kTracedAnswer) + "'" +
                            (received.complete ? "" : " (sin \";\" final: no es una respuesta)"));
        // Only an answer ended by ";" counts: "MA" and then silence, or a
        // peer that closes after "MAL", says nothing.
        if (!received.complete) return kDatabaseFree;
        if (answer == kMaintenanceAnswer) return kDatabaseLockedForMaintenance;
        if (answer == kLockedAnswer) return kDatabaseLocked;
        return kDatabaseFree;
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("TestDB Exception: ") + error.what());
        return kAccessServiceUnreachable;
    }
}

bool AskSecurityDatabase(const std::string& connection, std::string& securityDatabase,
                         const AccessServiceSettings& settings) {
    securityDatabase.clear();
    try {
        const ConnectionParts parts = SplitConnectionString(connection);
        TcpClient client;
        if (!client.Connect(parts.Host, settings.Port, settings.ConnectTimeout)) return false;
        const std::optional<std::string> request = BuildSecurityRequest(parts.Port);
        if (!request) return true;
        client.Send(ToServiceText(*request) + std::string(kLineEnd));
        const TcpClient::Answer received =
            client.ReceiveUntil(kAnswerEnd, settings.SecurityAnswerTimeout, kMaxAnswerBytes);
        const std::string answer = FromServiceText(received.bytes);
        if (received.complete && !answer.empty() && answer != kNoSecurityDatabase)
            securityDatabase = parts.Host + "/" + parts.Port + ":" + answer;
        return true;
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("AskSecurityDatabase: ") + error.what());
        securityDatabase.clear();
        return false;
    }
}

std::string SecurityDatabaseFileName(int serverType, int majorVersion) {
    if (serverType == DBTYPE_IB) return majorVersion < 7 ? "isc4.gdb" : "admin.ib";
    if (serverType == DBTYPE_FB) return majorVersion < 2 ? "security.fdb" : "security2.fdb";
    return {};
}

bool GetSecurityDatabase(const std::string& connection, const std::string& user,
                         const std::string& password, SecurityDatabases& result, bool askService,
                         const AccessServiceSettings& settings) {
    result = SecurityDatabases{};
    try {
        const ConnectionParts parts = SplitConnectionString(connection);
        const bool local = parts.Local && IsEmbeddedClient();
        ServerInfo server;
        if (!GetServerInfo(connection, user, password, server)) return false;
        const std::string separator = server.Platform == "Windows" ? "\\" : "/";
        if (!server.BaseLocation.empty()) {
            std::string base = server.BaseLocation;
            if (base.back() == '/' || base.back() == '\\') base.pop_back();
            const std::string prefix = local ? std::string() : parts.Host + "/" + parts.Port + ":";
            result.SecurityDB = prefix + base + separator +
                                SecurityDatabaseFileName(server.ServerType, server.MajorVersion);
            result.ZorvoSecDB = prefix + base + separator + std::string(kZorvoSecurityFile);
        }
        if (!local && askService && result.ZorvoSecDB.empty())
            AskSecurityDatabase(connection, result.ZorvoSecDB, settings);
        // A local file that is not there cannot be attached; trying would
        // also try a server on this machine, which delays a failed login.
        if (!result.ZorvoSecDB.empty() && ((local && !std::filesystem::exists(result.ZorvoSecDB)) ||
                                           !CanAttach(result.ZorvoSecDB, user, password)))
            result.ZorvoSecDB.clear();
        const bool oldServer = server.ServerType == DBTYPE_IB ||
                               (server.ServerType == DBTYPE_FB && server.MajorVersion < 2);
        if (result.ZorvoSecDB.empty() && !result.SecurityDB.empty() && oldServer) {
            try {
                if (HasUserPwTable(result.SecurityDB, user, password)) {
                    result.SecurityDBChanged = true;
                    result.ZorvoSecDB = result.SecurityDB;
                }
            } catch (const std::exception& error) {
                ZTRACE(tlTrace, std::string("GetSecurityDatabase: ") + error.what());
                result.SecurityDB.clear();
            }
        }
        return true;
    } catch (...) {
        result = SecurityDatabases{};
        throw;
    }
}

}  // namespace zor
