// Values through the layer and back: exact and scaled numbers, floating
// point, dates, times and timestamps, text and blobs in a WIN1252
// connection (the program's UTF-8 on this side), NULL.

#include <gtest/gtest.h>

#include "platform/core/datetime.h"
#include "tests/support/fbfixture.h"

namespace zor::test {
namespace {

// Sends values through statement parameters into a table with one column per type and reads them
// back, checking both the value and the type the layer reports. SetUp creates the table and opens
// the transaction that the whole test shares; RoundTrip then inserts a row with a fresh ID and
// selects it again. The fixture is a template over its base, so the same code serves FbClient and
// FbClientLoopback. Later tests build their own statements to check parameter conversion, column
// descriptions and named parameters.
template <class Base>
class FbValuesOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        // Members of a base that depends on a template parameter are found only through this->.
        this->Execute({"create table V (ID integer, I integer, S smallint, B bigint, N numeric(15,2), "
                       "N6 numeric(18,6), BN numeric(18,2), D double precision, DT date, TM time, TS timestamp, "
                       "C char(5), VC varchar(40), MEMO blob sub_type text, BIN blob sub_type binary, FLAG boolean)"});
        // Insert and select share this transaction, so a row can be read back without a commit.
        this->transaction_.StartTransaction();
    }

    // Writes one column of a new row through a parameter and reads it back.
    FbColumn RoundTrip(const std::string& column, const Variant& value) {
        // Both statements are members so that they outlive the call; the next RoundTrip replaces
        // them, and the tests are done with a returned column by then.
        insert_ = std::make_unique<FbStatement>(&this->database_, &this->transaction_);
        // The column name is spliced into the text because a parameter can stand only for a value.
        insert_->SetSQL("insert into V (ID, " + column + ") values (:ID, :VALUE)");
        // Counted up before use, so the first row of a test has ID 1 and id_ stays the ID of the
        // latest one.
        insert_->ParamByName("ID").SetAsInteger(++id_);
        insert_->ParamByName("VALUE").SetValue(value);
        insert_->ExecQuery();
        select_ = std::make_unique<FbStatement>(&this->database_, &this->transaction_);
        select_->SetSQL("select " + column + " from V where ID = :ID");
        select_->ParamByName("ID").SetAsInteger(id_);
        select_->ExecQuery();
        EXPECT_FALSE(select_->Eof());
        return select_->Fields(0);
    }

    int id_ = 0;
    std::unique_ptr<FbStatement> insert_;
    std::unique_ptr<FbStatement> select_;
};

class FbValues : public FbValuesOn<FbClient> {};
class FbValuesLoopback : public FbValuesOn<FbClientLoopback> {};

// The network protocol carries values and blobs its own way.
TEST_F(FbValuesLoopback, RoundTripThroughTheServer) {
    const std::string text = "Año 2026: 10 € «señal»";
    EXPECT_EQ(RoundTrip("VC", Variant(text)).AsString(), text);
    // Longer than the 65535 bytes one blob segment can hold, with a character at the very end that
    // needs conversion.
    const std::string memo = std::string(70000, 'm') + "€";
    EXPECT_EQ(RoundTrip("MEMO", Variant(memo)).AsString(), memo);
    const TDateTime stamp = EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 0, 250);
    EXPECT_DOUBLE_EQ(RoundTrip("TS", Variant::FromDateTime(stamp)).AsDateTime(), stamp);
    // A currency counts ten-thousandths: -12345600 is -1234.56, which fits the column's two
    // decimals without rounding.
    EXPECT_EQ(RoundTrip("N", Variant(Currency{-12345600})).AsCurrency().scaled, -12345600);
    EXPECT_EQ(RoundTrip("B", Variant(int64_t{-9007199254740993})).AsInt64(), -9007199254740993);
    EXPECT_TRUE(RoundTrip("I", Variant::Null()).IsNull());
}

TEST_F(FbValues, ExactNumbers) {
    EXPECT_EQ(RoundTrip("I", Variant(-2147483647)).AsInteger(), -2147483647);
    EXPECT_EQ(RoundTrip("I", Variant(5)).AsVariant().Type(), varInteger);
    EXPECT_EQ(RoundTrip("S", Variant(-32768)).AsInteger(), -32768);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double would
    // give back ...992.
    const Variant big = RoundTrip("B", Variant(int64_t{9007199254740993})).AsVariant();
    EXPECT_EQ(big.Type(), varInt64);
    EXPECT_EQ(big.AsInt64(), 9007199254740993);
    // A value that does not fit the column is the server's error.
    EXPECT_THROW(RoundTrip("S", Variant(70000)), FbServerError);
}

TEST_F(FbValues, ScaledNumbersAreCurrencyUpToFourDecimalsElseDouble) {
    const Variant money = RoundTrip("N", Variant(Currency{123456789})).AsVariant();  // 12345.6789
    EXPECT_EQ(money.Type(), varCurrency);
    EXPECT_EQ(money.AsCurrency().scaled, 123456800);  // rounded to the column's 2 decimals
    // -0.05 times 10000 is -500, exact although the double that was sent is not.
    EXPECT_EQ(RoundTrip("N", Variant(-0.05)).AsCurrency().scaled, -500);
    const Variant fine = RoundTrip("N6", Variant(1.234567)).AsVariant();
    EXPECT_EQ(fine.Type(), varDouble);
    EXPECT_DOUBLE_EQ(fine.AsDouble(), 1.234567);
    // Text goes to the server to convert.
    EXPECT_EQ(RoundTrip("N", Variant("42.5")).AsCurrency().scaled, 425000);
    // Beyond what a currency holds (about 9.2e14), a double, never an
    // overflowed integer.
    const Variant huge = RoundTrip("BN", Variant("92233720368547758.07")).AsVariant();
    // The column stores 9223372036854775807 hundredths, the largest 64-bit integer, and turning
    // them into ten-thousandths would multiply that by 100.
    EXPECT_EQ(huge.Type(), varDouble);
    EXPECT_DOUBLE_EQ(huge.AsDouble(), 92233720368547758.07);
    // Just inside the limit: it scales to 9223372036854775800, which is 7 below the largest 64-bit
    // integer.
    EXPECT_EQ(RoundTrip("BN", Variant("922337203685477.58")).AsVariant().Type(), varCurrency);
}

TEST_F(FbValues, FloatingPoint) {
    EXPECT_DOUBLE_EQ(RoundTrip("D", Variant(3.141592653589793)).AsDouble(), 3.141592653589793);
    EXPECT_DOUBLE_EQ(RoundTrip("D", Variant(-1e300)).AsDouble(), -1e300);
}

TEST_F(FbValues, DatesTimesAndTimestamps) {
    const TDateTime stamp = EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 0, 250);
    const FbColumn ts = RoundTrip("TS", Variant::FromDateTime(stamp));
    EXPECT_EQ(ts.AsVariant().Type(), varDate);
    EXPECT_DOUBLE_EQ(ts.AsDateTime(), stamp);
    // DATE keeps the day, TIME the time of day.
    EXPECT_DOUBLE_EQ(RoundTrip("DT", Variant::FromDateTime(stamp)).AsDateTime(), EncodeDate(2026, 3, 15));
    EXPECT_DOUBLE_EQ(RoundTrip("TM", Variant::FromDateTime(stamp)).AsDateTime(), EncodeTime(8, 5, 0, 250));
    // Before day 0 of TDateTime and at the ends of the calendar.
    const TDateTime old = ComposeDateTime(EncodeDate(1858, 11, 17), EncodeTime(23, 59, 59, 999));
    // Below day 0 the time fraction of a TDateTime counts away from zero, so old was composed and
    // not added: day -15018 at almost midnight is about -15018.99999999, while a plain sum would
    // land on the next day.
    EXPECT_DOUBLE_EQ(RoundTrip("TS", Variant::FromDateTime(old)).AsDateTime(), old);
    EXPECT_DOUBLE_EQ(RoundTrip("DT", Variant::FromDateTime(EncodeDate(1, 1, 1))).AsDateTime(), EncodeDate(1, 1, 1));
    EXPECT_DOUBLE_EQ(RoundTrip("DT", Variant::FromDateTime(EncodeDate(9999, 12, 31))).AsDateTime(),
                     EncodeDate(9999, 12, 31));
}

TEST_F(FbValues, TextInWin1252ConnectionKeepsEuroAndEnye) {
    const std::string text = "Año 2026: 10 € – «señal» ñÑ";
    EXPECT_EQ(RoundTrip("VC", Variant(text)).AsString(), text);
    EXPECT_EQ(RoundTrip("MEMO", Variant(text)).AsString(), text);
    // CHAR is padded by the server and trimmed on reading.
    EXPECT_EQ(RoundTrip("C", Variant("€ñ")).AsString(), "€ñ");
    // The bytes on the wire are Windows-1252: "€" is 0x80.
    FbStatement octets(&database_, &transaction_);
    // Three round trips ran in this test, VC, MEMO and C, so id_ - 2 is the row that holds the VC
    // text.
    octets.SetSQL("select cast(VC as varchar(40) character set octets) from V where ID = " + std::to_string(id_ - 2));
    octets.ExecQuery();
    // Cast to octets, the text comes back unconverted: ñ is the single byte F1 instead of UTF-8's
    // two, so five bytes cover "Año 2".
    EXPECT_EQ(octets.Fields(0).AsString().substr(0, 5), "A\xF1o 2");
}

TEST_F(FbValues, CharacterOutsideWin1252IsAClearError) {
    try {
        RoundTrip("VC", Variant("中"));
        FAIL() << "sent a character WIN1252 cannot hold";
    } catch (const FbError& error) {
        // The message has to name the offending character by its code point, so that the user can
        // find it in the text.
        EXPECT_NE(error.Message().find("U+4E2D"), std::string::npos) << error.Message();
    }
}

TEST_F(FbValues, BlobsAsTextAndBytes) {
    std::string large(100000, 'x');
    large += "€";
    EXPECT_EQ(RoundTrip("MEMO", Variant(large)).AsString(), large);
    std::vector<uint8_t> bytes;
    // 7 is odd, so i * 7 cut to a byte goes through all 256 values, zero included, before it
    // repeats.
    for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    const FbColumn binary = RoundTrip("BIN", Variant::FromBytes(bytes));
    EXPECT_EQ(binary.AsBytes(), bytes);
    // Masks out the nullable bit, so only the base type is compared.
    EXPECT_EQ(binary.SQLType() & ~1, kSqlBlob);
    EXPECT_EQ(binary.SQLSubtype(), 0);
    EXPECT_EQ(RoundTrip("MEMO", Variant("")).AsString(), "");
}

TEST_F(FbValues, NullAndBoolean) {
    const FbColumn null = RoundTrip("I", Variant::Null());
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(null.AsVariant().IsNull());
    // A null reads as 0 or an empty string, so only IsNull tells it from a real one.
    EXPECT_EQ(null.AsInteger(), 0);
    EXPECT_EQ(null.AsString(), "");
    EXPECT_TRUE(RoundTrip("FLAG", Variant(true)).AsBoolean());
    EXPECT_EQ(RoundTrip("FLAG", Variant(false)).AsVariant().Type(), varBoolean);
}

// SetAsString as the framework's callers use it.
TEST_F(FbValues, SetAsStringFollowsTheParameterType) {
    // The date text below has to be read day first: 15/03/2026 is 15 March.
    ScopedFormatSettings spanish(FormatSettings{});
    FbStatement insert(&database_, &transaction_);
    insert.SetSQL("insert into V (ID, I, DT, VC, MEMO) values (:ID, :I, :DT, :VC, :MEMO)");
    insert.ParamByName("ID").SetAsString("7");
    insert.ParamByName("I").SetAsString("");
    insert.ParamByName("DT").SetAsString("15/03/2026");
    insert.ParamByName("VC").SetAsString("");
    insert.ParamByName("MEMO").SetAsString("ñ");
    // Checked before the insert runs: an empty text has already become null for the integer
    // parameter, while the varchar one keeps it as an empty string.
    EXPECT_TRUE(insert.ParamByName("I").IsNull());
    EXPECT_FALSE(insert.ParamByName("VC").IsNull());
    insert.ExecQuery();
    FbStatement select(&database_, &transaction_);
    select.SetSQL("select I, DT, VC, MEMO from V where ID = 7");
    select.ExecQuery();
    EXPECT_TRUE(select.FieldByName("I").IsNull());
    EXPECT_DOUBLE_EQ(select.FieldByName("DT").AsDateTime(), EncodeDate(2026, 3, 15));
    EXPECT_FALSE(select.FieldByName("VC").IsNull());
    // The column is called MEMO, so the lookup by name ignores case.
    EXPECT_EQ(select.FieldByName("memo").AsString(), "ñ");
}

TEST_F(FbValues, ColumnDescriptions) {
    FbStatement select(&database_, &transaction_);
    select.SetSQL("select ID as CODIGO, N, VC, MEMO from V");
    // The columns are described without running the query; the assertion stops the test here if
    // the indexes used below would not exist.
    ASSERT_EQ(select.FieldCount(), 4);
    EXPECT_EQ(select.StatementType(), FbStatementType::Select);
    const FbColumn code = select.Fields(0);
    EXPECT_EQ(code.Name(), "CODIGO");
    // Name is the alias given in the select, FieldName the column behind it.
    EXPECT_EQ(code.FieldName(), "ID");
    EXPECT_EQ(code.RelationName(), "V");
    // The + 1 is the nullable bit, set because ID was declared without not null.
    EXPECT_EQ(code.SQLType(), kSqlLong + 1);
    // The scale is a power of ten, so -2 means two decimals.
    EXPECT_EQ(select.Fields(1).SQLScale(), -2);
    EXPECT_EQ(select.Fields(2).SQLType(), kSqlVarying + 1);
    EXPECT_EQ(select.Fields(3).SQLSubtype(), 1);
    EXPECT_FALSE(select.FindField("nothing").has_value());
    EXPECT_THROW(select.FieldByName("nothing"), FbError);
}

// One name used several times is one value; literals, quoted names and
// comments keep their colons.
TEST_F(FbValues, NamedParametersShareOneValue) {
    FbStatement select(&database_, &transaction_);
    select.SetSQL("select cast(:A as integer) + cast(:b as integer) as TOTAL, ':A' as LIT, \"ID\" as \":A\" /* :A */ from V -- :A\n"
                  "where ID = :a or ID = ?");
    // Counts places, not names: :A, :b, :a and the ?. The literal, the quoted alias and the two
    // comments add none.
    ASSERT_EQ(select.ParamCount(), 4);
    select.ParamByName("a").SetAsInteger(2);
    select.ParamByName("B").SetAsInteger(3);
    // The ? has no name, so it can be reached only by its position.
    select.Params(3).SetAsInteger(0);
    // Place 2 is the :a of the condition; setting "a" once filled it together with place 0,
    // whatever the case of the letters.
    EXPECT_EQ(select.Params(2).Value().AsInteger(), 2);
    select.ExecQuery();
    EXPECT_TRUE(select.Eof());
    FbStatement insert(&database_, &transaction_);
    insert.SetSQL("insert into V (ID) values (2)");
    insert.ExecQuery();
    // Runs again without setting the parameters, which keep their values: the new row matches ID =
    // 2, and TOTAL is 2 + 3.
    select.ExecQuery();
    ASSERT_FALSE(select.Eof());
    EXPECT_EQ(select.FieldByName("TOTAL").AsInteger(), 5);
    EXPECT_EQ(select.FieldByName("LIT").AsString(), ":A");
    EXPECT_EQ(select.Fields(2).Name(), ":A");
    EXPECT_FALSE(select.Next());
    EXPECT_TRUE(select.Eof());
}

}  // namespace
}  // namespace zor::test
