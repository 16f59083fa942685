/*
 * Reads and writes integers, doubles and currency amounts as text. The parsers report bad input
 * with an empty optional, and the decimal separator comes from the settings passed in. Currency is
 * a 64-bit count of ten-thousandths, so 12,5 is held as 125000, and its conversions have to stay
 * exact where a double would lose digits.
 */
#include "platform/core/numbertext.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

FormatSettings WithDecimal(char separator) {
    FormatSettings settings;
    settings.decimalSeparator = separator;
    // The thousand separator takes the other character, so the two can't be equal.
    settings.thousandSeparator = separator == ',' ? '.' : ',';
    return settings;
}

TEST(NumberText, TryStrToInt64) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
        const char* shows;
    };
    // The smallest value has a magnitude one greater than the largest, so the sign has to be taken
    // into account before the range check. Blanks are accepted in front but not behind, unlike in
    // the parsers for floats and currency.
    const Case cases[] = {
        {"42", 42, "plain"},
        {"  -7", -7, "leading blanks and sign"},
        {"+7", 7, "plus sign"},
        {"$FF", 255, "Pascal hexadecimal"},
        {"0x10", 16, "C hexadecimal"},
        {"9223372036854775807", INT64_MAX, "largest"},
        {"-9223372036854775808", INT64_MIN, "smallest"},
        {"9223372036854775808", std::nullopt, "one past the largest"},
        {"12 ", std::nullopt, "trailing blank"},
        {"1.5", std::nullopt, "not an integer"},
        {"", std::nullopt, "empty"},
        {"-", std::nullopt, "sign alone"},
    };
    for (const Case& c : cases) EXPECT_EQ(TryStrToInt64(c.text), c.expected) << c.shows;
}

TEST(NumberText, TryStrToFloatUsesOnlyTheSettingsSeparator) {
    struct Case {
        const char* text;
        char separator;
        std::optional<double> expected;
        const char* shows;
    };
    // The thousand separator is refused even though it is configured, so "1.000,5" gives nothing.
    // The decimal separator needs a digit on at least one side. A number too large for a double is
    // a failure, not infinity.
    const Case cases[] = {
        {"1,5", ',', 1.5, "comma under comma"},
        {"1.5", '.', 1.5, "point under point"},
        {"1.5", ',', std::nullopt, "point under comma"},
        {"1,5", '.', std::nullopt, "comma under point"},
        {" -2,5e3 ", ',', -2500, "blanks, sign and exponent"},
        {",5", ',', 0.5, "no integer digits"},
        {"5,", ',', 5, "no fraction digits"},
        {"1.000,5", ',', std::nullopt, "thousand separators are refused"},
        {",", ',', std::nullopt, "separator alone"},
        {"1e", ',', std::nullopt, "exponent without digits"},
        {"inf", '.', std::nullopt, "no infinity"},
        {"1e999", '.', std::nullopt, "overflow"},
        {"", '.', std::nullopt, "empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(TryStrToFloat(c.text, WithDecimal(c.separator)), c.expected) << c.shows;
}

TEST(NumberText, FloatToStrGeneralForm) {
    struct Case {
        double value;
        const char* expected;
        const char* shows;
    };
    // The sum 0.1 + 0.2 is really 0.30000000000000004, and cutting it to 15 significant digits
    // gives 0,3. Numbers needing more than 15 integer digits go scientific, as do those below
    // 0.0001.
    const Case cases[] = {
        {0, "0", "zero"},
        {1.5, "1,5", "decimal separator from the settings"},
        {-2, "-2", "whole number"},
        {0.1 + 0.2, "0,3", "15 significant digits hide binary noise"},
        {123456789012345.0, "123456789012345", "15 digits stay fixed"},
        {1e15, "1E15", "16 digits go scientific"},
        {1.5e20, "1,5E20", "mantissa with decimals"},
        {0.0001, "0,0001", "small but fixed"},
        {0.00001, "1E-5", "smaller goes scientific"},
        {-1.25e-7, "-1,25E-7", "negative small"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value, WithDecimal(',')), c.expected) << c.shows;
    EXPECT_EQ(FloatToStr(2.5, WithDecimal('.')), "2.5");
    // A float widened to double carries its error along: 1.1f becomes about 1.10000002. Asking for
    // 7 digits, which is what a float can hold, brings back 1.1.
    EXPECT_EQ(FloatToStr(static_cast<double>(1.1f), WithDecimal('.'), 7), "1.1");
}

TEST(NumberText, CurrencyKeepsFourDecimals) {
    EXPECT_EQ(CurrToStr(Currency{125000}, WithDecimal(',')), "12,5");
    EXPECT_EQ(CurrToStr(Currency{30000}, WithDecimal(',')), "3");
    EXPECT_EQ(CurrToStr(Currency{-1}, WithDecimal('.')), "-0.0001");
    // The smallest amount has no positive counterpart in 64 signed bits, so it can't be written by
    // negating it first.
    EXPECT_EQ(CurrToStr(Currency{INT64_MIN}, WithDecimal('.')), "-922337203685477.5808");
    // Scaled by 10000 this is about 12345.5 and becomes 12346. The next value scales to 0.5 and
    // goes to the even neighbour, 0. 1e16 would scale to 1e20, past the 64-bit range, so there is
    // no result.
    EXPECT_EQ(Currency::FromDouble(1.23455)->scaled, 12346);  // nearest ten-thousandth
    EXPECT_EQ(Currency::FromDouble(0.00005)->scaled, 0);      // ties to even
    EXPECT_FALSE(Currency::FromDouble(1e16).has_value());
}

TEST(NumberText, TryStrToCurrReadsTheDigitsExactly) {
    const FormatSettings comma = WithDecimal(',');
    struct Case {
        const char* text;
        std::optional<int64_t> scaled;
    };
    // Digits after the fourth decimal decide the rounding, however many there are: 1,00005 is
    // exactly half and goes to the even 10000, but 1,000050001 is above half and gives 10001. The
    // amount ending in 5808 fits only with a minus. A 19-digit scaled value such as
    // 1234567890123456700 is why the digits are read directly instead of through a double.
    const Case cases[] = {
        {"12,5", 125000},
        {" -0,0001 ", -1},
        {"+7", 70000},
        {",5", 5000},
        {"3,", 30000},
        {"123456789012345,67", 1234567890123456700},
        {"922337203685477,5807", INT64_MAX},
        {"-922337203685477,5808", INT64_MIN},
        {"922337203685477,5808", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1,00005", 10000},   // half: to even
        {"1,00015", 10002},   // half: to even, up
        {"1,000050001", 10001},
        {"1,00004999", 10000},
        {"1,5E3", 15000000},  // an exponent goes through the double
        {"12.5", std::nullopt},
        {"1,2,3", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Currency> value = TryStrToCurr(c.text, comma);
        // Stops at a mismatch, so that an empty expected value is not dereferenced below.
        ASSERT_EQ(value.has_value(), c.scaled.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(value->scaled, *c.scaled) << c.text;
        }
    }
    // What CurrToStr writes reads back the same.
    for (const int64_t scaled : {INT64_MIN, INT64_MAX, int64_t{-1}, int64_t{1234567890123456789}})
        EXPECT_EQ(TryStrToCurr(CurrToStr(Currency{scaled}, comma), comma)->scaled, scaled);
}

}  // namespace
}  // namespace zor::test
