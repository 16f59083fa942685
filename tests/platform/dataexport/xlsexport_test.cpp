// The dataset's Excel 97-2003 export read back by xlrd: the header of every
// field's name, the cell kind and format of each field type, NULL, texts
// beyond Latin-1, the rows from the current record on; and the format's
// limits refused before the file is touched.

#include "platform/data/fields.h"
#include "platform/dataexport/xlsexport.h"
#include "tests/platform/dataexport/exportfixture.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// Runs the Python dump script through a shell and returns what it prints. PYTHONIOENCODING keeps
// the output UTF-8 under whatever locale, so it compares with the literals here; 2>&1 puts a
// Python traceback into the failure text. The file goes in single quotes, so its path must hold no
// apostrophe; mode is unquoted, so an empty one adds no argument.
std::string XlrdDump(const fs::path& file, const std::string& mode = "") {
    const CommandResult result = RunCommand("PYTHONIOENCODING=utf-8 " + std::string(ZOR_SYSTEM_PYTHON) + " '" +
                                            ZOR_TEST_SOURCE_DIR + "/../spreadsheet/xlsdump.py' '" + file.string() +
                                            "' " + mode + " 2>&1");
    EXPECT_EQ(result.Status, 0) << result.Output;
    return result.Output;
}

TEST(XlsExport, EveryFieldTypeComesBackWithItsKindAndFormat) {
    ScopedFormatSettings spanish{SpanishFormatSettings()};
    TempDir dir;
    MemoryData data;
    FillEveryType(data);
    // The export starts at the current record, so the cursor has to be on the first one for the
    // three to be written.
    data.First();
    EXPECT_EQ(ExportDataSetToXls(data, dir / "todo.xls"), 3);
    EXPECT_EQ(data.RecNo(), 1);

    // Four rows are the header and three records. Dates are Excel serials: 45292.0 is 1 January
    // 2024, 0.75 is 18:00. A date-time gets its format from its value: no time part gives the date
    // alone, no day part (0.25) the time alone, both (45292.75) date and time. Row 2 lists columns
    // 0, 6 and 7, since a field without a value gets no cell there.
    EXPECT_EQ(XlrdDump(dir / "todo.xls"),
              "sheet Sheet 4 10\n"
              "0,0 text ID\n0,1 text NOMBRE\n0,2 text IMPORTE\n0,3 text CANTIDAD\n0,4 text ACTIVO\n"
              "0,5 text FECHA\n0,6 text HORA\n0,7 text MOMENTO\n0,8 text NOTAS\n0,9 text OCULTO\n"
              "1,0 number 1.0\n"
              "1,1 text Año señal\n"
              "1,2 number 1234.5 [#,##0.00 \"€\"]\n"
              "1,3 number 12.3456\n"
              "1,4 bool True\n"
              "1,5 date 45292.0 [dd/mm/yyyy]\n"
              "1,6 date 0.75 [hh:mm:ss]\n"
              "1,7 date 45292.0 [dd/mm/yyyy]\n"
              "1,8 text Ωμέγα 中文\n"
              "1,9 text invisible\n"
              "2,0 number 2.0\n"
              "2,6 date 0.0 [hh:mm:ss]\n"
              "2,7 date 0.25 [hh:mm:ss]\n"
              "3,0 number 3.0\n"
              "3,1 text Núñez, \"Pepe\"\n"
              "3,2 number -0.5 [#,##0.00 \"€\"]\n"
              "3,3 number -7.0\n"
              "3,4 bool False\n"
              "3,5 date 36525.0 [dd/mm/yyyy]\n"
              "3,7 date 45292.75 [dd/mm/yyyy hh:mm]\n"
              "3,8 text dos\r\nlíneas\n");
}

TEST(XlsExport, WritesFromTheCurrentRecordWithoutMovingIt) {
    TempDir dir;
    MemoryData data;
    FillEveryType(data);
    data.First();
    data.Next();
    EXPECT_EQ(ExportDataSetToXls(data, dir / "desde.xls"), 2);
    EXPECT_EQ(data.RecNo(), 2);
    // Records 2 and 3 under the header make 3 rows; the first 17 characters are exactly that sheet
    // line.
    EXPECT_EQ(XlrdDump(dir / "desde.xls", "ends").substr(0, 17), "sheet Sheet 3 10\n");
}

TEST(XlsExport, ARecordOfNullsIsStillARow) {
    TempDir dir;
    MemoryData data;
    data.GetFieldDefs().Add("NOMBRE", FieldType::String, 10);
    data.GetFieldDefs().Add("ALTA", FieldType::Date);
    data.Open();
    // The casts give the braced list one element type; a bare nullptr beside "Ana" would not
    // compile.
    for (const char* name : {"Ana", static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)}) {
        data.Append();
        if (name) data.Fields(0).SetAsString(name);
        data.Post();
    }
    data.First();
    EXPECT_EQ(ExportDataSetToXls(data, dir / "nulos.xls"), 3);
    // A record with no values still gets a blank cell in column 0, which keeps the count at 1 + 3
    // rows.
    EXPECT_EQ(XlrdDump(dir / "nulos.xls"),
              "sheet Sheet 4 2\n0,0 text NOMBRE\n0,1 text ALTA\n1,0 text Ana\n2,0 blank \n3,0 blank \n");
}

// One record or field past the format's limits, or one text too long, is
// refused naming what to do; the limits themselves are written.
TEST(XlsExport, LimitsAreRefusedBeforeTheFileIsTouched) {
    TempDir dir;
    const fs::path file = dir / "limite.xls";
    // Puts known content in the file, expects the limit error and returns its message. If the
    // export succeeds, the empty string returned makes the caller's comparison fail too.
    const auto refused = [&](DataSet& data) {
        WriteFile(file, "anterior");
        try {
            ExportDataSetToXls(data, file);
            ADD_FAILURE() << "written";
            return std::string();
        } catch (const XlsExportLimitError& error) {
            EXPECT_EQ(ReadFile(file), "anterior");
            return error.Message();
        }
    };

    MemoryData records;
    records.GetFieldDefs().Add("N", FieldType::Integer);
    records.Open();
    // The <= adds one record too many: values 0 to 65535 are 65536 records.
    for (int i = 0; i <= kXlsMaxRecords; ++i) {
        records.Append();
        records.Fields(0).SetAsInteger(i);
        records.Post();
    }
    records.First();
    EXPECT_EQ(refused(records),
              "Los datos tienen más de 65.535 registros, los que admite una hoja .xls. "
              "Exporte los datos a un fichero SYLK (.slk).");
    // Without the last record 65535 remain, which with the header fill 65536 rows; row index 65535
    // then holds 65534.
    records.Last();
    records.Delete();
    records.First();
    EXPECT_EQ(ExportDataSetToXls(records, file), kXlsMaxRecords);
    EXPECT_EQ(XlrdDump(file, "ends"), "sheet Sheet 65536 1\n0,0 text N\n65535,0 number 65534.0\n");

    MemoryData fields;
    // C0 to C256 are 257 fields. No record is added, so the field limit is checked even for an
    // empty dataset.
    for (int i = 0; i <= kXlsMaxFields; ++i) fields.GetFieldDefs().Add("C" + std::to_string(i), FieldType::Integer);
    fields.Open();
    EXPECT_EQ(refused(fields),
              "Los datos tienen 257 campos y una hoja .xls admite como máximo 256. "
              "Exporte los datos a un fichero SYLK (.slk).");

    MemoryData memo;
    memo.GetFieldDefs().Add("ID", FieldType::Integer);
    memo.GetFieldDefs().Add("NOTAS", FieldType::Memo);
    memo.Open();
    memo.Append();
    memo.Fields(1).SetAsString(std::string(40000, 'm'));
    memo.Post();
    memo.First();
    EXPECT_EQ(refused(memo),
              "El campo NOTAS tiene un texto de 40.000 caracteres y una celda .xls admite como máximo "
              "32.767. Exporte los datos a un fichero SYLK (.slk).");
}

}  // namespace
}  // namespace zor::test
