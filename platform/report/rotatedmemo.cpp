#include "platform/report/rotatedmemo.h"

#include <cmath>

#include "platform/report/memolayout.h"

namespace zor::report {

int MemoAngle(int designAngle) {
    return designAngle != 0 ? 90 : 0;
}

void LayOutRotatedMemo(PreparedObject& prepared, const std::vector<std::string>& paragraphs, int gapX, int gapY,
                       const TextMetrics& metrics) {
    // The words wrap as in an upright memo as wide as this one is high.
    PreparedObject upright = prepared;
    upright.width = prepared.height;
    upright.height = prepared.width;
    upright.lines.clear();
    LayOutMemo(upright, paragraphs, gapX, gapY, false, metrics);

    const int count = static_cast<int>(upright.lines.size());
    const int textWidth = count * prepared.lineHeight;
    // The frame's width keeps the first line off a wide left or right border.
    const int frame = static_cast<int>(prepared.frame.width);
    int x = prepared.x + 1 + frame + gapY;
    if (prepared.layout == "tlCenter")
        x = prepared.x + (prepared.width - textWidth) / 2;
    else if (prepared.layout == "tlBottom")
        x = prepared.x + prepared.width - 1 - frame - gapY - textWidth;
    const int bottom = prepared.y + prepared.height - 1 - gapX;
    for (PreparedTextLine& line : upright.lines) {
        const int length = static_cast<int>(std::lround(metrics.TextWidth(prepared.font, line.text)));
        int y = bottom;
        if (prepared.alignment == "taRightJustify")
            y = prepared.y + 2 + gapX + length;
        else if (prepared.alignment == "taCenter")
            y = bottom - (prepared.height - 4 - length) / 2;
        prepared.lines.push_back({x, y, std::move(line.text)});
        x += prepared.lineHeight;
    }
}

}  // namespace zor::report
