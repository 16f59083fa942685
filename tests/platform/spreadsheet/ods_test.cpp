// The ods writer and reader without a store: values, comments, hyperlinks
// and pictures written and read back, empty rows folded, virtual mode, and
// a damaged package refused.

#include "platform/core/exception.h"
#include "platform/spreadsheet/odsreader.h"
#include "platform/spreadsheet/odswriter.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xmlparts.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

using namespace zor::sheet;

// Each test builds a workbook in memory, lets the writer save it in a temporary directory and
// reads that file into a second, empty workbook, so whatever is compared has passed through the
// package. ReadPackage opens the same file as raw parts where the XML or the order of the parts
// matters. The last test goes the other way: it hands the reader hand-made packages and bytes and
// expects it to throw. Directories and workbooks are local to a test, so no test depends on
// another.
TEST(OdsWriter, ValuesRoundTrip) {
    TempDir dir;
    TsWorkbook book;
    TsWorksheet& sheet = book.AddWorksheet("Año & <datos>");
    sheet.WriteText(0, 0, "Texto con \"comillas\" y ñ");
    // 0.1 has no exact binary form and is compared with EXPECT_EQ below, so the file must carry
    // enough digits to give back the same double.
    sheet.WriteNumber(0, 1, 0.1);
    sheet.WriteNumber(0, 3, -1234567.890625);  // C1 left empty
    sheet.WriteBool(1, 0, true);
    sheet.WriteBool(1, 1, false);
    sheet.WriteDate(2, 0, 45292);
    sheet.WriteDate(2, 1, 45292.75);
    sheet.WriteComment(5000, 2, "Nota\nen dos líneas");  // far below: empty rows folded
    sheet.WriteText(5001, 0, "enlace");
    sheet.WriteHyperlink(5001, 0, "https://example.com/?a=1&b=2");
    book.AddWorksheet("Vacía");
    TsSpreadOpenDocWriter(book).WriteToFile(dir / "v.ods");

    const std::string content = ReadPackage(dir / "v.ods").at("content.xml");
    // Rows 0 to 2 and row 5000 hold cells, which leaves rows 3 to 4999 empty: 4999 - 3 + 1 = 4997,
    // written as one repeated row.
    EXPECT_NE(content.find("table:number-rows-repeated=\"4997\""), std::string::npos);

    TsWorkbook read;
    TsSpreadOpenDocReader(read).ReadFromFile(dir / "v.ods");
    ASSERT_EQ(read.GetWorksheetCount(), 2u);
    const TsWorksheet& back = read.GetWorksheetByIndex(0);
    EXPECT_EQ(back.Name(), "Año & <datos>");
    // Equal sizes, together with the lookup of each written key, also rule out extra cells, such
    // as ones made from the repeated empty rows.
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
}

TEST(OdsWriter, OwnPicturesRoundTrip) {
    TempDir dir;
    TsWorkbook book;
    book.EmbeddedImages().push_back({"png", "\x89PNG-bytes"});
    TsWorksheet& sheet = book.AddWorksheet("Hoja1");
    sheet.Images().push_back({3, 2, 0, 30, 15});
    TsSpreadOpenDocWriter(book).WriteToFile(dir / "p.ods");
    std::vector<std::string> names;
    const auto parts = ReadPackage(dir / "p.ods", &names);
    // OpenDocument wants the mimetype entry first, so that the file type can be recognised from
    // the start of the package.
    EXPECT_EQ(names.front(), "mimetype");
    EXPECT_EQ(parts.at("Pictures/image1.png"), "\x89PNG-bytes");
    EXPECT_NE(parts.at("META-INF/manifest.xml").find("manifest:full-path=\"Pictures/image1.png\" manifest:media-type=\"image/png\""),
              std::string::npos);
    TsWorkbook read;
    TsSpreadOpenDocReader(read).ReadFromFile(dir / "p.ods");
    ASSERT_EQ(read.EmbeddedImages().size(), 1u);
    EXPECT_EQ(read.EmbeddedImages()[0].Data, "\x89PNG-bytes");
    ASSERT_EQ(read.GetWorksheetByIndex(0).Images().size(), 1u);
    EXPECT_DOUBLE_EQ(read.GetWorksheetByIndex(0).Images()[0].WidthMm, 30);
}

TEST(OdsWriter, VirtualModeAsksForEveryCell) {
    TempDir dir;
    TsWorkbook book;
    book.Options = boVirtualMode;
    TsWorksheet& sheet = book.AddWorksheet("Hoja1");
    sheet.VirtualRowCount = 3;
    sheet.VirtualColCount = 2;
    // Row 1 answers with blank cells, which are not stored. Of the 3 x 2 positions that leaves
    // four numbers: 0, 1, 20 and 21.
    book.OnWriteCellData = [](const TsWorksheet&, uint32_t row, uint32_t col) {
        return row == 1 ? TsCell() : TsCell::OfNumber(row * 10 + col);
    };
    TsSpreadOpenDocWriter(book).WriteToFile(dir / "virtual.ods");
    TsWorkbook read;
    TsSpreadOpenDocReader(read).ReadFromFile(dir / "virtual.ods");
    const TsWorksheet& back = read.GetWorksheetByIndex(0);
    EXPECT_EQ(back.Cells().size(), 4u);
    EXPECT_EQ(back.FindCell(2, 1)->Number, 21);
    EXPECT_EQ(back.FindCell(1, 0), nullptr);
}

TEST(OdsReader, DamagedPackagesAreErrors) {
    TempDir dir;
    WritePackage(dir / "nocontent.ods", {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}});
    WritePackage(dir / "badxml.ods", {{"content.xml", "<office:document-content><table:table>"}});
    for (const char* name : {"nocontent.ods", "badxml.ods"}) {
        TsWorkbook book;
        EXPECT_THROW(TsSpreadOpenDocReader(book).ReadFromFile(dir / name), Exception) << name;
    }
    TsWorkbook book;
    // The bytes open with the zip signature but no archive follows, so it is the contents that
    // must be refused here.
    EXPECT_THROW(TsSpreadOpenDocReader(book).ReadFromMemory("PK\x03\x04 roto"), Exception);
}

}  // namespace
}  // namespace zor::test
