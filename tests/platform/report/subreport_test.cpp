// Sub-reports: the reference design master_detail with its detail bands
// moved to a second page as master bands, printed by a sub-report object in
// the order's band. Where the sub-report stands where the detail bands
// stood, the pages read as the reference engine's (text export, and the
// PDF as poppler reads it).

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
#include "tests/platform/report/csvdata.h"
#include "tests/platform/report/referencereport.h"
#include "tests/platform/report/reportfixtures.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using namespace zor::report;

std::string PdfText(const PreparedReport& report, const std::filesystem::path& file) {
    ExportPdf(report, file.string());
    return CommandOutput("pdftotext -raw -enc UTF-8 " + file.string() + " -");
}

class SubReport : public testing::Test {
protected:
    SubReport()
        : settings_(SpanishFormatSettings()),
          design_(ReportDesign::FromText(
              ReadFile(ReferenceDesigns() / "master_detail" / "design.xml"))) {
        const std::filesystem::path root = ReferenceDesigns() / "master_detail";
        LoadCsv(root / "data.csv", orders_);
        LoadCsv(root / "lineas.csv", lines_);
        dataSets_.Add("LinDatos", &orders_);
        dataSets_.AddReportDataSet("frDBDSetDatos", &orders_);
        dataSets_.Add("LinLineas", &lines_);
        dataSets_.AddReportDataSet("frLinLineas", &lines_);
        lines_.OnFilterRecord = [this](DataSet& lines, bool& accept) {
            accept =
                lines.FieldByName("ID_PEDIDO").AsInteger() == orders_.FieldByName("ID").AsInteger();
        };
        lines_.SetFiltered(true);
        orders_.AfterScroll = [this](DataSet&) {
            lines_.SetFiltered(false);
            lines_.SetFiltered(true);
        };
        SplitIntoSubReport();
    }

    // Page 1 keeps the order's band (one pixel taller, to hold the
    // sub-report at its foot) and page 2 gets the lines' bands, as master
    // bands; the sub-report stands at the top of where they were.
    void SplitIntoSubReport() {
        pugi::xml_node pages = design_.Root().child("Pages");
        pugi::xml_node first = design_.Pages().front().Node();
        pugi::xml_node second = pages.insert_copy_after(first, first);
        second.set_name("Page2");
        SetValueAt(second, "Name", "Page2");
        SetValueAt(pages, "PageCount", "2");
        for (pugi::xml_node page : {first, second}) {
            std::vector<pugi::xml_node> gone;
            for (const DesignObject& object : DesignPage(page).Objects()) {
                const bool lines = object.Top() >= 70;
                if (lines != (page == second)) gone.push_back(object.Node());
                if (lines && object.Kind() == ObjectKind::Band) {
                    std::string type = object.BandTypeText();
                    SetValueAt(object.Node(), "BandType",
                               "btMaster" + type.substr(std::string("btDetail").size()));
                }
            }
            for (pugi::xml_node node : gone) page.remove_child(node);
        }
        DesignObject band = design_.FindObject("MasterData1");
        band.SetBounds(band.Left(), band.Top(), band.Width(), 25);
        DesignObject subReport(first.append_copy(design_.FindObject("Memo1").Node()));
        subReport.Node().set_name("Object20");
        SetValueAt(subReport.Node(), "Name", "SubReport1");
        SetValueAt(subReport.Node(), "ClassName", "TfrSubReportView");
        SetValueAt(subReport.Node(), "Typ", "gtSubReport");
        SetValueAt(subReport.Node(), "SubPage", "1");
        subReport.SetBounds(36, 64, 600, 1);
    }

    PreparedReport Prepare() {
        ReportEngine engine(design_, dataSets_, metrics_);
        engine.Context().values.date = EncodeDate(2024, 3, 5);
        return engine.Prepare();
    }

    ScopedFormatSettings settings_;
    TempDir folder_;
    ReportDesign design_;
    MemoryData orders_;
    MemoryData lines_;
    ReportDataSets dataSets_;
    QtTextMetrics metrics_;
};

TEST_F(SubReport, PrintsItsPagesBandsWhereItStands) {
    const PreparedReport report = Prepare();
    // The second page is the sub-report's: it is not printed on its own.
    ASSERT_EQ(report.pages.size(), 1u);

    // Up to the second order the text is the reference engine's with the
    // detail bands; the order without lines now prints (the order's band
    // knows nothing of them) with nothing under it.
    ReferenceReport reference("master_detail");
    const std::string expected = reference.Expected("expected.txt");
    const std::string text = ExportText(report);
    const std::string upTo102 = expected.substr(0, expected.find("Pedido 104"));
    EXPECT_EQ(text.substr(0, upTo102.size()), upTo102);
    EXPECT_NE(text.find("Pedido 103 - Sin líneas S.A."), std::string::npos) << text;

    // Poppler reads the reference's lines in the same order, the order
    // without lines added before the last.
    std::string pdf = PdfText(reference.Prepare(), folder_ / "reference.pdf");
    pdf.insert(pdf.find("Pedido 104"), "Pedido 103 - Sin líneas S.A. 03/03/2024\n");
    EXPECT_EQ(PdfText(report, folder_ / "subreport.pdf"), pdf);
    // Page 1 rasterised, for a person to look at.
    const std::filesystem::path shots(ZOR_TEST_SHOTS_DIR);
    std::filesystem::create_directories(shots);
    CommandOutput("pdftoppm -png -r 91 -singlefile -f 1 -l 1 " + (folder_ / "subreport.pdf").string() + " " +
           (shots / "pdf_subreport").string());
}

TEST_F(SubReport, MovesItsBandsToItsLeftEdgeAndGoesOnAfterThem) {
    DesignObject subReport = design_.FindObject("SubReport1");
    subReport.SetBounds(236, subReport.Top(), subReport.Width(), subReport.Height());
    const PreparedReport report = Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    std::vector<std::pair<std::string, int>> seen;  // memo, x
    std::vector<int> orders;                        // the orders' bands' tops
    int footer102End = 0;
    const DesignObject total = design_.FindObject("Memo12");
    const DesignObject footer = design_.FindObject("DetailFooter1");
    for (const PreparedObject& object : report.pages[0].objects) {
        if (object.name == "Memo7") seen.emplace_back(object.text, object.x);
        if (object.name == "Memo1") orders.push_back(object.y - 2);
        if (object.name == "Memo12" && object.text == "63,00")
            footer102End = object.y - (total.Top() - footer.Top()) + footer.Height();
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"Cerveza caja", 260}, {"Vino tinto", 260}, {"Toallas", 260},
        {"Aceite 5 L", 260},   {"Sal", 260},        {"Vinagre", 260}};
    EXPECT_EQ(seen, expected);
    // Each order's band begins where the sub-report before it ended; the
    // order without lines takes its band's height.
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders[2], footer102End);
    EXPECT_EQ(orders[3], orders[2] + 25);
}

TEST_F(SubReport, ASubReportOfItsOwnPageIsLeftOutWithAWarning) {
    // The lines' page holds a sub-report of itself: it prints its lines
    // once and warns, never recursing.
    pugi::xml_node second = design_.Pages().at(1).Node();
    DesignObject inner(second.append_copy(design_.FindObject("SubReport1").Node()));
    inner.Node().set_name("Object21");
    SetValueAt(inner.Node(), "Name", "SubReport2");
    inner.SetBounds(60, 97, 100, 1);
    TraceCapture trace(tlWarning);
    const PreparedReport report = Prepare();
    int lines = 0;
    for (const PreparedObject& object : report.pages.at(0).objects) lines += object.name == "Memo7";
    EXPECT_EQ(lines, 6);
    EXPECT_NE(trace.Text().find("el subinforme SubReport2 no tiene una página que imprimir"),
              std::string::npos)
        << trace.Text();
}

}  // namespace
}  // namespace zor::test
