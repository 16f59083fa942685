/*
 * Runs real child processes through ExecProgram and checks what reached them by reading a file
 * they leave behind. The tests that expect a start use a fresh temporary folder, pass it as the
 * folder argument, then have ArgumentsReceived wait for argv.txt to appear there. The failing
 * cases need no file, since the returned bool is the whole answer.
 */
#include "foundation/zorprocess.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// What the helper program wrote, once it has written it (a hang guard of
// ten seconds, not a measurement).
std::string ArgumentsReceived(const TempDir& dir) {
    const fs::path file = dir / "argv.txt";
    // The child runs on its own, so its output may not exist yet when ExecProgram returns; the
    // file's appearance is the signal to read.
    for (int wait = 0; wait < 10000 && !fs::exists(file); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

using namespace std::string_literals;

TEST(ExecProgram, PassesArgumentsExactly) {
    TempDir dir;
    const Variant params = VarArrayOf({"/S", "a \"b\" c", "C:\\Program Files", "", 42});
    ASSERT_TRUE(ExecProgram(ZOR_ARGV_DUMP, dir.Path().string(), params, false, false));
    // Each argument ends in a NUL, so the empty one shows as two NULs in a row, and the s suffix
    // keeps those bytes in the string. The literal is split before 42 because \042 would be read
    // as a single octal escape.
    EXPECT_EQ(ArgumentsReceived(dir),
              "/S\0a \"b\" c\0C:\\Program Files\0\0"
              "42\0"s);
}

TEST(ExecProgram, PrependsTheFolderToABareName) {
    TempDir dir;
    // The copy gives the test a bare name that exists only inside the folder.
    fs::copy_file(ZOR_ARGV_DUMP, dir / "setup");
    ASSERT_TRUE(ExecProgram("setup", dir.Path().string(), VarArrayOf({"/S"}), true, false));
    EXPECT_EQ(ArgumentsReceived(dir), "/S\0"s);
}

// A folder given relative to the current one is applied once: the program
// starts in it and is found there.
TEST(ExecProgram, PrependsARelativeFolderOnce) {
    TempDir dir;
    fs::copy_file(ZOR_ARGV_DUMP, dir / "setup");
    const fs::path relative = fs::relative(dir.Path(), fs::current_path());
    ASSERT_TRUE(relative.is_relative());
    ASSERT_TRUE(ExecProgram("setup", relative.string(), VarArrayOf({"/S"}), true, false));
    EXPECT_EQ(ArgumentsReceived(dir), "/S\0"s);
}

// A document opens through the desktop's opener, found on the PATH.
TEST(ExecProgram, OpensADocumentThroughTheDesktopOpener) {
    TempDir dir;
    TempDir tools;
    {
        std::ofstream opener(tools / "xdg-open");
        // The script writes under a temporary name and then renames, so the polling reader can't
        // see a half-written argv.txt.
        opener << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$1\")/argv.tmp\"\n"
               << "mv \"$(dirname \"$1\")/argv.tmp\" \"$(dirname \"$1\")/argv.txt\"\n";
    }
    fs::permissions(tools / "xdg-open", fs::perms::owner_all);
    { std::ofstream document(dir / "informe.pdf"); }
    // The value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", (tools.Path().string() + ":" + path).c_str(), 1);
    // The result is held until PATH is restored, because a failing ASSERT_TRUE leaves the test at
    // once.
    const bool started = ExecProgram("informe.pdf", dir.Path().string(), Variant(), true, false);
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started);
    EXPECT_EQ(ArgumentsReceived(dir), (dir / "informe.pdf").string());
}

TEST(ExecProgram, ParamsThatAreNotAListGiveNoArguments) {
    TempDir dir;
    // A plain string is not split at its blank into /S and /Q.
    ASSERT_TRUE(ExecProgram(ZOR_ARGV_DUMP, dir.Path().string(), Variant("/S /Q"), false, false));
    EXPECT_EQ(ArgumentsReceived(dir), "");
}

TEST(ExecProgram, MissingProgramIsNotStarted) {
    TempDir dir;
    EXPECT_FALSE(ExecProgram((dir / "no-existe").string(), "", Variant(), false, false));
    EXPECT_FALSE(ExecProgram("no-existe", dir.Path().string(), Variant(), true, false));
    // Here the program exists and only its starting folder is missing.
    EXPECT_FALSE(
        ExecProgram(ZOR_ARGV_DUMP, (dir / "sin-carpeta").string(), Variant(), false, false));
}

}  // namespace
}  // namespace zor::test
