/*
 * Turns date-time values into text by pattern and reads them back, all under Spanish settings. The
 * fixture holds the clock at noon on 15 March 2026, because a date typed with a short or missing
 * year is completed from the current year. Most tests walk a table of inputs and expected results,
 * and the settings are passed to each call, so a test that needs another separator or date pattern
 * changes its own copy.
 */
#include "platform/core/datetext.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

// The clock override outlives a test object, so TearDown has to clear it; otherwise later tests in
// the same program would still see March 2026.
class DateText : public ::testing::Test {
protected:
    void SetUp() override { SetNowOverride(EncodeDate(2026, 3, 15) + 0.5); }
    void TearDown() override { SetNowOverride(std::nullopt); }

    FormatSettings spanish = SpanishFormatSettings();
};

TEST_F(DateText, FormatDateTimePatterns) {
    // Single-digit parts tell padded from unpadded codes: 7 milliseconds come out as 007 under zzz
    // and as 7 under z.
    TDateTime value = ComposeDateTime(EncodeDate(2026, 3, 5), EncodeTime(8, 5, 9, 7));
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // The code mm means minutes when it follows an hour and the month otherwise. In "h mm dd/mm"
    // the first mm gives 05 minutes, and the second, coming after dd, gives month 03. Codes are
    // read without regard to case, and quoted text is copied as it stands.
    const Case cases[] = {
        {"yyyy-mm-dd", "2026-03-05"},
        {"d/m/yy", "5/3/26"},
        {"hh:nn:ss.zzz", "08:05:09.007"},
        {"h:n:s.z", "8:5:9.7"},
        {"YYYYMMDD", "20260305"},
        {"dd 'de' mm", "05 de 03"},
        {"\"d\"d", "d5"},
        {"hh:mm", "08:05"},
        {"h mm dd/mm", "8 05 05/03"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, value, spanish), c.expected) << c.pattern;
    FormatSettings dotted = spanish;
    // The / and : of a pattern stand for the separators in the settings, so the same pattern
    // characters now print as points.
    dotted.dateSeparator = '.';
    dotted.timeSeparator = '.';
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", value, dotted), "05.03.2026 08.05");
}

// Names, nested patterns and the 12-hour clock, under the Spanish settings.
TEST_F(DateText, FormatDateTimeNamesAndNestedPatterns) {
    const TDateTime afternoon = ComposeDateTime(EncodeDate(2026, 3, 15), EncodeTime(14, 5, 9, 0));
    const TDateTime midnight = EncodeDate(2026, 3, 15);
    const TDateTime halfPastMidnight = midnight + EncodeTime(0, 30, 0, 0);
    struct Case {
        const char* pattern;
        TDateTime value;
        const char* expected;
    };
    // An am/pm marker also changes hours written before it, so it has to be known before the first
    // hour is printed: 14:05 gives "2:05 pm" and 0:30 gives "12:30 AM". The marker's own letter
    // case is kept, while ampm takes its text from the settings. The code c drops the time at
    // midnight. In "s.zz" 7 milliseconds are padded to two digits, giving 07.
    const Case cases[] = {
        {"dddd d 'de' mmmm 'de' yyyy", afternoon, "domingo 15 de marzo de 2026"},
        {"ddd, dd-mmm", afternoon, "dom, 15-mar"},
        {"dddd", EncodeDate(2026, 3, 18), "miércoles"},
        {"dddd", EncodeDate(1899, 12, 30), "sábado"},
        {"dddd", EncodeDate(1899, 12, 24), "domingo"},  // before day 0
        {"mmmm", EncodeDate(2026, 12, 1), "diciembre"},
        {"ddddd", afternoon, "15/03/2026"},
        {"dddddd", afternoon, "domingo, 15 de marzo de 2026"},
        {"c", afternoon, "15/03/2026 14:05:09"},
        {"c", midnight, "15/03/2026"},
        {"t", afternoon, "14:05"},
        {"tt", afternoon, "14:05:09"},
        {"h:nn am/pm", afternoon, "2:05 pm"},
        {"hh:nn AM/PM", halfPastMidnight, "12:30 AM"},
        {"h a/p", afternoon, "2 p"},
        {"h ampm", afternoon, "2 p. m."},
        {"h ampm", halfPastMidnight, "12 a. m."},
        {"hh 'am/pm' hh", afternoon, "14 am/pm 14"},  // quoted: no 12-hour clock
        {"hh:mm mmmm", afternoon, "14:05 marzo"},
        {"s.zz", afternoon + EncodeTime(0, 0, 0, 7), "9.07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, c.value, spanish), c.expected) << c.pattern;
}

TEST_F(DateText, FormatDateTimeOutsideTheCalendarWritesNoNames) {
    // Years past 9999 decode to zeros; the month and day names are left empty.
    for (const TDateTime value : {EncodeDate(9999, 12, 31) + 1, EncodeDate(1, 1, 1) - 2})
        EXPECT_EQ(FormatDateTime("[ddd|dddd|mmm|mmmm] dd/mm/yyyy", value, spanish), "[|||] 00/00/0000") << value;
}

TEST_F(DateText, DateTimeToStrLeavesOutWhatIsZero) {
    // A zero time is left out, and so is day zero when there is a time. With both zero the date is
    // written, so the text is not empty. A time on 30/12/1899 therefore reads the same as a bare
    // time.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 15), spanish), "15/03/2026");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 15) + EncodeTime(8, 5, 0, 0), spanish), "15/03/2026 08:05:00");
    EXPECT_EQ(DateTimeToStr(EncodeTime(8, 5, 0, 0), spanish), "08:05:00");
    EXPECT_EQ(DateTimeToStr(0, spanish), "30/12/1899");
}

TEST_F(DateText, TryStrToDateFollowsThePatternOrder) {
    struct Case {
        const char* text;
        const char* pattern;
        std::optional<DateParts> expected;
        const char* shows;
    };
    // The pattern gives the order of the parts and the settings give the separator. A two-digit
    // year falls in the hundred years that start 50 before the current one: from 2026 the window
    // opens at 1976, so 76 is 1976 and 75 becomes 2075.
    const Case cases[] = {
        {"15/03/2026", "dd/mm/yyyy", DateParts{2026, 3, 15}, "day first"},
        {"3/15/2026", "m/d/yyyy", DateParts{2026, 3, 15}, "month first"},
        {"2026/3/15", "yyyy/mm/dd", DateParts{2026, 3, 15}, "year first"},
        {"1/2", "dd/mm/yyyy", DateParts{2026, 2, 1}, "missing year is this year"},
        {"1/2/26", "dd/mm/yyyy", DateParts{2026, 2, 1}, "two-digit year"},
        {"1/2/99", "dd/mm/yyyy", DateParts{1999, 2, 1}, "99 within the 50 years before"},
        {"1/2/76", "dd/mm/yyyy", DateParts{1976, 2, 1}, "the first year of the window"},
        {"1/2/75", "dd/mm/yyyy", DateParts{2075, 2, 1}, "before the window: next century"},
        {" 1/2/2026 ", "dd/mm/yyyy", DateParts{2026, 2, 1}, "blanks around"},
        {"31/2/2026", "dd/mm/yyyy", std::nullopt, "impossible date"},
        {"1-2-2026", "dd/mm/yyyy", std::nullopt, "wrong separator"},
        {"1/2/2026x", "dd/mm/yyyy", std::nullopt, "trailing text"},
        {"12345/1/1", "dd/mm/yyyy", std::nullopt, "too many digits"},
        {"15", "dd/mm/yyyy", std::nullopt, "one number"},
        {"", "dd/mm/yyyy", std::nullopt, "empty"},
    };
    for (const Case& c : cases) {
        FormatSettings settings = spanish;
        settings.shortDateFormat = c.pattern;
        auto value = TryStrToDate(c.text, settings);
        // This must stop the test on a mismatch, because the lines below dereference the expected
        // date, which is empty in the rows that should fail.
        ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.shows;
        if (!value) continue;
        DateParts parts = DecodeDate(*value);
        EXPECT_EQ(parts.year, c.expected->year) << c.shows;
        EXPECT_EQ(parts.month, c.expected->month) << c.shows;
        EXPECT_EQ(parts.day, c.expected->day) << c.shows;
    }
}

TEST_F(DateText, TryStrToDateTimeTakesDateTimeOrBoth) {
    TDateTime day = EncodeDate(2026, 3, 15);
    // Comparing an optional with a plain value is false when the optional is empty, so these lines
    // also check that the parse succeeded.
    EXPECT_EQ(TryStrToDateTime("15/03/2026", spanish), day);
    EXPECT_EQ(TryStrToDateTime("15/03/2026 8:05", spanish), day + EncodeTime(8, 5, 0, 0));
    EXPECT_EQ(TryStrToDateTime("15/03/2026 08:05:09.250", spanish), day + EncodeTime(8, 5, 9, 250));
    // A lone time lands on day zero, leaving just the fraction of a day.
    EXPECT_EQ(TryStrToDateTime("8:05", spanish), EncodeTime(8, 5, 0, 0));
    // A bad time spoils the whole text; the valid date in front of it is not returned alone. A
    // time needs at least hours and minutes, so a single 8 is refused too.
    EXPECT_FALSE(TryStrToDateTime("15/03/2026 25:00", spanish));
    EXPECT_FALSE(TryStrToDateTime("15/03/2026 8", spanish));
    EXPECT_FALSE(TryStrToTime("8", spanish));
    EXPECT_FALSE(TryStrToDateTime("abc", spanish));
}

}  // namespace
}  // namespace zor::test
