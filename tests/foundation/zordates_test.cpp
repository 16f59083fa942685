/*
 * Covers turning typed dates, relative date expressions and date literals inside SQL into dates or
 * ISO text. Most tests are tables of input and expected result, compared as ISO text. The fixture
 * fixes the current moment and the regional settings, because some parsers fill the parts a text
 * leaves out from today. The functions treat bad input differently: some raise an exception, some
 * return a marker text and some leave the input as it was, and the tables pin down which.
 */
#include "foundation/zordates.h"

#include <gtest/gtest.h>

#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "platform/core/formatsettings.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// Comparing text makes a failure show a readable date and not a count of days.
std::string Iso(TDateTime value) { return DateTimeToISOStr(value); }

// Today is fixed at 15 March 2026 10:30 in every test.
class Dates : public ::testing::Test {
protected:
    // A TDateTime counts days, with the time as a fraction of a day, so a date and a time are
    // simply added. The override applies to the whole process, hence the reset in TearDown.
    void SetUp() override { SetNowOverride(EncodeDate(2026, 3, 15) + EncodeTime(10, 30, 0, 0)); }
    void TearDown() override { SetNowOverride(std::nullopt); }

    ScopedFormatSettings settings{SpanishFormatSettings()};
};

// The time appears only when it is not midnight, and the milliseconds only when they are not zero.
// One millisecond past midnight is enough to bring out the full form. Day 0 is 30 December 1899,
// which is why that date stands for "no date" in the tests below.
TEST_F(Dates, DateTimeToISOStr) {
    TDateTime day = EncodeDate(2026, 3, 15);
    EXPECT_EQ(DateTimeToISOStr(day), "2026-03-15");
    EXPECT_EQ(DateTimeToISOStr(day + EncodeTime(8, 5, 0, 250)), "2026-03-15 08:05:00.250");
    EXPECT_EQ(DateTimeToISOStr(day + EncodeTime(8, 5, 0, 0)), "2026-03-15 08:05:00");
    EXPECT_EQ(DateTimeToISOStr(day + EncodeTime(0, 0, 0, 1)), "2026-03-15 00:00:00.001");
    EXPECT_EQ(DateTimeToISOStr(0), "1899-12-30");
}

TEST_F(Dates, StringToDateTime) {
    struct Case {
        const char* text;
        const char* format;
        const char* expected;  // nullptr: the text and format disagree
        const char* shows;
    };
    // Without separators the repeated letters set the widths, so "yyyymmdd" takes four, two and
    // two digits. With separators each number runs up to the next one. Parts the format does not
    // name come from the fixture's today: "5" with "d" becomes 5 March 2026. Short years are added
    // to the current century, so 99 gives 2099.
    const Case cases[] = {
        {"20260315", "yyyymmdd", "2026-03-15", "fixed widths without separators"},
        {"15/3/2026", "d/m/y", "2026-03-15", "separators decide the widths"},
        {"1/2", "d/m/y", nullptr, "the format asks for a year after the second /"},
        {"12345", "h", nullptr, "five digits"},
        {"1/2/24", "d/m/y", "2024-02-01", "two-digit year keeps the century"},
        {"1/2/99", "d/m/y", "2099-02-01", "99 is 2099, not 1999"},
        {"1/2/5", "d/m/y", "2005-02-01", "one-digit year"},
        {"5", "d", "2026-03-05", "month and year are today's"},
        {"8:05", "h:n", "2026-03-15 08:05:00", "a time on today's date"},
        {"081500", "hhnnss", "2026-03-15 08:15:00", "time without separators"},
        {"08:15:00.250", "h:n:s.z", "2026-03-15 08:15:00.250", "milliseconds"},
        {"15-03-2026", "d/m/y", nullptr, "other separator"},
        {"31/2/2026", "d/m/y", nullptr, "impossible date"},
        {"25:00", "h:n", nullptr, "impossible time"},
        {"ab/3/2026", "d/m/y", nullptr, "not a number"},
        {"15", "n", nullptr, "minutes alone are not enough"},
        {"", "d/m/y", nullptr, "empty text"},
        {"15/3/2026", "", nullptr, "empty format"},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(Iso(StringToDateTime(c.text, c.format)), c.expected) << c.shows;
        } else {
            // Every failure gives the same message, whether the shape is wrong or the date does
            // not exist, and the message repeats both the format and the text.
            EXPECT_EQ(MessageOf([&] { StringToDateTime(c.text, c.format); }),
                      std::string("StringToDateTime: el formato ") + c.format + " y la fecha " + c.text +
                          " no coinciden.")
                << c.shows;
        }
    }
}

TEST_F(Dates, StringToDateTimeAuto) {
    struct Case {
        const char* text;
        const char* expected;
        const char* shows;
    };
    // With no format given, the number of digits decides: six are a time, eight a date, and
    // fourteen a date followed by a time. A time alone falls on day 0 here, whereas
    // StringToDateTime puts it on today.
    const Case cases[] = {
        {"15/03/26 8:05", "2026-03-15 08:05:00", "date and time split at the blank"},
        {"081500", "1899-12-30 08:15:00", "a time alone is on day 0"},
        {"20260315081500", "2026-03-15 08:15:00", "eight date digits, then the time"},
        {"20260315", "2026-03-15", "eight digits are a date"},
        {"15.03.2026", "2026-03-15", "dotted date"},
        {"8:05:30", "1899-12-30 08:05:30", "time with seconds"},
        {"", "1899-12-30", "empty is day 0"},
        {"1234567", "1899-12-30", "seven digits: too short for a date, no time after it"},
    };
    for (const Case& c : cases) EXPECT_EQ(Iso(StringToDateTimeAuto(c.text)), c.expected) << c.shows;
    // Month 13 raises an exception, unlike the empty text and the seven digits above, which
    // quietly give day 0.
    EXPECT_THROW(StringToDateTimeAuto("15/13/26"), Exception);
}

TEST_F(Dates, ParseFechaExpressionsAgainstABaseDate) {
    struct Case {
        const char* text;
        DateParts base;
        const char* expected;
        const char* shows;
    };
    // The parts are day, month and year. A signed part is added to the base, an unsigned one
    // replaces it, and an empty one keeps it. For "FE(31/+1/+0)" on 15 March the day becomes 31
    // March, and adding a month gives 31 April, which is clipped to 30 April.
    const Case cases[] = {
        {"FE(+0/+0/+0)", {2026, 3, 15}, "2026-03-15", "all relative, unchanged"},
        {"FE(1/+0/+0)", {2026, 3, 15}, "2026-03-01", "absolute day"},
        {"FE(+0/-1/+0)", {2026, 3, 15}, "2026-02-15", "a month back"},
        {"FE(31/+1/+0)", {2026, 3, 15}, "2026-04-30", "day set before the month is added, then clipped"},
        {"FE(-1/1/+1)", {2026, 3, 15}, "2027-01-14", "relative day after absolute month and relative year"},
        {"fe( +7 / / )", {2026, 3, 15}, "2026-03-22", "lower case, blanks and empty parts"},
        {"FE(+0/+0/2020)", {2026, 3, 15}, "2020-03-15", "absolute year"},
        {"FE()", {2026, 3, 15}, "2026-03-15", "no parts at all"},
        {"FE(+1/+1/+0)", {2026, 1, 31}, "2026-03-01", "days are added before months"},
        {"15/03/26", {2000, 1, 1}, "2026-03-15", "a plain date ignores the base"},
    };
    for (const Case& c : cases) {
        // A start value that no case expects shows up if the date is not set. Both results, the
        // date and its ISO text, must agree.
        TDateTime date = -1;
        std::string iso;
        ParseFecha(c.text, date, "FE", EncodeDate(c.base.year, c.base.month, c.base.day), iso);
        EXPECT_EQ(iso, c.expected) << c.shows;
        EXPECT_EQ(Iso(date), c.expected) << c.shows;
    }
}

TEST_F(Dates, ParseFechaFailures) {
    TDateTime february = EncodeDate(2026, 2, 15);
    TDateTime date = 7;
    std::string iso;
    // The month does not move here, so 31 February is an error. Clipping to the end of the month
    // happens only when months are added.
    EXPECT_EQ(MessageOf([&] { ParseFecha("FE(31/+0/+0)", date, "FE", february, iso); }),
              "Argumento no válido al formar una fecha");
    EXPECT_EQ(MessageOf([&] { ParseFecha("FE(x/+0/+0)", date, "FE", february, iso); }),
              "'x' no es un número entero válido.");
    // Steps past either end of the calendar are the date error, never an
    // overflow or a "0000-00-00" date.
    for (const char* beyond : {"FE(+0/+0/+2147483647)", "FE(+0/+0/-2147483648)", "FE(+0/+2147483647/+0)",
                               "FE(+0/-2147483648/+0)", "FE(+2147483647/+0/+0)", "FE(-2147483648/+0/+0)",
                               "FE(+0/+0/+7974)"})
        EXPECT_EQ(MessageOf([&] { ParseFecha(beyond, date, "FE", february, iso); }),
                  "Argumento no válido al formar una fecha")
            << beyond;
    // All the failed calls above leave the date untouched. Among them, +7974 takes 2026 to the
    // year 10000, one past the last year of four digits, and -2147483648 has no positive
    // counterpart in a 32-bit int.
    EXPECT_EQ(date, 7);
    // A plain text that is no date changes nothing and raises nothing.
    ParseFecha("mañana", date, "FE", february, iso);
    EXPECT_EQ(date, 7);
    // The text output does change: it receives the typed text as it stands, so a caller can tell
    // from the untouched date that nothing was read.
    EXPECT_EQ(iso, "mañana");
}

// What a user types and what a parameter text holds read the same whichever
// decimal separator the regional settings have; today comes from the fixture.
TEST_F(Dates, UserDatesAndExpressionsIgnoreTheDecimalSeparator) {
    for (const char separator : {',', '.'}) {
        // This local hides the fixture's member of the same name. The thousands separator takes
        // whichever sign the decimal separator leaves free, so the two never coincide.
        FormatSettings settings = SpanishFormatSettings();
        settings.decimalSeparator = separator;
        settings.thousandSeparator = separator == ',' ? '.' : ',';
        ScopedFormatSettings scoped(settings);
        // The dotted date is the delicate case, since with "." as the decimal separator "15.03"
        // also looks like a number.
        EXPECT_EQ(Iso(StringToDateTimeAuto("15.03.26 8:05")), "2026-03-15 08:05:00") << separator;
        EXPECT_EQ(Iso(StringToDateTime("7/2", "d/m")), "2026-02-07") << "the year is today's; " << separator;
        TDateTime date = 0;
        std::string iso;
        ParseFecha("15/03/26", date, "FE", Today(), iso);
        EXPECT_EQ(iso, "2026-03-15") << separator;
        // From 15 March the day is set to 1 and the month goes back one, which gives 1 February.
        ParseFecha("FE(1/-1/+0)", date, "FE", Today(), iso);
        EXPECT_EQ(iso, "2026-02-01") << separator;
        EXPECT_EQ(Iso(date), "2026-02-01") << separator;
    }
}

TEST_F(Dates, FormatSQLDate) {
    struct Case {
        const char* text;
        bool toISO;
        const char* expected;
    };
    // Two-digit years turn at 70: 69 is 2069 and 70 is 1970, so 99 means 1999 here but 2099 in
    // StringToDateTime. Without toISO the day and month only change places, and the digits stay as
    // typed, so "01/02/26" keeps its zeros and its short year. Bad input gives the marker text and
    // no exception.
    const Case cases[] = {
        {"1/2/2026", true, "2026-02-01"},  {"3/4/26", true, "2026-04-03"},
        {"3/4/69", true, "2069-04-03"},    {"3/4/70", true, "1970-04-03"},
        {"3/4/99", true, "1999-04-03"},    {"a/4/99", true, "***FECHA ERROR***"},
        {"3/4", true, "***FECHA ERROR***"}, {"1/2/2026", false, "2/1/2026"},
        {"01/02/26", false, "02/01/26"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatSQLDate(c.text, c.toISO), c.expected) << c.text;
}

TEST_F(Dates, ConvertSQLDateLiterals) {
    struct Case {
        std::string sql;
        bool toISO;
        std::string expected;
        const char* shows;
    };
    // Only a quoted text that is a whole, possible date is rewritten, and a closing "%" is kept
    // after it. Everything else must come back unchanged. After a quoted text that is no date the
    // search has to go on, or the second literal in the 'a/b' case would be missed.
    const Case cases[] = {
        {"F >= '1/2/2026' and G like '3/4/26%'", true, "F >= '2026-02-01' and G like '2026-04-03%'",
         "both literals, with the LIKE percent"},
        {"F >= '1/2/2026' and G like '3/4/26%'", false, "F >= '2/1/2026' and G like '4/3/26%'", "American order"},
        {"A = B / 2", true, "A = B / 2", "a division is no literal"},
        {"X = '123/4/2026'", true, "X = '123/4/2026'", "day of three characters"},
        {"X = '31/2/2026'", true, "X = '31/2/2026'", "impossible date stays"},
        {"X like '1/2%'", true, "X like '1/2%'", "a pattern without year stays"},
        {"X = 'a/b' or D = '5/6/2026'", true, "X = 'a/b' or D = '2026-06-05'", "after a text with a slash"},
        {"D = '5/6/2026", true, "D = '5/6/2026", "unclosed quote"},
        {"/", true, "/", "lone slash"},
        {"", true, "", "empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConvertSQLDateLiterals(c.sql, c.toISO), c.expected) << c.shows;

    // The literal grows from eight characters to ten, so what follows it moves by two. The long
    // text on both sides checks that nothing is cut or overwritten on the way.
    std::string longText(300, 'x');
    EXPECT_EQ(ConvertSQLDateLiterals(longText + " D = '5/6/2026' " + longText, true),
              longText + " D = '2026-06-05' " + longText);
}

// Under these settings the month would come first, and 25 is no month. The converted result shows
// that the literal is read day first, and with "/" although the date separator is "-".
TEST_F(Dates, ConvertSQLDateLiteralsReadsDayFirstWhateverTheSettings) {
    FormatSettings american = SpanishFormatSettings();
    american.shortDateFormat = "mm/dd/yyyy";
    american.dateSeparator = '-';
    SetFormatSettings(american);
    EXPECT_EQ(ConvertSQLDateLiterals("D = '25/12/2026'", true), "D = '2026-12-25'");
}

}  // namespace
}  // namespace zor::test
