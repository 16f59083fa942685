#pragma once
// The process-wide diagnostic log: a level filter, one text file per
// configuration started anew each day, numbered backups, and the dump of an
// exception with its stack. Any thread may trace; tracing never throws.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace zor {

// The numeric values are compared: a line is written when its level is at
// least the set level.
enum TTraceLevel : int {
    tlIgnore = 0,
    tlAll = 1,
    tlTrace = 2,
    tlInfo = 3,
    tlWarning = 4,
    tlError = 5,
    tlNone = 6,
};

struct TraceSettings {
    TTraceLevel Level = tlNone;     // tlNone switches tracing off
    std::string FileName;           // empty: standard output; ".": keep the previous file
    std::string BackupPattern;      // appended to FileName; "%" marks the backup number
    int32_t Keep = -1;              // backups kept; < 0: one file for all days
    bool ContinueSameDay = false;   // append to a log file last written today
    bool ShowThreadId = false;      // begin each line with the thread id
};

// Stores the settings; the next line written sets the file up under them.
void SetTrace(const TraceSettings& settings);
// The start-up object's entry; the same as SetTrace.
void InitTrace(const TraceSettings& settings);

namespace detail {
extern std::atomic<int> traceLevel;
}

// Whether a line of this level would pass the filter. One comparison.
inline bool TraceEnabled(TTraceLevel level) noexcept {
    int set = detail::traceLevel.load(std::memory_order_relaxed);
    return set != tlNone && level >= set;
}

// Writes one line when the level passes the filter. codePage is the Windows
// code page the text's bytes declare (0: never tagged); the bytes are written
// unchanged. Returns false when the line was filtered out or could not be
// written; a write failure is reported once on stderr and never thrown.
bool Trace(TTraceLevel level, std::string_view text, uint16_t codePage = 0) noexcept;

// Traces only when the level passes the filter, so that a filtered-out line
// builds no text: ZTRACE(tlAll, "  fichero=" + name).
#define ZTRACE(level, ...)                                              \
    do {                                                                \
        if (::zor::TraceEnabled(level)) ::zor::Trace(level, __VA_ARGS__); \
    } while (0)

// Writes the exception (or "null") and its stack as two lines at tlError. The
// stack is the one captured where a zor::Exception was made; for any other
// exception it is the stack at this call.
void LogException(const std::exception* exception) noexcept;
inline void LogException(const std::exception& exception) noexcept { LogException(&exception); }

// The unpadded name of the level: Spanish when language is "ES" in any case,
// else English; "none" for a value outside the enumeration.
std::string TraceLevelName(TTraceLevel level, std::string_view language);
// The level whose English or Spanish name the text is, in any case and not
// trimmed; tlNone when none matches.
TTraceLevel ParseTraceLevel(std::string_view text);

// The clock that stamps lines and decides the day of the file. Tests replace
// it; nullptr restores the system clock.
using TraceClock = std::chrono::system_clock::time_point (*)();
void SetTraceClock(TraceClock clock) noexcept;

}  // namespace zor
