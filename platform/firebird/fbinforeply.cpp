/*
 * Splits an information reply into tagged items and decodes their numbers. ParseInfoReply checks
 * the remaining length before each read, and the items it returns are views, so the reply buffer
 * must outlive them.
 */
#include "platform/firebird/fbinforeply.h"

#include <firebird/Interface.h>

#include <string>

#include "platform/firebird/fberror.h"

namespace zor {

std::vector<InfoItem> ParseInfoReply(std::string_view reply) {
    std::vector<InfoItem> items;
    std::size_t at = 0;
    while (true) {
        if (at >= reply.size()) throw FbError("Information reply without its end");
        const auto tag = static_cast<uint8_t>(reply[at++]);
        if (tag == isc_info_end) return items;
        if (tag == isc_info_truncated) throw FbError("Information reply truncated");
        if (at + 2 > reply.size()) throw FbError("Information reply without its end");
        // The casts to unsigned matter where char is signed; bytes 04 01 give 4 + 256 = 260.
        const std::size_t length =
            static_cast<uint8_t>(reply[at]) | static_cast<std::size_t>(static_cast<uint8_t>(reply[at + 1])) << 8;
        at += 2;
        if (at + length > reply.size()) throw FbError("Information reply without its end");
        // Tested only after the length check, because the item's data holds the code for the
        // message.
        if (tag == isc_info_error)
            throw FbError("Information item refused by the server (code " +
                          std::to_string(InfoInteger(reply.substr(at, length))) + ")");
        items.push_back({tag, reply.substr(at, length)});
        at += length;
    }
}

int64_t InfoInteger(std::string_view data) {
    if (data.empty() || data.size() > 8) return 0;
    uint64_t value = 0;
    for (std::size_t i = data.size(); i-- > 0;) value = (value << 8) | static_cast<uint8_t>(data[i]);
    // Sign-extend from the item's width.
    const unsigned bits = static_cast<unsigned>(data.size() * 8);
    // A single byte FF reads as 255, has its top bit set and becomes -1. Eight bytes need no
    // extension, and a shift by 64 would be undefined.
    if (bits < 64 && (value >> (bits - 1)) & 1) value |= ~uint64_t{0} << bits;
    return static_cast<int64_t>(value);
}

}  // namespace zor
