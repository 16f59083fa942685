#pragma once
// Windows-1252, the code page of the original's texts, files and datagrams.
// The five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) map to
// the C1 controls of the same value, as Windows itself converts them, so that
// every byte survives a trip to UTF-8 and back.

#include <string>
#include <string_view>

namespace zor {

// Code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// The Windows-1252 byte for codePoint; false when the code page has none.
bool CodePointToCp1252(char32_t codePoint, unsigned char& byte);

std::string Cp1252ToUtf8(std::string_view bytes);
// The same appended to `out`, which keeps its buffer between texts.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes);

// Characters the code page cannot hold become `replacement`; a malformed
// UTF-8 byte is copied as it stands, which undoes DecodeUtf8OrCp1252 on text
// that was not UTF-8.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');

// Text of unknown origin (a datagram, a file): kept as it is when it is valid
// UTF-8, otherwise read as Windows-1252.
std::string DecodeUtf8OrCp1252(std::string_view bytes);

}  // namespace zor
