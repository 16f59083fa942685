#pragma once
// Dates and times to text and back under the format settings, as the
// original's runtime did it for its short date and long time forms.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"
#include "platform/core/formatsettings.h"

namespace zor {

// Pattern letters, case-insensitive: d/dd day, ddd/dddd the day's short and
// long name, ddddd the short date pattern, dddddd (or more) the long one;
// m/mm month (minute right after an hour, as in "hh:mm"), mmm/mmmm its
// short and long name; yy/yyyy year; h/hh hour (of 12 when am/pm, a/p or
// ampm follows before the next hour), n/nn minute, s/ss second, z/zzz
// millisecond; t the short time pattern, tt the long one; c the short date
// and, unless it is midnight, the long time; am/pm and a/p write the
// pattern's own letters, ampm the settings' texts; "/" and ":" are the
// settings' separators; text between single or double quotes is copied;
// every other character stands for itself.
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const FormatSettings& settings = GetFormatSettings());

// Short date, then a blank and the long time unless the time is midnight;
// a time alone (day 0 with a time) shows only the time.
std::string DateTimeToStr(TDateTime value, const FormatSettings& settings = GetFormatSettings());
std::string DateToStr(TDateTime value, const FormatSettings& settings = GetFormatSettings());
std::string TimeToStr(TDateTime value, const FormatSettings& settings = GetFormatSettings());

// Two or three numbers split by the date separator, in the order of the
// short date pattern; a missing year is the current one; a year of one or
// two digits is the one of the 100 years from 50 before the current year
// ("80" is 1980 and "75" is 2075 in 2026).
std::optional<TDateTime> TryStrToDate(std::string_view text, const FormatSettings& settings = GetFormatSettings());
// Hours and minutes, then optionally seconds and ".milliseconds".
std::optional<TDateTime> TryStrToTime(std::string_view text, const FormatSettings& settings = GetFormatSettings());
// A date, a time, or a date, blanks and a time.
std::optional<TDateTime> TryStrToDateTime(std::string_view text,
                                          const FormatSettings& settings = GetFormatSettings());

}  // namespace zor
