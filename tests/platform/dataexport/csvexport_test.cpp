// The dataset's CSV export: the bytes of every field type, quoting, NULL,
// whatever the regional settings, and a stream that fails.

#include "platform/core/exception.h"
#include "platform/dataexport/csvexport.h"
#include "tests/platform/dataexport/exportfixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zor::test {
namespace {

// Exports a small dataset to a string stream and compares the bytes. The header has the field
// names, not the display labels, and the hidden field is written too. A date with no time part is
// written as a date alone, a time with no day as a time alone, and the cursor returns to its
// record.
TEST(CsvExport, ValuesAreWrittenTheSameWhateverTheRegionalSettings) {
    ScopedFormatSettings spanish{SpanishFormatSettings()};
    MemoryData data;
    FillEveryType(data);
    data.First();
    std::ostringstream out;
    EXPECT_EQ(DataSetToCSV(data, out), 3);
    EXPECT_EQ(data.RecNo(), 1);
    EXPECT_EQ(out.str(),
              "ID,NOMBRE,IMPORTE,CANTIDAD,ACTIVO,FECHA,HORA,MOMENTO,NOTAS,OCULTO\r\n"
              "1,Año señal,1234.5,12.3456,TRUE,2024-01-01,18:00:00,2024-01-01,Ωμέγα 中文,invisible\r\n"
              "2,,,,,,00:00:00,06:00:00,,\r\n"
              "3,\"Núñez, \"\"Pepe\"\"\",-0.5,-7,FALSE,1999-12-31,,2024-01-01 18:00:00,\"dos\r\nlíneas\",\r\n");
}

TEST(CsvExport, BlanksAtTheEndsAreQuotedAndAFailingStreamRaises) {
    MemoryData data;
    data.GetFieldDefs().Add("T", FieldType::String, 10);
    data.Open();
    data.Append();
    data.Fields(0).SetAsString(" a ");
    data.Post();
    std::ostringstream out;
    EXPECT_EQ(DataSetToCSV(data, out), 1);
    EXPECT_EQ(out.str(), "T\r\n\" a \"\r\n");

    std::ostringstream failing;
    // A stream already in the bad state drops what is written to it, so the export has to notice
    // and throw instead of returning a count.
    failing.setstate(std::ios::badbit);
    EXPECT_THROW(DataSetToCSV(data, failing), Exception);
}

}  // namespace
}  // namespace zor::test
