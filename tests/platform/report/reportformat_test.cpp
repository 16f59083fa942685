// Display formats: the packed format integer and the text each category
// and kind gives, with the decimal comma of the Spanish settings.

#include <gtest/gtest.h>

#include "platform/core/datetime.h"
#include "platform/core/formatsettings.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportformat.h"

namespace zor::test {
namespace {

using namespace zor::report;

TEST(DisplayFormat, UnpacksTheFourBytesAndPacksThemBack) {
    struct Case {
        uint32_t format;
        FormatCategory category;
        int kind;
        int decimals;
        char separator;
    };
    // The formats the reference designs carry.
    const Case cases[] = {
        {556, FormatCategory::Text, 0, 2, ','},
        {16843308, FormatCategory::Number, 1, 2, ','},
        {16974380, FormatCategory::Number, 3, 2, ','},
        {17039404, FormatCategory::Number, 4, 0, ','},
        {33751084, FormatCategory::Date, 3, 0, ','},
        {33816620, FormatCategory::Date, 4, 0, ','},
        {67371052, FormatCategory::Boolean, 4, 0, ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const DisplayFormat format = DisplayFormat::Decode(c.format);
        EXPECT_EQ(format.category, c.category);
        EXPECT_EQ(format.kind, c.kind);
        EXPECT_EQ(format.decimals, c.decimals);
        EXPECT_EQ(format.decimalSeparator, c.separator);
        EXPECT_EQ(format.Encode(), c.format);
    }
    EXPECT_EQ(DisplayFormat::Decode(0x09000000).category, FormatCategory::Text) << "an unknown category is text";
}

uint32_t Format(FormatCategory category, int kind, int decimals = 2, char separator = ',') {
    return DisplayFormat{category, kind, decimals, separator}.Encode();
}

TEST(FormatValue, GivesTheTextOfEachCategoryAndKind) {
    const ScopedFormatSettings spanish(SpanishFormatSettings());
    const Variant date = Variant::FromDateTime(EncodeDate(2024, 1, 5) + EncodeTime(9, 7, 3, 0));
    struct Case {
        const char* what;
        Variant value;
        uint32_t format;
        const char* formatStr;
        const char* text;
    };
    const Case cases[] = {
        {"text: number", Variant(1234.5), 556, "", "1234,5"},
        {"text: integer", Variant(-7), 556, "", "-7"},
        {"text: date without time", Variant::FromDateTime(EncodeDate(2024, 1, 5)), 556, "", "05/01/2024"},
        {"text: date and time", date, 556, "", "05/01/2024 09:07:03"},
        {"text: boolean", Variant(true), 556, "", "True"},
        {"text: NULL", Variant::Null(), 556, "", ""},
        {"a text under a number format stays", Variant("n/d"), Format(FormatCategory::Number, 1), "", "n/d"},
        {"number kind 0", Variant(1234567.891), Format(FormatCategory::Number, 0), "", "1234567,891"},
        {"number kind 1", Variant(1234567.891), Format(FormatCategory::Number, 1), "", "1234567,89"},
        {"number kind 1, binary 2.675", Variant(2.675), Format(FormatCategory::Number, 1), "", "2,67"},
        {"number kind 1, three decimals", Variant(-0.5), Format(FormatCategory::Number, 1, 3), "", "-0,500"},
        {"number kind 1, negative rounding to zero", Variant(-0.001), Format(FormatCategory::Number, 1), "", "0,00"},
        {"number kind 2", Variant(-1234567.5), Format(FormatCategory::Number, 2), "", "-1.234.567,5"},
        {"number kind 3", Variant(1234567.891), Format(FormatCategory::Number, 3), "", "1.234.567,89"},
        {"number kind 3, under 1000", Variant(999.999), Format(FormatCategory::Number, 3), "", "1.000,00"},
        {"number kind 3, a point as decimal separator", Variant(1234.5), Format(FormatCategory::Number, 3, 2, '.'),
         "", "1,234.50"},
        {"number kind 4, three sections", Variant(-3.0), Format(FormatCategory::Number, 4, 0), "#,##0.00;(#,##0.00);cero",
         "(3,00)"},
        {"number kind 4, zero section", Variant(0.004), Format(FormatCategory::Number, 4, 0), "#,##0.00;-#,##0.00;cero",
         "cero"},
        {"number kind 4, empty pattern", Variant(2.5), Format(FormatCategory::Number, 4, 0), "", "2,5"},
        {"number of a date", date, Format(FormatCategory::Number, 1), "", "45296,38"},
        {"date kind 0", date, Format(FormatCategory::Date, 0, 0), "", "05/01/24"},
        {"date kind 1", date, Format(FormatCategory::Date, 1, 0), "", "05/01/2024"},
        {"date kind 2", date, Format(FormatCategory::Date, 2, 0), "", "5 ene 2024"},
        {"date kind 3", date, Format(FormatCategory::Date, 3, 0), "", "5 enero 2024"},
        {"date kind 4", date, Format(FormatCategory::Date, 4, 0), "dddd d", "viernes 5"},
        {"date kind 4, empty pattern", date, Format(FormatCategory::Date, 4, 0), "", "05/01/2024 09:07:03"},
        {"time kind 0", date, Format(FormatCategory::Time, 0, 0), "", "09:07:03"},
        {"time kind 1", date, Format(FormatCategory::Time, 1, 0), "", "9:07:03"},
        {"time kind 2", date, Format(FormatCategory::Time, 2, 0), "", "09:07"},
        {"time kind 3", date, Format(FormatCategory::Time, 3, 0), "", "9:07"},
        {"boolean kind 0", Variant(true), Format(FormatCategory::Boolean, 0, 0), "", "1"},
        {"boolean kind 1", Variant(false), Format(FormatCategory::Boolean, 1, 0), "", "No"},
        {"boolean kind 3", Variant(true), Format(FormatCategory::Boolean, 3, 0), "", "True"},
        {"boolean kind 4", Variant(true), Format(FormatCategory::Boolean, 4, 0), "No;Sí", "Sí"},
        {"boolean of a number", Variant(0), Format(FormatCategory::Boolean, 4, 0), "No;Sí", "No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatValue(c.value, c.format, c.formatStr), c.text);
    }
}

TEST(FormatValue, HidesZeroNumbersWithOneBlank) {
    EXPECT_EQ(FormatValue(Variant(0), 556, "", true), " ");
    EXPECT_EQ(FormatValue(Variant(0.0), Format(FormatCategory::Number, 1), "", true), " ");
    EXPECT_EQ(FormatValue(Variant(3), 556, "", true), "3");
    EXPECT_EQ(FormatValue(Variant(false), 556, "", true), "False") << "a boolean is no zero";
    EXPECT_EQ(FormatValue(Variant("0"), 556, "", true), "0") << "nor is a text";
}

}  // namespace
}  // namespace zor::test
