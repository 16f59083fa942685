#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/utf8.h"
#include "platform/report/memolayout.h"
#include "platform/report/reportexports.h"

namespace zor::report {
namespace {

constexpr double kRowPixels = 10;
constexpr double kColumnPixels = 6.5;

// A line of text headed for a row of the grid, in characters.
struct Piece {
    std::size_t column = 0;
    std::u32string text;
};

std::u32string Characters(std::string_view text) {
    std::u32string characters;
    std::size_t offset = 0;
    while (offset < text.size()) {
        char32_t codePoint = 0;
        offset += DecodeUtf8(text, offset, codePoint);
        characters.push_back(codePoint);
    }
    return characters;
}

// The row built from left to right: a piece goes to its column moved right
// by what the pieces before it ran over; one that would start inside the
// text so far follows it directly and moves every later piece as far. An
// empty piece writes nothing but still fills the row with blanks to its
// column (and moves the later ones when the text is past it).
std::u32string BuildRow(std::vector<Piece>& pieces) {
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.column < b.column; });
    std::u32string row;
    std::size_t shift = 0;
    for (const Piece& piece : pieces) {
        const std::size_t at = piece.column + shift;
        if (row.size() > at)
            shift += row.size() - at;
        else
            row.resize(at, U' ');
        row += piece.text;
    }
    return row;
}

// Halves go to the even neighbour, as the original's rounding did.
std::size_t Cell(double position, double size) {
    return static_cast<std::size_t>(std::max(0.0, std::nearbyint(position / size)));
}

}  // namespace

std::string ExportText(const PreparedReport& report) {
    std::string out;
    for (const PreparedPage& page : report.pages) {
        std::map<std::size_t, std::vector<Piece>> rows;
        for (const PreparedObject& object : page.objects) {
            for (const PreparedTextLine& line : object.lines) {
                const bool inside = object.kind == ObjectKind::Memo ? LineFitsBox(object, line) : LineInsideBox(object, line);
                if (!inside) continue;
                // A line that runs upwards is written 3 pixels left of its
                // place, as the reference's text files show (rotated_text).
                const int x = object.angle != 0 ? line.x - 3 : line.x;
                rows[Cell(line.y, kRowPixels)].push_back({Cell(x, kColumnPixels), Characters(line.text)});
            }
        }
        std::size_t next = 0;
        for (auto& [row, pieces] : rows) {
            for (; next < row; ++next) out += '\n';
            for (char32_t codePoint : BuildRow(pieces)) AppendUtf8(out, codePoint);
            out += '\n';
            next = row + 1;
        }
        out += "\f\n";
    }
    return out;
}

}  // namespace zor::report
