#include "platform/report/reportformat.h"

#include <array>
#include <optional>
#include <cmath>
#include <charconv>
#include <vector>

#include "platform/core/datetext.h"
#include "platform/core/formatfloat.h"
#include "platform/core/formatsettings.h"

namespace zor::report {
namespace {

// The kinds 0-3 of the date, time and boolean categories. Booleans read
// "false text;true text".
constexpr std::array<const char*, 4> kDatePatterns = {"dd/mm/yy", "dd/mm/yyyy", "d mmm yyyy", "d mmmm yyyy"};
constexpr std::array<const char*, 4> kTimePatterns = {"hh:nn:ss", "h:nn:ss", "hh:nn", "h:nn"};
constexpr std::array<const char*, 4> kBooleanTexts = {"0;1", "No;Sí", "_;x", "False;True"};

FormatSettings SettingsWithSeparator(char decimalSeparator) {
    FormatSettings settings = GetFormatSettings();
    if (decimalSeparator != 0) {
        settings.decimalSeparator = decimalSeparator;
        if (settings.thousandSeparator == decimalSeparator)
            settings.thousandSeparator = decimalSeparator == ',' ? '.' : ',';
    }
    return settings;
}

// value with `decimals` decimals, rounded from its exact binary value, with
// "." as separator whatever the process's locale; a negative value that
// rounds to zero loses its sign.
std::string FixedText(double value, int decimals) {
    std::vector<char> buffer(static_cast<std::size_t>(decimals) + 400);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      decimals);
    std::string text(buffer.data(), result.ptr);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

// Thousand separators into the integer digits of a text with "." as its
// decimal point, then the settings' separators.
std::string Localise(const std::string& text, const FormatSettings& settings, bool thousands) {
    const std::size_t point = text.find('.');
    const std::size_t digitsStart = text.front() == '-' ? 1 : 0;
    const std::size_t digitsEnd = point == std::string::npos ? text.size() : point;
    std::string out = text.substr(0, digitsStart);
    for (std::size_t i = digitsStart; i < digitsEnd; ++i) {
        out += text[i];
        const std::size_t left = digitsEnd - i - 1;
        if (thousands && left > 0 && left % 3 == 0) out += settings.thousandSeparator;
    }
    if (point != std::string::npos) {
        out += settings.decimalSeparator;
        out += text.substr(point + 1);
    }
    return out;
}

// General form: up to 15 significant digits, "." as the decimal point.
std::string GeneralText(double value) {
    const FormatSettings dot = SettingsWithSeparator('.');
    return FloatToStr(value, dot);
}

int DecimalPlaces(std::string_view section) {
    int places = 0;
    bool afterPoint = false;
    char quote = 0;
    for (const char c : section) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '.') {
            afterPoint = true;
        } else if (afterPoint && (c == '0' || c == '#')) {
            ++places;
        }
    }
    return places;
}

std::string FormatNumber(double value, const DisplayFormat& format, std::string_view formatStr) {
    const FormatSettings settings = SettingsWithSeparator(format.decimalSeparator);
    switch (format.kind) {
        case 0: return Localise(GeneralText(value), settings, false);
        case 1: return Localise(FixedText(value, format.decimals), settings, false);
        case 2: return Localise(GeneralText(value), settings, true);
        case 3: return Localise(FixedText(value, format.decimals), settings, true);
        default:
            if (formatStr.empty()) return Localise(GeneralText(value), settings, false);
            return ReportFormatFloat(formatStr, value, format.decimalSeparator);
    }
}

std::string FormatBoolean(bool value, const DisplayFormat& format, std::string_view formatStr) {
    const std::string_view texts =
        format.kind >= 0 && format.kind < kCustomFormat ? std::string_view(kBooleanTexts[format.kind]) : formatStr;
    const std::size_t semicolon = texts.find(';');
    if (semicolon == std::string_view::npos) return std::string(value ? texts : std::string_view());
    return std::string(value ? texts.substr(semicolon + 1) : texts.substr(0, semicolon));
}

}  // namespace

DisplayFormat DisplayFormat::Decode(uint32_t format) {
    DisplayFormat decoded;
    decoded.decimalSeparator = static_cast<char>(format & 0xFF);
    decoded.decimals = static_cast<int>((format >> 8) & 0xFF);
    decoded.kind = static_cast<int>((format >> 16) & 0xFF);
    const uint32_t category = format >> 24;
    decoded.category = category <= 4 ? static_cast<FormatCategory>(category) : FormatCategory::Text;
    return decoded;
}

uint32_t DisplayFormat::Encode() const {
    return (static_cast<uint32_t>(category) << 24) | (static_cast<uint32_t>(kind & 0xFF) << 16) |
           (static_cast<uint32_t>(decimals & 0xFF) << 8) | static_cast<uint8_t>(decimalSeparator);
}

std::string PlainText(const Variant& value) {
    if (value.IsEmpty() || value.IsNull()) return std::string();
    switch (value.Type()) {
        case varBoolean: return value.AsBoolean() ? "True" : "False";
        case varDate: {
            const TDateTime date = value.AsDateTime();
            if (date == std::trunc(date)) return DateToStr(date);
            return DateTimeToStr(date);
        }
        case varSingle:
        case varDouble:
        case varCurrency: return FloatToStr(value.AsDouble());
        default: return VarToStr(value);
    }
}

std::string ReportFormatFloat(std::string_view pattern, double value, char decimalSeparator) {
    const std::vector<std::string_view> sections = FormatFloatSections(pattern);
    const std::string_view section = value < 0 && sections.size() > 1 ? sections[1] : sections[0];
    const std::string fixed = FixedText(value, DecimalPlaces(section));
    double rounded = value;
    std::from_chars(fixed.data(), fixed.data() + fixed.size(), rounded);
    return FormatFloat(pattern, rounded, SettingsWithSeparator(decimalSeparator));
}

std::string FormatValue(const Variant& value, uint32_t format, std::string_view formatStr, bool hideZeros) {
    if (value.IsEmpty() || value.IsNull()) return std::string();
    if (value.IsText()) return value.AsString();
    if (hideZeros && value.IsNumeric() && value.AsDouble() == 0) return " ";
    const DisplayFormat display = DisplayFormat::Decode(format);
    switch (display.category) {
        case FormatCategory::Text: return PlainText(value);
        case FormatCategory::Number: return FormatNumber(value.AsDouble(), display, formatStr);
        case FormatCategory::Date:
        case FormatCategory::Time: {
            const TDateTime date = value.AsDateTime();
            const auto& patterns = display.category == FormatCategory::Date ? kDatePatterns : kTimePatterns;
            if (display.kind >= 0 && display.kind < kCustomFormat) return FormatDateTime(patterns[display.kind], date);
            // An empty pattern is the runtime's "c": short date, and the time
            // unless it is midnight.
            return FormatDateTime(formatStr.empty() ? std::string_view("c") : formatStr, date);
        }
        case FormatCategory::Boolean: return FormatBoolean(value.AsBoolean(), display, formatStr);
    }
    return PlainText(value);
}

}  // namespace zor::report
