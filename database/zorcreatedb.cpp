#include "database/zorcreatedb.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "database/zorscriptrunner.h"
#include "foundation/trace.h"
#include "foundation/zorbaseutils.h"
#include "platform/firebird/fbdatabase.h"

namespace zor {
namespace fs = std::filesystem;
namespace {

// The scripts are UTF-8, as all text in the program; the client layer turns
// them into the database's character set on the way, as it does every
// statement of a WIN1252 connection.
constexpr const char* kConnectionCharSet = "WIN1252";
constexpr const char* kDatabaseCharSet = "WIN1252";
constexpr const char* kPageSize = "8192";

void SetLogin(FbDatabase& database, const std::string& connection, const DatabaseLogin& login) {
    database.SetLoginPrompt(false);
    database.SetDatabaseName(connection);
    database.SetParam("user_name", login.User);
    if (!login.Password.empty()) database.SetParam("password", login.Password);
    database.SetParam("lc_ctype", kConnectionCharSet);
}

// A bare path is a file the embedded engine opens; "host:path" and
// "host/port:path" go to a server.
bool IsLocalFile(const std::string& connection) {
    return !connection.empty() &&
           (connection.front() == '/' || connection.find(':') == std::string::npos);
}

void DropHalfMade(FbDatabase& database, const std::string& connection) noexcept {
    try {
        database.DropDatabase();
        return;
    } catch (const Exception& error) {
        ZTRACE(tlError,
               "CreateDatabaseFromScripts(" + connection + "): drop failed: " + error.Message());
    }
    try {
        database.Close();
    } catch (const Exception& error) {
        ZTRACE(tlError,
               "CreateDatabaseFromScripts(" + connection + "): close failed: " + error.Message());
    }
    if (IsLocalFile(connection)) {
        std::error_code ignored;
        fs::remove(connection, ignored);
    }
}

// Writes were asynchronous while the scripts ran (a database that fails is
// dropped anyway); the finished database writes synchronously, as the
// server's default is.
void SwitchOnForcedWrites(const std::string& connection, const DatabaseLogin& login) {
    FbDatabase database;
    SetLogin(database, connection, login);
    database.SetParam("force_write", "1");
    database.Open();
    database.Close();
}

}  // namespace

void CreateDatabaseFromScripts(const std::string& connection, const DatabaseLogin& login,
                               const std::vector<EmbeddedText>& scripts) {
    ZTRACE(tlTrace, "CreateDatabaseFromScripts(" + connection + ")...");
    FbDatabase database;
    SetLogin(database, connection, login);
    database.SetParam("set_db_charset", kDatabaseCharSet);
    database.SetParam("sql_dialect", "3");
    database.SetParam("page_size", kPageSize);
    database.SetParam("force_write", "0");
    database.CreateDatabase();
    try {
        for (const EmbeddedText& script : scripts) RunScript(database, script.Name, script.Text);
        database.Close();
        SwitchOnForcedWrites(connection, login);
    } catch (...) {
        if (!database.Connected()) {
            try {
                database.Open();
            } catch (const Exception& error) {
                ZTRACE(tlError, "CreateDatabaseFromScripts(" + connection +
                                    "): reopen failed: " + error.Message());
            }
        }
        DropHalfMade(database, connection);
        throw;
    }
    ZTRACE(tlTrace, "...CreateDatabaseFromScripts(" + connection + ")");
}

void CreateZorDatabase(const std::string& connection, const DatabaseLogin& login, bool withDemo) {
    std::vector<EmbeddedText> scripts = SchemaScripts();
    if (withDemo) scripts.insert(scripts.end(), DemoScripts().begin(), DemoScripts().end());
    CreateDatabaseFromScripts(connection, login, scripts);
}

fs::path DefaultDatabasePath() {
    return fs::path(GetUserDataFolder()) / "zorvo" / "zorvo.fdb";
}

fs::path EnsureDefaultDatabase(const DatabaseLogin& login) {
    return EnsureDefaultDatabase(DefaultDatabasePath(), login);
}

fs::path EnsureDefaultDatabase(const fs::path& path, const DatabaseLogin& login) {
    if (fs::exists(path)) return path;
    fs::create_directories(path.parent_path());
    fs::path building = path;
    building += ".nueva-" + std::to_string(::getpid());
    fs::remove(building);  // left by an earlier process with the same id
    CreateZorDatabase(building.string(), login, true);
    // A link, not a rename: a database another process finished meanwhile
    // stays, and this copy goes.
    std::error_code linkError;
    fs::create_hard_link(building, path, linkError);
    fs::remove(building);
    if (linkError && !fs::exists(path))
        throw fs::filesystem_error("EnsureDefaultDatabase", path, linkError);
    return path;
}

}  // namespace zor
