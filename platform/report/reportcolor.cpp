/*
 * Turns a design's colour text into a QColor, either by reading the hexadecimal number after a "$"
 * or by looking up a name exactly as spelt; what neither way accepts comes back invalid.
 */
#include "platform/report/reportcolor.h"

#include <array>
#include <charconv>

namespace zor::report {
namespace {

struct NamedColor {
    std::string_view name;
    // Written 0xRRGGBB, the reverse byte order of the "$" form.
    unsigned rgb;
};

// The system colours as a white window with black text shows them.
constexpr std::array<NamedColor, 24> kColors = {{
    {"clBlack", 0x000000},     {"clMaroon", 0x800000},   {"clGreen", 0x008000},     {"clOlive", 0x808000},
    {"clNavy", 0x000080},      {"clPurple", 0x800080},   {"clTeal", 0x008080},      {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0xFF0000},      {"clLime", 0x00FF00},      {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},      {"clFuchsia", 0xFF00FF},  {"clAqua", 0x00FFFF},      {"clWhite", 0xFFFFFF},
    {"clWindow", 0xFFFFFF},    {"clWindowText", 0x000000}, {"clBtnFace", 0xF0F0F0}, {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xA6CAF0},   {"clCream", 0xFFFBF0},    {"clMedGray", 0xA0A0A4},   {"clDefault", 0xFFFFFF},
}};

}  // namespace

QColor ReportColor(std::string_view text) {
    if (!text.empty() && text.front() == '$') {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
        // A lone "$", a stray character after the digits or a number too big for unsigned gives no
        // colour.
        if (error != std::errc() || end != text.data() + text.size()) return {};
        // Red is the lowest byte: $000080FF gives red 255, green 128, blue 0. The top byte is
        // ignored.
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }
    for (const NamedColor& color : kColors)
        if (color.name == text) return QColor::fromRgb(color.rgb);
    return {};
}

}  // namespace zor::report
