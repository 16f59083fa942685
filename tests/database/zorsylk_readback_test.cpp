// A SYLK file read back by a spreadsheet program: LibreOffice, headless,
// converts the export to CSV, which must show the values the dataset held.
// LibreOffice reads SYLK in the code page of its locale, so it runs under
// C.CP1252 (compiled into the build folder), as the users' programs read the
// file in Windows' ANSI code page.

#include "database/zorsylk.h"

#include "platform/core/datetime.h"
#include "platform/data/memorydata.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// The sheet as CSV (UTF-8, every text quoted, values as stored rather than
// as shown); the failure's log when LibreOffice gave none.
std::string ReadBackAsCsv(const TempDir& dir, const fs::path& sheet) {
    const fs::path out = dir / "csv";
    const fs::path log = dir / "soffice.log";
    const std::string command =
        "HOME='" + dir.Path().string() + "' LOCPATH='" ZOR_TEST_LOCALE_DIR "' LC_ALL=C.CP1252 " +
        "soffice --headless --norestore '-env:UserInstallation=file://" +
        (dir / "profile").string() +
        "' --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false'" +
        " --outdir '" + out.string() + "' '" + sheet.string() + "' >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const fs::path csv = out / (sheet.stem().string() + ".csv");
    if (status != 0 || !fs::exists(csv))
        return "soffice failed (" + std::to_string(status) + "; scripts/test installs it):\n" +
               ReadFile(log);
    return ReadFile(csv);
}

TEST(SylkReadBack, LibreOfficeShowsTheSameValues) {
    MemoryData data;
    data.GetFieldDefs().Add("TEXTO", FieldType::String, 40);
    data.GetFieldDefs().Add("IMPORTE", FieldType::Float);
    data.GetFieldDefs().Add("FECHA", FieldType::Date);
    data.GetFieldDefs().Add("MOMENTO", FieldType::DateTime);
    data.GetFieldDefs().Add("NOTAS", FieldType::Memo);
    data.Open();
    data.FieldByName("IMPORTE").SetDisplayLabel("Importe; €");
    const auto add = [&](const char* text, double amount, TDateTime date, TDateTime moment,
                         const char* notes) {
        data.Append();
        if (text) data.FieldByName("TEXTO").SetAsString(text);
        if (amount) data.FieldByName("IMPORTE").SetAsFloat(amount);
        if (date) data.FieldByName("FECHA").SetAsDateTime(date);
        if (moment) data.FieldByName("MOMENTO").SetAsDateTime(moment);
        if (notes) data.FieldByName("NOTAS").SetAsString(notes);
        data.Post();
    };
    add("punto; y coma", 1234.5, EncodeDate(2024, 2, 29),
        ComposeDateTime(EncodeDate(2024, 3, 15), EncodeTime(10, 30, 0, 0)), "dos\r\nlíneas");
    add(nullptr, 0, 0, 0, nullptr);
    add("5 € – año ñ", -0.25, EncodeDate(1999, 12, 31), 0, "una\nmás; y \"comillas\";");

    TempDir dir;
    const fs::path sheet = dir / "export.slk";
    {
        std::ofstream file(sheet, std::ios::binary);
        EXPECT_EQ(DataSetToSYLK(data, file, false), 3);
    }
    // A CR LF in a value is the sheet's one line break.
    EXPECT_EQ(ReadBackAsCsv(dir, sheet),
              "\"TEXTO\",\"Importe; €\",\"FECHA\",\"MOMENTO\",\"NOTAS\"\n"
              "\"punto; y coma\",1234.5,02/29/2024,03/15/2024 10:30:00,\"dos\nlíneas\"\n"
              ",,,,\n"
              "\"5 € – año ñ\",-0.25,12/31/1999,,\"una\nmás; y \"\"comillas\"\";\"\n");
}

// Controls in a text (ESC starts the reader's own escapes) and numbers the
// sheet cannot hold change nothing but their own cell: the controls are
// blanks, NaN and the infinities empty cells.
TEST(SylkReadBack, ControlsAndNonNumbersChangeNoOtherCell) {
    MemoryData data;
    data.GetFieldDefs().Add("TEXTO", FieldType::String, 40);
    data.GetFieldDefs().Add("IMPORTE", FieldType::Float);
    data.GetFieldDefs().Add("FECHA", FieldType::DateTime);
    data.GetFieldDefs().Add("FIN", FieldType::String, 10);
    data.Open();
    const auto add = [&](const char* text, double amount, TDateTime date) {
        data.Append();
        data.FieldByName("TEXTO").SetAsString(text);
        data.FieldByName("IMPORTE").SetAsFloat(amount);
        data.FieldByName("FECHA").SetAsDateTime(date);
        data.FieldByName("FIN").SetAsString("fin");
        data.Post();
    };
    add("a\x1b"
        "Bb\x1b :c\td",
        std::nan(""), EncodeDate(2024, 1, 2));
    add("\x1b;Y9;X9;Kx\x01", HUGE_VAL, std::nan(""));
    add("normal", -HUGE_VAL, EncodeDate(2024, 1, 3));

    TempDir dir;
    const fs::path sheet = dir / "controles.slk";
    {
        std::ofstream file(sheet, std::ios::binary);
        EXPECT_EQ(DataSetToSYLK(data, file, false), 3);
    }
    const std::string written = ReadFile(sheet);
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
    EXPECT_EQ(written.find("nan"), std::string::npos);
    EXPECT_EQ(written.find("inf"), std::string::npos);
    EXPECT_EQ(ReadBackAsCsv(dir, sheet),
              "\"TEXTO\",\"IMPORTE\",\"FECHA\",\"FIN\"\n"
              "\"a Bb  :c d\",,01/02/2024,\"fin\"\n"
              "\" ;Y9;X9;Kx \",,,\"fin\"\n"
              "\"normal\",,01/03/2024,\"fin\"\n");
}

}  // namespace
}  // namespace zor::test
