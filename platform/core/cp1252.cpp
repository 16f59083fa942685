/*
 * Both directions between Windows-1252 and UTF-8 rest on one 32-entry table for bytes 80 to 9F;
 * outside that range a byte's value is its code point. Decoding indexes the table and encoding
 * searches it, so a changed entry alters both alike. The string functions walk their input once
 * and pass each character that needs it through these two lookups.
 */
#include "platform/core/cp1252.h"

#include "platform/core/utf8.h"

namespace zor {

namespace {

// Code points of bytes 80..9F; the rest of the code page is Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// Code points 80 to 9F count only if the table lists them: 0x81 is found at index 1 and gives byte
// 81, while 0x80 is not listed and gives false. On false, byte is left unset.
bool CodePointToCp1252(char32_t codePoint, unsigned char& byte) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        byte = static_cast<unsigned char>(codePoint);
        return true;
    }
    for (unsigned index = 0; index < 32; ++index) {
        if (kHighControls[index] == codePoint) {
            byte = static_cast<unsigned char>(0x80 + index);
            return true;
        }
    }
    return false;
}

// Most texts are mostly ASCII: runs of it are copied whole.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    std::size_t run = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) continue;
        // For the bytes "a", 80, "b", this copies "a", the euro sign follows, and run moves to 2
        // so that the final append copies "b".
        out.append(bytes.data() + run, at - run);
        AppendUtf8(out, Cp1252ToCodePoint(byte));
        run = at + 1;
    }
    out.append(bytes.data() + run, bytes.size() - run);
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    char32_t codePoint;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t length = DecodeUtf8(text, offset, codePoint);
        unsigned char byte;
        // The malformed case must come first, or such a byte would end up as the replacement
        // character.
        if (codePoint == kInvalidCodePoint)
            out += text[offset];
        else if (CodePointToCp1252(codePoint, byte))
            out += static_cast<char>(byte);
        else
            out += replacement;
        offset += length;
    }
    return out;
}

// Windows-1252 bytes that happen to form valid UTF-8 stay as they are: C3 A9 is kept as one
// letter, not read as two.
std::string DecodeUtf8OrCp1252(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

}  // namespace zor
