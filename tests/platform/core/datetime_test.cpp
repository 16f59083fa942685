/*
 * Checks dates held as a double, where the whole part counts days and the fraction is the time of
 * day. Encoding raises on impossible parts, while decoding accepts any number and answers with
 * zeros when the calendar has no such day. The delicate cases are values before day zero, times
 * that round up to midnight, and month steps that leave a short month or the calendar. The last
 * test also fixes and releases the clock.
 */
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/exception.h"

namespace zor::test {
namespace {

TEST(DateTime, EncodeDateCountsDaysFrom30December1899) {
    struct Case {
        int year, month, day;
        double expected;
        const char* shows;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, "day zero"},
        {1900, 1, 1, 2, "two days on"},
        {1899, 12, 29, -1, "before day zero is negative"},
        {2026, 3, 15, 46096, "a recent date"},
        {2024, 2, 29, 45351, "leap day"},
        {1, 1, 1, -693593, "first representable day"},
        {9999, 12, 31, 2958465, "last representable day"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.expected) << c.shows;
        // Decoding starts from the expected number, not from the result of EncodeDate, so matching
        // errors in the two directions cannot cancel out.
        DateParts parts = DecodeDate(c.expected);
        EXPECT_EQ(parts.year, c.year) << c.shows;
        EXPECT_EQ(parts.month, c.month) << c.shows;
        EXPECT_EQ(parts.day, c.day) << c.shows;
    }
}

TEST(DateTime, ImpossibleDatesAndTimesRaise) {
    EXPECT_THROW(EncodeDate(2026, 2, 29), Exception);
    EXPECT_THROW(EncodeDate(2026, 13, 1), Exception);
    EXPECT_THROW(EncodeDate(0, 1, 1), Exception);
    // Hour 24 is refused, so the end of a day has to be written as midnight of the next one.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), Exception);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), Exception);
    EXPECT_FALSE(IsValidDate(1900, 2, 29));  // not a leap year: divisible by 100
    EXPECT_TRUE(IsValidDate(2000, 2, 29));   // leap: divisible by 400
    try {
        EncodeDate(2026, 2, 31);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Argumento no válido al formar una fecha");
    }
}

TEST(DateTime, TimeRoundTripsToTheMillisecond) {
    // The time is 29100250 of the 86400000 milliseconds in a day, a fraction a double can only
    // approximate, yet the parts must come back exact.
    TDateTime value = ComposeDateTime(EncodeDate(2026, 3, 15), EncodeTime(8, 5, 0, 250));
    TimeParts time = DecodeTime(value);
    EXPECT_EQ(time.hour, 8);
    EXPECT_EQ(time.minute, 5);
    EXPECT_EQ(time.second, 0);
    EXPECT_EQ(time.millisecond, 250);
    EXPECT_EQ(DecodeDate(value).day, 15);
    EXPECT_EQ(DateOf(value), 46096);
}

TEST(DateTime, AlmostMidnightRoundsIntoTheNextDay) {
    // The fraction is about 9 microseconds short of a full day, which rounds to 86400000
    // milliseconds. The date and the time must both carry: otherwise the result would be hour 24,
    // or midnight at the start of the 15th.
    TDateTime value = EncodeDate(2026, 3, 15) + 0.9999999999;
    EXPECT_EQ(DecodeDate(value).day, 16);
    EXPECT_EQ(DecodeTime(value).hour, 0);
}

TEST(DateTime, AlmostMidnightBeforeDayZeroRoundsIntoTheNextDay) {
    // Day -5 (25/12/1899) at 23:59:59.9999: the next day, 26/12/1899, is day -4.
    const TDateTime value = ComposeDateTime(-5, 0.9999999999);
    const DateParts date = DecodeDate(value);
    EXPECT_EQ(date.year, 1899);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 26);
    EXPECT_EQ(DecodeTime(value).hour, 0);
    EXPECT_EQ(DateOf(value), -4);
}

TEST(DateTime, NegativeValuesKeepTheTimeCountingForward) {
    // -1.25: the day before day zero at 06:00.
    DateParts date = DecodeDate(-1.25);
    EXPECT_EQ(date.year, 1899);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(DecodeTime(-1.25).hour, 6);
    EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
}

TEST(DateTime, OutOfRangeDecodesToZeros) {
    EXPECT_EQ(DecodeDate(1e12).year, 0);
    EXPECT_EQ(DecodeDate(-1e12).year, 0);
}

// Values no calendar holds (read from a damaged file, or a sum gone wild)
// give no time of day and keep their whole part as the day.
TEST(DateTime, AbsurdValuesSplitWithoutOverflow) {
    const double infinity = std::numeric_limits<double>::infinity();
    // 1e19 and -9.3e18 lie just beyond the 64-bit integer range of about 9.22e18, where a plain
    // cast is undefined. Doubles this large have no fraction, so the value is its own whole part.
    for (const double value : {1e300, -1e300, 1e19, -9.3e18, infinity, -infinity}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(DateOf(value), value);
        EXPECT_EQ(TimeOf(value), 0.0);
        EXPECT_EQ(DecodeTime(value).hour, 0);
        EXPECT_EQ(DecodeDate(value).year, 0);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is not equal to itself, so it cannot be checked with EXPECT_EQ as the values above are.
    EXPECT_TRUE(std::isnan(DateOf(nan)));
    EXPECT_EQ(TimeOf(nan), 0.0);
}

TEST(DateTime, IncMonthClipsToTheEndOfShorterMonths) {
    struct Case {
        DateParts from;
        int months;
        DateParts expected;
        const char* shows;
    };
    // November 2026 plus 14 months passes two year ends and lands in January 2028. Going back from
    // January must borrow a year, giving December 2025. The day is kept unless the target month is
    // too short for it.
    const Case cases[] = {
        {{2026, 1, 31}, 1, {2026, 2, 28}, "31 January + 1 clips to 28 February"},
        {{2024, 1, 31}, 1, {2024, 2, 29}, "leap year clips to 29 February"},
        {{2026, 3, 31}, 1, {2026, 4, 30}, "31 March + 1 is 30 April"},
        {{2026, 3, 15}, -1, {2026, 2, 15}, "backwards"},
        {{2026, 1, 15}, -1, {2025, 12, 15}, "backwards over the year"},
        {{2026, 11, 30}, 14, {2028, 1, 30}, "more than a year ahead"},
    };
    for (const Case& c : cases) {
        TDateTime result = IncMonth(EncodeDate(c.from.year, c.from.month, c.from.day), c.months);
        DateParts parts = DecodeDate(result);
        EXPECT_EQ(parts.year, c.expected.year) << c.shows;
        EXPECT_EQ(parts.month, c.expected.month) << c.shows;
        EXPECT_EQ(parts.day, c.expected.day) << c.shows;
    }
    TDateTime withTime = EncodeDate(2026, 1, 31) + 0.5;
    EXPECT_EQ(TimeOf(IncMonth(withTime, 1)), 0.5);
}

TEST(DateTime, IncMonthOutsideTheCalendarRaises) {
    const TDateTime day = EncodeDate(2026, 3, 15);
    EXPECT_EQ(DecodeDate(IncMonth(EncodeDate(9999, 11, 30), 1)).month, 12) << "the last month still works";
    // From March 2026, nine months more than the whole years reach December 9999, so ten pass the
    // end; going back 2026 years lands in year 0. The two integer limits would overflow if the
    // month sum were done in 32 bits.
    for (const int months : {INT32_MAX, INT32_MIN, (9999 - 2026) * 12 + 10, -2026 * 12})
        EXPECT_THROW(IncMonth(day, months), Exception) << months;
}

TEST(DateTime, NowCanBeFixed) {
    SetNowOverride(EncodeDate(2026, 3, 15) + 0.25);
    EXPECT_EQ(Today(), EncodeDate(2026, 3, 15));
    EXPECT_EQ(TimeOf(Now()), 0.25);
    // Clearing the override puts the real clock back, which the next line checks; it is also the
    // cleanup, as this suite has no fixture to do it.
    SetNowOverride(std::nullopt);
    EXPECT_GT(Today(), EncodeDate(2020, 1, 1));
}

}  // namespace
}  // namespace zor::test
