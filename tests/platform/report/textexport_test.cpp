// The text export's rows: each line at its column moved right by what the
// lines before it on the row ran over, counted in characters; empty lines
// fill the row with blanks to their column.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/report/reportexports.h"

namespace zor::test {
namespace {

using namespace zor::report;

struct Piece {
    int x;
    std::string text;
};

// One memo per piece on row 1 (y 10), each 20 pixels high.
std::string ExportRow(const std::vector<Piece>& pieces) {
    PreparedReport report;
    PreparedPage& page = report.pages.emplace_back();
    for (const Piece& piece : pieces) {
        PreparedObject memo;
        memo.kind = ObjectKind::Memo;
        memo.x = piece.x;
        memo.y = 9;
        memo.width = 60;
        memo.height = 20;
        memo.lineHeight = 15;
        memo.lines.push_back({piece.x, 10, piece.text});
        page.objects.push_back(memo);
    }
    const std::string text = ExportText(report);
    // Row 0 is empty; the page ends with a form feed.
    return text.substr(1, text.find('\n', 1) - 1);
}

TEST(TextExport, LinesRunningIntoTheNextPushTheRestOfTheRowRight) {
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::string row;
    };
    const Case cases[] = {
        {"columns kept without overlap",
         {{36, "R1"}, {80, "Corto"}, {216, "nota"}},
         "      R1    Corto                nota"},
        {"the note follows the long text and the amount moves as far",
         {{80, "Descripción que llega justo"}, {216, "nota"}, {280, "3,00"}},
         "            Descripción que llega justonota      3,00"},
        {"order by column, not by drawing order",
         {{216, "nota"}, {80, "Descripción que llega justo"}},
         "            Descripción que llega justonota"},
        {"an empty line pads the row to its column", {{36, "R5"}, {400, ""}}, "      R5" + std::string(54, ' ')},
        {"an empty line passed by the text adds to the shift",
         {{80, "Texto larguísimo que pasa por encima de la nota y del importe"}, {216, ""}, {280, "7,25"}},
         "            Texto larguísimo que pasa por encima de la nota y del importe          7,25"},
        {"rotated-style lines on one row run into each other",
         {{198, "abc"}, {213, "def"}, {228, "gh"}},
         std::string(30, ' ') + "abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExportRow(c.pieces), c.row);
    }
}

}  // namespace
}  // namespace zor::test
