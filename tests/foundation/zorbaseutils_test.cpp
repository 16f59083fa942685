#include "zorbaseutils.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tempdir.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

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

TEST(RotateFile, MissingFileDoesNothing) {
    TempDir dir;
    RotateFile((dir / "app.log").string(), ".%", 3, false);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
}  // namespace zor::test
