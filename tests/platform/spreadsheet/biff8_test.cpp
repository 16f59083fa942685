// The Excel 97-2003 writer read back by independent readers (xlrd and
// LibreOffice): cell kinds and formats, texts beyond Latin-1 and across
// CONTINUE records, files large enough to need the DIFAT, virtual mode, and
// the refusals of what the format cannot hold, which leave no file behind.

#include "platform/spreadsheet/biff8writer.h"
#include "platform/spreadsheet/workbook.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

namespace zor::test {
namespace {

using namespace zor::sheet;
namespace fs = std::filesystem;

// Error output is merged into the result, so a Python traceback shows up in the failed comparison.
// The encoding is forced to UTF-8 because the expected texts go beyond what the machine's locale
// may be able to print.
std::string XlrdDump(const fs::path& file, const std::string& mode = "") {
    const CommandResult result = RunCommand("PYTHONIOENCODING=utf-8 " + std::string(ZOR_SYSTEM_PYTHON) + " '" +
                                            ZOR_TEST_SOURCE_DIR + "/xlsdump.py' '" + file.string() + "' " + mode +
                                            " 2>&1");
    EXPECT_EQ(result.Status, 0) << result.Output;
    return result.Output;
}

TEST(BIFF8Writer, XlrdReadsEveryCellKindWithItsFormat) {
    TempDir dir;
    TsWorkbook book;
    TsWorksheet& sheet = book.AddWorksheet("Sheet");
    sheet.WriteText(0, 0, "Año señal");
    sheet.WriteText(0, 1, "Ωμέγα 中文 😀");
    // An empty text stays a text cell; the dump tells it from the blank cell written further down.
    sheet.WriteText(0, 2, "");
    sheet.WriteNumber(1, 0, 42);
    // The fraction is 57/64, which a double holds exactly, so the dump can be compared digit by
    // digit.
    sheet.WriteNumber(1, 1, -1234567.890625);
    // WriteCell returns the stored cell, so the format set here reaches the sheet and not a
    // temporary.
    sheet.WriteCell(1, 2, TsCell::OfNumber(1234.5)).NumberFormat = TsNumberFormat::Currency;
    sheet.WriteBool(2, 0, true);
    sheet.WriteBool(2, 1, false);
    // A BIFF8 number cell has no NaN, so the value is expected as the error #NUM!.
    sheet.WriteNumber(2, 2, std::numeric_limits<double>::quiet_NaN());
    // WriteDate picks the format from the value: a whole number gets the date, a fraction below 1
    // the time, and a number with both parts gets both.
    sheet.WriteDate(3, 0, 45292);     // 2024-01-01: a date
    sheet.WriteDate(3, 1, 0.75);      // 18:00: a time
    sheet.WriteDate(3, 2, 45292.25);  // both
    sheet.WriteCell(4, 0, TsCell::OfDate(0)).NumberFormat = TsNumberFormat::LongTime;  // midnight, not 1899
    // This blank is the only cell in column D, and it still counts towards the sheet's size: the
    // dump gives 6 rows and 4 columns.
    sheet.WriteCell(4, 3, TsCell());
    sheet.WriteText(5, 0, "Año señal");  // shared with A1
    book.AddWorksheet("Vacía");
    TsSpreadBIFF8Writer(book).WriteToFile(dir / "kinds.xls");

    EXPECT_EQ(XlrdDump(dir / "kinds.xls"),
              "sheet Sheet 6 4\n"
              "0,0 text Año señal\n"
              "0,1 text Ωμέγα 中文 😀\n"
              "0,2 text \n"
              "1,0 number 42.0\n"
              "1,1 number -1234567.890625\n"
              "1,2 number 1234.5 [#,##0.00 \"€\"]\n"
              "2,0 bool True\n"
              "2,1 bool False\n"
              "2,2 error #NUM!\n"
              "3,0 date 45292.0 [dd/mm/yyyy]\n"
              "3,1 date 0.75 [hh:mm:ss]\n"
              "3,2 date 45292.25 [dd/mm/yyyy hh:mm]\n"
              "4,0 date 0.0 [hh:mm:ss]\n"
              "4,3 blank \n"
              "5,0 text Año señal\n"
              "sheet Vacía 0 0\n");
}

TEST(BIFF8Writer, LibreOfficeShowsTheValuesInTheBooksFormats) {
    TempDir dir;
    TsWorkbook book;
    // The code is changed before the book is written, and the expected 2024-01-01 depends on it;
    // the time keeps the book's default format.
    book.FormatCodes.ShortDate = "yyyy-mm-dd";
    TsWorksheet& sheet = book.AddWorksheet("Sheet");
    sheet.WriteText(0, 0, "Núñez «Ω»");
    sheet.WriteNumber(0, 1, 2.5);
    sheet.WriteDate(0, 2, 45292);
    sheet.WriteDate(0, 3, 0.5);
    sheet.WriteBool(0, 4, true);
    TsSpreadBIFF8Writer(book).WriteToFile(dir / "lo.xls");

    const fs::path out = dir / "csv";
    // HOME and the user profile both point into the temporary folder, so the conversion neither
    // reads the settings of the person running the tests nor meets the lock of a LibreOffice
    // already open.
    const CommandResult soffice = RunCommand(
        "HOME='" + dir.Path().string() + "' soffice --headless --norestore '-env:UserInstallation=file://" +
        (dir / "profile").string() + "' --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true'" +
        " --outdir '" + out.string() + "' '" + (dir / "lo.xls").string() + "' 2>&1");
    // The converted file is the proof of success, not the exit status; if it is absent, the
    // program's own output is the failure message.
    ASSERT_TRUE(fs::exists(out / "lo.csv")) << soffice.Output;
    // Shown as formatted; LibreOffice's CSV gives a Boolean cell as 1.
    EXPECT_EQ(ReadFile(out / "lo.csv"), "Núñez «Ω»,2.5,2024-01-01,12:00:00,1\n");
}

// Unique texts fill the string table past one record, one text alone spans
// several CONTINUE records, and the cells make the file larger than the 109
// allocation sectors the header lists (about 7 MB).
TEST(BIFF8Writer, LargeBookWithLongTextsOpensThroughTheDifat) {
    TempDir dir;
    TsWorkbook book;
    TsWorksheet& sheet = book.AddWorksheet("Sheet");
    std::string longText = "ñ";
    // The loop adds 32,765 letters for i = 1 to 32,765, which with the first and the last
    // character makes 32,767. It starts at 'b' and ends at 'f' (32,765 % 26 = 5), hence "ñbc..efΩ"
    // in the dump. The final Ω is outside Latin-1, so the whole text needs 16-bit characters.
    for (std::size_t i = 1; i + 1 < kBIFF8MaxTextLength; ++i) longText += static_cast<char>('a' + i % 26);
    longText += "Ω";  // 32,767 characters, two bytes each
    sheet.WriteText(0, 0, longText);
    // Rows 1 to 65,535 fill the sheet to its last row, each with a text of its own and seven
    // numbers. A number encodes its place, so a misplaced cell shows: row 65,535, column 1 holds
    // 655,351.
    for (uint32_t row = 1; row < kBIFF8MaxRows; ++row) {
        sheet.WriteText(row, 0, "Cliente " + std::to_string(row));
        for (uint32_t col = 1; col < 8; ++col) sheet.WriteNumber(row, col, row * 10.0 + col);
    }
    TsSpreadBIFF8Writer(book).WriteToFile(dir / "big.xls");
    // The bound lies just above what the header can reach alone: 109 allocation sectors of 128
    // entries map 13,952 sectors of 512 bytes, or 7,143,424 bytes, and 7 x 1024 x 1024 is
    // 7,340,032.
    EXPECT_GT(fs::file_size(dir / "big.xls"), 7u * 1024 * 1024);

    // In this mode the dump is cut down to the first and last rows, and the long text to its
    // length and its ends, which keeps the comparison readable.
    EXPECT_EQ(XlrdDump(dir / "big.xls", "ends"),
              "sheet Sheet 65536 8\n"
              "0,0 text 32767:ñbc..efΩ\n"
              "65535,0 text Cliente 65535\n"
              "65535,1 number 655351.0\n"
              "65535,2 number 655352.0\n"
              "65535,3 number 655353.0\n"
              "65535,4 number 655354.0\n"
              "65535,5 number 655355.0\n"
              "65535,6 number 655356.0\n"
              "65535,7 number 655357.0\n");
}

// Rows whose every answer is blank still count: a BLANK in column A.
TEST(BIFF8Writer, VirtualModeAsksForEveryCellAndKeepsEveryRow) {
    TempDir dir;
    TsWorkbook book;
    book.Options = boVirtualMode;
    TsWorksheet& sheet = book.AddWorksheet("Sheet");
    // In virtual mode nothing is written into the sheet beforehand: these counts tell the writer
    // which cells to ask the callback for.
    sheet.VirtualRowCount = 5;
    sheet.VirtualColCount = 2;
    book.OnWriteCellData = [](const TsWorksheet&, uint32_t row, uint32_t col) {
        if (row == 0) return TsCell::OfText(col == 0 ? "ID" : "NOMBRE");
        // Two sorts of blank answer: the one at row 2, column 1 leaves no record, since its row
        // already has a number, while rows 3 and 4 are blank throughout and get one BLANK each in
        // column 0.
        if ((col == 1 && row == 2) || row >= 3) return TsCell();
        return col == 0 ? TsCell::OfNumber(row) : TsCell::OfText("Fila " + std::to_string(row));
    };
    TsSpreadBIFF8Writer(book).WriteToFile(dir / "v.xls");
    EXPECT_EQ(XlrdDump(dir / "v.xls"),
              "sheet Sheet 5 2\n"
              "0,0 text ID\n"
              "0,1 text NOMBRE\n"
              "1,0 number 1.0\n"
              "1,1 text Fila 1\n"
              "2,0 number 2.0\n"
              "3,0 blank \n"
              "4,0 blank \n");
}

// What the format cannot hold is refused before the file is touched: a file
// of that name keeps its content.
TEST(BIFF8Writer, RefusesWhatTheFormatCannotHoldAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::function<void(TsWorksheet&)> fill;
        // With a limit, the writer must throw TsBIFF8LimitError naming it; without one, it must
        // throw some other Exception.
        std::optional<TsBIFF8LimitError::Limit> limit;
    };
    // Indexes count from 0, so the maximum itself is the first row or column outside the sheet:
    // index 65,536 is row 65,537. Each case goes one past its bound, as the name of 32 letters
    // does with Excel's 31.
    const Case cases[] = {
        {"row 65537", [](TsWorksheet& s) { s.WriteNumber(kBIFF8MaxRows, 0, 1); }, TsBIFF8LimitError::Limit::Rows},
        {"column 257", [](TsWorksheet& s) { s.WriteNumber(0, kBIFF8MaxCols, 1); }, TsBIFF8LimitError::Limit::Cols},
        {"text of 32,768", [](TsWorksheet& s) { s.WriteText(3, 1, std::string(kBIFF8MaxTextLength + 1, 'x')); },
         TsBIFF8LimitError::Limit::TextLength},
        {"comment", [](TsWorksheet& s) { s.WriteComment(0, 0, "nota"); }, std::nullopt},
        {"hyperlink", [](TsWorksheet& s) { s.WriteHyperlink(0, 0, "https://example.com"); }, std::nullopt},
        {"long sheet name", [](TsWorksheet& s) { s.SetName(std::string(32, 'h')); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "out.xls", "previous");
        TsWorkbook book;
        TsWorksheet& sheet = book.AddWorksheet("Sheet");
        sheet.WriteText(0, 0, "dato");
        // This runs outside the try block, so the sheet must accept the content without complaint;
        // the refusal has to come from the writer.
        c.fill(sheet);
        try {
            TsSpreadBIFF8Writer(book).WriteToFile(dir / "out.xls");
            ADD_FAILURE() << "written";
        } catch (const TsBIFF8LimitError& error) {
            // The limit error is caught ahead of the general Exception so that the two can be told
            // apart. The ASSERT guards the next line, which reads the optional.
            ASSERT_TRUE(c.limit.has_value()) << error.Message();
            EXPECT_EQ(error.Which, *c.limit);
        } catch (const Exception& error) {
            EXPECT_FALSE(c.limit.has_value()) << error.Message();
        }
        EXPECT_EQ(ReadFile(dir / "out.xls"), "previous");
    }
}

}  // namespace
}  // namespace zor::test
