#pragma once
// Character classes of plain ASCII. Unlike <cctype>, the answer never
// depends on the locale, and a byte over 127 (a signed char below 0) is
// never a digit.

namespace zor {

constexpr bool IsAsciiDigit(char32_t c) noexcept { return c >= U'0' && c <= U'9'; }

}  // namespace zor
