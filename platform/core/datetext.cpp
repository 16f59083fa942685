/*
 * Formatting walks a pattern once, run of equal letters by run, and writes each run's value into
 * one result string; patterns named inside patterns go through the same function again. Parsing
 * uses small scanners that share a cursor, pos, each starting where the last one stopped. From the
 * date pattern, parsing takes only the order of day, month and year. The public parsers add the
 * check that nothing but blanks is left, and report failure as an empty optional.
 */
#include "platform/core/datetext.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "platform/core/asciichars.h"

namespace zor {

namespace {

// The width is a minimum: 5 in width 2 gives "05", but 123 stays "123".
std::string Padded(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The cast matters because std::tolower is undefined for negative values, which bytes over 127 are
// where char is signed.
char Lower(char c) noexcept { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Reads up to four digits at pos; the digit count goes to width.
bool ScanNumber(std::string_view text, size_t& pos, int& value, int& width) noexcept {
    size_t start = pos;
    value = 0;
    while (pos < text.size() && IsAsciiDigit(text[pos]) && pos - start < 4) value = value * 10 + (text[pos++] - '0');
    width = static_cast<int>(pos - start);
    // A fifth digit makes the scan fail instead of splitting the number: "12345" stops after 1234
    // and returns false. The cursor has moved even then, so a caller must not go on from it.
    return width > 0 && !(pos < text.size() && IsAsciiDigit(text[pos]));
}

void SkipBlanks(std::string_view text, size_t& pos) noexcept {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

// The order of day, month and year in the short date pattern: 'd', 'm', 'y'.
std::string DateOrder(std::string_view pattern) {
    // Only the first occurrence of each letter counts, so "yyyy-mm-dd" gives "ymd". A pattern that
    // lacks one of the three falls back to "dmy", which keeps the indexing of order in ScanDate
    // within bounds.
    std::string order;
    for (char c : pattern) {
        char letter = Lower(c);
        if ((letter == 'd' || letter == 'm' || letter == 'y') && order.find(letter) == std::string::npos)
            order += letter;
    }
    return order.size() == 3 ? order : "dmy";
}

std::optional<TDateTime> ScanDate(std::string_view text, size_t& pos, const FormatSettings& settings) {
    int numbers[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int count = 0;
    SkipBlanks(text, pos);
    while (count < 3) {
        if (!ScanNumber(text, pos, numbers[count], widths[count])) return std::nullopt;
        ++count;
        // Once a separator is consumed a number must follow, so "12/5/" is refused, while "12/5
        // 10:30" stops here with two numbers and leaves the time for ScanTime.
        if (count == 3 || pos >= text.size() || text[pos] != settings.dateSeparator) break;
        ++pos;
    }
    // A lone number is no date. With "/" and ":" as separators, "10:30" leaves here, and
    // TryStrToDateTime then reads it as a time.
    if (count < 2) return std::nullopt;
    std::string order = DateOrder(settings.shortDateFormat);
    int currentYear = DecodeDate(Now()).year;
    int day = 0, month = 0, year = currentYear, yearWidth = 4;
    if (count == 2) {
        // Day and month in the pattern's order, the year left out.
        bool monthFirst = order.find('m') < order.find('d');
        day = numbers[monthFirst ? 1 : 0];
        month = numbers[monthFirst ? 0 : 1];
    } else {
        for (int i = 0; i < 3; ++i) {
            if (order[i] == 'd') day = numbers[i];
            if (order[i] == 'm') month = numbers[i];
            if (order[i] == 'y') year = numbers[i], yearWidth = widths[i];
        }
        // The runtime's window: the 100 years from 50 before the current one.
        if (yearWidth <= 2) {
            // With 2026 as the current year the window starts at 1976 and the century base is
            // 1900: 76 gives 1976 and stays, 30 gives 1930 and moves to 2030. The digits typed
            // decide, not the value, so "0030" remains year 30.
            const int windowStart = currentYear - 50;
            year += windowStart / 100 * 100;
            if (year < windowStart) year += 100;
        }
    }
    return TryEncodeDate(year, month, day);
}

std::optional<TDateTime> ScanTime(std::string_view text, size_t& pos, const FormatSettings& settings) {
    int hour = 0, minute = 0, second = 0, millisecond = 0, width = 0;
    SkipBlanks(text, pos);
    if (!ScanNumber(text, pos, hour, width)) return std::nullopt;
    // The minutes are required: an hour alone is not a time.
    if (pos >= text.size() || text[pos++] != settings.timeSeparator) return std::nullopt;
    if (!ScanNumber(text, pos, minute, width)) return std::nullopt;
    if (pos < text.size() && text[pos] == settings.timeSeparator) {
        ++pos;
        if (!ScanNumber(text, pos, second, width)) return std::nullopt;
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            // The digits are a count of milliseconds, not a decimal fraction: ".5" is 5 ms.
            if (!ScanNumber(text, pos, millisecond, width)) return std::nullopt;
        }
    }
    return TryEncodeTime(hour, minute, second, millisecond);
}

// The cursor is taken by value, so a failed check leaves the caller's position where a time may
// still be scanned.
bool AtEnd(std::string_view text, size_t pos) {
    SkipBlanks(text, pos);
    return pos == text.size();
}

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view lowerWord) noexcept {
    // The subtraction is unsigned, so at must not exceed the text's size. The word must already be
    // in lower case, as only the text is lowered.
    if (text.size() - at < lowerWord.size()) return false;
    for (size_t k = 0; k < lowerWord.size(); ++k)
        if (Lower(text[at + k]) != lowerWord[k]) return false;
    return true;
}

// The length of the am/pm marker at `at` ("am/pm", "ampm", "a/p"), 0 for none.
size_t AmPmLength(std::string_view pattern, size_t at) noexcept {
    // The three lengths differ, and AppendDateTime tells the forms apart by them.
    if (StartsWithNoCase(pattern, at, "am/pm")) return 5;
    if (StartsWithNoCase(pattern, at, "ampm")) return 4;
    if (StartsWithNoCase(pattern, at, "a/p")) return 3;
    return 0;
}

// An hour is of 12 when an am/pm marker follows it before the next hour,
// quoted text aside.
bool TwelveHourClock(std::string_view pattern, size_t from) noexcept {
    // Tracking the quote keeps the "h" in "h 'h' ampm" from being taken for the next hour, so that
    // pattern is still of 12.
    char quote = 0;
    for (size_t i = from; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (Lower(c) == 'h') {
            return false;
        } else if (AmPmLength(pattern, i) > 0) {
            return true;
        }
    }
    return false;
}

// 0 for Sunday.
int DayOfWeekIndex(const DateParts& date) {
    const auto days = static_cast<int64_t>(EncodeDate(date.year, date.month, date.day));
    // Day 1 gives 7 % 7 = 0, a Sunday. The second modulo serves days before day 0, where the first
    // can be negative: day -8 gives -2, then 5, a Friday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7);  // day 0, 30/12/1899, was a Saturday
}

// Patterns that name other patterns (c, t, ddddd...) expand them one level
// deep, no further.
void AppendDateTime(std::string& result, std::string_view pattern, TDateTime value,
                    const FormatSettings& settings, int depth) {
    const DateParts date = DecodeDate(value);
    const TimeParts time = DecodeTime(value);
    // A value outside years 1..9999 decodes to zeros: it has no day or month name.
    const bool inCalendar = date.year != 0;
    // The caller's pattern has depth 0, and patterns at depths 0 and 1 may expand others. At depth
    // 2 a reference writes nothing, which ends the recursion when a settings pattern names itself.
    auto nested = [&](const std::string& inner) {
        if (depth < 2) AppendDateTime(result, inner, value, settings, depth + 1);
    };
    size_t i = 0;
    char lastLetter = 0;  // an "m" after an hour, separators between, is minutes
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            size_t close = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            if (close == std::string_view::npos) close = pattern.size();
            result.append(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // Markers are tested before letter runs, or the "m" of "am/pm" would be written as a
        // month. At 15:00 "am/pm" copies from offset 3, "pm", and "A/P" from offset 2, "P", so the
        // pattern's case is kept.
        if (const size_t marker = AmPmLength(pattern, i); marker > 0) {
            const bool pm = time.hour >= 12;
            if (marker == 5)
                result.append(pattern.substr(i + (pm ? 3 : 0), 2));
            else if (marker == 3)
                result.append(pattern.substr(i + (pm ? 2 : 0), 1));
            else
                result += pm ? settings.timePMString : settings.timeAMString;
            lastLetter = 'a';
            i += marker;
            continue;
        }
        char letter = Lower(c);
        size_t run = 1;
        while (i + run < pattern.size() && Lower(pattern[i + run]) == letter) ++run;
        if (letter >= 'a' && letter <= 'z') {
            // Separators and quoted text leave lastLetter alone, so the "mm" of "hh:mm" still sees
            // the "h". It is then remembered as "n", so a further "mm" is the month again, as is
            // one after an am/pm marker.
            if (letter == 'm' && lastLetter == 'h') letter = 'n';
            lastLetter = letter;
        }
        switch (letter) {
        case 'd':
            if (run <= 2)
                result += Padded(date.day, static_cast<int>(run));
            else if (run <= 4) {
                if (inCalendar) result += (run == 3 ? settings.shortDayNames : settings.longDayNames)[DayOfWeekIndex(date)];
            } else
                nested(run == 5 ? settings.shortDateFormat : settings.longDateFormat);
            break;
        case 'm':
            // Long names need the inCalendar test: with month 0 the index would be -1.
            if (run <= 2)
                result += Padded(date.month, static_cast<int>(run));
            else if (inCalendar)
                result += (run == 3 ? settings.shortMonthNames : settings.longMonthNames)[date.month - 1];
            break;
        case 'y': result += run >= 3 ? Padded(date.year, 4) : Padded(date.year % 100, 2); break;
        case 'h': {
            int hour = time.hour;
            // Hours 0 and 12 both show as 12, and 13 shows as 1. The search starts after this run,
            // so its own letters don't end it.
            if (TwelveHourClock(pattern, i + run)) hour = hour % 12 == 0 ? 12 : hour % 12;
            result += Padded(hour, run >= 2 ? 2 : 1);
            break;
        }
        case 'n': result += Padded(time.minute, run >= 2 ? 2 : 1); break;
        case 's': result += Padded(time.second, run >= 2 ? 2 : 1); break;
        // Longer runs are capped at three digits: 7 ms is "7" for "z" and "007" for "zzz".
        case 'z': result += Padded(time.millisecond, static_cast<int>(std::min<size_t>(run, 3))); break;
        case 't': nested(run == 1 ? settings.shortTimeFormat : settings.longTimeFormat); break;
        case 'c':
            nested(settings.shortDateFormat);
            // Milliseconds are not looked at, so a time under one second adds nothing here.
            if (time.hour != 0 || time.minute != 0 || time.second != 0) {
                result += ' ';
                nested(settings.longTimeFormat);
            }
            break;
        case '/': result.append(run, settings.dateSeparator); break;
        case ':': result.append(run, settings.timeSeparator); break;
        default: result.append(run, c); break;
        }
        i += run;
    }
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value, const FormatSettings& settings) {
    std::string result;
    AppendDateTime(result, pattern, value, settings, 0);
    return result;
}

std::string DateTimeToStr(TDateTime value, const FormatSettings& settings) {
    bool hasTime = TimeOf(value) != 0;
    // Value 0 has neither day nor time and still prints as a date, since only a nonzero time takes
    // this way out.
    if (DateOf(value) == 0 && hasTime) return TimeToStr(value, settings);
    std::string result = DateToStr(value, settings);
    if (hasTime) result += ' ' + TimeToStr(value, settings);
    return result;
}

std::string DateToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(settings.shortDateFormat, value, settings);
}

std::string TimeToStr(TDateTime value, const FormatSettings& settings) {
    return FormatDateTime(settings.longTimeFormat, value, settings);
}

std::optional<TDateTime> TryStrToDate(std::string_view text, const FormatSettings& settings) {
    size_t pos = 0;
    auto date = ScanDate(text, pos, settings);
    if (!date || !AtEnd(text, pos)) return std::nullopt;
    return date;
}

std::optional<TDateTime> TryStrToTime(std::string_view text, const FormatSettings& settings) {
    size_t pos = 0;
    auto time = ScanTime(text, pos, settings);
    if (!time || !AtEnd(text, pos)) return std::nullopt;
    return time;
}

std::optional<TDateTime> TryStrToDateTime(std::string_view text, const FormatSettings& settings) {
    size_t pos = 0;
    // If no date can be read, the text is scanned again from its start as a time. Once a date was
    // read, though, a bad remainder fails the whole text, with no second attempt.
    if (auto date = ScanDate(text, pos, settings)) {
        if (AtEnd(text, pos)) return date;
        auto time = ScanTime(text, pos, settings);
        if (!time || !AtEnd(text, pos)) return std::nullopt;
        return ComposeDateTime(*date, *time);
    }
    return TryStrToTime(text, settings);
}

}  // namespace zor
