#include "platform/report/memolayout.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "platform/report/stretchedband.h"

namespace zor::report {
namespace {

// The words of a paragraph broken into lines no wider than width; a word
// wider than the line is broken between characters.
std::vector<std::string> WrapParagraph(const std::string& paragraph, double width, const DesignFont& font,
                                       const TextMetrics& metrics) {
    std::vector<std::string> lines;
    if (metrics.TextWidth(font, paragraph) <= width) return {paragraph};
    std::string line;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (metrics.TextWidth(font, candidate) <= width || line.empty()) {
            line = candidate;
        } else {
            lines.push_back(line);
            line = word;
        }
        // A single word too wide for the line: break it where it overflows.
        while (metrics.TextWidth(font, line) > width && Utf8Length(line) > 1) {
            std::size_t fit = 1;
            while (fit < Utf8Length(line) &&
                   metrics.TextWidth(font, line.substr(0, Utf8ByteOffset(line, fit + 1))) <= width)
                ++fit;
            const std::size_t cut = Utf8ByteOffset(line, fit);
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

void LayOutMemo(PreparedObject& prepared, const std::vector<std::string>& paragraphs, int gapX, int gapY, bool stretch,
                const TextMetrics& metrics) {
    std::vector<std::string> lines;
    // Lines break where they would come within 4 pixels of the right edge.
    const int inset = FrameTextInset(prepared.frame);
    const double width = prepared.width - 4 - 2 * gapX - 2 * inset;
    for (const std::string& paragraph : paragraphs) {
        if (prepared.flags & kMemoWordWrap) {
            for (std::string& line : WrapParagraph(paragraph, width, prepared.font, metrics))
                lines.push_back(std::move(line));
        } else {
            lines.push_back(paragraph);
        }
    }
    const int textHeight = static_cast<int>(lines.size()) * prepared.lineHeight;
    // A memo stretches in a band that stretches: elsewhere its box clips
    // the text.
    if (stretch && (prepared.flags & kMemoStretched))
        prepared.height = std::max(prepared.height,
                                   StretchedMemoHeight(static_cast<int>(lines.size()), prepared.lineHeight, gapY));
    int y = prepared.y + 1 + gapY + inset;
    if (prepared.layout == "tlCenter")
        y = prepared.y + (prepared.height - textHeight) / 2;
    else if (prepared.layout == "tlBottom")
        y = prepared.y + prepared.height - 1 - gapY - inset - textHeight;
    for (std::string& line : lines) {
        prepared.lines.push_back({prepared.x, y, std::move(line)});
        y += prepared.lineHeight;
    }
}

bool LineFitsBox(const PreparedObject& memo, const PreparedTextLine& line) {
    // Lines that run upwards stand side by side across the box's width.
    if (memo.angle != 0) return LineInsideBox(memo, line);
    const int top = line.y - 1;
    return top >= memo.y && top + FontPixelSize(memo.font.size) <= memo.y + memo.height;
}

}  // namespace zor::report
