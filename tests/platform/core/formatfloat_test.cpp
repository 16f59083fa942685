/*
 * Runs one table of number pictures through FormatFloat under the Spanish settings, so a point in
 * the pattern prints as a comma and a comma as a point.
 */
#include "platform/core/formatfloat.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

struct Case {
    const char* what;
    const char* pattern;
    double value;
    const char* expected;
};

// Up to three sections, split by semicolons, serve positive, negative and zero values. The
// negative one gets the value without its sign, so -3.5 gives "(3,50)". Rounding works on the
// decimal digits: 2.675 is stored slightly below that number, and rounding the stored value would
// give 2,67 instead of 2,68. The sign is settled after rounding, so -0.01 with one decimal prints
// without a minus.
const Case kCases[] = {
    {"the dictionary's money format pads to two decimals", "#0.00##", 12.5, "12,50"},
    {"and shows up to four", "#0.00##", 12.34567, "12,3457"},
    {"trailing zeros beyond the fixed ones go", "#0.00##", 0.001, "0,001"},
    {"no minimum scale", "#0.####", 3, "3"},
    {"half away from zero on the decimal digits", "0.00", 2.675, "2,68"},
    {"negative halves too", "0.00", -2.675, "-2,68"},
    {"carry into a new digit", "0.0", 9.96, "10,0"},
    {"thousand separators", "#,##0.00", 1234567.891, "1.234.567,89"},
    {"no separator in a short number", "#,##0", 999, "999"},
    {"an optional digit alone shows nothing for zero", "#", 0, ""},
    {"extra integer digits go at the first placeholder", "0", 12345, "12345"},
    {"with no integer placeholder they go before the decimal point", ".00", 12.5, "12,50"},
    {"and a zero integer part shows none", ".00", 0.5, ",50"},
    {"minimum integer digits", "000", 7, "007"},
    {"quoted and plain literals", "'Total: '#0 u", 5, "Total: 5 u"},
    {"no minus for a value that rounds to zero", "0.0", -0.01, "0,0"},
    {"negative section has no sign of its own", "0.00;(0.00)", -3.5, "(3,50)"},
    {"zero section", "0.00;-0.00;'cero'", 0, "cero"},
    {"an empty negative section falls back to the first", "0;;'cero'", -4, "-4"},
    {"small values round up into the decimals", "0.00", 0.006, "0,01"},
    {"an empty pattern is the general form", "", 1.5, "1,5"},
};

TEST(FormatFloat, Pictures) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatFloat(c.pattern, c.value, SpanishFormatSettings()), c.expected);
    }
}

}  // namespace
}  // namespace zor::test
