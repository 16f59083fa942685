/*
 * Converts between calendar fields and a day count held in a double. The encoders validate their
 * input before building the number, and the throwing forms wrap the Try forms. Decoding goes
 * through SplitValue, which rounds to milliseconds and carries into the next day. Now builds its
 * result with the same encoders, unless the two atomics set by SetNowOverride supply a fixed
 * value.
 */
#include "platform/core/datetime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/exception.h"

namespace zor {

namespace {

using namespace std::chrono;

constexpr sys_days kDayZero = sys_days{year{1899} / December / 30};
// Day numbers of 0001-01-01 and 9999-12-31.
constexpr int64_t kFirstDay = (sys_days{year{1} / January / 1} - kDayZero).count();
constexpr int64_t kLastDay = (sys_days{year{9999} / December / 31} - kDayZero).count();

// Whole days and milliseconds into the day, rounded to the millisecond.
struct Split {
    int64_t days;
    int64_t milliseconds;
};

// Values far past the calendar (and NaN) hold no day anyone can write; they
// split as day 0 at midnight rather than overflow the integer.
Split SplitValue(TDateTime value) noexcept {
    if (!(std::fabs(value) < 1e15)) return {0, 0};
    double days = std::trunc(value);
    // The distance from the whole day is taken without its sign, so -1.25 splits into day -1 and
    // 21,600,000 ms, which is 06:00.
    auto milliseconds = static_cast<int64_t>(std::llround(std::fabs(value - days) * kMillisecondsPerDay));
    auto whole = static_cast<int64_t>(days);
    // The time of day counts forward on negative days too, so the next day
    // is always the next day number.
    if (milliseconds >= kMillisecondsPerDay) {
        // Rounding can reach a full day: 1.999999999 gives 86,400,000 ms and so becomes day 2 at 0
        // ms.
        milliseconds -= kMillisecondsPerDay;
        whole += 1;
    }
    return {whole, milliseconds};
}

std::atomic<bool> nowFixed{false};
std::atomic<double> fixedNow{0};

}  // namespace

bool IsLeapYear(int y) noexcept { return year{y}.is_leap(); }

int DaysInMonth(int y, int m) noexcept {
    if (m < 1 || m > 12) return 0;
    return static_cast<int>(static_cast<unsigned>((year{y} / month{static_cast<unsigned>(m)} / last).day()));
}

bool IsValidDate(int y, int m, int d) noexcept {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

bool IsValidTime(int hour, int minute, int second, int millisecond) noexcept {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

std::optional<TDateTime> TryEncodeDate(int y, int m, int d) noexcept {
    if (!IsValidDate(y, m, d)) return std::nullopt;
    sys_days date{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
    return static_cast<double>((date - kDayZero).count());
}

TDateTime EncodeDate(int y, int m, int d) {
    if (auto date = TryEncodeDate(y, m, d)) return *date;
    throw Exception(kDateEncodeError);
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int millisecond) noexcept {
    if (!IsValidTime(hour, minute, second, millisecond)) return std::nullopt;
    int64_t total = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(total) / kMillisecondsPerDay;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (auto time = TryEncodeTime(hour, minute, second, millisecond)) return *time;
    throw Exception("Argumento no válido al formar una hora");
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) noexcept {
    // For a negative date the time has to move the value away from zero, because decoding reads
    // the fraction without its sign. The time itself must not be negative.
    return date < 0 ? date - time : date + time;
}

DateParts DecodeDate(TDateTime value) noexcept {
    // This test must come before SplitValue, which turns huge values into day 0, a real date. The
    // one-day margin lets through times on the last day, such as kLastDay + 0.5; the exact limits
    // are checked after rounding.
    if (!std::isfinite(value) || value < static_cast<double>(kFirstDay) - 1 ||
        value > static_cast<double>(kLastDay) + 1)
        return {};
    int64_t days = SplitValue(value).days;
    if (days < kFirstDay || days > kLastDay) return {};
    year_month_day date{kDayZero + std::chrono::days{days}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

TimeParts DecodeTime(TDateTime value) noexcept {
    if (!std::isfinite(value)) return {};
    int64_t ms = SplitValue(value).milliseconds;
    return {static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
            static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
}

TDateTime IncMonth(TDateTime value, int months) {
    DateParts date = DecodeDate(value);
    // Months are counted as one number, so a change of year needs no special case: 2024-01 plus 1
    // is 24,288 + 0 + 1 = 24,289, which divides back into year 2024 and month 2.
    const int64_t index = int64_t{date.year} * 12 + (date.month - 1) + months;
    // Year 0 is DecodeDate's answer for a value out of range. Index 12 is January of year 1, and
    // 120,000 would be January of year 10000.
    if (date.year == 0 || index < 12 || index >= 10000 * 12) throw Exception(kDateEncodeError);
    const int y = static_cast<int>(index / 12);
    const int m = static_cast<int>(index % 12) + 1;
    int d = std::min(date.day, DaysInMonth(y, m));
    TDateTime time = std::fabs(value - std::trunc(value));
    return ComposeDateTime(EncodeDate(y, m, d), time);
}

TDateTime DateOf(TDateTime value) noexcept {
    // SplitValue would give day 0 here, so huge values, infinities and NaN are passed on instead.
    if (!(std::fabs(value) < 1e15)) return std::trunc(value);
    return static_cast<double>(SplitValue(value).days);
}

TDateTime TimeOf(TDateTime value) noexcept {
    return static_cast<double>(SplitValue(value).milliseconds) / kMillisecondsPerDay;
}

TDateTime Now() {
    if (nowFixed.load()) return fixedNow.load();
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // A leap second can give tm_sec 60, which EncodeTime rejects with an exception, so it is held
    // at 59.
    return ComposeDateTime(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                           EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), ms));
}

TDateTime Today() { return DateOf(Now()); }

void SetNowOverride(std::optional<TDateTime> fixed) noexcept {
    // The value goes in before the flag, so a thread that sees the flag turn on finds the new
    // value in place.
    fixedNow.store(fixed.value_or(0));
    nowFixed.store(fixed.has_value());
}

}  // namespace zor
