/*
 * Turns text between the program's UTF-8 and a connection's character set, chosen by a numeric
 * code page. Outgoing text is decoded one character at a time, and the first one the code page
 * lacks raises an error. Incoming text is appended to the caller's buffer. Code pages other than
 * UTF-8, NONE and Latin-1 are handled as Windows-1252 in both directions.
 */
#include "platform/firebird/fbcodepage.h"

#include <cstdio>

#include "foundation/zorcodepage.h"
#include "platform/core/cp1252.h"
#include "platform/core/utf8.h"
#include "platform/firebird/fberror.h"

namespace zor {

uint16_t CodePageOfLcCtype(std::string_view lcCtype) {
    const std::string name = Utf8UpperCase(lcCtype);
    if (name == "NONE") return kCodePageNone;
    if (name.empty()) return kCodePageWin1252;
    return CodePageOfCharSet(name);
}

namespace {

[[noreturn]] void RaiseUnrepresentable(char32_t codePoint, uint16_t codePage) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    std::string character;
    AppendUtf8(character, codePoint);
    throw FbError("El carácter \"" + character + "\" (" + code + ") no existe en el juego de caracteres de la conexión (código " +
                  std::to_string(codePage) + ").");
}

}  // namespace

std::string ConvertFromSys(std::string_view text, uint16_t codePage) {
    if (codePage == kCodePageUtf8 || codePage == kCodePageNone) return std::string(text);
    std::string out;
    // The input size is enough: a character takes one or more bytes in UTF-8 and gives a single
    // byte here.
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const unsigned char first = static_cast<unsigned char>(text[offset]);
        if (first < 0x80) {
            out += static_cast<char>(first);
            ++offset;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(text, offset, codePoint);
        unsigned char byte = 0;
        if (codePoint == kInvalidCodePoint) {
            byte = first;
        } else if (codePage == kCodePageLatin1) {
            // Latin-1 is the first 256 code points, so é (U+00E9) goes out as byte E9, while €
            // (U+20AC) raises.
            if (codePoint > 0xFF) RaiseUnrepresentable(codePoint, codePage);
            byte = static_cast<unsigned char>(codePoint);
        } else if (!CodePointToCp1252(codePoint, byte)) {
            RaiseUnrepresentable(codePoint, codePage);
        }
        out += static_cast<char>(byte);
        offset += length;
    }
    return out;
}

std::string ConvertToSys(std::string_view text, uint16_t codePage) {
    std::string out;
    out.reserve(text.size());
    AppendConvertedToSys(out, text, codePage);
    return out;
}

void AppendConvertedToSys(std::string& out, std::string_view text, uint16_t codePage) {
    switch (codePage) {
    case kCodePageUtf8:
    case kCodePageNone:
        // The text is judged as a whole: one malformed byte makes all of it read as Windows-1252,
        // so a valid é (C3 A9) beside it comes out as Ã©.
        if (IsValidUtf8(text))
            out.append(text);
        else
            AppendCp1252AsUtf8(out, text);
        return;
    case kCodePageLatin1:
        // The cast keeps bytes from 80 up positive: E9 must become code point E9, not a
        // sign-extended value.
        for (const char c : text) AppendUtf8(out, static_cast<unsigned char>(c));
        return;
    default:
        AppendCp1252AsUtf8(out, text);
    }
}

std::string NoDatabaseMessage(std::string_view routine, std::string_view className) {
    return std::string(routine) + ": El componente " + std::string(className) +
           " no tiene base de datos asignado.";
}

}  // namespace zor
