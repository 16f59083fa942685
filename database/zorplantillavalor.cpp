/*
 * Turns one typed value into the text of a template column, plus the rest that has to go on a
 * continuation line. FormatTemplateValue drives the steps in a fixed order: the plain text is cut
 * to the column, the piece that stays is formatted, and blanks fill what is left. The value's
 * field type picks the formatter, and only text types are ever cut. Widths count UTF-8 characters,
 * so a cut at the width first converts a character count to a byte offset.
 */
#include "database/zorplantillavalor.h"

#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "platform/core/formatfloat.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

constexpr std::string_view kFormatError = "Error al aplicar el formato '";

bool IsTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo || type == FieldType::Blob;
}

bool IsNumberType(FieldType type) {
    switch (type) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Largeint:
        case FieldType::Float:
        case FieldType::BCD:
            return true;
        default:
            return false;
    }
}

bool IsDateType(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

bool IsBlankOrControl(char c) {
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
    // negative there, compare as below the blank, and be trimmed away.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string TrimRight(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string TrimLeft(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    return std::string(text);
}

bool IsBreak(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A text too long for its "<" or ">" column breaks at its last blank within
// width + 1 characters when that blank lies in the second half of the
// column, else it is cut at the width.
FormattedTemplateValue BreakToWidth(const std::string& text, int width) {
    // One character more than the width is searched, so a blank right after a full column counts:
    // at width 10, "HOLA MUNDO CRUEL" breaks into "HOLA MUNDO" and "CRUEL".
    const std::size_t limit = Utf8ByteOffset(text, static_cast<std::size_t>(width) + 1);
    std::size_t breakAt = std::string::npos;
    for (std::size_t i = 0; i < limit; ++i)
        if (IsBreak(text[i])) breakAt = i;
    if (breakAt != std::string::npos) {
        const std::size_t position = Utf8Length(std::string_view(text).substr(0, breakAt)) + 1;
        // position is the blank's place in characters, counted from 1. At width 10, "SI
        // ABCDEFGHIJKL" has its blank at 3, and 2 * 3 is below 10, so the text is cut hard into
        // "SI ABCDEFG" and "HIJKL".
        if (2 * position >= static_cast<std::size_t>(width))
            return {TrimRight(std::string_view(text).substr(0, breakAt)),
                    TrimLeft(std::string_view(text).substr(breakAt))};
    }
    const std::size_t cut = Utf8ByteOffset(text, static_cast<std::size_t>(width));
    return {text.substr(0, cut), text.substr(cut)};
}

FormattedTemplateValue CutToColumn(const std::string& text, const TemplateColumn& column) {
    const bool wraps = column.alignment == '<' || column.alignment == '>';
    if (wraps) {
        if (Utf8Length(text) > static_cast<std::size_t>(column.width))
            return BreakToWidth(text, column.width);
        return {text, {}};
    }
    // Elsewhere only a multi-line text continues: its first line stays here.
    const std::size_t lineEnd = text.find("\r\n");
    if (lineEnd == std::string::npos) return {text, {}};
    return {text.substr(0, lineEnd), text.substr(lineEnd + 2)};
}

// Numbers and dates are formatted from the variant itself, not from text; a type outside the three
// groups ignores the format. A formatter's own error is replaced by one that names the format.
std::string ApplyFormat(const std::string& text, const TemplateValue& value,
                        const std::string& format) {
    try {
        if (IsTextType(value.type)) return FormatTextArgument(format, text);
        if (IsNumberType(value.type)) return FormatFloat(format, value.value.AsDouble());
        if (IsDateType(value.type)) return FormatDateTime(format, value.value.AsDateTime());
        return text;
    } catch (const Exception&) {
        throw Exception(std::string(kFormatError) + format + "'.");
    }
}

}  // namespace

FormattedTemplateValue FormatTemplateValue(const TemplateValue& value,
                                           const TemplateColumn& column) {
    FormattedTemplateValue result;
    if (!value.value.IsNull() && !value.value.IsEmpty()) {
        result.text = VarToStr(value.value);
        const bool textType = IsTextType(value.type);
        // Cutting comes before formatting, so the remainder stays unformatted text.
        if (textType && column.width > 0) result = CutToColumn(result.text, column);
        if (!column.format.empty()) result.text = ApplyFormat(result.text, value, column.format);
        // A format can lengthen the text again, as "%-20s" does in a column of 10; the excess is
        // dropped here and does not join the remainder. Numbers and dates skip this and may
        // overrun the column.
        if (textType && column.width > 0 &&
            Utf8Length(result.text) > static_cast<std::size_t>(column.width))
            result.text.resize(Utf8ByteOffset(result.text, static_cast<std::size_t>(column.width)));
    }
    // NULL is padded too, so that the columns after it keep their place.
    const std::size_t length = Utf8Length(result.text);
    if (column.alignment != 0 && length < static_cast<std::size_t>(column.width)) {
        const std::string blanks(static_cast<std::size_t>(column.width) - length, ' ');
        if (column.alignment == 'L' || column.alignment == '<')
            result.text += blanks;
        else
            result.text.insert(0, blanks);
    }
    return result;
}

// Copies literals and puts text in at most once: a second "%s" raises, while a format without one
// gives only its literals. "%-5.2s" with "ABC" keeps "AB" and adds three blanks after it.
std::string FormatTextArgument(std::string_view format, std::string_view text) {
    std::string result;
    bool argumentUsed = false;
    const auto fail = [&] {
        throw Exception(std::string(kFormatError) + std::string(format) + "'.");
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            result += format[i];
            continue;
        }
        if (++i >= format.size()) fail();
        if (format[i] == '%') {
            result += '%';
            continue;
        }
        const bool leftJustify = format[i] == '-';
        if (leftJustify && ++i >= format.size()) fail();
        const auto readNumber = [&](int& number) {
            number = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                number = number * 10 + (format[i] - '0');
                // Checked after every digit, so number is at most 100000 before the next
                // multiplication and cannot overflow a 32-bit int.
                if (number > 100000) fail();
                ++i;
            }
        };
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            readNumber(precision);
        }
        if (i >= format.size() || (format[i] != 's' && format[i] != 'S') || argumentUsed) fail();
        argumentUsed = true;
        std::string_view value = text;
        // A precision of -1 means none was given; a "." without digits reads as 0 and leaves an
        // empty value.
        if (precision >= 0) value = Utf8Truncate(value, static_cast<std::size_t>(precision));
        const std::size_t length = Utf8Length(value);
        const std::string blanks(length < static_cast<std::size_t>(width) ? width - length : 0,
                                 ' ');
        result += leftJustify ? std::string(value) + blanks : blanks + std::string(value);
    }
    return result;
}

}  // namespace zor
