/*
 * Checks the small helpers for files, versions, text conversion and identity, each test standing
 * alone without a fixture. Many are tables of input and expected result, where the rows at the
 * limits state the rule: odd widths, missing parts, bytes that are not UTF-8. The file helpers
 * work on real files in temporary folders, with modification times set by hand where age decides.
 * Tests that need the trace bind it to a file of their own and restore its defaults before reading
 * it.
 */
#include "foundation/zorbaseutils.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// While a number is free the lowest one is used, so three rounds fill 0, 1 and 2. With replaceExt
// the pattern takes the place of ".log" instead of following it.
TEST(RotateFile, FillsTheNumbersThenReplacesTheOldest) {
    struct Case {
        const char* shows;
        bool replaceExt;
        const char* names[3];  // the backups of app.log, in the order they fill
    };
    const Case cases[] = {
        {"pattern appended", false, {"app.log.0", "app.log.1", "app.log.2"}},
        {"extension replaced", true, {"app.0", "app.1", "app.2"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string log = (dir / "app.log").string();
        for (int round = 0; round < 3; ++round) {
            WriteFile(log, "ronda " + std::to_string(round));
            RotateFile(log, ".%", 3, c.replaceExt);
            EXPECT_FALSE(fs::exists(log)) << c.shows;
            EXPECT_EQ(ReadFile(dir / c.names[round]), "ronda " + std::to_string(round)) << c.shows;
        }
        // All taken: the one written longest ago is replaced, whatever its number.
        auto now = fs::file_time_type::clock::now();
        // The three files were written within moments of each other, so their ages are set
        // explicitly. Number 1, at 30 minutes, is the oldest and must receive the fourth round.
        fs::last_write_time(dir / c.names[0], now - std::chrono::minutes(5));
        fs::last_write_time(dir / c.names[1], now - std::chrono::minutes(30));
        fs::last_write_time(dir / c.names[2], now - std::chrono::minutes(10));
        WriteFile(log, "ronda 3");
        RotateFile(log, ".%", 3, c.replaceExt);
        EXPECT_EQ(ReadFile(dir / c.names[0]), "ronda 0") << c.shows;
        EXPECT_EQ(ReadFile(dir / c.names[1]), "ronda 3") << c.shows;
        EXPECT_EQ(ReadFile(dir / c.names[2]), "ronda 2") << c.shows;
    }
}

// With keep 0 the % is dropped from the pattern, so ".bak%" gives app.log.bak, and an existing
// file of that name is overwritten.
TEST(RotateFile, KeepZeroReplacesTheNameWithoutNumber) {
    struct Case {
        const char* shows;
        bool replaceExt;
        const char* target;
    };
    const Case cases[] = {
        {"pattern appended", false, "app.log.bak"},
        {"extension replaced", true, "app.bak"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteFile(dir / c.target, "anterior");
        WriteFile(dir / "app.log", "actual");
        RotateFile((dir / "app.log").string(), ".bak%", 0, c.replaceExt);
        EXPECT_FALSE(fs::exists(dir / "app.log")) << c.shows;
        EXPECT_EQ(ReadFile(dir / c.target), "actual") << c.shows;
    }
}

// A missing log is not an error, and no empty backup is left behind.
TEST(RotateFile, MissingFileDoesNothing) {
    TempDir dir;
    RotateFile((dir / "app.log").string(), ".%", 3, false);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(GetFileVers, FindsTheMarkerOfOurExecutables) {
    // The link leads to the running test program, which therefore has to carry a version marker
    // itself.
    EXPECT_EQ(GetFileVers("/proc/self/exe"), "1.0.0.0");
}

TEST(GetFileVers, FileWithoutVersionIsEmptyAndWarned) {
    TempDir dir;
    // The length is given because the text contains a null character that would otherwise end it:
    // 1 + 12 + 1 + 3 = 17 bytes. The literal is split so that the F is not read as part of the
    // \x01 escape. The marker is present but no version follows it, which counts as having none.
    WriteFile(dir / "sin.bin", std::string("\x01" "FILEVERSION=\0abc", 17));
    TraceSettings settings;
    settings.Level = tlWarning;
    settings.FileName = (dir / "traza.log").string();
    SetTrace(settings);
    EXPECT_EQ(GetFileVers((dir / "sin.bin").string()), "");
    // A missing file gives the same empty result without throwing, and the trace names it.
    EXPECT_EQ(GetFileVers((dir / "falta.bin").string()), "");
    SetTrace(TraceSettings{});
    std::string log = ReadFile(dir / "traza.log");
    EXPECT_NE(log.find("GetFileVers: El fichero \"" + (dir / "sin.bin").string() +
                       "\" no lleva información de versión."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("falta.bin"), std::string::npos) << log;
}

// Parts are compared as numbers from the left until the shorter version ends, so 1.10 is above
// 1.9. A result of 0 does not mean the same text: 1.2 equals both 1.2.0 and 1.2.3. The separate
// value -2 says that the two cannot be compared because a part is empty or not a number.
TEST(CompareVersions, Table) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},    // numbers, not texts
        {"1.9", "1.10", -1},   {"1.2", "1.2.0", 0},  // the shorter one is a prefix
        {"1.2", "1.2.3", 0},   {"", "1", -2},        {"1", "", -2},
        {"1.a", "1.2", -2},    {"2.0.1", "2.0.1", 0}, {"3", "12", -1},
        {"1..2", "1.0.2", -2},  // an empty part is no integer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
    }
}

// Takes the number before the first underscore of the file name, after cutting the folder at
// either kind of slash. Leading zeros do not make it octal: 0042 is 42. Digits in a folder or
// later in the name do not count, and -1 stands for no usable number.
TEST(GetNumPrefix, Table) {
    struct Case {
        const char* name;
        int prefix;
    };
    const Case cases[] = {
        {"C:\\x\\00123_alta.sql", 123},  {"/srv/scripts/0042_baja.sql", 42},
        {"alta.sql", -1},                {"/srv/12/alta_1.sql", -1},
        {"_alta.sql", -1},               {"99999999999_x.sql", -1},  // past 32 bits
        {"-5_x.sql", -5},
    };
    for (const Case& c : cases) EXPECT_EQ(GetNumPrefix(c.name), c.prefix) << c.name;
}

// The target "real.exe" is stored relative, so it is joined to the folder of the link and not to
// the current one. An absolute target is returned as stored. A path that is no link, or does not
// exist, comes back unchanged.
TEST(GetFileSymLink, ResolvesRelativeTargetsAgainstTheLinksFolder) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    WriteFile(dir / "sub" / "real.exe", "x");
    fs::create_symlink("real.exe", dir / "sub" / "enlace.exe");
    fs::create_symlink(dir / "sub" / "real.exe", dir / "absoluto.exe");
    EXPECT_EQ(GetFileSymLink((dir / "sub" / "enlace.exe").string()),
              (dir / "sub" / "real.exe").string());
    EXPECT_EQ(GetFileSymLink((dir / "absoluto.exe").string()), (dir / "sub" / "real.exe").string());
    EXPECT_EQ(GetFileSymLink((dir / "sub" / "real.exe").string()),
              (dir / "sub" / "real.exe").string());
    EXPECT_EQ(GetFileSymLink((dir / "falta").string()), (dir / "falta").string());
}

TEST(Folders, WritableAndCreatedPaths) {
    TempDir dir;
    EXPECT_TRUE(IsDirWritable(dir.Path().string()));
    EXPECT_TRUE(fs::is_empty(dir.Path())) << "the scratch file is removed";
    EXPECT_FALSE(IsDirWritable((dir / "falta").string()));

    // A dangling link under the scratch name is not followed: nothing is
    // created where it points.
    TempDir elsewhere;
    // Points into a second folder that exists and is writable, so following the link really would
    // create the file. The taken name must not make the folder count as read-only, and the link
    // itself has to remain.
    fs::create_symlink(elsewhere / "creado", dir / "zorvotmp_0");
    EXPECT_TRUE(IsDirWritable(dir.Path().string()));
    EXPECT_FALSE(fs::exists(elsewhere / "creado"));
    EXPECT_TRUE(fs::is_symlink(dir / "zorvotmp_0"));
    fs::remove(dir / "zorvotmp_0");

    EXPECT_TRUE(CreateDirPath((dir / "a" / "b" / "c").string()));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    // The result tells whether something was created, so false covers both a path that was already
    // there and one that cannot be made, as below a regular file.
    EXPECT_FALSE(CreateDirPath((dir / "a" / "b").string())) << "everything existed";
    WriteFile(dir / "fichero", "");
    EXPECT_FALSE(CreateDirPath((dir / "fichero" / "d").string()));
}

TEST(ModuleFileName, ProgramAndNull) {
    EXPECT_EQ(ModuleFileName(nullptr), "");
    // A null name asks dlopen for the main program itself, whose path the kernel also reports
    // through /proc/self/exe. A null handle, tested above, gives an empty name.
    void* program = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(ModuleFileName(program), fs::read_symlink("/proc/self/exe").string());
    dlclose(program);
}

// The width counts hex digits, two for each byte, so a width of 4 puts two bytes on a line and 5
// is treated as 4. CRLF follows each full line, including the last one; a partly filled last line
// has none. Lengths are passed where a zero byte would cut the literal short.
TEST(StrToHexDump, Table) {
    struct Case {
        const char* shows;
        std::string bytes;
        int width;
        std::string dump;
    };
    const Case cases[] = {
        {"two bytes a line", std::string("\x01\xAB\x10"), 4, "01AB\r\n10"},
        {"a full last line ends with CRLF", std::string("\x01\xAB", 2), 4, "01AB\r\n"},
        {"odd width rounds down", std::string("\x01\xAB\x10"), 5, "01AB\r\n10"},
        {"width below 2 is taken as 2", std::string("\x00\xFF", 2), 0, "00\r\nFF\r\n"},
        {"empty", "", 4, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToHexDump(c.bytes, c.width), c.dump) << c.shows;
}

TEST(StringToASCII, Table) {
    struct Case {
        const char* shows;
        std::string text;
        std::string replacement;
        bool fold;
        bool utf8;
        bool printable;
        std::string result;
    };
    // The literals are split after the escapes because a hex escape takes in all hex digits that
    // follow, and the a of "al" is one.
    const std::string latin1 = "A\xF1o se\xF1" "al";
    const std::string utf8 = "A\xC3\xB1o se\xC3\xB1" "al \xC3\x9C\xE2\x82\xAC";
    // Folding to a base letter comes first; what it cannot fold gets the replacement, once per
    // character and not per byte. In the hex rows a character becomes the two digits of its first
    // byte, so C3 B1 gives C3. Control characters such as tab stay unless printable is asked for.
    // A byte that is not valid UTF-8 is handled as Latin-1: \xF1 folds to n.
    const Case cases[] = {
        {"Latin-1 folded", latin1, "?", true, false, false, "Ano senal"},
        {"Latin-1 replaced", latin1, "?", false, false, false, "A?o se?al"},
        {"Latin-1 in hex", latin1, "", false, false, false, "AF1o seF1al"},
        {"UTF-8 folded, others replaced", utf8, "?", true, true, false, "Ano senal U?"},
        {"UTF-8 in hex of the first byte", utf8, "", false, true, false, "AC3o seC3al C3E2"},
        {"a multi-byte replacement", "\xC3\xA7", "(c)", false, true, false, "(c)"},
        {"controls kept", "a\tb", "?", false, false, false, "a\tb"},
        {"controls replaced when only printable", "a\tb\x7F", "?", false, false, true, "a?b?"},
        {"a bad UTF-8 byte passes as one byte", "x\xF1y", "", true, true, false, "xny"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringToASCII(c.text, c.replacement, c.fold, c.utf8, c.printable), c.result)
            << c.shows;
    }
}

TEST(StringToASCII, BadUtf8ByteIsTraced) {
    TempDir dir;
    TraceSettings settings;
    settings.Level = tlWarning;
    settings.FileName = (dir / "traza.log").string();
    SetTrace(settings);
    StringToASCII("0123456789abcdefghij\xFFklmnopqrstuvwxyz", "?", false, true, false);
    SetTrace(TraceSettings{});
    // Twenty characters precede the bad byte, so the position 21 counts from 1. The excerpt holds
    // 11 bytes before it and 8 after it, and the byte itself is written raw.
    EXPECT_NE(ReadFile(dir / "traza.log")
                  .find("StringToASCII non UTF-8 found at 21 9abcdefghij\xFFklmnopqr\r\n"),
              std::string::npos);
}

TEST(Identity, LoginNameFromTheEnvironmentThenThePasswordDatabase) {
    const char* savedUsername = std::getenv("USERNAME");
    const char* savedUser = std::getenv("USER");
    // Copied before the variables change, since the pointers from getenv may then no longer be
    // valid. Afterwards the pointers serve merely to tell whether each variable had been set.
    std::string username = savedUsername ? savedUsername : "";
    std::string user = savedUser ? savedUser : "";

    setenv("USERNAME", "juan", 1);
    setenv("USER", "pedro", 1);
    EXPECT_EQ(GetLoginName(), "juan");
    unsetenv("USERNAME");
    EXPECT_EQ(GetLoginName(), "pedro");
    unsetenv("USER");
    EXPECT_FALSE(GetLoginName().empty());

    // A variable that was not set before stays unset, as the steps above left it.
    if (savedUsername) setenv("USERNAME", username.c_str(), 1);
    if (savedUser) setenv("USER", user.c_str(), 1);

    char host[256] = {};
    // One byte is held back because gethostname need not terminate a name it had to cut; the
    // zeroed array then supplies the end.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(GetComputerNameStr(), host);
}

TEST(RaiseLastWinError, CarriesTheCodeAndItsText) {
    // Must come directly before the call, because another library call in between could change
    // errno. The message joins the given text, the code in parentheses and the system's
    // description.
    errno = ENOENT;
    try {
        RaiseLastWinError("No se puede abrir");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No se puede abrir (2): No such file or directory");
    }
}

}  // namespace
}  // namespace zor::test
