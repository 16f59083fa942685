/*
 * Checks the helpers that round numbers, turn text into a Variant, compare Variants and write them
 * out as text. The fixture puts Spanish format settings in force, because separators and date
 * order decide both what is parsed and what is printed. Conversion is tested by result type as
 * well as by value, and its failures in both the raising and the quiet form. The text form is
 * tested from simple values up to arrays of three dimensions.
 */
#include "foundation/zorvariants.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Gives the thousand separator the opposite sign, so that the two never coincide: a comma for
// decimals puts a point between thousands, and any other separator puts a comma there.
FormatSettings WithDecimal(char separator) {
    FormatSettings settings = SpanishFormatSettings();
    settings.decimalSeparator = separator;
    settings.thousandSeparator = separator == ',' ? '.' : ',';
    return settings;
}

class Variants : public ::testing::Test {
protected:
    void SetUp() override { SetNowOverride(EncodeDate(2026, 3, 15)); }
    void TearDown() override { SetNowOverride(std::nullopt); }

    // GoogleTest builds a new fixture object for each test, so the Spanish settings are in force
    // again even after a test that replaced them with SetFormatSettings.
    ScopedFormatSettings settings{SpanishFormatSettings()};
};

// The whole part is set aside and just the fraction is rounded, with ties to even. For 3.5 the
// fraction 0.5 rounds to 0 and the result is 3, where rounding the full number to even would give
// 4. For 1.75 with one decimal, 7.5 tenths become 8, hence 1.8.
TEST_F(Variants, RoundDecimalsRoundsOnlyTheFraction) {
    struct Case {
        double x;
        int decimals;
        double expected;
        const char* shows;
    };
    const Case cases[] = {
        {2.5, 0, 2, "an exact half goes to the whole part"},
        {3.5, 0, 3, "also when the whole part is odd"},
        {2.6, 0, 3, "above a half rounds up"},
        {1.25, 1, 1.2, "tie to even in the fraction"},
        {1.75, 1, 1.8, "tie to even, upward"},
        {-2.5, 0, -2, "negative half toward the whole part"},
        {-1.26, 1, -1.3, "negative"},
        {1234.5678, 2, 1234.57, "two decimals"},
        {0, 2, 0, "zero"},
    };
    // Compares with a tolerance of a few units in the last place, since decimal fractions such as
    // 1.2 have no exact binary form.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundDecimals(c.x, c.decimals), c.expected) << c.shows;
}

TEST_F(Variants, StrToVariantAsBySampleType) {
    struct Case {
        const char* text;
        Variant sample;
        Variant expected;
        VarTypeCode type;
        const char* shows;
    };
    // The sample gives the wanted type and its value plays no part. An empty or NULL sample means
    // untyped, and the text is then tried as a date or time, an integer and a float, in that
    // order, before it is kept as text. The order matters: "99" would also be a valid float, but
    // comes out as an Integer.
    const Case cases[] = {
        {"42", Variant(0), Variant(42), varInteger, "integer"},
        {"42", Variant::FromInteger(0, varSmallint), Variant(42), varInteger, "16-bit sample gives Integer"},
        {"5000000000", Variant(int64_t{0}), Variant(int64_t{5000000000}), varInt64, "BIGINT beyond 32 bits"},
        {"-5000000000", Variant(int64_t{0}), Variant(int64_t{-5000000000}), varInt64, "negative BIGINT"},
        {"4000000000", Variant(uint32_t{0}), Variant(uint32_t{4000000000}), varLongWord, "unsigned 32-bit"},
        {"1,5", Variant(0.0), Variant(1.5), varDouble, "double"},
        {"1.5", Variant(Currency{}), Variant(1.5), varDouble, "currency sample takes the other separator"},
        {"15/03/2026", Variant::FromDateTime(0), Variant::FromDateTime(46096), varDate, "date"},
        {"abc", Variant("x"), Variant("abc"), varString, "text unchanged"},
        {"s", Variant(false), Variant(true), varBoolean, "S(í) is true"},
        {"Yes", Variant(false), Variant(true), varBoolean, "Y is true"},
        {"1", Variant(false), Variant(true), varBoolean, "1 is true"},
        {"no", Variant(false), Variant(false), varBoolean, "anything else is false"},
        {"", Variant(false), Variant(false), varBoolean, "empty is false"},
        {"15/03/2026", Variant(), Variant::FromDateTime(46096), varDate, "untyped: a date first"},
        {"99", Variant::Null(), Variant(99), varInteger, "untyped: no time of 99 hours, so an integer"},
        {"2,5", Variant(), Variant(2.5), varDouble, "untyped: then a float"},
        {"abc", Variant(), Variant("abc"), varString, "untyped: else the text"},
    };
    for (const Case& c : cases) {
        Variant value = StrToVariantAs(c.text, c.sample, false);
        // The type needs its own check because VariantsEqual treats numbers of different types as
        // equal: a Double 42 would pass for an Integer 42.
        EXPECT_EQ(VarType(value), c.type) << c.shows;
        EXPECT_TRUE(VariantsEqual(value, c.expected)) << c.shows;
    }
}

TEST_F(Variants, FloatTextUnderEitherDecimalSeparator) {
    for (char separator : {',', '.'}) {
        // Replaces the fixture's settings. Both "1,5" and "1.5" must give 1.5 under either
        // separator, so neither sign is read as a thousand separator here.
        SetFormatSettings(WithDecimal(separator));
        EXPECT_EQ(StrToVariantAs("1,5", Variant(0.0), false).AsDouble(), 1.5) << separator;
        EXPECT_EQ(StrToVariantAs("1.5", Variant(0.0), false).AsDouble(), 1.5) << separator;
    }
}

TEST_F(Variants, ConversionFailuresRaiseTheMessagesOrStayQuiet) {
    struct Case {
        const char* text;
        Variant sample;
        const char* message;
    };
    // 5000000000 is above the signed and the unsigned 32-bit maximum, so both samples refuse it.
    // The message for "1.2.3" quotes "1,2.3" because the first point has already been changed to
    // the decimal separator when the conversion fails.
    const Case cases[] = {
        {"abc", Variant(0), "Error al convertir \"abc\" en un número entero."},
        {"5000000000", Variant(0), "Error al convertir \"5000000000\" en un número entero."},
        {"5000000000", Variant(uint32_t{0}), "Error al convertir \"5000000000\" en un número entero."},
        {"1.2.3", Variant(0.0), "Error al convertir \"1,2.3\" en un número."},
        {"0/0/0", Variant::FromDateTime(0), "StringToDateTime: el formato d/m/yy y la fecha 0/0/0 no coinciden."},
        {"", Variant::FromDateTime(0), "Error al convertir \"\" en una fecha/hora."},
    };
    for (const Case& c : cases) {
        // The last argument selects how a failure is reported: false raises the message, true
        // returns an unassigned Variant instead.
        EXPECT_EQ(MessageOf([&] { StrToVariantAs(c.text, c.sample, false); }), c.message) << c.text;
        EXPECT_TRUE(StrToVariantAs(c.text, c.sample, true).IsEmpty()) << c.text;
    }
}

TEST_F(Variants, VariantsEqual) {
    struct Case {
        Variant a, b;
        bool equal;
        const char* shows;
    };
    const Case cases[] = {
        {Variant(), Variant(), true, "both unassigned"},
        {Variant::Null(), Variant::Null(), true, "both NULL"},
        {Variant(), Variant::Null(), false, "unassigned is not NULL"},
        {Variant::Null(), Variant(0), false, "NULL is not zero"},
        {Variant(1), Variant(1.0), true, "numbers across types"},
        {Variant("a"), Variant("A"), false, "text exactly"},
        {VarArrayOf({1, "x"}), VarArrayOf({1, "x"}), true, "arrays"},
        {VarArrayOf({1, Variant::Null()}), VarArrayOf({1, Variant::Null()}), true, "NULL elements match"},
        {VarArrayOf({1, 2}), VarArrayOf({1}), false, "different lengths"},
        {VarArrayOf({1}), Variant(1), false, "one array"},
        {VarArrayCreate({{0, 1}, {0, 1}}, varVariant), VarArrayCreate({{0, 1}, {0, 1}}, varVariant), false,
         "two dimensions never compare equal"},
    };
    for (const Case& c : cases) EXPECT_EQ(VariantsEqual(c.a, c.b), c.equal) << c.shows;

    // The bounds run from 5 to 6, against 0 to 1 in the other array. Elements are matched by
    // position, so element 5 is compared with element 0.
    Variant shifted = VarArrayCreate({{5, 6}}, varVariant);
    shifted.Put({5}, 1);
    shifted.Put({6}, "x");
    EXPECT_TRUE(VariantArraysEqual(shifted, VarArrayOf({1, "x"}))) << "low bounds may differ";
}

TEST_F(Variants, VariantToTextOfSimpleValues) {
    struct Case {
        Variant value;
        bool noTypePrefix;
        std::string expected;
    };
    // Text values carry a type prefix unless noTypePrefix is set; the others have none. Control
    // characters appear as 0x and two hexadecimal digits, so a tab becomes 0x09. A date is a day
    // number with the time as its fraction: 46096 is 15/03/2026 and the added .5 is noon.
    const Case cases[] = {
        {Variant(), false, "<unassigned>"},
        {Variant::Null(), false, "<null>"},
        {Variant("x"), false, "(String) x"},
        {Variant("x"), true, "x"},
        {Variant::FromText("x", varOleStr), false, "(OleStr) x"},
        {Variant::FromText("x", varStrArg), false, "(StrArg) x"},
        {Variant("a\tb\r\n"), false, "(String) a0x09b0x0D0x0A"},
        {Variant(12), false, "12"},
        {Variant(1.5), false, "1,5"},
        {Variant(true), false, "True"},
        {Variant::FromDateTime(46096.5), false, "15/03/2026 12:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(VariantToText(c.value, c.noTypePrefix), c.expected);
}

TEST_F(Variants, VariantToTextCutsLongTextAtCharacters) {
    std::string text(200, 'a');
    // The first 120 characters are shown and the rest is counted: 200 - 120 = 80. A text of
    // exactly 120 is left whole.
    EXPECT_EQ(VariantToText(Variant(text)), "(String) " + std::string(120, 'a') + "...(80 more)");
    EXPECT_EQ(VariantToText(Variant(std::string(120, 'a'))), "(String) " + std::string(120, 'a'));
    // Two-byte characters count as one and are never split.
    std::string accented;
    for (int i = 0; i < 121; ++i) accented += "ñ";
    std::string shown;
    for (int i = 0; i < 120; ++i) shown += "ñ";
    EXPECT_EQ(VariantToText(Variant(accented), true), shown + "...(1 more)");
}

TEST_F(Variants, VariantToTextOfArrays) {
    // A header gives the low and high bound of each dimension, and the elements follow on the next
    // line, separated by tabs. An empty array has the high bound -1 and still gets the line break.
    EXPECT_EQ(VariantToText(VarArrayOf({1, "a"})), "Array: [0, 1]\r\n[0]: 1\t[1]: (String) a");
    EXPECT_EQ(VariantToText(VarArrayOf({})), "Array: [0, -1]\r\n");
    EXPECT_EQ(VariantToText(Variant::FromBytes({7, 8})), "Array: [0, 1]\r\n[0]: 7\t[1]: 8");

    Variant grid = VarArrayCreate({{0, 1}, {1, 2}}, varVariant);
    grid.Put({0, 1}, "a");
    grid.Put({1, 1}, "b");
    grid.Put({0, 2}, 3);
    grid.Put({1, 2}, Variant::Null());
    // The second index picks the line and the first runs along it, so [0,1] and [1,1] share a
    // line. With three dimensions just the bounds are written, without a line break.
    EXPECT_EQ(VariantToText(grid, true),
              "Array: [0, 1][1, 2]\r\n[0,1]: a\t[1,1]: b\r\n[0,2]: 3\t[1,2]: <null>");
    EXPECT_EQ(VariantToText(VarArrayCreate({{0, 0}, {0, 0}, {1, 2}}, varInteger)), "Array: [0, 0][0, 0][1, 2]");
}

}  // namespace
}  // namespace zor::test
