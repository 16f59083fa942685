#pragma once
// Dates typed by users and written in parameter texts (day/month/year, with
// relative "FE(...)" expressions), ISO dates for SQL and traces, and the
// rewriting of quoted day/month/year literals in SQL conditions.

#include <string>
#include <string_view>

#include "platform/core/datetime.h"

namespace zor {

// "yyyy-mm-dd", then " hh:nn:ss" when the time is not midnight, then ".zzz"
// when the milliseconds are not zero.
std::string DateTimeToISOStr(TDateTime value);

// Reads text by a format of fields (runs of one letter: d, m, y, h, n, s, z)
// separated by literal texts ("d/m/y", "yyyymmdd", "h:n:s"). Fields not in
// the text keep today's date and a zero time; a one- or two-digit year
// replaces the last two digits of the current year. Raises
// "StringToDateTime: el formato <format> y la fecha <text> no coinciden."
// when text and format disagree or give no valid date and time.
TDateTime StringToDateTime(std::string_view text, std::string_view format);

// Guesses the format: "d/m/yy", "d.m.yy" or "yyyymmdd" for the date part and
// "h:n:s", "h:n" or "hhnnss" for the time part, split at the first blank
// (see the definition for the rules). A text with no date part gives day 0.
TDateTime StringToDateTimeAuto(std::string_view text);

// A date written plainly ("15/03/26", read as d/m/y) or as a prefixed
// expression prefix + "(day/month/year)" whose parts are absolute, relative
// ("+1", "-2") or empty, counted from baseDate. On success date and isoText
// ("yyyy-mm-dd") are set. A plain text that is no date leaves date as it was
// and isoText as the text, without error; in an expression a part that is no
// integer raises "'<part>' no es un número entero válido." and an impossible
// date "Argumento no válido al formar una fecha".
void ParseFecha(std::string_view text, TDateTime& date, std::string_view prefix, TDateTime baseDate,
                std::string& isoText);

// "d/m/y" to "yyyy-mm-dd" (toISO; a year below 70 is 20yy, 70 to 99 19yy;
// "***FECHA ERROR***" when a part is no integer) or to "m/d/y" (not toISO,
// the parts copied as they are).
std::string FormatSQLDate(std::string_view dateText, bool toISO);

// Rewrites every quoted day/month/year literal of an SQL condition
// ('1/2/2026', also with a final "%" as in LIKE patterns) through
// FormatSQLDate; everything else is copied unchanged.
std::string ConvertSQLDateLiterals(std::string_view sqlText, bool toISO);

}  // namespace zor
