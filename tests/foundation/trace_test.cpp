/*
 * Checks the trace log by writing lines through Trace, ZTRACE and LogException and comparing what
 * reaches the file or standard output. The fixture supplies a temporary folder and a fake clock
 * that stands still until a test moves it, so timestamps, day changes and file ages are known in
 * advance. A typical test prepares files on disk, binds the log with SetTrace, writes a line and
 * then looks at the log and its numbered backups. Target, level and clock are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include "foundation/trace.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::system_clock;

// The instant FakeClock reports. SetUp resets it for each test, and a test that needs a day change
// assigns it between two Trace calls.
system_clock::time_point fakeNow;
system_clock::time_point FakeClock() { return fakeNow; }

// Builds an instant from local calendar fields, because the log prints local time and the expected
// texts must hold in whatever time zone the tests run. The tm structure counts years from 1900 and
// months from 0, so March 2026 goes in as 126 and 2. mktime yields whole seconds, so the
// milliseconds are added afterwards.
system_clock::time_point LocalTimePoint(int year, int month, int day, int hour, int minute,
                                        int second, int millis) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies on that date; 0 would
    // claim standard time and could shift a summer date by an hour.
    fields.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&fields)) + std::chrono::milliseconds(millis);
}

// Gives a file a chosen age. The filesystem clock may count from another epoch than system_clock,
// so the time point is converted between the clocks.
void SetModified(const fs::path& path, system_clock::time_point time) {
    fs::last_write_time(path, std::chrono::file_clock::from_sys(time));
}

// Opens a newly started file. A continued file gets no second one, so its place in an expected
// text tells whether the trace started anew or appended.
const std::string kHeader = "New trace file opened, codepage: 65001\r\n";

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected timestamps come from this instant, printed as 2026/03/15 08:05:00.250, unless a
        // test changes the clock.
        fakeNow = LocalTimePoint(2026, 3, 15, 8, 5, 0, 250);
        SetTraceClock(&FakeClock);
    }
    void TearDown() override {
        // Runs while dir still exists. Without it the next test in this process would begin with a
        // log path inside this test's folder and with the fake clock.
        SetTrace(TraceSettings{});
        SetTraceClock(nullptr);
    }
    // The start-up object's rules for the installation's log.
    TraceSettings Settings(TTraceLevel level, bool continueSameDay = false, int keep = 10) {
        // The file name is taken from log at the moment of the call, so a test that points log
        // elsewhere must do so first.
        TraceSettings settings;
        settings.Level = level;
        settings.FileName = log.string();
        settings.BackupPattern = ".old%";
        settings.Keep = keep;
        settings.ContinueSameDay = continueSameDay;
        return settings;
    }

    // Must stay declared before log, whose initializer uses it: members are built in declaration
    // order.
    TempDir dir;
    fs::path log = dir / "zorvo.log";
};

TEST_F(TraceTest, GoldenLineFormat) {
    struct Case {
        const char* shows;
        TTraceLevel level;
        std::string text;
        uint16_t codePage;
        std::string line;
    };
    // Level names are padded to seven characters and the code page to five digits, so "(info   ,
    // 00000)" and "(warning, 01252)" have the same length and the texts line up. The code page is
    // reported but converts nothing: the \xF1 byte comes out as it went in. An empty text reports
    // 65001 although 1252 was passed.
    const Case cases[] = {
        {"ignore lines are written at tlIgnore", tlIgnore, "a", 0,
         "2026/03/15 08:05:00.250 (ignore , 00000): a\r\n"},
        {"all", tlAll, "b", 0, "2026/03/15 08:05:00.250 (all    , 00000): b\r\n"},
        {"trace", tlTrace, "c", 0, "2026/03/15 08:05:00.250 (trace  , 00000): c\r\n"},
        {"info", tlInfo, "d", 0, "2026/03/15 08:05:00.250 (info   , 00000): d\r\n"},
        {"code page 1252 in five digits", tlWarning, "texto", 1252,
         "2026/03/15 08:05:00.250 (warning, 01252): texto\r\n"},
        {"error", tlError, "e", 65001, "2026/03/15 08:05:00.250 (error  , 65001): e\r\n"},
        {"none as a line level", tlNone, "f", 0, "2026/03/15 08:05:00.250 (none   , 00000): f\r\n"},
        {"an empty text reports the ANSI code page", tlInfo, "", 1252,
         "2026/03/15 08:05:00.250 (info   , 65001): \r\n"},
        {"line breaks and bytes written unchanged", tlInfo, "uno\r\ndos\xF1", 28591,
         "2026/03/15 08:05:00.250 (info   , 28591): uno\r\ndos\xF1\r\n"},
    };
    // The lowest threshold, so that each level in the table gets through.
    SetTrace(Settings(tlIgnore));
    // All cases share one file, which is compared once as a whole: a single header and then the
    // lines in table order.
    std::string expected = kHeader;
    for (const Case& c : cases) {
        EXPECT_TRUE(Trace(c.level, c.text, c.codePage)) << c.shows;
        expected += c.line;
    }
    EXPECT_EQ(ReadFile(log), expected);
}

TEST_F(TraceTest, ThreadIdStartsTheLine) {
    TraceSettings settings = Settings(tlAll);
    settings.ShowThreadId = true;
    SetTrace(settings);
    ASSERT_TRUE(Trace(tlInfo, "x"));
    // Sixteen hex digits, a space and the terminator take 18 of the 24 bytes. The number is the
    // kernel's thread id from gettid, and it precedes the date; the header line carries none.
    char id[24];
    std::snprintf(id, sizeof id, "%016llX ", static_cast<unsigned long long>(gettid()));
    EXPECT_EQ(ReadFile(log), kHeader + id + "2026/03/15 08:05:00.250 (info   , 00000): x\r\n");
}

// A line below the threshold makes Trace return false, does not create the file and, through
// ZTRACE, does not evaluate the text argument, which the counter proves. A threshold of tlNone
// drops even an error; tlWarning drops an info line.
TEST_F(TraceTest, FilteredOutLinesTouchNothingAndBuildNoText) {
    int built = 0;
    auto text = [&] {
        ++built;
        return std::string("texto");
    };
    SetTrace(Settings(tlNone));
    EXPECT_FALSE(Trace(tlError, "x"));
    ZTRACE(tlError, text());
    EXPECT_FALSE(fs::exists(log));

    SetTrace(Settings(tlWarning));
    EXPECT_FALSE(Trace(tlInfo, "x"));
    ZTRACE(tlInfo, text());
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(built, 0);

    // Now the line passes and the counter reaches exactly 1, so the macro evaluates its argument
    // once and not a second time for the write.
    ZTRACE(tlWarning, text(), 1252);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(ReadFile(log), kHeader + "2026/03/15 08:05:00.250 (warning, 01252): texto\r\n");
}

TEST_F(TraceTest, StartContinuesTodaysFileOnlyWhenAsked) {
    struct Case {
        const char* shows;
        bool continueSameDay;
        system_clock::time_point modified;
        bool continued;
    };
    // The calendar day decides, not the age: the first two times lie two seconds apart, 00:00:01
    // on the 15th and 23:59:59 on the 14th, yet the first file is continued and the second is
    // backed up. The third is from today, but the setting is off.
    const Case cases[] = {
        {"today's file continued", true, LocalTimePoint(2026, 3, 15, 0, 0, 1, 0), true},
        {"yesterday's file is not", true, LocalTimePoint(2026, 3, 14, 23, 59, 59, 0), false},
        {"without ContinueSameDay a new file", false, LocalTimePoint(2026, 3, 15, 8, 0, 0, 0),
         false},
    };
    const std::string old = kHeader + "2026/03/15 07:00:00.000 (info   , 00000): antes\r\n";
    const std::string line = "2026/03/15 08:05:00.250 (info   , 00000): ahora\r\n";
    for (const Case& c : cases) {
        // A backup left by the case before would occupy number 0 and send this case's backup to
        // another number.
        fs::remove(log.string() + ".old0");
        WriteFile(log, old);
        // Has to follow WriteFile, which stamps the file with the real present time.
        SetModified(log, c.modified);
        SetTrace(Settings(tlAll, c.continueSameDay));
        ASSERT_TRUE(Trace(tlInfo, "ahora")) << c.shows;
        if (c.continued) {
            EXPECT_EQ(ReadFile(log), old + line) << c.shows;
            EXPECT_FALSE(fs::exists(log.string() + ".old0")) << c.shows;
        } else {
            EXPECT_EQ(ReadFile(log), kHeader + line) << c.shows;
            EXPECT_EQ(ReadFile(log.string() + ".old0"), old) << c.shows;
        }
    }
}

// The log shows users, connection texts and SQL: it is the owner's only,
// whether it is new, emptied or continued from an older file readable by all.
TEST_F(TraceTest, TheLogIsTheOwnersOnly) {
    struct Case {
        const char* shows;
        bool existing;
        bool continueSameDay;
        int keep;
    };
    // The three cases reach the file by different routes: creation, emptying in place because keep
    // 0 makes no backup, and appending.
    const Case cases[] = {
        {"a new file", false, false, 10},
        {"an old file emptied", true, false, 0},
        {"an old file continued", true, true, 10},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        if (c.existing) {
            WriteFile(log, kHeader);
            // Readable by group and others, so the check below fails unless the trace itself
            // narrows the mode of a file that already exists.
            fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read);
            // Dated on the fake clock's day; with the real date the third case would not count as
            // today's file and would not be continued.
            SetModified(log, fakeNow);
        }
        SetTrace(Settings(tlAll, c.continueSameDay, c.keep));
        ASSERT_TRUE(Trace(tlInfo, "línea")) << c.shows;
        // The mask leaves the nine read, write and execute bits, which must come to 0600.
        EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << c.shows;
    }
}

// The two lines are 200 ms apart across midnight, so the roll has to happen in a log already in
// use, on the first line of the 16th. With keep 10 that line stands under a fresh header and the
// earlier day moves to .old0.
TEST_F(TraceTest, FirstLineOfANewDayRolls) {
    struct Case {
        const char* shows;
        int keep;
        std::string log;
        std::string backup;  // empty: no backup
    };
    const std::string before = "2026/03/15 23:59:59.900 (info   , 00000): antes\r\n";
    const std::string after = "2026/03/16 00:00:00.100 (info   , 00000): despues\r\n";
    const Case cases[] = {
        {"the day before goes to the backup", 10, kHeader + after, kHeader + before},
        {"keep 0 starts anew without a backup", 0, kHeader + after, ""},
        {"keep < 0 writes all days to one file", -1, kHeader + before + after, ""},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        fs::remove(log.string() + ".old0");
        SetTrace(Settings(tlAll, true, c.keep));
        // Set again for each case, since the case before left the clock on the 16th.
        fakeNow = LocalTimePoint(2026, 3, 15, 23, 59, 59, 900);
        ASSERT_TRUE(Trace(tlInfo, "antes")) << c.shows;
        fakeNow = LocalTimePoint(2026, 3, 16, 0, 0, 0, 100);
        ASSERT_TRUE(Trace(tlInfo, "despues")) << c.shows;
        EXPECT_EQ(ReadFile(log), c.log) << c.shows;
        EXPECT_EQ(fs::exists(log.string() + ".old0"), !c.backup.empty()) << c.shows;
        if (!c.backup.empty()) {
            EXPECT_EQ(ReadFile(log.string() + ".old0"), c.backup) << c.shows;
        }
    }
}

TEST_F(TraceTest, TenBackupsReuseTheOldest) {
    struct Case {
        const char* shows;
        // Minutes added to one hour before fakeNow, so a smaller number means an older file: 5
        // stands for 07:10 and 95 for 08:40.
        int oldestMinutes[10];  // modification time of .old0 ... .old9
        int replaced;
    };
    // In the first case .old4 has the smallest value, 5, and receives the log. In the second .old2
    // and .old6 tie at 5 and .old2 is taken. The other nine must keep their content, and no .old10
    // may appear.
    const Case cases[] = {
        {"the oldest by time", {50, 40, 30, 20, 5, 60, 70, 80, 90, 95}, 4},
        {"the lowest number among equal times", {50, 40, 5, 20, 30, 60, 5, 80, 90, 95}, 2},
    };
    for (const Case& c : cases) {
        // All ten are rewritten for each case, because the case before replaced one of them.
        for (int n = 0; n < 10; ++n) {
            fs::path backup = log.string() + ".old" + std::to_string(n);
            WriteFile(backup, "backup " + std::to_string(n));
            SetModified(backup, fakeNow - std::chrono::hours(1) +
                                    std::chrono::minutes(c.oldestMinutes[n]));
        }
        WriteFile(log, "previo");
        SetTrace(Settings(tlAll));
        ASSERT_TRUE(Trace(tlInfo, "x")) << c.shows;
        for (int n = 0; n < 10; ++n) {
            fs::path backup = log.string() + ".old" + std::to_string(n);
            EXPECT_EQ(ReadFile(backup), n == c.replaced ? "previo" : "backup " + std::to_string(n))
                << c.shows << " .old" << n;
        }
        EXPECT_FALSE(fs::exists(log.string() + ".old10")) << c.shows;
    }
}

// The pattern is added to the full file name and its first % becomes the number, 0 here because
// that name is still free. With ".%.%" the second % stays, giving zorvo.log.0.%. Each case
// produces a different backup name, so earlier cases do not get in the way.
TEST_F(TraceTest, BackupPatternPlacesTheNumber) {
    struct Case {
        const char* shows;
        std::string pattern;
        std::string backup;
    };
    const Case cases[] = {
        {"a pattern without % gets the number appended", ".bak", "zorvo.log.bak0"},
        {"only the first % is replaced", ".%.%", "zorvo.log.0.%"},
        {"an empty pattern", "", "zorvo.log0"},
    };
    for (const Case& c : cases) {
        WriteFile(log, "previo");
        TraceSettings settings = Settings(tlAll);
        settings.BackupPattern = c.pattern;
        SetTrace(settings);
        ASSERT_TRUE(Trace(tlInfo, "x")) << c.shows;
        EXPECT_EQ(ReadFile(dir / c.backup), "previo") << c.shows;
    }
}

// Level names match whole and in any case, in English or Spanish. Text that is not recognised,
// even " warning" with its leading space, gives tlNone, which as a threshold silences the log.
TEST(TraceLevelNames, ParseAndName) {
    struct Case {
        const char* shows;
        std::string text;
        TTraceLevel level;
    };
    const Case parsed[] = {
        {"Spanish in any case", "AVISO", tlWarning},
        {"English", "warning", tlWarning},
        {"mixed case", "Todos", tlAll},
        {"Spanish ignore", "ignorar", tlIgnore},
        {"English ignore", "IGNORE", tlIgnore},
        {"error", "error", tlError},
        {"no trimming", " warning", tlNone},
        {"unknown", "xyz", tlNone},
        {"empty", "", tlNone},
    };
    for (const Case& c : parsed) EXPECT_EQ(ParseTraceLevel(c.text), c.level) << c.shows;

    struct NameCase {
        TTraceLevel level;
        std::string language;
        std::string name;
    };
    // Spanish needs "es" in any case and nothing around it; " ES" falls back to English. A value
    // outside the enumeration, such as 9, yields "none" instead of failing.
    const NameCase names[] = {
        {tlWarning, "es", "aviso"},     {tlWarning, "ES", "aviso"},   {tlWarning, "EN", "warning"},
        {tlWarning, " ES", "warning"},  {tlAll, "ES", "todos"},       {tlIgnore, "Es", "ignorar"},
        {tlNone, "ES", "none"},         {static_cast<TTraceLevel>(9), "ES", "none"},
    };
    for (const NameCase& c : names) {
        EXPECT_EQ(TraceLevelName(c.level, c.language), c.name) << c.level << " " << c.language;
    }
}

// Splits the log into its lines (CRLF), leaving out the header.
std::vector<std::string> SplitLines(const std::string& content) {
    // An empty line in the middle is kept but the final CRLF adds none: after the header,
    // "a\r\n\r\nb\r\n" gives "a", an empty entry and "b". Content no longer than the header gives
    // no lines.
    std::vector<std::string> lines;
    size_t start = kHeader.size();
    while (start < content.size()) {
        size_t end = content.find("\r\n", start);
        // Text after the last CRLF still counts as a line; start then passes the size and the loop
        // ends.
        if (end == std::string::npos) end = content.size();
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST_F(TraceTest, LogExceptionWritesTheExceptionAndItsStack) {
    SetTrace(Settings(tlAll));
    LogException(nullptr);
    std::string content = ReadFile(log);
    ASSERT_EQ(content.rfind(kHeader, 0), 0u);
    const std::regex address("  \\$[0-9A-F]{16}");
    auto lines = SplitLines(content);
    // Three fixed lines and at least one address. It must stop the test on failure, because the
    // indexes below rely on it.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "2026/03/15 08:05:00.250 (error  , 00000): EXCEPCIÓN: null");
    EXPECT_EQ(lines[1], "2026/03/15 08:05:00.250 (error  , 00000): Stacktrace:");
    EXPECT_EQ(lines[2], "");
    for (size_t n = 3; n < lines.size(); ++n) {
        EXPECT_TRUE(std::regex_match(lines[n], address)) << lines[n];
    }
    EXPECT_NE(lines[3], "  $0000000000000000") << "the stack where it was logged";
}

TEST_F(TraceTest, LogExceptionUsesTheStackWhereOursWasMade) {
    struct Case {
        const char* shows;
        std::exception_ptr exception;
        std::string line;
    };
    const Case cases[] = {
        {"ours", std::make_exception_ptr(Exception("Fallo de prueba")),
         "EXCEPCIÓN: [Exception] Fallo de prueba"},
        {"the standard library's", std::make_exception_ptr(std::out_of_range("fuera")),
         "EXCEPCIÓN: [std::out_of_range] fuera"},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        SetTrace(Settings(tlError));
        std::vector<void*> frames;
        // The handler taken decides the static type LogException receives. The frames are kept
        // from the first handler alone, so for the standard exception the vector stays empty and
        // the stack comparison is skipped.
        try {
            std::rethrow_exception(c.exception);
        } catch (const Exception& e) {
            frames = e.StackFrames();
            LogException(e);
        } catch (const std::exception& e) {
            LogException(e);
        }
        auto lines = SplitLines(ReadFile(log));
        ASSERT_GE(lines.size(), 4u) << c.shows;
        EXPECT_EQ(lines[0], "2026/03/15 08:05:00.250 (error  , 00000): " + c.line) << c.shows;
        if (!frames.empty()) {
            // Three fixed lines, then the first frame by itself, then the whole list beginning
            // with that frame again: five frames would make nine lines.
            ASSERT_EQ(lines.size(), 3 + 1 + frames.size()) << c.shows;
            char first[24];
            std::snprintf(first, sizeof first, "  $%016llX",
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[0])));
            EXPECT_EQ(lines[3], first) << c.shows;
            EXPECT_EQ(lines[4], first) << c.shows;
        }
    }
}

TEST_F(TraceTest, ConcurrentLinesNeverInterleave) {
    // The fixed clock is not used here, so the pattern below accepts any date and time.
    SetTraceClock(nullptr);
    SetTrace(Settings(tlAll));
    constexpr int kThreads = 8;
    constexpr int kLines = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int n = 0; n < kLines; ++n) {
                Trace(tlInfo, "hilo " + std::to_string(t) + " linea " + std::to_string(n));
            }
        });
    }
    for (auto& thread : threads) thread.join();

    // One digit is enough for the thread because kThreads is 8. A line mixed from two writers
    // would not match the whole pattern.
    const std::regex shape(
        "\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\(info   , 00000\\): "
        "hilo (\\d) linea (\\d+)");
    // Holds the line number expected next from each thread. Lines of different threads may
    // alternate freely, but those of one thread must appear in the order it wrote them, with none
    // lost or repeated.
    std::vector<int> next(kThreads, 0);
    auto lines = SplitLines(ReadFile(log));
    ASSERT_EQ(lines.size(), size_t{kThreads * kLines});
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
        int thread = std::stoi(match[1]);
        EXPECT_EQ(std::stoi(match[2]), next[static_cast<size_t>(thread)]++) << line;
    }
}

TEST_F(TraceTest, UnwritableFolderNeitherThrowsNorStopsTracingForGood) {
    // A regular file where the folder should be: fails even for root.
    fs::path blocker = dir / "carpeta";
    WriteFile(blocker, "");
    // Changes the fixture's member, so Settings and ReadFile below both use the blocked path.
    log = blocker / "zorvo.log";
    SetTrace(Settings(tlAll));
    EXPECT_FALSE(Trace(tlInfo, "perdida"));
    EXPECT_FALSE(Trace(tlInfo, "perdida"));

    // The folder becomes usable without another SetTrace, so the next line must try the file again
    // by itself. The two lines refused before are not kept: the file holds the header and the last
    // line.
    fs::remove(blocker);
    fs::create_directory(blocker);
    EXPECT_TRUE(Trace(tlInfo, "escrita"));
    EXPECT_EQ(ReadFile(log), kHeader + "2026/03/15 08:05:00.250 (info   , 00000): escrita\r\n");
}

TEST_F(TraceTest, DotKeepsThePreviousTarget) {
    TraceSettings settings = Settings(tlAll);
    settings.FileName = "";
    SetTrace(settings);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Trace(tlInfo, "a la salida"));
    settings.FileName = ".";
    // Binds no new target: the second line must follow the first to standard output, where no
    // header is written.
    SetTrace(settings);
    EXPECT_TRUE(Trace(tlInfo, "sigue"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "2026/03/15 08:05:00.250 (info   , 00000): a la salida\r\n"
              "2026/03/15 08:05:00.250 (info   , 00000): sigue\r\n");

    SetTrace(Settings(tlAll));
    EXPECT_TRUE(Trace(tlInfo, "uno"));
    // The same settings after a real file was bound: the line is appended to it, without a new
    // header or a backup.
    SetTrace(settings);
    EXPECT_TRUE(Trace(tlInfo, "dos"));
    EXPECT_EQ(ReadFile(log), kHeader + "2026/03/15 08:05:00.250 (info   , 00000): uno\r\n" +
                                 "2026/03/15 08:05:00.250 (info   , 00000): dos\r\n");
}

// In a process of its own, so that no earlier test has bound a file.
TEST(TraceDeathTest, DotWithNothingBoundDropsLinesSilently) {
    // This style runs the binary again for the child, whereas a plain fork would inherit the trace
    // state left by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TraceSettings settings;
            settings.Level = tlAll;
            settings.FileName = ".";
            SetTrace(settings);
            bool passed = Trace(tlInfo, "nadie la ve");
            std::fflush(stdout);
            std::_Exit(passed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace zor::test
