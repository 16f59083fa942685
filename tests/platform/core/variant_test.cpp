/*
 * Pins down how a Variant is built, converted, compared and indexed, down to the Spanish text of
 * its errors. Several tests walk a table of cases and print a label for the one that fails; others
 * build a value and probe it step by step. Format settings are shared state outside the Variant:
 * the fixture installs Spanish ones, so a comma is the decimal mark until a test replaces them.
 * Refused conversions surface as exceptions, whose text is compared through MessageOf.
 */
#include "platform/core/variant.h"

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

class VariantTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for every test, so each TEST_F here starts with
    // Spanish settings, even one that runs after the test that switches to a decimal point.
    ScopedFormatSettings settings{SpanishFormatSettings()};
};

TEST_F(VariantTest, EachKindCarriesItsTypeCode) {
    struct Case {
        Variant value;
        VarTypeCode code;
        const char* shows;
    };
    // The C++ argument picks the type: int16_t widens to Integer, while FromInteger with an
    // explicit code keeps Smallint. Array codes are a flag combined with the element type.
    // Currency{75000} holds 7.5, since its stored integer counts ten-thousandths.
    const Case cases[] = {
        {Variant(), varEmpty, "unassigned"},
        {Variant::Null(), varNull, "NULL"},
        {Variant(7), varInteger, "int"},
        {Variant(int16_t{7}), varInteger, "a small integer is still Integer"},
        {Variant(uint32_t{7}), varLongWord, "unsigned 32-bit"},
        {Variant(int64_t{7}), varInt64, "64-bit"},
        {Variant(7.5), varDouble, "double"},
        {Variant::FromSingle(7.5f), varSingle, "single"},
        {Variant(Currency{75000}), varCurrency, "currency"},
        {Variant::FromDateTime(46096), varDate, "date"},
        {Variant(true), varBoolean, "boolean"},
        {Variant("x"), varString, "text"},
        {Variant::FromText("x", varOleStr), varOleStr, "wide text"},
        {Variant::FromInteger(7, varSmallint), varSmallint, "explicit 16-bit"},
        {Variant::FromBytes({1, 2}), varArray | varByte, "byte array"},
        {VarArrayOf({1, "a"}), varArray | varVariant, "variant array"},
    };
    for (const Case& c : cases) EXPECT_EQ(VarType(c.value), c.code) << c.shows;
}

TEST_F(VariantTest, NullAndUnassignedStayApart) {
    EXPECT_TRUE(VarIsEmpty(Variant()));
    EXPECT_FALSE(VarIsNull(Variant()));
    EXPECT_TRUE(VarIsNull(Variant::Null()));
    EXPECT_FALSE(Variant() == Variant::Null());
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    // Unassigned converts to zero values; NULL refuses.
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_FALSE(Variant().AsBoolean());
    EXPECT_EQ(MessageOf([] { Variant::Null().AsInteger(); }),
              "No se puede convertir un valor de tipo (Null) en tipo (Integer).");
    EXPECT_EQ(MessageOf([] { Variant::Null().AsString(); }),
              "No se puede convertir un valor de tipo (Null) en tipo (String).");
    // VarToStr is the lenient way to text: it gives an empty string for the NULL that AsString
    // refuses.
    EXPECT_EQ(VarToStr(Variant::Null()), "");
}

TEST_F(VariantTest, ConversionsToText) {
    struct Case {
        Variant value;
        const char* expected;
        const char* shows;
    };
    // 1.1f widened to double is about 1.10000002, so "1,1" holds only if a Single is formatted
    // with its own precision. A date with no time part prints the date alone; adding EncodeTime(8,
    // 5, 0, 0) brings in the time with seconds.
    const Case cases[] = {
        {Variant(-12), "-12", "integer"},
        {Variant(int64_t{5000000000}), "5000000000", "64-bit"},
        {Variant(1.5), "1,5", "double with the settings' separator"},
        {Variant::FromSingle(1.1f), "1,1", "single shown with its own precision"},
        {Variant(Currency{125000}), "12,5", "currency"},
        {Variant(true), "True", "boolean true"},
        {Variant(false), "False", "boolean false"},
        {Variant::FromDateTime(EncodeDate(2026, 3, 15)), "15/03/2026", "date"},
        {Variant::FromDateTime(EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 0, 0)), "15/03/2026 08:05:00", "date-time"},
        {Variant("ñandú"), "ñandú", "text unchanged"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.AsString(), c.expected) << c.shows;
}

TEST_F(VariantTest, ConversionsToNumbers) {
    struct Case {
        Variant value;
        int64_t asInt64;
        double asDouble;
        bool asBoolean;
        const char* shows;
    };
    // Rounding is half to even: 2.5 gives 2 and 3.5 gives 4, and currency agrees, 25000 / 10000 =
    // 2.5 giving 2. True counts as -1, also when it comes from the word "true". 4000000000 is
    // above INT32_MAX, so passing it through a signed 32-bit value would turn it negative.
    const Case cases[] = {
        {Variant(2.5), 2, 2.5, true, "a half rounds to even, down"},
        {Variant(3.5), 4, 3.5, true, "a half rounds to even, up"},
        {Variant(-2.5), -2, -2.5, true, "negative half"},
        {Variant(true), -1, -1, true, "true is -1"},
        {Variant(false), 0, 0, false, "false is 0"},
        {Variant(Currency{25000}), 2, 2.5, true, "currency half to even"},
        {Variant(Currency{35000}), 4, 3.5, true, "currency half to even, up"},
        {Variant("42"), 42, 42, true, "integer text"},
        {Variant("2,5"), 2, 2.5, true, "decimal text under the settings"},
        {Variant("true"), -1, -1, true, "boolean word"},
        {Variant("0"), 0, 0, false, "zero text is false"},
        {Variant(uint32_t{4000000000}), 4000000000, 4e9, true, "unsigned 32-bit"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.AsInt64(), c.asInt64) << c.shows;
        EXPECT_EQ(c.value.AsDouble(), c.asDouble) << c.shows;
        EXPECT_EQ(c.value.AsBoolean(), c.asBoolean) << c.shows;
    }
}

TEST_F(VariantTest, ImpossibleConversionsRaiseClearMessages) {
    struct Case {
        std::function<void()> action;
        const char* expected;
    };
    // Two refusals have different texts: no conversion exists ("abc" to Integer), or the value is
    // out of range (5000000000 is above the Integer maximum of 2147483647). FromInteger names
    // Int64 as the source type even for 300. UINT64_MAX is already refused in the constructor,
    // since an unsigned 64-bit value has to fit Int64.
    const Case cases[] = {
        {[] { Variant("abc").AsInteger(); }, "No se puede convertir un valor de tipo (String) en tipo (Integer)."},
        {[] { Variant("abc").AsDouble(); }, "No se puede convertir un valor de tipo (String) en tipo (Double)."},
        {[] { Variant("abc").AsBoolean(); }, "No se puede convertir un valor de tipo (String) en tipo (Boolean)."},
        {[] { Variant("abc").AsDateTime(); }, "No se puede convertir un valor de tipo (String) en tipo (Date)."},
        {[] { Variant(int64_t{5000000000}).AsInteger(); },
         "Desbordamiento al convertir un valor de tipo (Int64) en tipo (Integer)."},
        {[] { Variant("5000000000").AsInteger(); },
         "Desbordamiento al convertir un valor de tipo (String) en tipo (Integer)."},
        {[] { Variant(1e300).AsInt64(); }, "Desbordamiento al convertir un valor de tipo (Double) en tipo (Int64)."},
        {[] { VarArrayOf({1}).AsString(); }, "No se puede convertir un valor de tipo (Array Variant) en tipo (String)."},
        {[] { Variant::FromInteger(300, varByte); }, "Desbordamiento al convertir un valor de tipo (Int64) en tipo (Byte)."},
        {[] { Variant::FromInteger(1, varString); }, "No se puede convertir un valor de tipo (Int64) en tipo (String)."},
        {[] { Variant(UINT64_MAX); }, "Desbordamiento al convertir un valor de tipo (UInt64) en tipo (Int64)."},
        {[] { Variant(7).LowBound(1); }, "El valor no es una matriz."},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageOf(c.action), c.expected);
}

TEST_F(VariantTest, TextConversionsFollowTheFormatSettings) {
    EXPECT_EQ(Variant("1,5").AsDouble(), 1.5);
    EXPECT_THROW(Variant("1.5").AsDouble(), Exception);
    FormatSettings english = SpanishFormatSettings();
    english.decimalSeparator = '.';
    // SetFormatSettings replaces the settings that later conversions read, so the two texts swap
    // roles: "1.5" now converts and "1,5" throws.
    SetFormatSettings(english);
    EXPECT_EQ(Variant("1.5").AsDouble(), 1.5);
    EXPECT_EQ(Variant(1.5).AsString(), "1.5");
    EXPECT_THROW(Variant("1,5").AsDouble(), Exception);
}

TEST_F(VariantTest, DatesConvertBothWays) {
    SetNowOverride(EncodeDate(2026, 3, 15));
    EXPECT_EQ(Variant("15/03/2026 08:05").AsDateTime(), EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 0, 0));
    EXPECT_EQ(Variant(46096).AsDateTime(), 46096);
    // A date converts as its day number and is rounded, not cut: 46096.75 gives 46097.
    EXPECT_EQ(Variant::FromDateTime(46096.75).AsInt64(), 46097);
    // EXPECT checks carry on after a mismatch, so this reset still runs and the fixed date does
    // not reach later tests.
    SetNowOverride(std::nullopt);
}

TEST_F(VariantTest, OneDimensionalArrays) {
    // The pair is an inclusive low and high bound, so {1, 3} makes three elements indexed 1 to 3;
    // varVariant elements start unassigned.
    Variant array = VarArrayCreate({{1, 3}}, varVariant);
    EXPECT_EQ(array.DimCount(), 1);
    EXPECT_EQ(array.LowBound(1), 1);
    EXPECT_EQ(array.HighBound(1), 3);
    EXPECT_TRUE(array[2].IsEmpty());
    array.Put({2}, "b");
    EXPECT_EQ(array[2], Variant("b"));
    EXPECT_EQ(MessageOf([&] { array.Get({0}); }), "Índice fuera de los límites de la matriz.");
    EXPECT_EQ(MessageOf([&] { array.Get({4}); }), "Índice fuera de los límites de la matriz.");
    EXPECT_EQ(MessageOf([&] { array.Get({1, 1}); }), "Índice fuera de los límites de la matriz.");
    // The size is high - low + 1: {0, -1} gives 0, a valid empty array, while {0, -2} would give
    // -1 and is refused.
    EXPECT_EQ(VarArrayCreate({{0, -1}}, varVariant).ElementCount(), 0u);
    EXPECT_THROW(VarArrayCreate({{0, -2}}, varVariant), Exception);
    EXPECT_THROW(VarArrayCreate({}, varVariant), Exception);
}

TEST_F(VariantTest, TwoDimensionalArraysKeepEveryCell) {
    Variant grid = VarArrayCreate({{0, 1}, {1, 3}}, varInteger);
    EXPECT_EQ(grid.DimCount(), 2);
    // The values i * 10 + j are 1, 2, 3, 11, 12 and 13, all different, so two cells sharing a slot
    // would show. Reading starts after the last write, so a later write that spoiled an earlier
    // cell is caught.
    for (int i = 0; i <= 1; ++i)
        for (int j = 1; j <= 3; ++j) grid.Put({i, j}, i * 10 + j);
    for (int i = 0; i <= 1; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(grid.Get({i, j}).AsInteger(), i * 10 + j);
    // Typed arrays convert what they store and refuse NULL.
    grid.Put({0, 1}, "7");
    EXPECT_EQ(VarType(grid.Get({0, 1})), varInteger);
    EXPECT_THROW(grid.Put({0, 1}, Variant::Null()), Exception);
}

TEST_F(VariantTest, CopiesOfArraysAreIndependent) {
    Variant first = VarArrayOf({1, 2});
    Variant second = first;
    // Writing to the copy must leave the source's element at 1; shared storage would change both.
    second.Put({0}, 9);
    EXPECT_EQ(first[0].AsInteger(), 1);
    EXPECT_EQ(second[0].AsInteger(), 9);
}

TEST_F(VariantTest, ByteArrays) {
    Variant bytes = Variant::FromBytes({0, 255, 7});
    EXPECT_EQ(bytes.HighBound(1), 2);
    EXPECT_EQ(VarType(bytes[1]), varByte);
    EXPECT_EQ(bytes[1].AsInteger(), 255);
    bytes.Put({2}, 8);
    EXPECT_EQ(bytes.AsBytes(), (std::vector<uint8_t>{0, 255, 8}));
    // Put converts to the element type with a range check: 8 fits a byte, 256 is one above its
    // maximum of 255.
    EXPECT_THROW(bytes.Put({2}, 256), Exception);
    EXPECT_EQ(Variant("ab").AsBytes(), (std::vector<uint8_t>{'a', 'b'}));
}

TEST_F(VariantTest, EqualityAcrossTypes) {
    struct Case {
        Variant a, b;
        bool equal;
        const char* shows;
    };
    // 9007199254740993 is 2^53 + 1, which a double rounds to 9007199254740992, so comparing two
    // Int64 values through double would call them equal. Text that reads as a number can equal
    // one, but unassigned and NULL do not count as 0. Arrays compare by element value, so bytes 1,
    // 2 equal the variants 1, 2.
    const Case cases[] = {
        {Variant(1), Variant(1.0), true, "integer and double by value"},
        {Variant(int64_t{1} << 40), Variant(static_cast<double>(int64_t{1} << 40)), true, "64-bit and double"},
        {Variant(int64_t{9007199254740993}), Variant(int64_t{9007199254740992}), false, "64-bit exactly"},
        {Variant(Currency{15000}), Variant(1.5), true, "currency and double"},
        {Variant("a"), Variant("A"), false, "text exactly"},
        {Variant("1"), Variant(1), true, "numeric text against a number"},
        {Variant("x"), Variant(1), false, "other text against a number"},
        {Variant(true), Variant(-1), true, "true is -1"},
        {Variant(0), Variant(), false, "zero is not unassigned"},
        {Variant(0), Variant::Null(), false, "zero is not NULL"},
        {VarArrayOf({1, "a"}), VarArrayOf({1.0, "a"}), true, "arrays element by element"},
        {VarArrayOf({1, "a"}), VarArrayOf({1, "b"}), false, "one element differs"},
        {VarArrayOf({1}), Variant(1), false, "array against a value"},
        {Variant::FromBytes({1, 2}), VarArrayOf({1, 2}), true, "byte array against variant array"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a == c.b, c.equal) << c.shows;
}

TEST_F(VariantTest, CompareValueOrdersValuesAndLeavesNullUnordered) {
    EXPECT_EQ(VarCompareValue(Variant(1), Variant(2.5)), std::partial_ordering::less);
    EXPECT_EQ(VarCompareValue(Variant("b"), Variant("a")), std::partial_ordering::greater);
    EXPECT_EQ(VarCompareValue(Variant::Null(), Variant(1)), std::partial_ordering::unordered);
    // Two NULLs are equivalent, in step with operator==; NULL against a value is unordered, so
    // neither less nor greater holds.
    EXPECT_EQ(VarCompareValue(Variant::Null(), Variant::Null()), std::partial_ordering::equivalent);
    EXPECT_EQ(VarCompareValue(Variant::FromDateTime(2), Variant(1)), std::partial_ordering::greater);
}

TEST_F(VariantTest, VarAsTypeConvertsAndPassesNullThrough) {
    EXPECT_EQ(VarType(VarAsType(Variant("12"), varSmallint)), varSmallint);
    EXPECT_EQ(VarAsType(Variant(2.5), varInteger).AsInteger(), 2);
    EXPECT_EQ(VarAsType(Variant(12), varString).AsString(), "12");
    // NULL passes through unchanged, although AsInteger on it would throw.
    EXPECT_TRUE(VarAsType(Variant::Null(), varInteger).IsNull());
    EXPECT_THROW(VarAsType(Variant(70000), varSmallint), Exception);
    EXPECT_THROW(VarAsType(VarArrayOf({1}), varInteger), Exception);
}

TEST_F(VariantTest, TypeNames) {
    EXPECT_EQ(VarTypeAsText(varInt64), "Int64");
    EXPECT_EQ(VarTypeAsText(varArray | varByte), "Array Byte");
    // A code with no name is shown as a dollar sign and its four hex digits.
    EXPECT_EQ(VarTypeAsText(0x0FFF), "$0FFF");
}

// A currency holds 19 digits, more than a double: text is read exactly.
TEST(Variant, TextToCurrencyKeepsEveryDigit) {
    // This suite does not use the fixture, so it installs the Spanish settings itself for the
    // comma to be read as the decimal mark.
    ScopedFormatSettings spanish(SpanishFormatSettings());
    EXPECT_EQ(Variant("123456789012345,67").AsCurrency().scaled, 1234567890123456700);
    // scaled is the value times 10000, so this lower limit becomes exactly INT64_MIN.
    EXPECT_EQ(Variant("-922337203685477,5808").AsCurrency().scaled, INT64_MIN);
    // 0,00005 scales to 0.5, halfway between 0 and 1, and the even one is 0.
    EXPECT_EQ(Variant("0,00005").AsCurrency().scaled, 0) << "ties to even";
    // Without the minus sign the same digits scale to 9223372036854775808, one above INT64_MAX, so
    // they are refused.
    EXPECT_THROW(Variant("922337203685477,5808").AsCurrency(), Exception);
}

}  // namespace
}  // namespace zor::test
