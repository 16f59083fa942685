// The export on a Firebird dataset, which fetches as its cursor goes: the
// database's types come back as their cells, the current record is kept,
// and a result past the sheet's rows is refused after fetching only one
// record more than a sheet holds.

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/export/datasetexport.h"
#include "platform/dataexport/xlsexport.h"
#include "platform/firebird/fbquery.h"
#include "tests/support/fbfixture.h"
#include "tests/support/packagefiles.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// Reads the sheet back with a separate Python reader, so the export is not checked by its own
// code. The output is forced to UTF-8 because the expected texts hold accents. Error output is
// merged in, so a failing script shows its reason in the assertion.
std::string XlrdDump(const fs::path& file, const std::string& mode = "") {
    const CommandResult result = RunCommand("PYTHONIOENCODING=utf-8 " + std::string(ZOR_SYSTEM_PYTHON) + " '" +
                                            ZOR_TEST_SOURCE_DIR + "/../platform/spreadsheet/xlsdump.py' '" +
                                            file.string() + "' " + mode + " 2>&1");
    EXPECT_EQ(result.Status, 0) << result.Output;
    return result.Output;
}

// Adds two tables to the client's database: CLIENTES, with one column per type under test, and N,
// with the numbers 0 to 255. N joined with itself gives 256 * 256 = 65536 rows without inserting
// that many.
class ExportFirebird : public FbClient {
protected:
    void SetUp() override {
        // The base set-up comes first, as the statements and the query below use its database and
        // transaction.
        FbClient::SetUp();
        Execute({"create table CLIENTES (ID integer not null primary key, NOMBRE varchar(40), "
                 "SALDO numeric(15,2), ALTA date, HORA time, MOMENTO timestamp, NOTAS blob sub_type text)",
                 "insert into CLIENTES values (1, 'Año señal', 1234.56, '2024-01-01', '18:00:00', "
                 "'2024-01-01 06:30:00', 'dos líneas')",
                 "insert into CLIENTES (ID) values (2)",
                 "insert into CLIENTES values (3, 'Núñez', -0.5, '1999-12-31', '00:00:00', "
                 "'2024-01-01 00:00:00', null)",
                 "create table N (N integer)",
                 "execute block as declare i integer = 0; begin while (i < 256) do begin "
                 "insert into N values (:i); i = i + 1; end end"});
        query_.SetDatabase(&database_);
        query_.SetTransaction(&transaction_);
    }
    FbQuery query_;
};

TEST_F(ExportFirebird, DatabaseTypesComeBackAsTheirCells) {
    TempDir dir;
    query_.SetSQL("select * from CLIENTES order by ID");
    query_.Open();
    // Leaves the cursor on the third record, which is where RecNo() must find it after the export
    // has walked the whole result.
    query_.Last();
    EXPECT_EQ(ExportDataSetToFile(query_, (dir / "clientes.xls").string()), 3);
    EXPECT_EQ(query_.RecNo(), 3);
    // Four rows are the header and three records. Record 2 has only its ID, and its nulls leave no
    // cells at all. Times are fractions of a day: 18:00 is 0.75 and 06:30 is 0.2708. A timestamp
    // at midnight gets the plain date format, as cell 3,5 shows.
    EXPECT_EQ(XlrdDump(dir / "clientes.xls"),
              "sheet Sheet 4 7\n"
              "0,0 text ID\n0,1 text NOMBRE\n0,2 text SALDO\n0,3 text ALTA\n0,4 text HORA\n0,5 text MOMENTO\n"
              "0,6 text NOTAS\n"
              "1,0 number 1.0\n1,1 text Año señal\n1,2 number 1234.56\n1,3 date 45292.0 [dd/mm/yyyy]\n"
              "1,4 date 0.75 [hh:mm:ss]\n1,5 date 45292.270833333336 [dd/mm/yyyy hh:mm]\n1,6 text dos líneas\n"
              "2,0 number 2.0\n"
              "3,0 number 3.0\n3,1 text Núñez\n3,2 number -0.5\n3,3 date 36525.0 [dd/mm/yyyy]\n"
              "3,4 date 0.0 [hh:mm:ss]\n3,5 date 45292.0 [dd/mm/yyyy]\n");
}

TEST_F(ExportFirebird, MoreRecordsThanASheetHoldsAreRefused) {
    TempDir dir;
    const fs::path file = dir / "n.xls";
    // a.N * 256 + b.N runs from 0 to 65535 with no repeats: 65536 records. With the header row
    // that is one more than the 65536 rows of a sheet.
    query_.SetSQL("select a.N * 256 + b.N as N from N a cross join N b order by 1");
    query_.Open();
    EXPECT_THROW(ExportDataSetToFile(query_, file.string()), XlsExportLimitError);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(query_.RecNo(), 1);
    EXPECT_LE(query_.FetchedCount(), kXlsMaxRecords + 1000);  // one fetch block past the limit at most

    query_.Close();
    // The condition drops just the value 65535, leaving 65535 records, exactly the limit.
    query_.SetSQL("select a.N * 256 + b.N as N from N a cross join N b where a.N * 256 + b.N < 65535 order by 1");
    query_.Open();
    EXPECT_EQ(ExportDataSetToFile(query_, file.string()), kXlsMaxRecords);
    // The values start at 0 in sheet row 1, so the last row, 65535, holds 65534.
    EXPECT_EQ(XlrdDump(file, "ends"), "sheet Sheet 65536 1\n0,0 text N\n65535,0 number 65534.0\n");
}

}  // namespace
}  // namespace zor::test
