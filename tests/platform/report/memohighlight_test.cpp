// Highlights: a memo whose condition holds as it prints takes the
// highlight's font style, font colour and fill, on the page as drawn.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <filesystem>

#include "platform/core/formatsettings.h"
#include "platform/report/designnodes.h"
#include "platform/report/memohighlight.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportexports.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

using namespace zor::report;

// The bits add up (1 italic, 2 bold, 4 underline, 8 strikeout), but the names come in a fixed
// order with bold first, so 3 gives "fsBold,fsItalic" and not the order of the bits.
TEST(HighlightFontStyle, BitsGiveTheFontStyles) {
    const struct {
        int bits;
        const char* style;
    } cases[] = {{0, ""},
                 {1, "fsItalic"},
                 {2, "fsBold"},
                 {3, "fsBold,fsItalic"},
                 {4, "fsUnderline"},
                 {8, "fsStrikeOut"},
                 {15, "fsBold,fsItalic,fsUnderline,fsStrikeOut"}};
    for (const auto& c : cases) EXPECT_EQ(HighlightFontStyle(c.bits), c.style) << c.bits;
}

// Three rows, of which the first and last share a city: a condition on Logroño holds, fails and
// holds again, which shows that a highlight does not stick to the rows after it. The tests change
// the design first and then run an engine over it.
class Highlight : public testing::Test {
protected:
    Highlight() : settings_(SpanishFormatSettings()) {
        LoadCsvText(folder_ / "data.csv",
                    "CODIGO:i,NOMBRE,CIUDAD\n1,Uno,Logroño\n2,Dos,Bilbao\n3,Tres,Logroño\n", data_);
        dataSets_.Add("LinDatos", &data_);
        dataSets_.AddReportDataSet("frDBDSetDatos", &data_);
    }

    // Writes the highlight into the memo's stored node, so it has to be called before Prepare. The
    // style is the bit sum that HighlightFontStyle reads; colours are passed as the design's own
    // text, a name or a $ number.
    void SetHighlight(const std::string& memo, const std::string& condition, int style,
                      const std::string& font, const std::string& fill) {
        pugi::xml_node node = fixture_.Design().FindObject(memo).Node();
        SetValueAt(node, "Highlight/HighlightStr", condition);
        SetValueAt(node, "Highlight/FontStyle", std::to_string(style));
        SetValueAt(node, "Highlight/FontColor", font);
        SetValueAt(node, "Highlight/FillColor", fill);
    }

    // The pointers lead into the report's first page, so the report must outlive them. They keep
    // the page's order, which for a memo of the data band makes index 0 the first row.
    std::vector<const PreparedObject*> Prints(const PreparedReport& report,
                                              const std::string& memo) {
        std::vector<const PreparedObject*> prints;
        for (const PreparedObject& object : report.pages.at(0).objects)
            if (object.name == memo) prints.push_back(&object);
        return prints;
    }

    // Declared first, so the Spanish settings are in place before the other members are built and
    // are released after them.
    ScopedFormatSettings settings_;
    TempDir folder_;
    FixtureDesign fixture_;
    MemoryData data_;
    ReportDataSets dataSets_;
    QtTextMetrics metrics_;
};

TEST_F(Highlight, ConditionOnTheMemosValueOrAFieldChangesStyleColourAndFill) {
    // Value is the memo's own value: the code, a number.
    SetHighlight("Memo5", "Value >= 2", 2, "clRed", "clYellow");
    // Any expression: the city of the row (a memo of another field).
    SetHighlight("Memo6", "[LinDatos.\"CIUDAD\"] = 'Logroño'", 1 | 4, "$00C00000", "clNone");
    // Value of a memo without an expression is its text.
    SetHighlight("Memo2", "Value = 'Código'", 8, "clGreen", "clAqua");
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();

    const auto codes = Prints(report, "Memo5");
    ASSERT_EQ(codes.size(), 3u);
    // The design's look when the condition fails: black on no fill, plain.
    EXPECT_EQ(codes[0]->font.style, "");
    EXPECT_EQ(codes[0]->font.color, "clBlack");
    EXPECT_EQ(codes[0]->fillColor, "clNone");
    // Codes 2 and 3 meet "Value >= 2"; code 1, checked above, does not.
    for (const PreparedObject* code : {codes[1], codes[2]}) {
        EXPECT_EQ(code->font.style, "fsBold");
        EXPECT_EQ(code->font.color, "clRed");
        EXPECT_EQ(code->fillColor, "clYellow");
    }
    const auto names = Prints(report, "Memo6");
    ASSERT_EQ(names.size(), 3u);
    // Row 1 is in Logroño and 1 | 4 sets italic and underline; row 2, Bilbao, stays plain; row 3
    // is highlighted again. Its colour is expected as the design's text, unconverted.
    EXPECT_EQ(names[0]->font.style, "fsItalic,fsUnderline");
    EXPECT_EQ(names[1]->font.style, "");
    EXPECT_EQ(names[2]->font.color, "$00C00000");
    EXPECT_EQ(Prints(report, "Memo2").at(0)->fillColor, "clAqua");
    EXPECT_EQ(Prints(report, "Memo2").at(0)->font.style, "fsStrikeOut");

    // Drawn: the fill of the highlighted code, none behind the first.
    const QImage page = PageImage(report.pages.at(0));
    // The colours are compared exactly, so the point has to miss the digit's strokes: it lies 50
    // pixels in from the left edge and just under the top one.
    auto inside = [&](const PreparedObject& object) {
        return page.pixelColor(object.x + 50, object.y + 2);
    };
    EXPECT_EQ(inside(*codes[2]), QColor(Qt::yellow));
    EXPECT_EQ(inside(*codes[0]), QColor(Qt::white));

    // The HTML export gives the highlighted codes a class of their own.
    const std::string html = ExportHtml(report);
    // The three declarations must follow one another in this order and indentation. The clRed and
    // clYellow of the design appear here as #FF0000 and #FFFF00.
    EXPECT_NE(html.find("  font-weight: bold;\n  color: #FF0000;\n  background-color: #FFFF00;\n"),
              std::string::npos)
        << html;

    // And in the PDF, as poppler rasterises it (kept in build/test-shots).
    const std::string pdf = (folder_ / "highlight.pdf").string();
    ExportPdf(report, pdf);
    const std::filesystem::path shots(ZOR_TEST_SHOTS_DIR);
    std::filesystem::create_directories(shots);
    const std::string image = (shots / "pdf_highlight").string();
    // With -singlefile poppler adds no page number to the name, so the picture is found at image +
    // ".png". The test needs pdftoppm on the path; without it the command's status is not 0.
    const std::string command = "pdftoppm -png -r 91 -singlefile -f 1 -l 1 " + pdf + " " + image;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage raster(QString::fromStdString(image + ".png"));
    ASSERT_FALSE(raster.isNull());
    // Page pixels have to be scaled on each axis: at 91 dpi an A4 sheet of 595 x 842 points comes
    // out about 752 x 1064, while the report's page is 752 x 1071. The point is taken at half the
    // object's height, where a shift of a pixel from rounding still lands inside the fill.
    auto rasterInside = [&](const PreparedObject& object) {
        return raster.pixelColor(static_cast<int>((object.x + 50) * raster.width() / 752.0),
                                 static_cast<int>((object.y + object.height / 2) * raster.height() / 1071.0));
    };
    EXPECT_EQ(rasterInside(*codes[2]), QColor(Qt::yellow));
    EXPECT_EQ(rasterInside(*codes[0]), QColor(Qt::white));
}

TEST_F(Highlight, ABoldHighlightIsLaidOutBold) {
    // A memo just wide enough for its plain text wraps once bold (and its
    // band stretches to show the second line).
    DesignObject band = fixture_.Design().FindObject("MasterData1");
    // The flag is added to those the band already has; without stretching, the band would have no
    // room for a second line.
    band.SetFlags(band.Flags() | kBandStretched);
    DesignObject memo = fixture_.Design().FindObject("Memo6");
    memo.SetMemo("Cliente [LinDatos.\"NOMBRE\"] [LinDatos.\"NOMBRE\"]\n");
    DesignFont font = memo.Font();
    // Measured in the plain font on the text of row 3, the one that turns bold. The 4 pixels of
    // slack must stay smaller than what bold adds to the width, or the bold text would still fit
    // on one line.
    const int width = static_cast<int>(metrics_.TextWidth(font, "Cliente Tres Tres")) + 4;
    memo.SetBounds(memo.Left(), memo.Top(), width, memo.Height());
    SetHighlight("Memo6", "[LinDatos.\"CODIGO\"] = 3", 2, "clBlack", "clNone");
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();
    const auto names = Prints(report, "Memo6");
    ASSERT_EQ(names.size(), 3u);
    // Row 1 keeps the plain font and fits. Row 3 wraps only if the lines are broken with the
    // highlight's font, so a highlight applied after the layout would fail here.
    EXPECT_EQ(names[0]->lines.size(), 1u);
    EXPECT_GT(names[2]->lines.size(), 1u);
}

// An unknown field in a condition is not taken as false: Prepare throws, and the message names the
// field as the expression wrote it.
TEST_F(Highlight, AConditionThatFailsToEvaluateStopsTheReport) {
    SetHighlight("Memo5", "[LinDatos.\"NO_EXISTE\"] = 1", 2, "clRed", "clNone");
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    try {
        engine.Prepare();
        // Reached only if Prepare returns normally. An exception of another type passes the catch
        // below and fails the test as well.
        FAIL() << "no error";
    } catch (const EReportError& error) {
        EXPECT_EQ(error.Message(), "No se puede encontrar el campo LinDatos.\"NO_EXISTE\"");
    }
}

}  // namespace
}  // namespace zor::test
