/*
 * Trims, shortens, recases and escapes texts, and recognises integer ones. The two suffix removers
 * ask IsInteger whether a tail counts as a number, and the cutting routines leave the UTF-8 work
 * to the platform helpers. No state is kept between calls.
 */
#include "foundation/zortext.h"

#include <cstdint>
#include <cstdio>

#include "platform/core/utf8.h"

namespace zor {

std::string ChangeCase(std::string_view s, int mode) {
    switch (mode) {
        case 1: return Utf8UpperCase(s);
        case 2: return Utf8LowerCase(s);
        default: return std::string(s);
    }
}

std::string TruncStr(std::string_view s, int maxLen, std::string_view suffix) {
    // A negative maxLen counts as 0; the bare cast would make it a huge limit. With 10 and "..." a
    // longer text keeps 7 characters plus the suffix; with 2 only ".." is left.
    const std::size_t limit = maxLen < 0 ? 0 : static_cast<std::size_t>(maxLen);
    if (Utf8Length(s) <= limit) return std::string(s);
    const std::size_t suffixLength = Utf8Length(suffix);
    if (suffixLength < limit) return std::string(Utf8Truncate(s, limit - suffixLength)) + std::string(suffix);
    return std::string(Utf8Truncate(suffix, limit));
}

std::string_view Trim(std::string_view s) {
    // Bytes are compared unsigned: as signed values those of UTF-8 letters would be negative and
    // go as blanks. The result is a view into s and must not outlive it.
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ') --end;
    return s.substr(begin, end - begin);
}

std::string RemoveNumSuffix(std::string_view s, std::string_view sep) {
    const std::size_t at = sep.empty() ? std::string_view::npos : s.find_last_of(sep);
    // Only the last separator counts: with "-_", "Item-12" gives "Item" but "a-1_x" stays whole.
    if (at == std::string_view::npos || !IsInteger(s.substr(at + 1))) return std::string(s);
    return std::string(Trim(s.substr(0, at)));
}

std::string RemoveFieldNumSuffix(std::string_view name) {
    const std::size_t at = name.rfind('_');
    if (at == std::string_view::npos || !IsInteger(name.substr(at + 1))) return std::string(name);
    return std::string(name.substr(0, at));
}

bool IsInteger(std::string_view s) {
    std::size_t position = 0;
    while (position < s.size() && (s[position] == ' ' || s[position] == '\t')) ++position;
    bool negative = false;
    if (position < s.size() && (s[position] == '+' || s[position] == '-')) negative = s[position++] == '-';
    if (position == s.size()) return false;
    std::int64_t magnitude = 0;
    for (; position < s.size(); ++position) {
        if (s[position] < '0' || s[position] > '9') return false;
        magnitude = magnitude * 10 + (s[position] - '0');
        // Testing at each digit keeps magnitude from overflowing on long texts. 2147483648 passes
        // here because it is valid after a minus.
        if (magnitude > 2147483648LL) return false;
    }
    return negative || magnitude <= 2147483647LL;
}

int IndexOfFrom(const StringList& list, std::string_view s, int start) {
    if (start < 0) list[start];  // raises the list's index error
    for (int index = start; index < list.Count(); ++index)
        if (list[index] == s) return index;
    return -1;
}

}  // namespace zor

namespace zor {

std::string TracedText(std::string_view text, std::size_t maxCharacters) {
    // The limit applies before escaping: "ab", a line feed and "cd" cut at 3 give "ab0x0A...".
    const std::string_view shown = Utf8Truncate(text, maxCharacters);
    std::string result;
    result.reserve(shown.size() + 3);
    for (const char c : shown) {
        if (static_cast<unsigned char>(c) < 32) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            result += hex;
        } else {
            result += c;
        }
    }
    if (shown.size() < text.size()) result += "...";
    return result;
}

}  // namespace zor
