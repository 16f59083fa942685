#pragma once
// What the database routines learn before they attach: the client library
// in use and whether it carries the embedded engine, and the server's kind
// and version through its service manager.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

enum TDBTYPE : int {
    DBTYPE_UNKNOWN = 0,
    DBTYPE_IB = 1,
    DBTYPE_FB = 2,
    DBTYPE_SQLSERVER = 3,
    DBTYPE_ODBC = 4,
};

struct IBClientInfo {
    std::string LibraryName;  // path of the loaded client library
    std::string Version;      // "3.0"
    int64_t Size = 0;         // bytes; 0 until read
};

// Read once per process (while the size is still 0), traced at tlTrace.
void ReadIBClientInfo();
const IBClientInfo& GetIBClientInfo();

// Whether a local path opens without a server. The original judged by the
// client library's size, which says nothing on Linux (the engine is a
// plugin of a small client): here the embedded engine plugin must be
// present in the client's plugin folder. Tests may fix the answer.
bool IsEmbeddedClient();
void SetEmbeddedClientOverride(std::optional<bool> embedded);

struct ServerInfo {
    int ServerType = DBTYPE_UNKNOWN;
    std::string Version;   // "LI-V3.0.11.33637"
    std::string Platform;  // "Linux", "Windows", or the version's prefix
    int MajorVersion = 0;
    int MinorVersion = 0;
    std::string BaseLocation;  // only read for SYSDBA
};

// Fills Version, Platform, MajorVersion and MinorVersion from the server's
// version text; a malformed text keeps what was read before the fault.
void ParseServerVersion(std::string_view versionText, ServerInfo& info);
// The server kind named by an implementation text.
int ServerTypeOfImplementation(std::string_view implementation);
// Kind and version from the service manager's two texts, traced as
// GetServerInfo traces them ("Unknown database server type" at tlWarning
// for a kind it does not know).
void ReadServerProperties(std::string_view implementation, std::string_view versionText, ServerInfo& info);

// Asks the service manager of the connection's server (or the embedded
// engine, for a local text with an embedded client). Never raises: every
// failure is traced at tlError and answers false.
bool GetServerInfo(std::string_view connection, const std::string& user, const std::string& password,
                   ServerInfo& info);

}  // namespace zor
