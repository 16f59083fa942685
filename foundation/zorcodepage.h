#pragma once
// The Firebird character sets the framework knows, with the Windows code
// page of each.

#include <array>
#include <cstdint>
#include <string_view>

namespace zor {

struct CharSetCodePage {
    std::uint16_t CodePage;
    std::string_view ShortName;
    std::string_view FirebirdName;
};

// Searched in this order.
inline constexpr std::array<CharSetCodePage, 3> kCharSetCodePages = {{
    {65001, "utf8", "UNICODE_FSS"},
    {1252, "cp1252", "WIN1252"},
    {28591, "iso88591", "ISO8859_1"},
}};

// The code page of a Firebird character-set name, compared exactly (so a
// lower-case name is unknown). Raises "El CodePage <name> no está definido en
// zorclasses." for a name outside the table.
std::uint16_t CodePageOfCharSet(std::string_view firebirdName);

}  // namespace zor
