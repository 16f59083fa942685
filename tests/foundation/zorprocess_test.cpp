#include "zorprocess.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tempdir.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

// What the helper program wrote, once it has written it (a hang guard of
// ten seconds, not a measurement).
std::string ArgumentsReceived(const TempDir& dir) {
    const fs::path file = dir / "argv.txt";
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
    EXPECT_EQ(ArgumentsReceived(dir),
              "/S\0a \"b\" c\0C:\\Program Files\0\0"
              "42\0"s);
}

TEST(ExecProgram, PrependsTheFolderToABareName) {
    TempDir dir;
    fs::copy_file(ZOR_ARGV_DUMP, dir / "setup");
    ASSERT_TRUE(ExecProgram("setup", dir.Path().string(), VarArrayOf({"/S"}), true, false));
    EXPECT_EQ(ArgumentsReceived(dir), "/S\0"s);
}

TEST(ExecProgram, ParamsThatAreNotAListGiveNoArguments) {
    TempDir dir;
    ASSERT_TRUE(ExecProgram(ZOR_ARGV_DUMP, dir.Path().string(), Variant("/S /Q"), false, false));
    EXPECT_EQ(ArgumentsReceived(dir), "");
}

TEST(ExecProgram, MissingProgramIsNotStarted) {
    TempDir dir;
    EXPECT_FALSE(ExecProgram((dir / "no-existe").string(), "", Variant(), false, false));
    EXPECT_FALSE(ExecProgram("no-existe", dir.Path().string(), Variant(), true, false));
    EXPECT_FALSE(
        ExecProgram(ZOR_ARGV_DUMP, (dir / "sin-carpeta").string(), Variant(), false, false));
}

}  // namespace
}  // namespace zor::test
