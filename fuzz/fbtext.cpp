// Texts the Firebird layer reads from anywhere: SQL whose ":name"
// parameters are rewritten, information replies from the server, and text
// through the Windows-1252 connection code page.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/firebird/fbcodepage.h"
#include "platform/firebird/fberror.h"
#include "platform/firebird/fbinforeply.h"
#include "platform/firebird/fbsqlparams.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void RewriteParams(std::string_view sql) {
    const zor::SqlWithPositionalParams result = zor::ReplaceNamedParams(sql);
    // Every ":name" shrinks to one "?", nothing grows.
    Check(result.Sql.size() <= sql.size());
    Check(result.Names.size() <= static_cast<std::size_t>(std::count(result.Sql.begin(), result.Sql.end(), '?')));
    // Rewriting again finds only the markers.
    const zor::SqlWithPositionalParams again = zor::ReplaceNamedParams(result.Sql);
    Check(again.Sql == result.Sql);
    Check(std::all_of(again.Names.begin(), again.Names.end(), [](const std::string& n) { return n.empty(); }));
}

void ReadReply(std::string_view reply) {
    try {
        for (const zor::InfoItem& item : zor::ParseInfoReply(reply)) {
            Check(item.Data.data() >= reply.data());
            Check(item.Data.data() + item.Data.size() <= reply.data() + reply.size());
            zor::InfoInteger(item.Data);
        }
    } catch (const zor::FbError&) {
    }
}

void RoundTripWin1252(std::string_view bytes) {
    // Every byte the server sends comes back as it was.
    Check(zor::ConvertFromSys(zor::ConvertToSys(bytes, zor::kCodePageWin1252), zor::kCodePageWin1252) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    RewriteParams(input);
    ReadReply(input);
    RoundTripWin1252(input);
    return 0;
}
