/*
 * Decodes, encodes, measures, cuts, case-maps and compares UTF-8 text. DecodeUtf8 is the base of
 * the scanning loops: they advance by the length it returns, which is at least 1, so they end even
 * on malformed input. Case mapping decodes a character, maps its code point and encodes it again,
 * and the comparison folds both sides with the same UpperCaseCodePoint that Utf8UpperCase uses. No
 * state is kept between calls.
 */
#include "platform/core/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zor {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The lead byte gives the length and the first value bits; each continuation byte adds six more.
// For "ñ", bytes C3 B1: 0xC3 & 0x1F is 3, then (3 << 6) | 0x31 is 0xF1, length 2.
std::size_t DecodeUtf8(std::string_view text, std::size_t offset, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    // The smallest code point that needs this length. Bytes C0 80 would decode to 0, below 0x80,
    // and are refused as overlong.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        codePoint = kInvalidCodePoint;
        return 1;
    }
    // A sequence cut off by the end of the text. offset is below size(), so the subtraction cannot
    // wrap.
    if (text.size() - offset < length) {
        codePoint = kInvalidCodePoint;
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[offset + i]);
        if (!IsContinuation(byte)) {
            codePoint = kInvalidCodePoint;
            // Length 1 and not i + 1, so the byte that broke the sequence is read again as a lead:
            // in E2 41 the "A" survives.
            return 1;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        codePoint = kInvalidCodePoint;
        return 1;
    }
    codePoint = value;
    return length;
}

// The limits match the minimums in DecodeUtf8, so what is written here decodes again. U+20AC gives
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    char32_t codePoint;
    for (std::size_t offset = 0; offset < text.size();) {
        offset += DecodeUtf8(text, offset, codePoint);
        if (codePoint == kInvalidCodePoint) return false;
    }
    return true;
}

std::size_t Utf8ByteOffset(std::string_view text, std::size_t charIndex) {
    char32_t codePoint;
    std::size_t offset = 0;
    for (; charIndex > 0 && offset < text.size(); --charIndex) offset += DecodeUtf8(text, offset, codePoint);
    return offset;
}

std::size_t Utf8Length(std::string_view text) {
    char32_t codePoint;
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) offset += DecodeUtf8(text, offset, codePoint);
    return count;
}

std::string_view Utf8Truncate(std::string_view text, std::size_t maxChars) {
    return text.substr(0, Utf8ByteOffset(text, maxChars));
}

// The switch holds letters whose partner is not 0x20 away. 0xFF must stay out of the range above
// it: 0xFF - 0x20 is 0xDF, which is ß.
char32_t UpperCaseCodePoint(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ without ÷
    switch (c) {
        case 0xFF: return 0x178;   // ÿ
        case 0x161: return 0x160;  // š
        case 0x153: return 0x152;  // œ
        case 0x17E: return 0x17D;  // ž
        default: return c;
    }
}

// The inverse of UpperCaseCodePoint; a pair added to one must be added to the other.
char32_t LowerCaseCodePoint(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ without ×
    switch (c) {
        case 0x178: return 0xFF;
        case 0x160: return 0x161;
        case 0x152: return 0x153;
        case 0x17D: return 0x17E;
        default: return c;
    }
}

namespace {

template <typename Map>
std::string MapCase(std::string_view text, Map map) {
    std::string out;
    // Exact, not a guess: both case maps keep a character's byte length, as their pairs lie on the
    // same side of 0x80 and below 0x800.
    out.reserve(text.size());
    char32_t codePoint;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t length = DecodeUtf8(text, offset, codePoint);
        if (codePoint == kInvalidCodePoint)
            out += text[offset];
        else
            AppendUtf8(out, map(codePoint));
        offset += length;
    }
    return out;
}

}  // namespace

std::string Utf8UpperCase(std::string_view text) { return MapCase(text, UpperCaseCodePoint); }

// Can work on bytes, since the bytes of a multi-byte character are all 0x80 or above.
std::string AsciiUpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}
std::string Utf8LowerCase(std::string_view text) { return MapCase(text, LowerCaseCodePoint); }

namespace {

// The length of the leading bytes both texts share while they are ASCII:
// each of them is a character of its own, the same in both. Names compared
// in a sorted list share long prefixes ("TABLE=COLUMN").
std::size_t SharedAsciiPrefix(std::string_view a, std::string_view b) {
    const std::size_t length = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t left;
        std::uint64_t right;
        std::memcpy(&left, a.data() + i, 8);
        std::memcpy(&right, b.data() + i, 8);
        // The mask tests the top bit of eight bytes at once; left equals right here, so testing
        // one is enough. The byte loop below then finds the exact end.
        if (left != right || (left & 0x8080808080808080ULL) != 0) break;
    }
    while (i < length && a[i] == b[i] && static_cast<unsigned char>(a[i]) < 0x80) ++i;
    return i;
}

}  // namespace

int Utf8CompareText(std::string_view a, std::string_view b) {
    std::size_t i = SharedAsciiPrefix(a, b);
    std::size_t j = i;
    while (i < a.size() && j < b.size()) {
        char32_t left;
        char32_t right;
        const auto leftByte = static_cast<unsigned char>(a[i]);
        const auto rightByte = static_cast<unsigned char>(b[j]);
        if (leftByte < 0x80 && rightByte < 0x80) {  // the common case, without decoding
            left = leftByte, right = rightByte, ++i, ++j;
        } else {
            const std::size_t leftLength = DecodeUtf8(a, i, left);
            const std::size_t rightLength = DecodeUtf8(b, j, right);
            // A malformed byte sorts by its own value, after every character.
            if (left == kInvalidCodePoint) left = 0x110000 + static_cast<unsigned char>(a[i]);
            if (right == kInvalidCodePoint) right = 0x110000 + static_cast<unsigned char>(b[j]);
            // Advanced only now, because the malformed case above still reads a[i] and b[j].
            i += leftLength, j += rightLength;
        }
        left = UpperCaseCodePoint(left);
        right = UpperCaseCodePoint(right);
        // Folding to upper case decides where punctuation falls: "_" (0x5F) sorts after "b", which
        // is compared as "B" (0x42).
        if (left != right) return left < right ? -1 : 1;
    }
    // One text is a prefix of the other, and the shorter sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace zor
