#pragma once
// The original's date-time: a day count held in a double, day 0 being
// 1899-12-30 and the time of day the fraction. Stored values, SQL dates and
// the relative date expressions all compute with it directly, so it stays a
// plain double; the calendar work goes through <chrono>.

#include <cstdint>
#include <optional>

namespace zor {

using TDateTime = double;

inline constexpr int64_t kMillisecondsPerDay = 86'400'000;

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

bool IsLeapYear(int year) noexcept;
// Days of the month, 0 for a month outside 1..12.
int DaysInMonth(int year, int month) noexcept;
// Year 1..9999, month 1..12, day within the month.
bool IsValidDate(int year, int month, int day) noexcept;
bool IsValidTime(int hour, int minute, int second, int millisecond) noexcept;

// The runtime's message for an impossible date.
inline constexpr const char* kDateEncodeError = "Argumento no válido al formar una fecha";

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) noexcept;
// Raises zor::Exception kDateEncodeError for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond) noexcept;
// Raises zor::Exception "Argumento no válido al formar una hora" for an impossible time.
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

// A date before day 0 is negative while its time of day still counts
// forward, as the original stores it: -1.25 is 1899-12-29 06:00.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) noexcept;

// Both split the value rounded to the millisecond, so 23:59:59.9996 is the
// next day at 00:00:00.000.
// A value outside years 1..9999 gives all zeros.
DateParts DecodeDate(TDateTime value) noexcept;
TimeParts DecodeTime(TDateTime value) noexcept;

// Adds calendar months, keeping the time of day; a day past the end of the
// target month is clipped to its last day (31 January + 1 = 28/29 February).
// A value or a result outside years 1..9999 raises kDateEncodeError.
TDateTime IncMonth(TDateTime value, int months);

TDateTime DateOf(TDateTime value) noexcept;
TDateTime TimeOf(TDateTime value) noexcept;

// The local wall-clock time and today's date. Tests fix them with
// SetNowOverride so that relative dates and two-digit years are repeatable.
TDateTime Now();
TDateTime Today();
void SetNowOverride(std::optional<TDateTime> fixed) noexcept;

}  // namespace zor
