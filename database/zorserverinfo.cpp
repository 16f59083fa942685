/*
 * Two lookups that need no database attachment: one examines the client library loaded in this
 * process, the other asks a server's service manager. The client details are kept in a
 * process-wide record behind a mutex, and IsEmbeddedClient decides from the plugin folder unless
 * an override is set. GetServerInfo uses that answer to choose between the local protocol and TCP,
 * attaches, and passes the two texts it receives to ReadServerProperties, which classifies the
 * server and parses its version.
 */
#include "database/zorserverinfo.h"

#include <dlfcn.h>
#include <firebird/Interface.h>

#include <charconv>
#include <filesystem>
#include <mutex>

#include "database/zordbidentifiers.h"
#include "foundation/trace.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fbclient.h"
#include "platform/firebird/fbservices.h"

namespace zor {

namespace {

IBClientInfo clientInfo;
std::mutex clientInfoLock;
// Without a value the plugin folder decides; with one, IsEmbeddedClient returns it and skips the
// folder.
std::optional<bool> embeddedOverride;

// Matched by exact file name, so a client whose engine plugin is called anything else counts as
// not embedded.
constexpr const char* kEnginePlugin = "libEngine12.so";

}  // namespace

void ReadIBClientInfo() {
    std::lock_guard lock(clientInfoLock);
    // Size doubles as the "already read" mark. Each early return below leaves it at 0, so the next
    // call tries again.
    if (clientInfo.Size != 0) return;
    Dl_info module{};
    // Asks the dynamic loader which file holds a known client function, which gives the library
    // really in use rather than one guessed from a search path.
    if (!dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &module) || !module.dli_fname) return;
    std::error_code error;
    // Resolves symbolic links, so the name and size belong to the real file and not to a link such
    // as an unversioned .so name.
    const std::string name = std::filesystem::canonical(module.dli_fname, error).string();
    if (error) return;
    const auto size = std::filesystem::file_size(name, error);
    if (error) return;
    const unsigned version = fb::Util()->getClientVersion();
    clientInfo.LibraryName = name;
    // The major number sits above the low byte and the minor number in it: 0x0300 gives "3.0".
    clientInfo.Version = std::to_string(version >> 8) + "." + std::to_string(version & 0xFF);
    clientInfo.Size = static_cast<int64_t>(size);
    ZTRACE(tlTrace, "ReadIBClientInfo libraryname: " + clientInfo.LibraryName + " ver. " + clientInfo.Version +
                        ", Size: " + std::to_string(clientInfo.Size));
}

const IBClientInfo& GetIBClientInfo() {
    ReadIBClientInfo();
    return clientInfo;
}

// The client details are read for the record and the trace only; the answer does not depend on
// them.
bool IsEmbeddedClient() {
    ReadIBClientInfo();
    if (embeddedOverride) return *embeddedOverride;
    Firebird::IConfigManager* config = fb::Master()->getConfigManager();
    const char* plugins = config ? config->getDirectory(Firebird::IConfigManager::DIR_PLUGINS) : nullptr;
    std::error_code error;
    // The error_code form makes a folder that cannot be examined answer false instead of throwing.
    return plugins && std::filesystem::exists(std::filesystem::path(plugins) / kEnginePlugin, error);
}

void SetEmbeddedClientOverride(std::optional<bool> embedded) { embeddedOverride = embedded; }

// Letter case does not matter, and a text that names both products counts as InterBase because
// that test comes first.
int ServerTypeOfImplementation(std::string_view implementation) {
    const std::string upper = Utf8UpperCase(implementation);
    if (upper.find("INTERBASE") != std::string::npos) return DBTYPE_IB;
    if (upper.find("FIREBIRD") != std::string::npos) return DBTYPE_FB;
    return DBTYPE_UNKNOWN;
}

// For "LI-V3.0.11.33637 Firebird" the version ends at the blank, the prefix "LI" gives Linux, and
// the numbers give 3 and 0. Number fields that are not reached keep their old values, so start
// from a fresh ServerInfo.
void ParseServerVersion(std::string_view versionText, ServerInfo& info) {
    info.Version = std::string(versionText.substr(0, versionText.find(' ')));
    const std::string_view version = info.Version;
    const std::size_t dash = version.find('-');
    const std::string_view prefix = version.substr(0, dash);
    info.Platform = prefix == "LI" ? "Linux" : prefix == "WI" ? "Windows" : std::string(prefix);
    // Without a dash there are no numbers to find. The length test keeps substr from throwing on a
    // text such as "LI-", where the start would lie past the end.
    if (dash == std::string_view::npos || dash + 2 > version.size()) return;
    std::string_view numbers = version.substr(dash + 2);  // past the "V"
    int* targets[] = {&info.MajorVersion, &info.MinorVersion};
    for (int* target : targets) {
        const std::string_view part = numbers.substr(0, numbers.find('.'));
        // Digits only: from_chars takes a sign, and a negative version
        // would pass every "older than" test.
        if (part.empty() || part.front() < '0' || part.front() > '9') return;
        int value = 0;
        const auto [end, failure] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Rejects a number too big for an int and a part with trailing letters, such as "3b".
        if (failure != std::errc() || end != part.data() + part.size()) return;
        *target = value;
        // The last part has no dot after it, so there is nothing left to remove: "LI-V3" sets the
        // major number and leaves the minor one alone.
        if (part.size() >= numbers.size()) return;
        numbers.remove_prefix(part.size() + 1);
    }
}

void ReadServerProperties(std::string_view implementation, std::string_view versionText, ServerInfo& info) {
    info.ServerType = ServerTypeOfImplementation(implementation);
    ParseServerVersion(versionText, info);
    if (info.ServerType == DBTYPE_IB) ZTRACE(tlTrace, "Interbase server");
    else if (info.ServerType == DBTYPE_FB) ZTRACE(tlTrace, "Firebird server");
    else ZTRACE(tlWarning, "Unknown database server type");
    ZTRACE(tlTrace, "  Version: " + info.Version + " (" + std::to_string(info.MajorVersion) + "." +
                        std::to_string(info.MinorVersion) + ")");
    ZTRACE(tlTrace, "  System: " + info.Platform);
}

bool GetServerInfo(std::string_view connection, const std::string& user, const std::string& password,
                   ServerInfo& info) {
    // Clears results of an earlier call, so after a failed attach the caller sees only defaults.
    info = ServerInfo{};
    ZTRACE(tlTrace, "Read type and version of database server...");
    const ConnectionParts parts = SplitConnectionString(connection);
    FbServices services;
    try {
        // Both conditions are needed: a local path with a client that has no engine still goes
        // over TCP, to the host and port that SplitConnectionString supplies.
        if (parts.Local && IsEmbeddedClient()) {
            services.SetProtocol(FbProtocol::Local);
        } else {
            services.SetProtocol(FbProtocol::TCP);
            services.SetServerName(parts.Host + "/" + parts.Port);
        }
        // The credentials must be in the parameters before Attach uses them.
        services.Params().Add("user_name=" + user);
        services.Params().Add("password=" + password);
        services.Attach();
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("Could not read server information: ") + error.what());
        return false;
    }
    bool answered = false;
    try {
        services.FetchVersionInfo();
        // Set as soon as the version data has arrived, so a later failure is traced but does not
        // turn the answer to false.
        answered = true;
        ReadServerProperties(services.ServerImplementation(), services.ServerVersion(), info);
        if (user == "SYSDBA") {
            // Has its own handler so that a refused configuration request costs only BaseLocation
            // and keeps the version already read.
            try {
                services.FetchConfigParams();
                info.BaseLocation = services.BaseLocation();
                ZTRACE(tlTrace, "  Base location: " + info.BaseLocation);
            } catch (const std::exception& error) {
                ZTRACE(tlError, std::string("Cannot read server base location: ") + error.what());
            }
        }
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("Cannot read server information: ") + error.what());
    }
    // Runs after a failed fetch too, since the service is attached by then. A failing detach is
    // traced and leaves the answer as it was.
    try {
        services.Detach();
    } catch (const std::exception& error) {
        ZTRACE(tlError, std::string("Could not read server information: ") + error.what());
    }
    return answered;
}

}  // namespace zor
