#include <cmath>
#include <vector>

#include "memolayout.h"
#include "reportexports.h"
#include "utf8.h"

namespace zor::report {
namespace {

constexpr double kRowPixels = 10;
constexpr double kColumnPixels = 6.5;

void Put(std::vector<std::u32string>& grid, std::size_t row, std::size_t column, std::string_view text) {
    if (grid.size() <= row) grid.resize(row + 1);
    std::u32string& line = grid[row];
    std::size_t offset = 0;
    while (offset < text.size()) {
        char32_t codePoint = 0;
        offset += DecodeUtf8(text, offset, codePoint);
        if (line.size() <= column) line.resize(column + 1, U' ');
        line[column++] = codePoint;
    }
}

// Halves go to the even neighbour, as the original's rounding did.
std::size_t Cell(double position, double size) { return static_cast<std::size_t>(std::nearbyint(position / size)); }

}  // namespace

std::string ExportText(const PreparedReport& report) {
    std::string out;
    for (const PreparedPage& page : report.pages) {
        std::vector<std::u32string> grid;
        for (const PreparedObject& object : page.objects) {
            for (const PreparedTextLine& line : object.lines) {
                if (object.kind == ObjectKind::Memo && !LineFitsBox(object, line)) continue;
                Put(grid, Cell(line.y, kRowPixels), Cell(line.x, kColumnPixels), line.text);
            }
        }
        for (const std::u32string& row : grid) {
            for (char32_t codePoint : row) AppendUtf8(out, codePoint);
            out += '\n';
        }
        out += "\f\n";
    }
    return out;
}

}  // namespace zor::report
