// The band engine's pages beyond what the reference designs show: a
// stretched band taller than what is left of the page, objects outside
// every band, a landscape sheet and a master band without a dataset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/formatsettings.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportfonts.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/support/tempdir.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using namespace zor::report;

constexpr int kFooterTop = 1071 - 36 - 24;  // basic_list's page footer

class PageLayout : public testing::Test {
protected:
    PageLayout() : settings_(SpanishFormatSettings()) {}

    void LoadRows(int count) { LoadClientRows(folder_ / "data.csv", count, data_, dataSets_); }

    PreparedReport Prepare() {
        ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
        return engine.Prepare();
    }

    ScopedFormatSettings settings_;
    TempDir folder_;
    FixtureDesign fixture_;
    MemoryData data_;
    ReportDataSets dataSets_;
    QtTextMetrics metrics_;
};

// Two rows whose memo holds 100 lines (1,500 pixels: more than a page),
// the master band stretched, with and without "may split". Where it may
// split, the second row begins under the first; where not, it moves to a
// page of its own, and is cut there since no page holds it.
struct CutCase {
    const char* name;
    uint32_t bandFlags;
    bool secondRowOnANewPage;
};

class StretchedBandCut : public PageLayout, public testing::WithParamInterface<CutCase> {};

TEST_P(StretchedBandCut, EveryLinePrintsOnceAboveThePageFooter) {
    LoadRows(2);
    fixture_.Design().FindObject("MasterData1").SetFlags(GetParam().bandFlags);
    std::string memo;
    std::vector<std::string> expected;
    for (int row = 0; row < 2; ++row)
        for (int line = 1; line <= 100; ++line) expected.push_back("Línea " + std::to_string(line));
    for (int line = 1; line <= 100; ++line) memo += "Línea " + std::to_string(line) + "\n";
    fixture_.Design().FindObject("Memo6").SetMemo(memo);
    const PreparedReport report = Prepare();

    std::vector<std::string> printed;
    int secondRowPage = 0;
    bool secondRowFirstOnItsPage = false;
    for (const PreparedPage& page : report.pages) {
        bool anyOnPage = false;
        for (const PreparedObject& object : page.objects) {
            if (object.band == BandType::PageFooter) continue;
            SCOPED_TRACE("page " + std::to_string(page.number) + " " + object.name);
            EXPECT_LE(object.y + object.height, kFooterTop);
            for (const PreparedTextLine& line : object.lines) {
                EXPECT_GE(line.y, object.y);
                EXPECT_LE(line.y + object.lineHeight, object.y + object.height) << line.text;
            }
            if (object.name != "Memo6") continue;
            for (const PreparedTextLine& line : object.lines) {
                if (printed.size() == 100) {
                    secondRowPage = page.number;
                    secondRowFirstOnItsPage = !anyOnPage;
                }
                printed.push_back(line.text);
                anyOnPage = true;
            }
        }
    }
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(secondRowFirstOnItsPage, GetParam().secondRowOnANewPage) << "page " << secondRowPage;
    EXPECT_EQ(report.pages.size(), 4u);  // 919 pixels a page below the page header
}

INSTANTIATE_TEST_SUITE_P(Flags, StretchedBandCut,
                         testing::Values(CutCase{"StretchedMaySplit", kBandStretched | kBandPageBreak, false},
                                         CutCase{"StretchedOnly", kBandStretched, true}),
                         [](const testing::TestParamInfo<CutCase>& cut) { return cut.param.name; });

TEST_F(PageLayout, ObjectsOutsideEveryBandPrintOnceOnTheFirstPageBeforeTheBands) {
    LoadRows(100);
    // Between the page header (40..96) and the master band (120..140).
    DesignObject stamp = fixture_.CopyObject("Memo6", "Sello", "TfrMemoView");
    stamp.SetBounds(500, 100, 200, 18);
    stamp.SetMemo("Copia [PAGE#]\n");
    const PreparedReport report = Prepare();

    ASSERT_EQ(report.pages.size(), 3u);
    for (const PreparedPage& page : report.pages) {
        std::vector<const PreparedObject*> stamps;
        for (const PreparedObject& object : page.objects)
            if (object.name == "Sello") stamps.push_back(&object);
        ASSERT_EQ(stamps.size(), page.number == 1 ? 1u : 0u) << "page " << page.number;
    }
    const PreparedObject& first = report.pages[0].objects.at(0);
    EXPECT_EQ(first.name, "Sello");
    EXPECT_EQ(first.band, BandType::None);
    EXPECT_EQ(first.text, "Copia 1");
    EXPECT_EQ(first.x, 500);
    EXPECT_EQ(first.y, 100);
}

// The engine's pixels are not square: a turned A4 sheet is 1064 x 758, not
// the portrait's 752 x 1071 swapped, and the paper is turned for the
// devices.
TEST_F(PageLayout, LandscapeA4IsTheTurnedSheetInTheEnginesPixels) {
    LoadRows(3);
    SetValueAt(fixture_.Design().Pages().front().Node(), "Orientation", "poLandscape");
    const PreparedReport report = Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    const PreparedPage& page = report.pages[0];
    EXPECT_EQ(page.width, 1064);
    EXPECT_EQ(page.height, 758);
    EXPECT_EQ(page.paperWidth, 2970);
    EXPECT_EQ(page.paperHeight, 2100);
    // The page footer stands at the foot of the turned sheet.
    for (const PreparedObject& object : page.objects) {
        if (object.band == BandType::PageFooter) {
            EXPECT_EQ(object.y, 758 - 36 - 24 + 2) << object.name;
        }
    }
}

// A master band whose dataset is left empty walks the report's main
// dataset; without one it prints nothing and says why.
TEST_F(PageLayout, MasterBandWithoutDataSetReadsTheMainOneOrWarns) {
    LoadRows(4);
    SetValueAt(fixture_.Design().FindObject("MasterData1").Node(), "DatasetStr", "");
    for (const bool main : {true, false}) {
        SCOPED_TRACE(main ? "main dataset" : "none");
        dataSets_.SetMainDataSet(main ? "frDBDSetDatos" : "");
        TraceCapture trace(tlWarning);
        const PreparedReport report = Prepare();
        std::vector<std::string> codes;
        for (const PreparedObject& object : report.pages.at(0).objects)
            if (object.name == "Memo5") codes.push_back(object.text);
        const std::string warning = "Informe: la banda MasterData1 no tiene conjunto de datos";
        if (main) {
            EXPECT_EQ(codes, (std::vector<std::string>{"1", "2", "3", "4"}));
            EXPECT_EQ(trace.Text().find(warning), std::string::npos) << trace.Text();
        } else {
            EXPECT_TRUE(codes.empty());
            EXPECT_NE(trace.Text().find(warning), std::string::npos) << trace.Text();
        }
    }
}

}  // namespace
}  // namespace zor::test
