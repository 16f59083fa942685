/*
 * Turns a highlight's style number into a font style setting and writes the highlight's look over
 * a memo's own.
 */
#include "platform/report/memohighlight.h"

namespace zor::report {

std::string HighlightFontStyle(int styleBits) {
    // In the order the font settings list them.
    static constexpr struct {
        int bit;
        const char* name;
    } kStyles[] = {{2, "fsBold"}, {1, "fsItalic"}, {4, "fsUnderline"}, {8, "fsStrikeOut"}};
    std::string style;
    for (const auto& [bit, name] : kStyles) {
        if (!(styleBits & bit)) continue;
        if (!style.empty()) style += ',';
        style += name;
    }
    return style;
}

void ApplyHighlight(PreparedObject& memo, const DesignHighlight& highlight) {
    // The style is replaced, not merged: a style number of 0 clears a bold memo's style. Font name
    // and size stay.
    memo.font.style = HighlightFontStyle(highlight.fontStyle);
    memo.font.color = highlight.fontColor;
    memo.fillColor = highlight.fillColor;
}

}  // namespace zor::report
