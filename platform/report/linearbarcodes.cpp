/*
 * Builds linear barcodes as rectangles measured in modules. EncodeCodabar spells its text as a
 * string of element widths that FromElements turns into bars; EncodePostNet places its bars
 * directly, since they differ in height and not in width. NarrowWideElements reshapes an existing
 * symbol and returns a changed copy. The encoders throw at the first bad character, before a
 * symbol is made.
 */
#include "platform/report/linearbarcodes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/report/reporterror.h"

namespace zor::report {
namespace {

// Bars and spaces, bar first, in modules, made into a symbol one unit high.
std::shared_ptr<const VectorSymbol> FromElements(const std::string& widths) {
    auto symbol = std::make_shared<VectorSymbol>();
    double x = 0;
    bool bar = true;
    for (char width : widths) {
        // Each width is one digit: "1122" gives a bar at 0 one wide and a bar at 2 two wide, in a
        // symbol 6 wide.
        const int modules = width - '0';
        if (bar) symbol->boxes.push_back({x, 0, static_cast<double>(modules), 1});
        x += modules;
        bar = !bar;
    }
    symbol->width = x;
    symbol->height = 1;
    symbol->rows = 1;
    symbol->columns = static_cast<int>(x);
    return symbol;
}

[[noreturn]] void CannotEncode(std::string_view code, std::string_view text) {
    throw EReportError("No se puede generar el código de barras " + std::string(code) + " (" + std::string(text) +
                       "): carácter no válido");
}

}  // namespace

std::shared_ptr<const VectorSymbol> NarrowWideElements(const VectorSymbol& symbol) {
    auto out = std::make_shared<VectorSymbol>(symbol);
    if (symbol.boxes.empty()) return out;
    // A sorted copy, because gaps are measured between neighbouring bars.
    std::vector<VectorSymbol::Box> bars = symbol.boxes;
    std::sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    // zint's vector units: the narrowest element is one module.
    double module = bars.front().width;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        module = std::min(module, bars[i].width);
        if (i) module = std::min(module, bars[i].x - bars[i - 1].x - bars[i - 1].width);
    }
    // Bars that touch or overlap leave no positive module to divide by; the copy then goes back
    // unchanged.
    if (module <= 0) return out;
    auto narrowed = [&](double width) {
        // With a module of 2, a width of 6 is 3 modules and becomes 2, while a width of 2 stays 1.
        // Rounding absorbs small floating-point errors.
        const double modules = std::max(1.0, std::round(width / module));
        return modules > 1 ? modules - 1 : modules;
    };
    out->boxes.clear();
    // Positions are rebuilt from zero, since a narrowed element shifts all that follows. Only x
    // and width become modules; y and height keep the input's units.
    double x = 0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (i) x += narrowed(bars[i].x - bars[i - 1].x - bars[i - 1].width);
        const double width = narrowed(bars[i].width);
        out->boxes.push_back({x, bars[i].y, width, bars[i].height});
        x += width;
    }
    out->width = x;
    out->columns = static_cast<int>(x);
    return out;
}

std::shared_ptr<const VectorSymbol> EncodeCodabar(std::string_view text) {
    // Seven elements a character, bar first, 1 narrow and 2 wide.
    static constexpr std::string_view kCharacters = "0123456789-$:/.+ABCD";
    static constexpr const char* kPatterns[] = {
        "1111122", "1111221", "1112112", "2211111", "1121121", "2111121", "1211112", "1211211", "1221111", "2112111",
        "1112211", "1122111", "2111212", "2121112", "2121211", "1121212", "1122121", "1212112", "1112122", "1112221"};
    std::string widths;
    const std::string framed = "A" + std::string(text) + "B";
    for (char c : framed) {
        const std::size_t index = c ? kCharacters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))))
                                    : std::string_view::npos;
        if (index == std::string_view::npos) CannotEncode("Codabar", text);
        // Seven elements plus this space make eight, so the next character starts on a bar again,
        // as FromElements' alternation needs. An empty text still gives A and B: 10 + 1 + 10 = 21
        // modules.
        if (!widths.empty()) widths += '1';  // the narrow space between characters
        widths += kPatterns[index];
    }
    return FromElements(widths);
}

std::shared_ptr<const VectorSymbol> EncodePostNet(std::string_view text) {
    // Five bars a digit, 1 for a full bar; bars one module wide, two apart.
    static constexpr const char* kDigits[] = {"11000", "00011", "00101", "00110", "01001",
                                              "01010", "01100", "10001", "10010", "10100"};
    std::string bars = "1";
    for (char c : text) {
        if (c < '0' || c > '9') CannotEncode("PostNet", text);
        bars += kDigits[c - '0'];
    }
    bars += '1';
    auto symbol = std::make_shared<VectorSymbol>();
    // A half bar takes the lower three eighths of the full bars' height.
    constexpr double kHalf = 3.0 / 8.0;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const bool full = bars[i] == '1';
        // A half bar starts at 0.625, so that it ends level with the full bars at 1.
        symbol->boxes.push_back({3.0 * static_cast<double>(i), full ? 0 : 1 - kHalf, 1, full ? 1 : kHalf});
    }
    // No gap follows the last bar: one digit gives 1 + 5 + 1 = 7 bars and a width of 3 * 6 + 1 =
    // 19.
    symbol->width = 3.0 * static_cast<double>(bars.size() - 1) + 1;
    symbol->height = 1;
    symbol->rows = 1;
    symbol->columns = static_cast<int>(symbol->width);
    return symbol;
}

}  // namespace zor::report
