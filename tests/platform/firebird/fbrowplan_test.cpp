// Fetched rows enter the record cache through a plan made once per cursor
// (FbRowPlan). Every column type read through the dataset must give what
// the column itself gives (FbColumn::AsVariant), values and NULLs alike,
// and the row key its raw bytes: converted texts whose UTF-8 may pass 127
// bytes (a longer length before them) and an exact number too large for a
// currency among them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/firebird/fbdataset.h"
#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

class FbRowPlanTest : public FbClientFixture {
protected:
    FbRowPlanTest() : FbClientFixture(FbAccess::Embedded) {}
};

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

TEST_F(FbRowPlanTest, EveryColumnTypeReadsAsTheColumnGivesIt) {
    Execute({"create table T (ID integer not null primary key, S smallint, S2 numeric(4,2), "
             "I integer, I3 numeric(9,3), B bigint, N numeric(15,2), N4 numeric(18,4), "
             "N6 numeric(18,6), F float, D double precision, DT date, TM time, TS timestamp, "
             "C char(6), CO char(4) character set octets, VC varchar(20), "
             "VO varchar(8) character set octets, MEMO blob sub_type text, BIN blob sub_type binary, "
             "FLAG boolean, LT1 varchar(60), LT2 varchar(100), NB numeric(18,2))",
             "insert into T values (1, -7, -12.34, 2147483647, 123456.789, -9000000000000000000, "
             "1234567890123.45, -12345678901234.5678, 123456789012.345678, 1.5, -2.25e300, "
             "'2026-02-28', '23:59:58.1234', '1899-12-29 12:00:00', 'Añ€  ', x'00FF2041', "
             "'Cañón €5 ', x'4142FF', 'memo ñ', x'0102', true, lpad('', 50, 'ñ'), lpad('', 80, 'ñ'), "
             "92233720368547758.07)",
             "insert into T (ID) values (2)",
             "insert into T (ID, C, VC, MEMO, FLAG) values (3, '', '', '', false)"});
    const std::string select = "select T.*, RDB$DB_KEY as IBX_INTERNAL_DBKEY from T order by ID";
    transaction_.StartTransaction();
    FbDataSet dataSet;
    dataSet.SetDatabase(&database_);
    dataSet.SetTransaction(&transaction_);
    dataSet.SetSelectSQL(select);
    dataSet.BufferChunks = 2;
    dataSet.Open();
    FbStatement columns(&database_, &transaction_);
    columns.SetSQL(select);
    columns.ExecQuery();
    int rows = 0;
    for (; !dataSet.Eof(); dataSet.Next(), columns.Next(), ++rows) {
        ASSERT_FALSE(columns.Eof());
        const int keyColumn = columns.FieldCount() - 1;
        ASSERT_EQ(dataSet.FieldCount(), keyColumn);
        for (int i = 0; i < keyColumn; ++i) {
            const Variant expected = columns.Fields(i).AsVariant();
            const Variant read = dataSet.FieldList()[static_cast<std::size_t>(i)]->Value();
            SCOPED_TRACE("row " + std::to_string(rows + 1) + ", " + columns.Fields(i).Name());
            EXPECT_EQ(read.Type(), expected.Type());
            if (!expected.IsNull()) {
                EXPECT_EQ(VarToStr(read), VarToStr(expected));
            }
        }
        EXPECT_EQ(dataSet.GetDBKey(), Hex(columns.Fields(keyColumn).AsBytes()));
        EXPECT_FALSE(dataSet.GetDBKey().empty());
    }
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(columns.Eof());
    columns.Close();
    dataSet.Close();
}

}  // namespace
}  // namespace zor::test
