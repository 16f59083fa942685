#pragma once
// The code page of a connection and the conversion of every text that
// crosses between the program (UTF-8) and the server (the connection's
// character set). A character the connection's code page cannot hold is an
// error: sending "?" in its place would store a different text without
// anyone noticing.

#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

inline constexpr uint16_t kCodePageNone = 65535;  // character set NONE: bytes pass unchanged
inline constexpr uint16_t kCodePageUtf8 = 65001;
inline constexpr uint16_t kCodePageWin1252 = 1252;
inline constexpr uint16_t kCodePageLatin1 = 28591;

// The code page of an "lc_ctype" value: upper-cased, "NONE" 65535, empty
// 1252, otherwise from the character-set table (an unknown name raises).
uint16_t CodePageOfLcCtype(std::string_view lcCtype);

// Program text (UTF-8) to the connection's code page. Raises FbError naming
// the character when the code page has no place for it. A malformed UTF-8
// byte is sent as it stands.
std::string ConvertFromSys(std::string_view text, uint16_t codePage);

// Text received in the connection's code page to UTF-8. UTF-8 received on a
// UNICODE_FSS or NONE connection is kept when valid, otherwise read as
// Windows-1252, so that no byte is lost.
std::string ConvertToSys(std::string_view text, uint16_t codePage);
// The same appended to `out`, which keeps its buffer between texts.
void AppendConvertedToSys(std::string& out, std::string_view text, uint16_t codePage);

// "ConvertFromSys: El componente FbQuery no tiene base de datos asignado.":
// a conversion asked of a component without database.
std::string NoDatabaseMessage(std::string_view routine, std::string_view className);

}  // namespace zor
