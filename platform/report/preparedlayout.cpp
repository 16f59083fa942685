/*
 * Writes a prepared report as tab-separated text, one record a line: a PAGE line, then for each
 * object an OBJ line followed by a TEXT line for each of its laid-out lines. The helpers turn
 * text, borders, font styles and numbers into single columns. Pages, objects and lines keep the
 * report's order.
 */
#include <cstdio>

#include "platform/report/reportexports.h"

namespace zor::report {
namespace {

// A line end would split the record, so it becomes a backslash and an n; dropping carriage returns
// makes CRLF and LF texts come out alike.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

// Letters come in a fixed order, whatever order the setting lists its borders in: "frbTop,frbLeft"
// gives LT.
std::string Frames(const DesignFrame& frame) {
    std::string letters;
    if (HasFrameBorder(frame, "frbLeft")) letters += 'L';
    if (HasFrameBorder(frame, "frbTop")) letters += 'T';
    if (HasFrameBorder(frame, "frbRight")) letters += 'R';
    if (HasFrameBorder(frame, "frbBottom")) letters += 'B';
    return letters.empty() ? "-" : letters;
}

std::string Style(const DesignFont& font) {
    std::string letters;
    if (HasFontStyle(font, "fsBold")) letters += 'B';
    if (HasFontStyle(font, "fsItalic")) letters += 'I';
    if (HasFontStyle(font, "fsUnderline")) letters += 'U';
    if (HasFontStyle(font, "fsStrikeOut")) letters += 'S';
    return letters.empty() ? "-" : letters;
}

std::string Number(double value) {
    char buffer[32];
    // %g drops trailing zeros, so 1.0 is written as 1 and 1.5 stays 1.5.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

std::string WritePreparedLayout(const PreparedReport& report) {
    std::string out;
    for (const PreparedPage& page : report.pages) {
        out += "PAGE\t" + std::to_string(page.number) + '\t' + std::to_string(page.width) + '\t' +
               std::to_string(page.height) + '\n';
        for (const PreparedObject& object : page.objects) {
            const bool memo = object.kind == ObjectKind::Memo;
            // The font and alignment columns hold "-" for anything but a memo, so that the text
            // stays in the same column.
            out += "OBJ\t" + object.name + '\t' + object.className + '\t' + std::to_string(object.typ) + '\t' +
                   std::string(BandTypeName(object.band)) + '\t' + std::to_string(object.x) + '\t' +
                   std::to_string(object.y) + '\t' + std::to_string(object.width) + '\t' +
                   std::to_string(object.height) + '\t' + Frames(object.frame) + '\t' +
                   Number(object.frame.width) + '\t' + object.fillColor + '\t' +
                   (memo ? object.font.name : "-") + '\t' + (memo ? std::to_string(object.font.size) : "-") +
                   '\t' + (memo ? Style(object.font) : "-") + '\t' + (memo ? object.alignment : "-") + '\t' +
                   Escaped(object.text) + '\n';
            for (const PreparedTextLine& line : object.lines)
                out += "TEXT\t" + std::to_string(line.x) + '\t' + std::to_string(line.y) + '\t' + object.name +
                       '\t' + line.text + '\n';
        }
    }
    return out;
}

}  // namespace zor::report
