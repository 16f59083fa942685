#pragma once
// UTF-8 text as the system handles it: validity, code-point counts that never
// split a sequence, and upper/lower case by the rules of the Windows ANSI code
// page the original ran under (ASCII, Latin-1 letters, and Š Œ Ž Ÿ), so that
// "ñ" upper-cases to "Ñ" while "ß" and every other character stay as they are.
//
// Malformed input never fails: a byte that does not start a well-formed
// sequence is taken as one character on its own and copied unchanged.

#include <cstddef>
#include <string>
#include <string_view>

namespace zor {

// Code point substituted for a malformed byte by DecodeUtf8.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// Decodes the character starting at text[offset] (offset < text.size()).
// Returns its length in bytes (1 to 4) and stores its code point, or
// kInvalidCodePoint with length 1 for a byte that does not start a
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// are malformed).
std::size_t DecodeUtf8(std::string_view text, std::size_t offset, char32_t& codePoint);

// Appends the UTF-8 form of codePoint (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

bool IsValidUtf8(std::string_view text);

// Number of characters (code points; a malformed byte counts as one).
std::size_t Utf8Length(std::string_view text);

// The longest prefix of text holding at most maxChars characters.
std::string_view Utf8Truncate(std::string_view text, std::size_t maxChars);

// Byte offset (0-based) of the character with 0-based index charIndex, or
// text.size() when the text holds fewer characters.
std::size_t Utf8ByteOffset(std::string_view text, std::size_t charIndex);

char32_t UpperCaseCodePoint(char32_t codePoint);
char32_t LowerCaseCodePoint(char32_t codePoint);

std::string Utf8UpperCase(std::string_view text);
std::string Utf8LowerCase(std::string_view text);
// Only "a" to "z" upper-cased, every other byte kept: the rule of SQL
// identifiers and of the catalogue's names.
std::string AsciiUpperCase(std::string_view text);

// Compares character by character after upper-casing each one; returns <0,
// 0 or >0. Ordering is by code point, which for ASCII is byte order.
int Utf8CompareText(std::string_view a, std::string_view b);
inline bool Utf8SameText(std::string_view a, std::string_view b) { return Utf8CompareText(a, b) == 0; }

}  // namespace zor
