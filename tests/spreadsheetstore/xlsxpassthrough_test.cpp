// An xlsx package with a chart read with boPassThrough and written again:
// the kept parts come back byte for byte, on the right sheet, typed in
// "[Content_Types].xml", and the package opens in openpyxl and LibreOffice.

#include "platform/core/exception.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/spreadsheet/xlsxwriter.h"
#include "spreadsheetstore/ptstore.h"
#include "spreadsheetstore/ptstorehooks.h"
#include "tests/spreadsheetstore/chartpackage.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"
#include "tests/support/tracecapture.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

using namespace zor::sheet;
namespace fs = std::filesystem;

constexpr char kDrawingRelType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";

// Does the whole trip in its constructor: builds the input package, reads it into book, writes it
// and loads the result into written, keyed by part name. A test may then change book and call
// Write() again, which overwrites out.xlsx and replaces written, so a test that compares two
// results has to copy the first.
struct RoundTrip {
    TempDir dir;
    TsWorkbook book;
    std::map<std::string, std::string> written;

    explicit RoundTrip(bool sheetsSwapped = false, uint32_t options = boPassThrough) {
        WritePackage(dir / "in.xlsx", ChartPackage(sheetsSwapped));
        // The options must be in place before the read, because CreatePTStream takes the kind of
        // stream from them when a part is kept.
        book.Options = options;
        TsSpreadOOXMLReader reader(book, &PTStoreHooksOOXML());
        reader.ReadFromFile(dir / "in.xlsx");
        Write();
    }
    void Write() {
        TsSpreadOOXMLWriter writer(book, &PTStoreHooksOOXML());
        writer.WriteToFile(dir / "out.xlsx");
        written = ReadPackage(dir / "out.xlsx");
    }
    std::string AllText() const {
        std::string all;
        for (const auto& [name, content] : written) all += content;
        return all;
    }
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(XlsxPassThrough, ReaderFillsTheStores) {
    // The capture has to start before RoundTrip, whose constructor already does the reading.
    TraceCapture trace(tlTrace);
    RoundTrip trip;
    const auto* bookStore = dynamic_cast<const TPTWBStoreOOXML*>(trip.book.PTStore());
    ASSERT_NE(bookStore, nullptr);
    // The book's store keeps what lies behind the drawing: the chart, its relationships and the
    // media. The drawing itself and its relationships are not in this list, as they belong to the
    // sheet's store.
    EXPECT_EQ(bookStore->EntryNames(),
              (std::set<std::string>{"xl/charts/_rels/chart1.xml.rels", "xl/charts/chart1.xml",
                                     "xl/media/image1.png", "xl/media/image2.png"}));
    // Only parts with an Override appear. "image1.png" is kept as well, but gets its type from the
    // Default for png.
    EXPECT_EQ(bookStore->ContentTypes(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"/xl/charts/chart1.xml", "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
                  {"/xl/media/image2.png", "image/png"}}));
    EXPECT_TRUE(trace.Contains("TPTWBStoreOOXML.ReadFromStream FPTDrawingList.AddObject(xl/charts/chart1.xml)"));

    const auto* uno = dynamic_cast<const TPTWSStoreOOXML*>(trip.book.GetWorksheetByIndex(0).PTStore());
    const auto* dos = dynamic_cast<const TPTWSStoreOOXML*>(trip.book.GetWorksheetByIndex(1).PTStore());
    ASSERT_TRUE(uno && dos);
    // The plain sheet has a store object too, only with nothing in it.
    EXPECT_TRUE(uno->IsEmpty());
    ASSERT_TRUE(dos->HasDrawing());
    EXPECT_EQ(dos->Drawing()->ReadAll(), kDrawingXml);
    EXPECT_EQ(dos->DrawingRels()->ReadAll(), kDrawingRels);
    // The model's own part of the read.
    EXPECT_EQ(trip.book.GetWorksheetByIndex(0).FindCell(0, 0)->Text, "Hoja sin gráfico");
    // FindCell counts from zero with the row first, so (2, 0) is A3.
    EXPECT_EQ(trip.book.GetWorksheetByIndex(1).FindCell(2, 0)->Number, 3);
    ASSERT_EQ(trip.book.DefinedNames().size(), 1u);
    EXPECT_EQ(trip.book.DefinedNames()[0].Formula, "Dos!$A$1:$A$3");
}

// The numbers of the written parts follow the sheet's place in the book, not the input's part
// names. "Dos" is the second sheet, so both passes must give sheet2.xml and drawing2.xml.
TEST(XlsxPassThrough, ChartComesBackOnTheSecondSheet) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "sheet parts out of order" : "sheet parts in order");
        RoundTrip trip(swapped);
        const auto& w = trip.written;
        // Sheet 2 ("Dos") points at drawing 2, which is the drawing read.
        ASSERT_TRUE(w.count("xl/worksheets/_rels/sheet2.xml.rels"));
        // at() throws for a part that was not written, so a missing one fails the test. Parts that
        // must be absent are checked with count().
        const std::string rels = w.at("xl/worksheets/_rels/sheet2.xml.rels");
        EXPECT_TRUE(Has(rels, "Target=\"../drawings/drawing2.xml\" Type=\"" + std::string(kDrawingRelType) + "\""))
            << rels;
        EXPECT_EQ(w.count("xl/worksheets/_rels/sheet1.xml.rels"), 0u) << "no relationships for a plain sheet";
        EXPECT_FALSE(Has(w.at("xl/worksheets/sheet1.xml"), "<drawing"));
        EXPECT_TRUE(Has(w.at("xl/worksheets/sheet2.xml"), "<drawing r:id=\"rId1\"/>"));
        EXPECT_EQ(w.at("xl/drawings/drawing2.xml"), kDrawingXml);
        EXPECT_EQ(w.at("xl/drawings/_rels/drawing2.xml.rels"), kDrawingRels);
        // Sheet 1 has no drawing, and its number is left out instead of being given to the next
        // sheet's drawing.
        EXPECT_EQ(w.count("xl/drawings/drawing1.xml"), 0u);
        EXPECT_EQ(w.at("xl/charts/chart1.xml"), kChartXml);
        EXPECT_EQ(w.at("xl/charts/_rels/chart1.xml.rels"), kChartRels);
        EXPECT_EQ(w.at("xl/media/image1.png"), kPng);
        // The added suffix makes the two pictures differ, so swapped contents would show.
        EXPECT_EQ(w.at("xl/media/image2.png"), kPng + "second");

        const std::string types = w.at("[Content_Types].xml");
        EXPECT_TRUE(Has(types, "<Override PartName=\"/xl/charts/chart1.xml\" "
                               "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>"));
        EXPECT_TRUE(Has(types, "<Override PartName=\"/xl/media/image2.png\" ContentType=\"image/png\"/>"));
        EXPECT_TRUE(Has(types, "<Default Extension=\"png\" ContentType=\"image/png\"/>")) << "media typed by Default";
        EXPECT_TRUE(Has(types, "<Override PartName=\"/xl/drawings/drawing2.xml\" "
                               "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"));
        EXPECT_FALSE(Has(trip.AllText(), "rId-1"));
        // The sheets' values went with their names, not their part numbers.
        EXPECT_EQ(trip.book.GetWorksheetByIndex(1).Name(), "Dos");
        EXPECT_EQ(trip.book.GetWorksheetByIndex(1).FindCell(1, 0)->Number, 2);
    }
}

TEST(XlsxPassThrough, WorkbookCanBeWrittenTwice) {
    RoundTrip trip;
    const auto first = trip.written;
    // The second write reads the kept streams again, so the first one must leave them complete and
    // readable from the start.
    trip.Write();
    EXPECT_EQ(trip.written, first);
}

TEST(XlsxPassThrough, FileStreamsGiveTheSamePackage) {
    RoundTrip memory;
    // With boPassThrough alone the parts are held in memory; the other two trips use temporary
    // files and buffered streams. The maps compare part contents, not the bytes of the zip files.
    RoundTrip files(false, boPassThrough | boFileStream);
    RoundTrip buffered(false, boPassThrough | boBufStream);
    EXPECT_EQ(files.written, memory.written);
    EXPECT_EQ(buffered.written, memory.written);
}

TEST(XlsxPassThrough, OptionOffWritesTheWritersOwnOutput) {
    RoundTrip trip;  // the stores exist
    trip.book.Options = 0;
    trip.Write();
    const auto withStores = trip.written;
    // The sheets and the book each hold a store of their own, and both kinds must go before the
    // second write can stand for output without stores.
    for (size_t i = 0; i < trip.book.GetWorksheetCount(); ++i) trip.book.GetWorksheetByIndex(i).SetPTStore(nullptr);
    trip.book.SetPTStore(nullptr);
    trip.Write();
    EXPECT_EQ(withStores, trip.written);
    EXPECT_EQ(trip.written.count("xl/charts/chart1.xml"), 0u);
    EXPECT_FALSE(Has(trip.written.at("xl/worksheets/sheet2.xml"), "<drawing"));
}

TEST(XlsxPassThrough, OwnPicturesWithoutAnActiveStore) {
    // Option on, the sheet with pictures has no store of its own: its own
    // drawing is written, never a dangling "rId-1".
    RoundTrip trip;
    TsWorkbook& book = trip.book;
    book.EmbeddedImages().push_back({"png", kPng + "own"});
    // The first sheet's store exists but is empty, and PTStoreActivo treats that as inactive. The
    // writer therefore makes this sheet's drawing itself, while the second sheet still gets its
    // kept one in the same package.
    book.GetWorksheetByIndex(0).Images().push_back({4, 2, 0});
    trip.Write();
    const auto& w = trip.written;
    EXPECT_FALSE(Has(trip.AllText(), "rId-1"));
    EXPECT_TRUE(Has(w.at("xl/worksheets/sheet1.xml"), "<drawing r:id=\"rId1\"/>"));
    EXPECT_TRUE(Has(w.at("xl/worksheets/_rels/sheet1.xml.rels"), "Target=\"../drawings/drawing1.xml\""));
    ASSERT_TRUE(w.count("xl/drawings/drawing1.xml"));
    // The own picture takes a media name the kept ones do not use.
    const std::string rels = w.at("xl/drawings/_rels/drawing1.xml.rels");
    // The kept media already use image1.png and image2.png, so 3 is the first free number.
    EXPECT_TRUE(Has(rels, "Target=\"../media/image3.png\"")) << rels;
    EXPECT_EQ(w.at("xl/media/image3.png"), kPng + "own");
    EXPECT_EQ(w.at("xl/media/image1.png"), kPng);
    EXPECT_EQ(w.at("xl/drawings/drawing2.xml"), kDrawingXml);
    const std::string types = w.at("[Content_Types].xml");
    EXPECT_TRUE(Has(types, "/xl/drawings/drawing1.xml"));
    // First and last position agree only if the writer's own Default for png and the kept one were
    // not both written.
    EXPECT_EQ(types.find("Extension=\"png\""), types.rfind("Extension=\"png\"")) << "one Default per extension";
}

TEST(XlsxPassThrough, SingleSheetWithoutSheetRelationshipsKeepsDrawingOne) {
    PackageParts parts = ChartPackage();
    PackageParts single;
    for (auto& part : parts) {
        // Without these parts nothing links the sheet to its drawing, and the reader has to find
        // the drawing by other means.
        if (part.first.starts_with("xl/worksheets/_rels/")) continue;
        // The replacement names one sheet. Its rId3 must exist in the workbook's relationships,
        // which are copied unchanged from ChartPackage.
        if (part.first == "xl/workbook.xml")
            part.second = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                          "<sheet name=\"Dos\" sheetId=\"1\" r:id=\"rId3\"/></sheets></workbook>";
        single.push_back(part);
    }
    TempDir dir;
    WritePackage(dir / "in.xlsx", single);
    TsWorkbook book;
    book.Options = boPassThrough;
    TsSpreadOOXMLReader(book, &PTStoreHooksOOXML()).ReadFromFile(dir / "in.xlsx");
    const auto* store = dynamic_cast<const TPTWSStoreOOXML*>(book.GetWorksheetByIndex(0).PTStore());
    ASSERT_TRUE(store && store->HasDrawing());
    EXPECT_EQ(store->Drawing()->ReadAll(), kDrawingXml);
}

TEST(XlsxPassThrough, CorruptPackageIsAnError) {
    TsWorkbook book;
    book.Options = boPassThrough;
    TsSpreadOOXMLReader reader(book, &PTStoreHooksOOXML());
    TempDir dir;
    WritePackage(dir / "good.xlsx", ChartPackage());
    const std::string good = ReadFile(dir / "good.xlsx");
    // Three kinds of damage: no zip at all; the first half only, which loses the directory at the
    // end of a zip; and 200 bytes overwritten from offset 30, where the fixed part of the first
    // local header ends. The last keeps the length, 30 + 200 = 230, so the directory's offsets
    // still hold.
    for (const std::string& bytes : {std::string("no es un zip"), good.substr(0, good.size() / 2),
                                     good.substr(0, 30) + std::string(200, 'x') + good.substr(230)}) {
        try {
            // The same reader takes each input in turn, so a failed read must leave it usable. An
            // error of a type other than Exception would escape the catch and fail the test.
            reader.ReadFromMemory(bytes);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_FALSE(e.Message().empty());
        }
    }
}

// openpyxl must load what the writer wrote, with and without the option;
// LibreOffice must find the chart when it converts the package.
TEST(XlsxPassThrough, OtherProgramsOpenTheOutput) {
    RoundTrip trip;
    const fs::path kept = trip.dir / "kept.xlsx";
    // Write() below overwrites out.xlsx, so the package with the chart is copied first.
    fs::copy_file(trip.dir / "out.xlsx", kept);
    trip.book.Options = 0;
    trip.Write();
    const fs::path plain = trip.dir / "out.xlsx";
    // The script stands in double quotes for the shell and so uses single quotes inside. The two
    // paths arrive as arguments, giving one line of output for each package.
    const CommandResult openpyxl = RunCommand(
        std::string(ZOR_SYSTEM_PYTHON) + " -c \"import sys, openpyxl\n"
        "for name in sys.argv[1:]:\n"
        "    book = openpyxl.load_workbook(name)\n"
        "    print(book.sheetnames, book['Dos']['A3'].value)\" '" +
        kept.string() + "' '" + plain.string() + "'");
    EXPECT_EQ(openpyxl.Status, 0) << openpyxl.Output;
    EXPECT_EQ(openpyxl.Output, "['Uno', 'Dos'] 3\n['Uno', 'Dos'] 3\n");

    const fs::path out = trip.dir / "ods";
    // HOME and the user installation point into the test's folder, which keeps the run apart from
    // the user's own profile.
    const CommandResult soffice = RunCommand(
        "HOME='" + trip.dir.Path().string() + "' soffice --headless --norestore '-env:UserInstallation=file://" +
        (trip.dir / "profile").string() + "' --convert-to ods --outdir '" + out.string() + "' '" + kept.string() + "'");
    ASSERT_TRUE(fs::exists(out / "kept.ods")) << soffice.Output;
    std::vector<std::string> names;
    const auto ods = ReadPackage(out / "kept.ods", &names);
    bool chart = false;
    // LibreOffice stores an embedded chart as an object with its own content.xml, so the sheet's
    // main content.xml is not enough to look at.
    for (const auto& [name, content] : ods)
        chart = chart || (name.starts_with("Object") && name.ends_with("content.xml") && Has(content, "chart:chart"));
    EXPECT_TRUE(chart) << "LibreOffice found no chart";
}

}  // namespace
}  // namespace zor::test
