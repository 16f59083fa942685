/*
 * Small rules shared by the layout and the writing of a prepared report: finding an entry in a
 * comma-separated setting, and the pixel sums for fonts, frames and the box a line must fit. The
 * functions keep no state.
 */
#include "platform/report/preparedreport.h"

#include <algorithm>
#include <cmath>

namespace zor::report {
namespace {

// Whether list, comma-separated, holds item.
bool ListHas(std::string_view list, std::string_view item) {
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view word = list.substr(start, end - start);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        // Whole entries are compared, case included, so "Bold" does not match "fsBold".
        if (word == item) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

int ObjectTypeNumber(std::string_view typ) {
    if (typ == "gtMemo") return 0;
    if (typ == "gtPicture") return 1;
    if (typ == "gtBand") return 2;
    if (typ == "gtSubReport") return 3;
    if (typ == "gtLine") return 4;
    if (typ == "gtAddIn") return 10;
    // An unknown name gets the same number as gtMemo.
    return 0;
}

bool LineInsideBox(const PreparedObject& object, const PreparedTextLine& line) {
    // Ending exactly on the box's edge counts as inside; the near side is not checked.
    if (object.angle != 0) return line.x + object.lineHeight <= object.x + object.width;
    return line.y + object.lineHeight <= object.y + object.height;
}

bool HasFontStyle(const DesignFont& font, std::string_view style) { return ListHas(font.style, style); }
bool HasFrameBorder(const DesignFrame& frame, std::string_view border) { return ListHas(frame.borders, border); }

int FrameTextInset(const DesignFrame& frame) {
    // Bounded so that any stored width converts to an int.
    return static_cast<int>(std::clamp(frame.width, 0.0, 10000.0) / 2);
}

// Fonts are sized for a 96-dot screen, as the engine measured them.
int FontPixelSize(int points) { return static_cast<int>(std::lround(points * 96.0 / 72.0)); }

// Spacing is added after the rounding: 12 points are 16 pixels, and the default 2 makes 18.
int LineHeightOf(const DesignFont& font, int lineSpacing) { return FontPixelSize(font.size) + lineSpacing; }

}  // namespace zor::report
