// Pages of several columns: the data bands fill the columns down and then
// across (or across and then down), the column header and footer repeat
// over every column, and the page-wide bands print below the columns; read
// back from the text export and from the PDF by poppler.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/core/formatsettings.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportexports.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

using namespace zor::report;

// basic_list in two columns 20 pixels apart: A4 less the 36-pixel margins
// gives columns of 330, 350 pixels apart. The data band shows the code and
// the name with its column.
class BandColumns : public testing::Test {
protected:
    BandColumns() : settings_(SpanishFormatSettings()) {
        ReportDesign& design = fixture_.Design();
        pugi::xml_node page = design.Pages().front().Node();
        SetValueAt(page, "ColCount", "2");
        SetValueAt(page, "ColGap", "20");
        DesignObject name = design.FindObject("Memo6");
        name.SetBounds(name.Left(), name.Top(), 200, name.Height());
        name.SetMemo("[LinDatos.\"NOMBRE\"] c[COLUMN#]\n");
        page.remove_child(design.FindObject("Memo7").Node());
    }

    void LoadRows(int count) { LoadClientRows(folder_ / "data.csv", count, data_, dataSets_); }

    void SetLayoutOrder(const std::string& order) {
        SetValueAt(fixture_.Design().Pages().front().Node(), "LayoutOrder", order);
    }

    // The band and its memo at 300 (clear of the design's bands), the memo
    // as wide as a column.
    void AddBand(const std::string& name, const std::string& type, const std::string& memoName,
                 const std::string& text) {
        fixture_.AddBand(name, type, 300 + 30 * added_++, 20, memoName, text);
        DesignObject memo = fixture_.Design().FindObject(memoName);
        memo.SetBounds(36, memo.Top(), 300, memo.Height());
    }

    struct Place {
        int page, x, y;
        std::string text;
        bool operator==(const Place&) const = default;
        friend void PrintTo(const Place& place, std::ostream* out) {
            *out << "{" << place.page << ", " << place.x << ", " << place.y << ", \"" << place.text
                 << "\"}";
        }
    };
    static std::vector<Place> Places(const PreparedReport& report, const std::string& memo) {
        std::vector<Place> places;
        for (const PreparedPage& page : report.pages)
            for (const PreparedObject& object : page.objects)
                if (object.name == memo)
                    places.push_back({page.number, object.x, object.y, object.text});
        return places;
    }

    ScopedFormatSettings settings_;
    TempDir folder_;
    FixtureDesign fixture_;
    MemoryData data_;
    ReportDataSets dataSets_;
    QtTextMetrics metrics_;
    int added_ = 0;
};

TEST_F(BandColumns, DownThenAcrossFillsAColumnBeforeTheNext) {
    LoadRows(100);
    AddBand("ColumnHeader1", "btColumnHeader", "Memo30", "Código y nombre");
    AddBand("ColumnFooter1", "btColumnFooter", "Memo31", "Sigue");
    AddBand("ReportSummary1", "btReportSummary", "Memo32", "Total [COUNT(MasterData1)]");
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();

    // Page header 36..92, column header to 112; the column footer (20) and
    // the page footer (24) leave 112..991: 43 rows of 20 per column.
    ASSERT_EQ(report.pages.size(), 2u);
    const auto names = Places(report, "Memo6");
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names[0], (Place{1, 104, 113, "Cliente 1 c1"}));
    EXPECT_EQ(names[42], (Place{1, 104, 113 + 42 * 20, "Cliente 43 c1"}));
    EXPECT_EQ(names[43], (Place{1, 454, 113, "Cliente 44 c2"}));
    EXPECT_EQ(names[85], (Place{1, 454, 113 + 42 * 20, "Cliente 86 c2"}));
    EXPECT_EQ(names[86], (Place{2, 104, 113, "Cliente 87 c1"}));
    EXPECT_EQ(names[99], (Place{2, 104, 113 + 13 * 20, "Cliente 100 c1"}));
    // The column header and footer over both columns on each page; the
    // footer just above the page footer.
    EXPECT_EQ(Places(report, "Memo30"), (std::vector<Place>{{1, 36, 93, "Código y nombre"},
                                                            {1, 386, 93, "Código y nombre"},
                                                            {2, 36, 93, "Código y nombre"},
                                                            {2, 386, 93, "Código y nombre"}}));
    EXPECT_EQ(Places(report, "Memo31").size(), 4u);
    EXPECT_EQ(Places(report, "Memo31").at(1), (Place{1, 386, 992, "Sigue"}));
    // The summary prints across the page below the lowest column.
    EXPECT_EQ(Places(report, "Memo32"), (std::vector<Place>{{2, 36, 113 + 14 * 20, "Total 100"}}));

    // The text export puts both columns on one row: the name at column
    // 104 / 6.5 = 16, the next code at 386 / 6.5 = 59 and name at 454 / 6.5 = 70.
    const std::string text = ExportText(report);
    EXPECT_NE(text.find("\n      1         Cliente 1 c1" + std::string(59 - 28, ' ') + "44" +
                        std::string(70 - 61, ' ') + "Cliente 44 c2\n"),
              std::string::npos)
        << text;

    // The PDF as poppler reads it keeps the two columns side by side.
    const std::string pdf = (folder_ / "columns.pdf").string();
    ExportPdf(report, pdf);
    const std::string layout = CommandOutput("pdftotext -layout -enc UTF-8 -f 1 -l 1 " + pdf + " -");
    // Page 1 rasterised, for a person to look at.
    const std::filesystem::path shots(ZOR_TEST_SHOTS_DIR);
    std::filesystem::create_directories(shots);
    CommandOutput("pdftoppm -png -r 91 -singlefile -f 1 -l 1 " + pdf + " " + (shots / "pdf_columns").string());
    const std::size_t first = layout.find("Cliente 1 c1");
    ASSERT_NE(first, std::string::npos) << layout;
    const std::size_t lineEnd = layout.find('\n', first);
    EXPECT_NE(layout.substr(first, lineEnd - first).find("Cliente 44 c2"), std::string::npos)
        << layout;
}

TEST_F(BandColumns, AcrossThenDownFillsARowBeforeTheNext) {
    SetLayoutOrder("loRows");
    AddBand("ReportSummary1", "btReportSummary", "Memo32", "Fin");
    LoadRows(5);
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();

    EXPECT_EQ(Places(report, "Memo6"), (std::vector<Place>{{1, 104, 93, "Cliente 1 c1"},
                                                           {1, 454, 93, "Cliente 2 c2"},
                                                           {1, 104, 113, "Cliente 3 c1"},
                                                           {1, 454, 113, "Cliente 4 c2"},
                                                           {1, 104, 133, "Cliente 5 c1"}}));
    EXPECT_EQ(Places(report, "Memo32"), (std::vector<Place>{{1, 36, 153, "Fin"}}));
}

TEST_F(BandColumns, OneColumnPrintsAsBefore) {
    LoadRows(100);
    SetValueAt(fixture_.Design().Pages().front().Node(), "ColCount", "1");
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();
    const auto names = Places(report, "Memo6");
    ASSERT_EQ(names.size(), 100u);
    // 45 rows of 20 between the page header (to 92) and the footer (1011).
    EXPECT_EQ(names[44], (Place{1, 104, 93 + 44 * 20, "Cliente 45 c1"}));
    EXPECT_EQ(names[45], (Place{2, 104, 93, "Cliente 46 c1"}));
}

}  // namespace
}  // namespace zor::test
