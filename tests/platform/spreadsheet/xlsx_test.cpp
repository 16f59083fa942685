// The xlsx writer and reader without a store: values, comments, hyperlinks,
// defined names and pictures written and read back, the relationship ids of
// a sheet's parts and the schema order of the sheet's elements.

#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "platform/spreadsheet/xlsxwriter.h"
#include "platform/spreadsheet/xmlparts.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <regex>

namespace zor::test {
namespace {

using namespace zor::sheet;

// The tests fill a workbook, save it with the writer and check the result from three sides: read
// back by the matching reader, opened as raw package parts, and loaded by openpyxl as an
// independent reader. The raw view covers what a round trip cannot show, namely shared strings,
// relationship ids and element order, since a writer and reader with the same mistake would still
// agree. This constant stands in for a picture wherever one is embedded: it has the PNG signature
// but no image behind it, as the tests treat pictures as plain bytes.
const std::string kPicture = "\x89PNG\r\n\x1a\n-not-really";

TEST(XlsxWriter, ValuesRoundTrip) {
    TempDir dir;
    TsWorkbook book;
    TsWorksheet& sheet = book.AddWorksheet("Año & <datos>");
    sheet.WriteText(0, 0, "Texto con \"comillas\" y ñ");
    sheet.WriteNumber(0, 1, 0.1);
    sheet.WriteNumber(0, 2, -1234567.890625);
    sheet.WriteBool(1, 0, true);
    sheet.WriteBool(1, 1, false);
    sheet.WriteDate(2, 0, 45292);         // 2024-01-01
    sheet.WriteDate(2, 1, 45292.5);       // noon
    // Column 27 counts from zero: Z is 25, AA is 26 and AB is 27, so the cell also exercises a
    // two-letter column name.
    sheet.WriteCell(3, 27, TsCell());     // AB4, blank
    sheet.WriteComment(3, 27, "Nota\nen dos líneas");
    sheet.WriteText(4, 0, "Texto con \"comillas\" y ñ");  // shared once
    sheet.WriteHyperlink(4, 0, "https://example.com/?a=1&b=2");
    // The leading # marks a place inside the workbook rather than an outside address, and the
    // sheet name carries characters that XML must escape.
    sheet.WriteHyperlink(5, 0, "#'Año & <datos>'!A1");
    book.AddWorksheet("Vacía");
    book.DefinedNames().push_back({"Zona", "'Año & <datos>'!$A$1:$B$2"});
    TsSpreadOOXMLWriter(book).WriteToFile(dir / "v.xlsx");

    TsWorkbook read;
    TsSpreadOOXMLReader(read).ReadFromFile(dir / "v.xlsx");
    ASSERT_EQ(read.GetWorksheetCount(), 2u);
    const TsWorksheet& back = read.GetWorksheetByIndex(0);
    EXPECT_EQ(back.Name(), "Año & <datos>");
    EXPECT_EQ(read.GetWorksheetByIndex(1).Name(), "Vacía");
    ASSERT_EQ(back.Cells().size(), sheet.Cells().size());
    for (const auto& [key, cell] : sheet.Cells()) {
        const TsCell* other = back.FindCell(key.first, key.second);
        ASSERT_NE(other, nullptr) << CellRef(key.first, key.second);
        EXPECT_EQ(other->Type, cell.Type) << CellRef(key.first, key.second);
        EXPECT_EQ(other->Number, cell.Number);
        EXPECT_EQ(other->Bool, cell.Bool);
        EXPECT_EQ(other->Text, cell.Text);
        EXPECT_EQ(other->Comment, cell.Comment);
        EXPECT_EQ(other->Hyperlink, cell.Hyperlink);
    }
    ASSERT_EQ(read.DefinedNames().size(), 1u);
    EXPECT_EQ(read.DefinedNames()[0].Formula, "'Año & <datos>'!$A$1:$B$2");
    const auto parts = ReadPackage(dir / "v.xlsx");
    // Cells A1 and A5 hold the same text, so the table has one unique entry for two uses. Comment
    // texts and sheet names must not be counted in it.
    EXPECT_NE(parts.at("xl/sharedStrings.xml").find("uniqueCount=\"1\""), std::string::npos);
}

TEST(XlsxWriter, RelationshipIdsOfASheet) {
    struct Case {
        const char* what;
        bool comments, pictures, headerFooter, hyperlinks;
        // Expected ids, with -1 for a part the sheet lacks. Numbers are handed out in the order
        // comments, drawing, header/footer, hyperlinks, and comments take two, the second for
        // their VML drawing. With all four present that gives comments 1, VML 2, drawing 3,
        // header/footer 4 and the first hyperlink 5.
        TsSpreadOOXMLWriter::RelIds ids;
    } const cases[] = {
        {"nothing", false, false, false, false, {-1, -1, -1, -1}},
        {"all four", true, true, true, true, {1, 3, 4, 5}},
        {"comments and hyperlinks", true, false, false, true, {1, -1, -1, 3}},
        {"pictures and hyperlinks", false, true, false, true, {-1, 1, -1, 2}},
        {"header/footer only", false, false, true, false, {-1, -1, 1, -1}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TsWorkbook book;
        // The picture is embedded in each case, even where the sheet does not use it, so the
        // "nothing" case also shows that an embedded picture alone gives the sheet no
        // relationship.
        book.EmbeddedImages().push_back({"png", kPicture});
        TsWorksheet& sheet = book.AddWorksheet("Hoja1");
        sheet.WriteNumber(0, 0, 1);
        if (c.comments) sheet.WriteComment(0, 0, "nota");
        if (c.pictures) sheet.Images().push_back({1, 1, 0});
        if (c.headerFooter) sheet.HeaderFooterImages().push_back({"CH", 0});
        // Two links, because the ids give just the number of the first one and the second has to
        // follow on from it.
        if (c.hyperlinks) {
            sheet.WriteHyperlink(1, 0, "https://example.com/uno");
            sheet.WriteHyperlink(2, 0, "https://example.com/dos");
        }
        TsSpreadOOXMLWriter writer(book);
        // The ids are asked for before anything is written, so they must follow from the sheet's
        // contents alone; the package is then checked against them.
        const auto ids = writer.OOXMLGetRelIds(sheet);
        EXPECT_EQ(ids.Comments, c.ids.Comments) << c.what;
        EXPECT_EQ(ids.Drawing, c.ids.Drawing) << c.what;
        EXPECT_EQ(ids.HeaderFooterVml, c.ids.HeaderFooterVml) << c.what;
        EXPECT_EQ(ids.FirstHyperlink, c.ids.FirstHyperlink) << c.what;

        writer.WriteToFile(dir / "r.xlsx");
        const auto parts = ReadPackage(dir / "r.xlsx");
        const auto rels = parts.find("xl/worksheets/_rels/sheet1.xml.rels");
        // A sheet without related parts must have no relationships part at all, not an empty one.
        if (ids.Comments < 0 && ids.Drawing < 0 && ids.HeaderFooterVml < 0 && ids.FirstHyperlink < 0) {
            EXPECT_EQ(rels, parts.end()) << c.what;
            continue;
        }
        ASSERT_NE(rels, parts.end()) << c.what;
        // Every id the sheet uses is declared once in its relationships.
        const std::string& sheetXml = parts.at("xl/worksheets/sheet1.xml");
        // The capture holds the bare id, such as rId3, which is then looked up as an Id attribute
        // in the relationships.
        std::regex used("r:id=\"(rId[0-9]+)\"");
        for (auto it = std::sregex_iterator(sheetXml.begin(), sheetXml.end(), used); it != std::sregex_iterator(); ++it)
            EXPECT_NE(rels->second.find("Id=\"" + (*it)[1].str() + "\""), std::string::npos) << c.what;
        // The VML part has no field of its own in the ids. Comments come first with rId1, so it is
        // rId2 whenever there are comments.
        if (c.comments) {
            EXPECT_NE(rels->second.find("Id=\"rId2\" Target=\"../drawings/vmlDrawing1.vml\""), std::string::npos);
        }
        if (c.hyperlinks) {
            // With comments and hyperlinks the first link is rId3, so the second address must
            // stand under rId4.
            EXPECT_NE(rels->second.find("Id=\"rId" + std::to_string(ids.FirstHyperlink + 1) +
                                        "\" Target=\"https://example.com/dos\""),
                      std::string::npos)
                << c.what;
        }
    }
}

TEST(XlsxWriter, SheetElementsFollowTheSchemaOrder) {
    TempDir dir;
    TsWorkbook book;
    book.EmbeddedImages().push_back({"png", kPicture});
    TsWorksheet& sheet = book.AddWorksheet("Hoja1");
    sheet.WriteNumber(0, 0, 1);
    sheet.WriteComment(0, 0, "nota");
    sheet.WriteHyperlink(0, 0, "https://example.com");
    sheet.Images().push_back({2, 2, 0});
    sheet.HeaderFooterImages().push_back({"LF", 0});
    TsSpreadOOXMLWriter(book).WriteToFile(dir / "o.xlsx");
    const std::string xml = ReadPackage(dir / "o.xlsx").at("xl/worksheets/sheet1.xml");
    // The space after "<legacyDrawing " keeps the search from stopping at "<legacyDrawingHF",
    // which begins with the same letters.
    const char* order[] = {"<sheetData", "<hyperlinks", "<pageMargins", "<headerFooter",
                           "<drawing ", "<legacyDrawing ", "<legacyDrawingHF "};
    size_t last = 0;
    for (const char* element : order) {
        const size_t at = xml.find(element);
        // A missing element has to stop the test: npos is the largest size_t, so it would pass the
        // comparison below and spoil it for the elements after it.
        ASSERT_NE(at, std::string::npos) << element;
        EXPECT_GT(at, last) << element;
        last = at;
    }
}

TEST(XlsxWriter, OpenpyxlLoadsTheWritersOwnPackage) {
    TempDir dir;
    TsWorkbook book;
    book.EmbeddedImages().push_back({"png", kPicture});
    TsWorksheet& sheet = book.AddWorksheet("Datos");
    sheet.WriteText(0, 0, "Cliente");
    sheet.WriteNumber(1, 0, 12.5);
    sheet.WriteDate(2, 0, 45292);
    sheet.WriteBool(3, 0, true);
    sheet.WriteComment(1, 0, "importe");
    sheet.WriteHyperlink(0, 0, "https://example.com");
    sheet.Images().push_back({5, 1, 0});
    sheet.HeaderFooterImages().push_back({"CH", 0});
    TsSpreadOOXMLWriter(book).WriteToFile(dir / "p.xlsx");
    // The script stands in double quotes for the shell, so its Python strings use single quotes;
    // the file path goes in as an argument.
    const CommandResult result = RunCommand(
        std::string(ZOR_SYSTEM_PYTHON) + " -c \"import sys, openpyxl\n"
        "s = openpyxl.load_workbook(sys.argv[1])['Datos']\n"
        "print(s['A1'].value, s['A1'].hyperlink.target, s['A2'].value, s['A2'].comment.text, s['A3'].value, s['A4'].value)\" '" +
        (dir / "p.xlsx").string() + "'");
    EXPECT_EQ(result.Status, 0) << result.Output;
    // The date prints as a datetime because openpyxl converts a number whose cell has a date
    // format; without that format A3 would print as 45292.
    EXPECT_EQ(result.Output, "Cliente https://example.com 12.5 importe 2024-01-01 00:00:00 True\n");
}

}  // namespace
}  // namespace zor::test
