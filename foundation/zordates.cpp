/*
 * Reads and writes dates as text: ISO output, reading by a given or a detected format, expressions
 * relative to a base date, and date literals inside SQL. ReadByFormat is the common reader and
 * answers nullopt on a mismatch; StringToDateTime turns that into an exception, while ParseFecha
 * keeps the caller's date. StringToDateTimeAuto chooses formats and goes through StringToDateTime.
 * ConvertSQLDateLiterals works apart from these, finding literals and handing them to
 * FormatSQLDate, which has its own rule for short years.
 */
#include "foundation/zordates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "foundation/trace.h"
#include "platform/core/conversionerror.h"
#include "platform/core/datetext.h"
#include "platform/core/exception.h"
#include "platform/core/numbertext.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

// Returned by FormatSQLDate as its result, in place of an exception.
constexpr std::string_view kFechaError = "***FECHA ERROR***";

// Prints the numbers without a calendar check: 31/2/24 given to FormatSQLDate comes out as
// 2024-02-31.
std::string IsoDate(int year, int month, int day) {
    char buffer[40];  // room for three full ints: no truncation whatever the input
    std::snprintf(buffer, sizeof buffer, "%.4d-%.2d-%.2d", year, month, day);
    return buffer;
}

std::string IsoDate(TDateTime value) {
    DateParts date = DecodeDate(value);
    return IsoDate(date.year, date.month, date.day);
}

// The lower-case field letter, or '\0' for a character that counts as separator. Minutes are "n",
// since "m" is the month.
char FieldLetter(char c) noexcept {
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::string_view("dmyhnsz").find(letter) == std::string_view::npos ? '\0' : letter;
}

std::string_view Trimmed(std::string_view text) noexcept {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The runtime's integer conversion, with its error.
int StrToInt(std::string_view text) {
    // Converted in 64 bits first, so a number too big for an int raises instead of being cut.
    auto value = TryStrToInt64(text);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw Exception(NoEsEnteroValido(text));
    return static_cast<int>(*value);
}

// Walks text and format together, one field and its separator per round, until the text is used
// up. Date fields not reached keep today's values and time fields stay 0: "15/3/" under "d/m/y" is
// 15 March of the current year.
std::optional<TDateTime> ReadByFormat(std::string_view text, std::string_view format) {
    DateParts today = DecodeDate(Today());
    int year = today.year, month = today.month, day = today.day;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool anyRead = false;
    while (!text.empty()) {
        if (format.empty()) return std::nullopt;
        char letter = FieldLetter(format.front());
        if (letter == '\0') return std::nullopt;
        size_t run = 1;
        while (run < format.size() && format[run] == format.front()) ++run;
        format.remove_prefix(run);
        size_t literal = 0;
        while (literal < format.size() && FieldLetter(format[literal]) == '\0') ++literal;
        std::string_view separator = format.substr(0, literal);

        size_t digits = 0;
        // Field width: up to the separator when one follows, the length of the letter run when
        // another field follows directly, and all the remaining text for the last field.
        // "yyyymmdd" therefore takes 4, 2 and the rest.
        if (!separator.empty()) {
            size_t at = text.find(separator);
            if (at == std::string_view::npos) return std::nullopt;
            digits = at;
        } else if (!format.empty()) {
            digits = run;
        } else {
            digits = text.size();
        }
        if (digits < 1 || digits > 4) return std::nullopt;
        // A field longer than the text left takes what there is.
        digits = std::min(digits, text.size());
        auto number = TryStrToInt64(text.substr(0, digits));
        if (!number) return std::nullopt;
        int value = static_cast<int>(*number);
        switch (letter) {
        case 'd': day = value, anyRead = true; break;
        case 'm': month = value, anyRead = true; break;
        case 'y':
            // The number of characters decides, not the value: up to two are added to the current
            // century, so in 2025 "24" is 2024 and "99" is 2099, while "024" is the year 24.
            year = digits > 2 ? value : year / 100 * 100 + value;
            anyRead = true;
            break;
        case 'h': hour = value, anyRead = true; break;
        case 'n': minute = value; break;
        case 's': second = value; break;
        default: millisecond = value; break;
        }
        text.remove_prefix(std::min(text.size(), digits + separator.size()));
        format.remove_prefix(separator.size());
    }
    // Minutes, seconds and milliseconds do not count as read, so an empty text or a format of
    // "n:s" alone gives nullopt.
    if (!anyRead) return std::nullopt;
    auto date = TryEncodeDate(year, month, day);
    auto time = TryEncodeTime(hour, minute, second, millisecond);
    if (!date || !time) return std::nullopt;
    return ComposeDateTime(*date, *time);
}

}  // namespace

std::string DateTimeToISOStr(TDateTime value) {
    std::string result = IsoDate(value);
    TimeParts time = DecodeTime(value);
    // Midnight prints as the bare date, and milliseconds appear only when not zero.
    if (time.hour || time.minute || time.second || time.millisecond) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %.2d:%.2d:%.2d", time.hour, time.minute, time.second);
        result += buffer;
        if (time.millisecond) {
            std::snprintf(buffer, sizeof buffer, ".%.3d", time.millisecond);
            result += buffer;
        }
    }
    return result;
}

TDateTime StringToDateTime(std::string_view text, std::string_view format) {
    if (auto value = ReadByFormat(text, format)) return *value;
    throw Exception("StringToDateTime: el formato " + std::string(format) + " y la fecha " + std::string(text) +
                    " no coinciden.");
}

TDateTime StringToDateTimeAuto(std::string_view text) {
    std::string_view datePart;
    std::string_view timePart;
    // The tests run in order: a blank splits date from time, "/" or "." means a date alone, and
    // more than six characters without a colon are a packed date with an optional time.
    // "20240315123000" splits into "20240315" and "123000"; "123000" by itself is a time.
    size_t blank = text.find(' ');
    if (blank != std::string_view::npos) {
        datePart = text.substr(0, blank);
        timePart = text.substr(blank + 1);
    } else if (text.find_first_of("/.") != std::string_view::npos) {
        datePart = text;
    } else if (text.find(':') == std::string_view::npos && text.size() > 6) {
        datePart = text.substr(0, 8);
        timePart = text.substr(datePart.size());
    } else {
        timePart = text;
    }

    // Stays 0 when the text has no date part. The last field takes all that remains, so "yy" reads
    // a four-digit year as well.
    TDateTime date = 0;
    if (datePart.find('/') != std::string_view::npos)
        date = StringToDateTime(datePart, "d/m/yy");
    else if (datePart.find('.') != std::string_view::npos)
        date = StringToDateTime(datePart, "d.m.yy");
    else if (datePart.size() == 8)
        date = StringToDateTime(datePart, "yyyymmdd");

    TDateTime time = 0;
    auto colons = std::count(timePart.begin(), timePart.end(), ':');
    if (colons == 2)
        time = StringToDateTime(timePart, "h:n:s");
    else if (colons == 1)
        time = StringToDateTime(timePart, "h:n");
    else if (colons == 0 && !timePart.empty())
        time = StringToDateTime(timePart, "hhnnss");
    // ReadByFormat fills in today's date for a time on its own; TimeOf drops it, so "12:30" comes
    // back with date 0.
    return ComposeDateTime(DateOf(date), TimeOf(time));
}

void ParseFecha(std::string_view text, TDateTime& date, std::string_view prefix, TDateTime baseDate,
                std::string& isoText) {
    ZTRACE(tlTrace, "ParseFecha(" + IsoDate(baseDate) + ", " + std::string(text) + ")...");
    // Stays the input text if the plain form cannot be read, in which case date is not touched
    // either.
    isoText = text;
    // Only the text is upper-cased, so prefix must come in upper case. An empty prefix matches any
    // text and selects the expression branch.
    if (Utf8UpperCase(text).compare(0, prefix.size(), prefix) != 0) {
        if (auto value = ReadByFormat(text, "d/m/y")) {
            date = *value;
            isoText = IsoDate(*value);
        }
    } else {
        // prefix(day/month/year): the parts between "(" and ")", split at
        // "/"; a missing part is empty.
        std::string_view inside;
        // Without "(" all three parts are empty and the result is the base date; without ")" the
        // rest of the text is used.
        if (size_t open = text.find('('); open != std::string_view::npos) {
            inside = text.substr(open + 1);
            inside = inside.substr(0, inside.find(')'));
        }
        std::string_view parts[3];
        for (int i = 0; i < 3; ++i) {
            size_t end = i < 2 ? inside.find('/') : std::string_view::npos;
            parts[i] = Trimmed(inside.substr(0, end));
            inside = end == std::string_view::npos ? std::string_view() : inside.substr(end + 1);
        }
        struct Part {
            bool relative = false;
            int value = 0;
        };
        Part read[3];
        for (int i = 0; i < 3; ++i) {
            if (parts[i].empty()) continue;
            // A sign makes a part a step, while a bare number replaces the base's part. With base
            // 2024-03-15, "1/+1/" inside the parentheses gives 2024-04-01.
            read[i].relative = parts[i].front() == '+' || parts[i].front() == '-';
            read[i].value = StrToInt(parts[i]);
        }
        const Part& day = read[0];
        const Part& month = read[1];
        const Part& year = read[2];
        DateParts base = DecodeDate(baseDate);
        // An empty part or a plain 0 keeps the base's value.
        if (!day.relative && day.value > 0) base.day = day.value;
        if (!month.relative && month.value > 0) base.month = month.value;
        if (!year.relative && year.value > 0)
            base.year = year.value;
        else if (year.relative)
            // Clamped so that a huge step is the date error, not an overflow.
            base.year = static_cast<int>(std::clamp<int64_t>(int64_t{base.year} + year.value, 0, 10000));
        // The year step is already in, so the mix must be a real date before day and month steps
        // apply: 2024-02-29 with year +1 asks for 29 February 2025. The base's time of day is
        // dropped.
        TDateTime result = EncodeDate(base.year, base.month, base.day);
        if (day.relative) {
            result += day.value;
            // Past either end of the calendar: the date error, not "0000-00-00".
            if (DecodeDate(result).year == 0) throw Exception(kDateEncodeError);
        }
        // Months are stepped after days, and the order matters: from 2024-02-29, "+1/+1/" goes
        // through 1 March to 1 April, where months first would give 30 March.
        if (month.relative) result = IncMonth(result, month.value);
        // Both outputs are set only now, so an exception above leaves date as it was.
        isoText = IsoDate(result);
        date = result;
    }
    ZTRACE(tlTrace, "...ParseFecha(workFecha=" + IsoDate(date) + ": " + isoText);
}

std::string FormatSQLDate(std::string_view dateText, bool toISO) {
    size_t first = dateText.find('/');
    size_t second = first == std::string_view::npos ? first : dateText.find('/', first + 1);
    std::string_view day = dateText.substr(0, first);
    // With a single slash the count runs past the end and substr cuts it to the rest of the text.
    std::string_view month = first == std::string_view::npos ? std::string_view()
                                                              : dateText.substr(first + 1, second - first - 1);
    std::string_view year = second == std::string_view::npos ? std::string_view() : dateText.substr(second + 1);
    // Here the parts only change places, with no check: "5/3/24" becomes "3/5/24".
    if (!toISO) return std::string(month) + "/" + std::string(day) + "/" + std::string(year);
    auto d = TryStrToInt64(day);
    auto m = TryStrToInt64(month);
    auto y = TryStrToInt64(year);
    // The upper bound leaves room for the 2000 added below.
    auto fits = [](const std::optional<int64_t>& part) { return part && *part >= INT32_MIN && *part <= INT32_MAX - 2000; };
    if (!fits(d) || !fits(m) || !fits(y)) return std::string(kFechaError);
    // Years 0 to 69 fall in 2000-2069 and 70 to 99 in 1970-1999; others stay as given.
    int64_t fullYear = *y < 0 ? *y : *y < 70 ? *y + 2000 : *y < 100 ? *y + 1900 : *y;
    return IsoDate(static_cast<int>(fullYear), static_cast<int>(*m), static_cast<int>(*d));
}

std::string ConvertSQLDateLiterals(std::string_view sqlText, bool toISO) {
    // The literals are day/month/year whatever the regional settings say,
    // since FormatSQLDate reads them so.
    FormatSettings dayMonthYear = GetFormatSettings();
    dayMonthYear.dateSeparator = '/';
    dayMonthYear.shortDateFormat = "dd/mm/yyyy";

    std::string result;
    result.reserve(sqlText.size() + 16);
    std::string_view rest = sqlText;
    // Each slash is tried as the first one of a quoted literal. With toISO, '15/03/2024%' becomes
    // '2024-03-15%'.
    for (size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
        size_t open = rest.rfind('\'', slash);
        size_t close = rest.find('\'', slash + 1);
        bool converted = false;
        // One or two characters must stand between the quote and the slash, the room a day takes.
        if (open != std::string_view::npos && slash - open - 1 >= 1 && slash - open - 1 <= 2 &&
            close != std::string_view::npos) {
            std::string_view literal = rest.substr(open + 1, close - open - 1);
            bool percent = !literal.empty() && literal.back() == '%';
            if (percent) literal.remove_suffix(1);
            // Only the full day/month/year form: a pattern such as '1/2%' is
            // no date and stays as written.
            if (std::count(literal.begin(), literal.end(), '/') == 2 && TryStrToDate(literal, dayMonthYear)) {
                result.append(rest.substr(0, open + 1));
                result += FormatSQLDate(literal, toISO);
                if (percent) result += '%';
                result += '\'';
                // Skipping the closing quote keeps it from being taken as the opening quote of a
                // later slash.
                rest.remove_prefix(close + 1);
                converted = true;
            }
        }
        // Moving past the slash makes every round advance and leaves the opening quote behind, so
        // a refused literal is not tried again from its second slash.
        if (!converted) {
            result.append(rest.substr(0, slash + 1));
            rest.remove_prefix(slash + 1);
        }
    }
    result.append(rest);
    return result;
}

}  // namespace zor
