#pragma once
// Reader of the information replies of databases and services: a sequence
// of items, each a tag byte, a two-byte little-endian length and that many
// bytes, ended by the end tag. Firebird 3 offers no reader of its own.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zor {

struct InfoItem {
    uint8_t Tag = 0;
    std::string_view Data;  // points into the reply buffer
};

// The items before the end tag. A reply that ends early, reports itself
// truncated or carries an error item raises FbError.
std::vector<InfoItem> ParseInfoReply(std::string_view reply);

// A little-endian integer of 1 to 8 bytes, as the numeric items hold it.
int64_t InfoInteger(std::string_view data);

}  // namespace zor
