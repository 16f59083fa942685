// The server's kind and version texts as the service manager sends them
// ("Firebird/Linux/...", "LI-V3.0.11.33637 Firebird 3.0"), on their own: the
// version is the text's first word, the platform its prefix, and the
// numbers are those the text spells or 0; reading the version word again
// gives the same facts. The first byte 0x01 splits the implementation text
// from the version text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/zorserverinfo.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view implementation;
    std::string_view versionText = input;
    if (const std::size_t mark = input.find('\x01'); mark != std::string_view::npos) {
        implementation = input.substr(0, mark);
        versionText = input.substr(mark + 1);
    }
    zor::ServerInfo info;
    zor::ReadServerProperties(implementation, versionText, info);
    Check(info.ServerType == zor::DBTYPE_UNKNOWN || info.ServerType == zor::DBTYPE_IB ||
          info.ServerType == zor::DBTYPE_FB);
    Check(versionText.substr(0, info.Version.size()) == info.Version);
    Check(info.Version.find(' ') == std::string::npos);
    // A version no server has: callers compare them to choose old ways.
    Check(info.MajorVersion >= 0 && info.MinorVersion >= 0);
    if (info.Version.find('-') == std::string::npos) Check(info.MajorVersion == 0 && info.MinorVersion == 0);

    zor::ServerInfo again;
    zor::ParseServerVersion(info.Version, again);
    Check(again.Version == info.Version && again.Platform == info.Platform);
    Check(again.MajorVersion == info.MajorVersion && again.MinorVersion == info.MinorVersion);
    return 0;
}
