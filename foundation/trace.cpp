#include "foundation/trace.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/zorbaseutils.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace detail {
std::atomic<int> traceLevel{tlNone};
}

namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

constexpr std::array<std::string_view, 7> kLineNames = {
    "ignore ", "all    ", "trace  ", "info   ", "warning", "error  ", "none   "};
constexpr std::array<std::string_view, 7> kEnglishNames = {
    "ignore", "all", "trace", "info", "warning", "error", "none"};
constexpr std::array<std::string_view, 7> kSpanishNames = {
    "ignorar", "todos", "trace", "info", "aviso", "error", "none"};

// Text on Linux is UTF-8; this stands where the original reported the
// system's ANSI code page.
constexpr int kAnsiCodePage = 65001;
constexpr std::string_view kHeader = "New trace file opened, codepage: ";
constexpr std::string_view kExceptionPrefix = "EXCEPCIÓN: ";
constexpr std::string_view kStackPrefix = "Stacktrace:\r\n\r\n";
constexpr std::string_view kNullException = "null";
constexpr std::string_view kNoFileName = ".";

enum class Target { None, StandardOutput, File };

// Everything but the filter is read and written under the lock.
struct TraceState {
    std::mutex lock;
    std::atomic<bool> showThreadId{false};
    std::atomic<TraceClock> clock{nullptr};
    TraceSettings settings;
    bool opened = false;
    std::string currentDay;
    Target target = Target::None;
    std::string boundFile;
    // A failure was reported on stderr and no line has been written since;
    // a lasting failure is reported once, not once a line.
    bool failureReported = false;
};

// Never destroyed: threads and destructors of static objects may trace while
// the process ends.
TraceState& State() {
    static TraceState& state = *new TraceState;
    return state;
}

system_clock::time_point Now() {
    TraceClock clock = State().clock.load(std::memory_order_relaxed);
    return clock ? clock() : system_clock::now();
}

struct LocalTime {
    std::tm fields{};
    int millis = 0;
};

LocalTime ToLocal(system_clock::time_point time) {
    auto total = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(total / 1000);
    int millis = static_cast<int>(total % 1000);
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    LocalTime local;
    localtime_r(&seconds, &local.fields);
    local.millis = millis;
    return local;
}

std::string DayText(const std::tm& fields) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday);
    return text;
}

// The separators are fixed so that the log's format does not depend on the
// locale.
std::string LineHead(TTraceLevel level, const LocalTime& now, int codePage, bool threadId) {
    char text[96];
    int length = 0;
    if (threadId) {
        length = std::snprintf(text, sizeof text, "%016llX ",
                               static_cast<unsigned long long>(gettid()));
    }
    const std::tm& t = now.fields;
    std::snprintf(text + length, sizeof text - static_cast<size_t>(length),
                  "%04d/%02d/%02d %02d:%02d:%02d.%03d (%s, %.5d): ", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, now.millis,
                  kLineNames[static_cast<size_t>(level)].data(), codePage);
    return text;
}

bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void ReportFailure(TraceState& state, const std::string& fileName, int error) {
    if (state.failureReported) return;
    state.failureReported = true;
    std::string message = "Trace: no se puede escribir en \"" + fileName + "\": " +
                          std::strerror(error) + "\n";
    WriteAll(STDERR_FILENO, message);
}

// Creates the file anew (an existing one is emptied) with its header line. A
// failure to write the header is ignored; a failure to create is not.
bool CreateWithHeader(TraceState& state) {
    const std::string& fileName = state.settings.FileName;
    int descriptor = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        ReportFailure(state, fileName, errno);
        return false;
    }
    // The log shows user names, connection texts and SQL: the owner's only,
    // also when an older file was readable by others.
    ::fchmod(descriptor, 0600);
    WriteAll(descriptor, std::string(kHeader) + std::to_string(kAnsiCodePage) + "\r\n");
    ::close(descriptor);
    return true;
}

std::string FileDay(const std::string& fileName) {
    std::error_code error;
    auto modified = fs::last_write_time(fileName, error);
    if (error) return {};
    auto time = std::chrono::file_clock::to_sys(modified);
    return DayText(ToLocal(std::chrono::time_point_cast<system_clock::duration>(time)).fields);
}

void Rotate(const TraceState& state) {
    if (state.settings.Keep > 0) {
        RotateFile(state.settings.FileName, state.settings.BackupPattern, state.settings.Keep,
                   false);
    }
}

// Sets the file up at the first line after the settings were stored, and
// starts it anew at the first line of each day. A failed creation leaves the
// set-up to be done again at the next line, so that tracing resumes, header
// included, once the folder can be written.
void SetUpOrRoll(TraceState& state, const std::string& today) {
    const TraceSettings& settings = state.settings;
    if (!state.opened) {
        state.opened = true;
        state.currentDay = today;
        if (settings.FileName == kNoFileName) return;
        if (settings.FileName.empty()) {
            state.target = Target::StandardOutput;
            return;
        }
        state.target = Target::File;
        state.boundFile = settings.FileName;
        std::string fileDay;
        std::error_code error;
        if (settings.ContinueSameDay && fs::exists(settings.FileName, error)) {
            fileDay = FileDay(settings.FileName);
        }
        if (today != fileDay) {
            Rotate(state);
            if (!CreateWithHeader(state)) state.opened = false;
        } else {
            ::chmod(settings.FileName.c_str(), 0600);
        }
        return;
    }
    if (settings.FileName.empty() || settings.FileName == kNoFileName || settings.Keep < 0 ||
        today == state.currentDay) {
        return;
    }
    state.currentDay = today;
    Rotate(state);
    if (!CreateWithHeader(state)) state.opened = false;
}

bool WriteLine(TraceState& state, std::string_view line) {
    switch (state.target) {
        case Target::None:
            // A file name "." before any file was bound: the line is dropped.
            return true;
        case Target::StandardOutput:
            return WriteAll(STDOUT_FILENO, line);
        case Target::File:
            break;
    }
    int descriptor = ::open(state.boundFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                            0600);
    if (descriptor < 0) {
        ReportFailure(state, state.boundFile, errno);
        return false;
    }
    bool written = WriteAll(descriptor, line);
    int error = errno;
    ::close(descriptor);
    if (!written) ReportFailure(state, state.boundFile, error);
    return written;
}

std::string ClassNameOf(const std::exception& exception) {
    if (auto ours = dynamic_cast<const Exception*>(&exception)) return ours->ClassName();
    const char* mangled = typeid(exception).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

void AppendAddress(std::string& text, const void* address) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "  $%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    text += digits;
}

}  // namespace

void SetTrace(const TraceSettings& settings) {
    TraceState& state = State();
    std::lock_guard guard(state.lock);
    state.settings = settings;
    state.opened = false;
    state.showThreadId.store(settings.ShowThreadId, std::memory_order_relaxed);
    detail::traceLevel.store(settings.Level, std::memory_order_relaxed);
}

void InitTrace(const TraceSettings& settings) { SetTrace(settings); }

void SetTraceClock(TraceClock clock) noexcept {
    State().clock.store(clock, std::memory_order_relaxed);
}

bool Trace(TTraceLevel level, std::string_view text, uint16_t codePage) noexcept {
    if (level < tlIgnore || level > tlNone || !TraceEnabled(level)) return false;
    TraceState& state = State();
    try {
        auto now = Now();
        LocalTime local = ToLocal(now);
        int shownCodePage = text.empty() ? kAnsiCodePage : codePage;
        std::string line = LineHead(level, local, shownCodePage,
                                    state.showThreadId.load(std::memory_order_relaxed));
        line.reserve(line.size() + text.size() + 2);
        line += text;
        line += "\r\n";
        std::string today = DayText(local.fields);

        std::lock_guard guard(state.lock);
        SetUpOrRoll(state, today);
        if (!state.opened) return false;
        if (!WriteLine(state, line)) return false;
        state.failureReported = false;
        return true;
    } catch (...) {
        // Out of memory or a failing lock: the line is lost, the caller goes on.
        return false;
    }
}

void LogException(const std::exception* exception) noexcept {
    try {
        std::string text(kExceptionPrefix);
        if (exception == nullptr) {
            text += kNullException;
        } else {
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "[" + name.
            text += '[';
            text += ClassNameOf(*exception);
            text += "] ";
            text += exception->what();
        }
        Trace(tlError, text);

        auto ours = dynamic_cast<const Exception*>(exception);
        std::vector<void*> frames = ours ? ours->StackFrames() : CaptureStackFrames(1);
        std::string stack(kStackPrefix);
        AppendAddress(stack, frames.empty() ? nullptr : frames.front());
        for (void* frame : frames) {
            stack += "\r\n";
            AppendAddress(stack, frame);
        }
        Trace(tlError, stack);
    } catch (...) {
        // Nothing more can be said about an exception that cannot be described.
    }
}

std::string TraceLevelName(TTraceLevel level, std::string_view language) {
    if (level < tlIgnore || level > tlNone) return std::string(kEnglishNames[tlNone]);
    const auto& names = Utf8SameText(language, "ES") ? kSpanishNames : kEnglishNames;
    return std::string(names[static_cast<size_t>(level)]);
}

TTraceLevel ParseTraceLevel(std::string_view text) {
    std::string lower = Utf8LowerCase(text);
    for (int level = tlIgnore; level <= tlNone; ++level) {
        if (lower == kEnglishNames[static_cast<size_t>(level)] ||
            lower == kSpanishNames[static_cast<size_t>(level)]) {
            return static_cast<TTraceLevel>(level);
        }
    }
    return tlNone;
}

}  // namespace zor
