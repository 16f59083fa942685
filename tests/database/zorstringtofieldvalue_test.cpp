// StringToFieldValue: each kind of field type, numbers written with "."
// whatever the decimal separator, and the types it refuses.

#include "database/zorstringtofieldvalue.h"

#include <gtest/gtest.h>

#include "platform/core/datetext.h"
#include "platform/core/formatsettings.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

TEST(StringToFieldValue, TextsIntegersAndDates) {
    for (FieldType type : {FieldType::String, FieldType::Memo, FieldType::Blob})
        EXPECT_EQ(VarToStr(StringToFieldValue("a b", type)), "a b");
    // Boolean is read as an integer and not reduced to 0 or 1, so -42 comes back unchanged.
    for (FieldType type : {FieldType::Smallint, FieldType::Integer, FieldType::Boolean})
        EXPECT_EQ(StringToFieldValue("-42", type).AsInteger(), -42);
    // The whole text must be a number: the leading 4 is not taken on its own.
    EXPECT_EQ(MessageOf([] { StringToFieldValue("4x", FieldType::Integer); }),
              "'4x' no es un número entero válido.");
    const Variant date = StringToFieldValue("25/12/2026 10:30", FieldType::DateTime);
    // The day stands first in the input. In the format "mm" is the month and "nn" the minutes.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", date.AsDateTime()), "2026-12-25 10:30");
}

TEST(StringToFieldValue, FloatsAreWrittenWithAPointUnderEitherSeparator) {
    for (char separator : {',', '.'}) {
        FormatSettings settings = SpanishFormatSettings();
        settings.decimalSeparator = separator;
        // The two separators are swapped together so they never coincide. With a decimal comma the
        // point becomes the thousand separator, and "1.5" must still be read as one and a half.
        settings.thousandSeparator = separator == ',' ? '.' : ',';
        ScopedFormatSettings scoped(settings);
        EXPECT_DOUBLE_EQ(StringToFieldValue("1.5", FieldType::Float).AsDouble(), 1.5) << separator;
        EXPECT_DOUBLE_EQ(StringToFieldValue("-0.25", FieldType::BCD).AsDouble(), -0.25) << separator;
    }
    EXPECT_EQ(MessageOf([] { StringToFieldValue("abc", FieldType::Float); }),
              "'abc' no es un número válido.");
}

TEST(StringToFieldValue, SixtyFourBitIntegersAreNumbersToo) {
    // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. A conversion
    // by way of a double would end in 992.
    EXPECT_EQ(StringToFieldValue("9007199254740993", FieldType::Largeint).AsInt64(),
              9007199254740993);
    EXPECT_EQ(MessageOf([] { StringToFieldValue("9x", FieldType::Largeint); }),
              "'9x' no es un número entero válido.");
}

TEST(StringToFieldValue, OtherTypesAreRefused) {
    // The text would be a valid number, so the refusal comes from the type alone, and the message
    // names that type.
    EXPECT_EQ(MessageOf([] { StringToFieldValue("1", FieldType::Unknown); }),
              "No se puede convertir el tipo " + std::string(FieldTypeName(FieldType::Unknown)));
}

}  // namespace
}  // namespace zor::test
