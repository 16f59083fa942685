// The band engine on designs of its own: groups and pagination, the page
// counter of each copy of a document (PAGEDOC#) and objects of a class the
// engine does not know.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/core/formatsettings.h"
#include "platform/report/designnodes.h"
#include "platform/report/reportdatasets.h"
#include "platform/report/reportengine.h"
#include "platform/report/reportexports.h"
#include "platform/report/reportfonts.h"
#include "platform/report/reportrenderer.h"
#include "platform/report/zorlrhelper.h"
#include "tests/platform/report/fixturedesign.h"
#include "tests/support/tempdir.h"
#include "tests/support/tracecapture.h"

namespace zor::test {
namespace {

using namespace zor::report;

class BandEngine : public testing::Test {
protected:
    BandEngine() : settings_(SpanishFormatSettings()) {}

    // Rows with CODIGO 1..count and the given extra column.
    void LoadRows(int count, const std::string& column, int (*value)(int code)) {
        std::string csv = "CODIGO:i,NOMBRE,CIUDAD," + column + ":i\n";
        for (int code = 1; code <= count; ++code)
            csv += std::to_string(code) + ",Cliente " + std::to_string(code) + ",Logroño," +
                   std::to_string(value(code)) + "\n";
        LoadCsvText(folder_ / "data.csv", csv, data_);
        dataSets_.Add("LinDatos", &data_);
        dataSets_.AddReportDataSet("frDBDSetDatos", &data_);
    }

    PreparedReport Prepare(ReportEngine& engine) { return engine.Prepare(); }

    // The texts of one memo, page by page.
    static std::vector<std::vector<std::string>> TextsOf(const PreparedReport& report, const std::string& memo) {
        std::vector<std::vector<std::string>> pages;
        for (const PreparedPage& page : report.pages) {
            pages.emplace_back();
            for (const PreparedObject& object : page.objects)
                if (object.name == memo) pages.back().push_back(object.text);
        }
        return pages;
    }

    ScopedFormatSettings settings_;
    TempDir folder_;
    FixtureDesign fixture_;
    MemoryData data_;
    ReportDataSets dataSets_;
    QtTextMetrics metrics_;
};

TEST_F(BandEngine, GroupsEveryHundredRowsPaginateWithPageHeaderAndFooter) {
    LoadRows(250, "GRUPO", [](int code) { return (code - 1) / 100; });
    fixture_.AddBand("GroupHeader1", "btGroupHeader", 300, 22, "Memo20", "Grupo [LinDatos.\"GRUPO\"]")
        .Node()
        .child("Condition")
        .attribute("Value")
        .set_value("[LinDatos.\"GRUPO\"]");
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();

    // Page header 36..92, rows of 20 up to the footer at 1011, a group
    // header of 22: 44 rows under the first group header, 45 on a full page.
    struct Page {
        std::string firstCode, lastCode;
        std::vector<std::string> groups;
    };
    const std::vector<Page> expected = {{"1", "44", {"Grupo 0"}}, {"45", "89", {}},
                                        {"90", "133", {"Grupo 1"}}, {"134", "178", {}},
                                        {"179", "222", {"Grupo 2"}}, {"223", "250", {}}};
    ASSERT_EQ(report.pages.size(), expected.size());
    const auto codes = TextsOf(report, "Memo5");
    const auto groups = TextsOf(report, "Memo20");
    const auto titles = TextsOf(report, "Memo1");
    const auto footers = TextsOf(report, "Memo8");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_EQ(codes[i].front(), expected[i].firstCode);
        EXPECT_EQ(codes[i].back(), expected[i].lastCode);
        EXPECT_EQ(groups[i], expected[i].groups);
        EXPECT_EQ(titles[i], std::vector<std::string>{"Listado de clientes"});
        EXPECT_EQ(footers[i], std::vector<std::string>{"Página " + std::to_string(i + 1) + " de 6"});
        // Nothing reaches into the page footer.
        for (const PreparedObject& object : report.pages[i].objects)
            if (object.band != BandType::PageFooter) {
                EXPECT_LE(object.y + object.height, 1011) << object.name;
            }
    }
    // Every row printed once, in order.
    int next = 1;
    for (const auto& page : codes)
        for (const std::string& code : page) EXPECT_EQ(code, std::to_string(next++));
    EXPECT_EQ(next, 251);
}

// Two copies of a 60-row document, the copy in the field COPIA: a group
// on it whose footer asks for a new page after it restarts PAGEDOC#.
class CopyPages : public BandEngine, public testing::WithParamInterface<bool> {};

TEST_P(CopyPages, PageDocRestartsForEachCopyOnlyAfterANewPageBand) {
    const bool newPageAfter = GetParam();
    LoadRows(120, "COPIA", [](int code) { return (code - 1) / 60 + 1; });
    fixture_.Design().FindObject("Memo1").SetMemo("Hoja [PAGEDOC#]\n");
    fixture_.AddBand("GroupHeader1", "btGroupHeader", 300, 22, "Memo20", "Copia [LinDatos.\"COPIA\"]")
        .Node()
        .child("Condition")
        .attribute("Value")
        .set_value("[LinDatos.\"COPIA\"]");
    DesignObject footer = fixture_.AddBand("GroupFooter1", "btGroupFooter", 400, 22, "Memo21", "Fin de copia");
    footer.Node().child("Condition").attribute("Value").set_value("[LinDatos.\"copia\"]");
    if (newPageAfter) footer.SetFlags(footer.Flags() | kBandNewPageAfter);

    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    TZorLRHelper helper(&engine);
    const PreparedReport report = engine.Prepare();

    std::vector<std::string> headers;
    for (const auto& page : TextsOf(report, "Memo1")) headers.push_back(page.at(0));
    if (newPageAfter)
        EXPECT_EQ(headers, (std::vector<std::string>{"Hoja 1", "Hoja 2", "Hoja 1", "Hoja 2"}));
    else
        EXPECT_EQ(headers, (std::vector<std::string>{"Hoja 1", "Hoja 2", "Hoja 3"}));
}

INSTANTIATE_TEST_SUITE_P(NewPageAfter, CopyPages, testing::Bool());

// The same copies with "new page after" on the group header, the way the
// report extension's copies are designed: each copy begins on a new page
// when the copy changes (not right after its header), no empty page
// follows the last, and PAGEDOC# reads 1, 2 in each copy's page header and
// page footer.
TEST_F(BandEngine, GroupHeaderNewPageAfterBreaksWhenTheCopyChanges) {
    LoadRows(120, "COPIA", [](int code) { return (code - 1) / 60 + 1; });
    fixture_.Design().FindObject("Memo1").SetMemo("Hoja [PAGEDOC#]\n");
    fixture_.Design().FindObject("Memo8").SetMemo("Pie [PAGEDOC#]\n");
    DesignObject header = fixture_.AddBand("GroupHeader1", "btGroupHeader", 300, 22, "Memo20", "Copia [LinDatos.\"COPIA\"]");
    header.Node().child("Condition").attribute("Value").set_value("[LinDatos.\"COPIA\"]");
    header.SetFlags(header.Flags() | kBandNewPageAfter);
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    TZorLRHelper helper(&engine);
    const PreparedReport report = engine.Prepare();

    // 44 rows under a group header on a page, 45 on a full one.
    const std::vector<std::vector<std::string>> groups = {{"Copia 1"}, {}, {"Copia 2"}, {}};
    const std::vector<std::string> firstCodes = {"1", "45", "61", "105"};
    ASSERT_EQ(report.pages.size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_EQ(TextsOf(report, "Memo20")[i], groups[i]);
        EXPECT_EQ(TextsOf(report, "Memo5")[i].at(0), firstCodes[i]);
        const std::string pageDoc = std::to_string(i % 2 + 1);
        EXPECT_EQ(TextsOf(report, "Memo1")[i], std::vector<std::string>{"Hoja " + pageDoc});
        EXPECT_EQ(TextsOf(report, "Memo8")[i], std::vector<std::string>{"Pie " + pageDoc});
    }
}

TEST_F(BandEngine, HelperChainsTheReportsOwnHandlersAndGivesThemBack) {
    LoadRows(3, "GRUPO", [](int) { return 0; });
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    std::vector<std::string> calls;
    engine.OnBeginDoc = [&] { calls.push_back("doc"); };
    engine.OnBeginPage = [&](int page) { calls.push_back("page " + std::to_string(page)); };
    engine.OnGetValue() = [&](const std::string& name, Variant& value) {
        calls.push_back("value " + name + (value.IsEmpty() ? "" : " answered"));
    };
    fixture_.Design().FindObject("Memo1").SetMemo("[PAGEDOC#] [OTRA]\n");
    engine.OnGetValue() = [&, saved = engine.OnGetValue()](const std::string& name, Variant& value) {
        saved(name, value);
        if (name == "OTRA") value = Variant("x");
    };
    {
        TZorLRHelper helper(&engine);
        const PreparedReport report = engine.Prepare();
        EXPECT_EQ(TextsOf(report, "Memo1")[0][0], "1 x");
    }
    // The helper answers PAGEDOC# before the report's handler sees it; the
    // report's own handlers run first for the other events.
    const std::vector<std::string> expected = {"doc", "page 1", "value PAGEDOC# answered", "value OTRA",
                                               "doc", "page 1", "value PAGEDOC# answered", "value OTRA"};
    EXPECT_EQ(calls, expected);
    // Detached, the report has its handlers back.
    calls.clear();
    fixture_.Design().FindObject("Memo1").SetMemo("[OTRA]\n");
    engine.Prepare();
    EXPECT_EQ(calls, (std::vector<std::string>{"doc", "page 1", "value OTRA", "doc", "page 1", "value OTRA"}));
}

TEST_F(BandEngine, HelperOutlivingItsReportLetsGo) {
    LoadRows(1, "GRUPO", [](int) { return 0; });
    TZorLRHelper helper;
    {
        ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
        helper.SetFRReport(&engine);
    }
    EXPECT_EQ(helper.FRReport(), nullptr);
}

TEST_F(BandEngine, WordWrapBreaksAtBlanksAndStretchesMemoAndBand) {
    LoadRows(2, "GRUPO", [](int) { return 0; });
    DesignObject band = fixture_.Design().FindObject("MasterData1");
    band.SetFlags(band.Flags() | kBandStretched);
    DesignObject memo = fixture_.Design().FindObject("Memo6");
    memo.SetBounds(memo.Left(), memo.Top(), 90, memo.Height());
    const std::string text = "Una descripción bastante larga que no cabe en una línea Supercalifragilístico";
    memo.SetMemo("[LinDatos.\"NOMBRE\"] " + text + "\n");
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();

    std::vector<const PreparedObject*> rows;
    for (const PreparedObject& object : report.pages.at(0).objects)
        if (object.name == "Memo6") rows.push_back(&object);
    ASSERT_EQ(rows.size(), 2u);
    const PreparedObject& first = *rows[0];
    ASSERT_GT(first.lines.size(), 3u);
    std::string words;   // the lines before the long word, joined at blanks
    std::string pieces;  // the rest, joined as they are
    for (std::size_t i = 0; i < first.lines.size(); ++i) {
        const PreparedTextLine& line = first.lines[i];
        EXPECT_LE(metrics_.TextWidth(first.font, line.text), 88) << line.text;
        EXPECT_EQ(line.y, first.y + 1 + 15 * static_cast<int>(i));
        if (pieces.empty() && line.text.find("Super") == std::string::npos)
            words += (words.empty() ? "" : " ") + line.text;
        else
            pieces += line.text;
    }
    // Breaks fall at blanks; the word wider than the memo is cut where it
    // overflows.
    EXPECT_EQ(words + " " + pieces, "Cliente 1 " + text);
    EXPECT_NE(first.lines.back().text, "Supercalifragilístico");
    // The memo grows to its lines (1 pixel above and below them) and the
    // band with it: the next row begins below.
    EXPECT_EQ(first.height, 15 * static_cast<int>(first.lines.size()) + 2);
    EXPECT_EQ(rows[1]->y, first.y + first.height + 1);
}

TEST_F(BandEngine, UnknownObjectClassesAreLeftOutWithOneWarningEach) {
    LoadRows(5, "GRUPO", [](int) { return 0; });
    fixture_.CopyObject("Memo6", "Rich1", "TfrRichView");
    fixture_.CopyObject("Memo7", "Rich2", "TfrRichView");
    fixture_.CopyObject("Memo7", "Ole1", "TfrOLEView");
    TraceCapture trace(tlWarning);
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();

    ASSERT_EQ(report.pages.size(), 1u);
    for (const PreparedObject& object : report.pages[0].objects)
        EXPECT_TRUE(object.className == "TfrMemoView") << object.className;
    EXPECT_EQ(TextsOf(report, "Memo6")[0].size(), 5u);
    // It draws too.
    EXPECT_FALSE(PageImage(report.pages[0]).isNull());
    const std::string text = trace.Text();
    auto count = [&](const std::string& part) {
        int found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("TfrRichView"), 1) << text;
    EXPECT_EQ(count("TfrOLEView"), 1) << text;
}

TEST_F(BandEngine, ScriptsAreNotRunButTracedOnce) {
    LoadRows(3, "GRUPO", [](int) { return 0; });
    {
        TraceCapture trace(tlWarning);
        ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
        engine.Prepare();
        EXPECT_EQ(trace.Text().find("script"), std::string::npos) << trace.Text();
    }
    SetValueAt(fixture_.Design().FindObject("Memo6").Node(), "Data/Script", "begin\n  Memo6.Visible := False;\nend");
    SetValueAt(fixture_.Design().FindObject("Memo7").Node(), "Data/Script", "Memo7.Visible := False;");
    TraceCapture trace(tlWarning);
    ReportEngine engine(fixture_.Design(), dataSets_, metrics_);
    const PreparedReport report = engine.Prepare();
    // The memos print as designed; one warning names the first script.
    EXPECT_EQ(TextsOf(report, "Memo6")[0].size(), 3u);
    const std::string text = trace.Text();
    const std::string warning = "Informe: los scripts no se ejecutan (el script de Memo6)";
    EXPECT_NE(text.find(warning), std::string::npos) << text;
    EXPECT_EQ(text.find(warning), text.rfind(warning)) << text;
}

}  // namespace
}  // namespace zor::test
