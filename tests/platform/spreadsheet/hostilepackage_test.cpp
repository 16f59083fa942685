// Packages made to hurt the readers: a few bytes that nest a million
// elements, inflate to gigabytes, repeat a cell over the whole sheet, name
// one huge string from thousands of cells or hold millions of empty
// elements. Each is refused with the reader's own error, without the
// stack, the memory or the time the file asks for; each runs in a child
// process under a memory limit of its own, so one that is not refused
// fails alone and by name.

#include "platform/core/exception.h"
#include "platform/spreadsheet/odsreader.h"
#include "platform/spreadsheet/ooxmlnames.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/xlsxreader.h"
#include "tests/support/childrun.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zor::test {
namespace {

using namespace zor::sheet;

// Reserving the exact size matters for the largest texts: growing by steps would hold the old and
// new buffers together and count against the child's memory limit.
std::string Repeated(const std::string& text, size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) result += text;
    return result;
}

// Opening tags come first and then as many closing ones, so depth 2 of "<r>" gives
// "<r><r></r></r>". The XML stays well formed, and the depth is the only thing to refuse.
std::string Nested(const std::string& open, const std::string& close, size_t depth) {
    return Repeated(open, depth) + Repeated(close, depth);
}

PackageParts Ods(const std::string& rows) {
    // The order of the parts matters to a test below, which replaces content.xml by its index 1.
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
            {"content.xml",
             "<office:document-content><office:body><office:spreadsheet><table:table table:name=\"H\">" + rows +
                 "</table:table></office:spreadsheet></office:body></office:document-content>"}};
}

const std::string kRels = "http://schemas.openxmlformats.org/package/2006/relationships";

PackageParts Xlsx(const std::string& sheetData, const std::string& commentText = "",
                  const std::string& sheets = "<sheet name=\"H\" sheetId=\"1\" r:id=\"rId1\"/>",
                  const std::string& sharedStrings = "") {
    const std::string& rels = kRels;
    // Three parts are present in each package: workbook, its relationships and one worksheet, at
    // indexes 0 to 2. The relationship to the shared strings is written even when that part is not
    // added.
    PackageParts parts = {
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets>" + sheets + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" + ooxml::kRelWorksheet +
             "\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + ooxml::kRelSharedStrings +
             "\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    // Optional parts go after the fixed ones, shared strings first. Without shared strings, the
    // worksheet's relationships land at index 3, where the case with a thousand relationships
    // overwrites them.
    if (!sharedStrings.empty()) parts.push_back({"xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>"});
    if (!commentText.empty()) {
        parts.push_back({"xl/worksheets/_rels/sheet1.xml.rels",
                         "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" Type=\"" +
                             ooxml::kRelComments + "\" Target=\"../comments1.xml\"/></Relationships>"});
        parts.push_back({"xl/comments1.xml", "<comments><commentList><comment ref=\"A1\"><text>" + commentText +
                                                 "</text></comment></commentList></comments>"});
    }
    return parts;
}

// Far above what a refused case costs, far below what an unrefused one asks.
constexpr std::size_t kCaseMemoryLimitMb = 768;

const std::string kCellText = "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell>";

// The ods flag chooses both the reader and the file name, and the name matters because several
// messages quote it. The message is compared whole, so a refusal for another reason fails the
// case.
struct HostileCase {
    const char* what;
    bool ods;
    std::function<PackageParts()> parts;  // made in the child, which alone pays for them
    std::string message;
};

const std::string kOdsTooMuch = "La hoja de cálculo 'h.ods' está dañada: sus hojas, celdas y textos pasan de 64 MB.";
const std::string kXlsxTooMuch = "La hoja de cálculo 'h.xlsx' está dañada: sus hojas, celdas y textos pasan de 64 MB.";

TEST(HostilePackages, AreRefusedWithTheReadersError) {
    // Each case aims at one bound and stays under those checked on the way to it. The shared
    // string of 30 MB and the comment of 20 MB, for example, fit the 32 MB allowed for one part,
    // so it is their repeated use that gets refused.
    const HostileCase cases[] = {
        {"a million spans nested in an ods cell", true,
         [] {
             return Ods("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
                        Nested("<text:span>", "</text:span>", 1'000'000) +
                        "</text:p></table:table-cell></table:table-row>");
         },
         "La parte 'content.xml' del paquete anida demasiados elementos."},
        {"a million elements nested in an xlsx comment", false, [] { return Xlsx("", Nested("<r>", "</r>", 1'000'000)); },
         "La parte 'xl/comments1.xml' del paquete anida demasiados elementos."},
        {"an xlsx sheet that inflates past the bound", false, [] { return Xlsx(std::string(33u << 20, ' ')); },
         "El paquete 'h.xlsx' está dañado: la parte 'xl/worksheets/sheet1.xml' ocupa más de 32 MB descomprimida."},
        {"an ods row repeated over the sheet of a cell repeated over the row", true,
         [] {
             // The two repeats multiply: 1,048,576 rows of 16,384 columns make 17,179,869,184
             // cells out of a single element.
             return Ods("<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell "
                        "table:number-columns-repeated=\"16384\" office:value-type=\"float\" office:value=\"1\"/>"
                        "</table:table-row>");
         },
         kOdsTooMuch},
        {"an ods text of four thousand million spaces", true,
         [] {
             // The count fits an unsigned 32-bit number but not a signed one, and it must be held
             // against the bound before any space is produced.
             return Ods("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>a<text:s "
                        "text:c=\"4000000000\"/></text:p></table:table-cell></table:table-row>");
         },
         kOdsTooMuch},
        {"ods spaces that pass the bound only together", true,
         [] {
             // One element gives 1,000,000 spaces, far below the bound of 64 MB (67,108,864
             // bytes); 70 of them give 70,000,000. The reader therefore has to keep a running
             // total and not judge each element alone.
             return Ods("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
                        Repeated("<text:s text:c=\"1000000\"/>", 70) + "</text:p></table:table-cell></table:table-row>");
         },
         kOdsTooMuch},
        {"an ods text copied into a hundred thousand repeated cells", true,
         [] {
             // The text is only 1,000 characters in the file, but 100,000 rows with a copy each
             // come to 100,000,000.
             return Ods("<table:table-row table:number-rows-repeated=\"100000\"><table:table-cell "
                        "office:value-type=\"string\"><text:p>" +
                        std::string(1000, 'x') + "</text:p></table:table-cell></table:table-row>");
         },
         kOdsTooMuch},
        {"one 30 MB shared string named by two thousand xlsx cells", false,
         [] { return Xlsx("<row>" + Repeated("<c r=\"A1\" t=\"s\"><v>0</v></c>", 2000) + "</row>", "", "<sheet name=\"H\" r:id=\"rId1\"/>",
                          "<si><t>" + std::string(30u << 20, 'x') + "</t></si>"); },
         kXlsxTooMuch},
        {"half a million xlsx cells, each a few bytes", false,
         [] { return Xlsx("<row>" + Repeated("<c r=\"A1\"/>", 500'000) + "</row>"); }, kXlsxTooMuch},
        {"a million empty xlsx sheets", false,
         [] { return Xlsx("", "", Repeated("<sheet/>", 1'000'000)); }, kXlsxTooMuch},
        {"a million empty ods sheets", true,
         [] {
             PackageParts parts = Ods("");
             // Ods() wraps its argument in one named table, so sibling tables can only be had by
             // replacing the whole content part.
             parts[1].second = "<office:document-content><office:body><office:spreadsheet>" +
                               Repeated("<table:table/>", 1'000'000) +
                               "</office:spreadsheet></office:body></office:document-content>";
             return parts;
         },
         kOdsTooMuch},
        {"five million empty elements in an xlsx sheet", false, [] { return Xlsx(Repeated("<row/>", 5'000'000)); },
         "La parte 'xl/worksheets/sheet1.xml' del paquete 'h.xlsx' tiene demasiados elementos: pasan de 96 MB en "
         "memoria."},
        {"two thousand xlsx sheets naming one part", false,
         [] { return Xlsx("<c r=\"A1\"><v>1</v></c>", "", Repeated("<sheet name=\"H\" r:id=\"rId1\"/>", 2000)); },
         "El libro 'h.xlsx' está dañado: dos hojas nombran la parte 'xl/worksheets/sheet1.xml'."},
        {"xlsx comments, read again for each of a thousand relationships", false,
         [] {
             // The comment part is 20 MB, and the bound is on the sum over all readings: six make
             // 120 MB, and the seventh passes 128 MB. A reader that counted the part once would go
             // on through the whole thousand.
             PackageParts parts = Xlsx("", "<rPh>" + std::string(20u << 20, 'x') + "</rPh>");
             std::string rels = "<Relationships xmlns=\"" + kRels + "\">";
             // The Ids differ while the Target stays the same, so these are distinct relationships
             // to one part.
             for (int i = 0; i < 1000; ++i)
                 rels += "<Relationship Id=\"c" + std::to_string(i) + "\" Type=\"" + ooxml::kRelComments +
                         "\" Target=\"../comments1.xml\"/>";
             parts[3].second = rels + "</Relationships>";
             return parts;
         },
         "El paquete 'h.xlsx' está dañado: sus partes ocupan más de 128 MB descomprimidas."},
    };
    TempDir dir;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / (c.ods ? "h.ods" : "h.xlsx");
        // The child makes the package, writes it and reads it, so its memory limit covers all
        // three steps. The same two file names are written over from case to case, as the expected
        // messages contain them.
        const ChildOutcome outcome = RunInChild(
            [&] {
                WritePackage(path, c.parts());
                TsWorkbook book;
                if (c.ods) TsSpreadOpenDocReader(book).ReadFromFile(path);
                else TsSpreadOOXMLReader(book).ReadFromFile(path);
                // Reached only if the reader accepts the package; "read" then differs from the
                // expected message and fails the case.
                return std::string("read");
            },
            kCaseMemoryLimitMb);
        // An empty Failure means that the child ended by itself, so a crash or a breach of the
        // limit is told apart from a wrong message. Neither check stops the loop, and the
        // remaining cases still run.
        EXPECT_EQ(outcome.Failure, "");
        EXPECT_EQ(outcome.Result, c.message);
    }
}

// What a repeat may legitimately do stays: a value over a few thousand
// cells; repeats of empty cells and rows pad the sheet to its end, and what
// comes after the sheet's end is not read.
TEST(HostilePackages, ModestRepeatsAndPaddingStillRead) {
    TempDir dir;
    // The huge repeat is 2^64 - 1, chosen so that a plain addition would wrap: after 50 columns it
    // would put the next cell at column 49, and after 100 rows the next row at 99. Those places
    // already hold values, so a wrapped position would overwrite them.
    WritePackage(dir / "r.ods",
                 Ods("<table:table-row table:number-rows-repeated=\"100\"><table:table-cell "
                     "table:number-columns-repeated=\"50\" office:value-type=\"float\" office:value=\"2\"/>"
                     "<table:table-cell table:number-columns-repeated=\"18446744073709551615\"/>" + kCellText +
                     "</table:table-row><table:table-row table:number-rows-repeated=\"18446744073709551615\">"
                     "<table:table-cell/></table:table-row><table:table-row>" + kCellText + "</table:table-row>"));
    TsWorkbook book;
    TsSpreadOpenDocReader(book).ReadFromFile(dir / "r.ods");
    const TsWorksheet& sheet = book.GetWorksheetByIndex(0);
    // 100 rows of 50 cells make 5,000; the padding adds no cells, and neither text cell beyond the
    // sheet's end is counted.
    EXPECT_EQ(sheet.Cells().size(), 5000u);
    ASSERT_NE(sheet.FindCell(99, 49), nullptr);
    // This is the last cell of the block and also where a wrapped column count would have put the
    // text, so its number shows that it was not replaced.
    EXPECT_EQ(sheet.FindCell(99, 49)->Number, 2.0);
}

// A date whose seconds make no time keeps its day.
TEST(HostilePackages, AnOdsDateWithAbsurdSecondsKeepsItsDay) {
    TempDir dir;
    // 1e300 is a valid double, so parsing the number succeeds and only a range check can tell that
    // it is no count of seconds.
    WritePackage(dir / "d.ods", Ods("<table:table-row><table:table-cell office:value-type=\"date\" "
                                    "office:date-value=\"2026-12-13T10:00:1e300\"/></table:table-row>"));
    TsWorkbook book;
    TsSpreadOpenDocReader(book).ReadFromFile(dir / "d.ods");
    const TsCell* cell = book.GetWorksheetByIndex(0).FindCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // 46369 is 2026-12-13 with no fraction: the 10:00 is dropped along with the seconds, as
    // keeping it would add about 0.4167.
    EXPECT_EQ(cell->Number, 46369.0);
}

}  // namespace
}  // namespace zor::test
