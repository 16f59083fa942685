#include "foundation/savefile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "tests/support/tempdir.h"
#include "tests/support/testfiles.h"

namespace zor::test {
namespace {

namespace fs = std::filesystem;

int FileCount(const fs::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

// An options file or a program kept elsewhere and reached through a link
// (a shared configuration, a versioned program): the save goes to the file
// the link names, and the link stays.
TEST(SaveFile, ALinkedFileIsWrittenThroughItsLink) {
    TempDir dir;
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "linked");
    const fs::path target = dir / "real" / "opciones.xml";
    WriteFile(target, "antes");
    ::chmod(target.c_str(), 0640);
    struct Case {
        const char* shows;
        fs::path link;
        fs::path pointsTo;
    };
    const Case cases[] = {
        {"an absolute link", dir / "linked" / "absoluto.xml", target},
        {"a relative link", dir / "linked" / "relativo.xml", fs::path("..") / "real" / "opciones.xml"},
    };
    for (const Case& c : cases) {
        fs::create_symlink(c.pointsTo, c.link);
        const std::string content = std::string("después, ") + c.shows;
        SaveFile(c.link.string(), content);
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.shows;
        EXPECT_EQ(ReadFile(target), content) << c.shows;
        EXPECT_EQ(fs::status(target).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << c.shows;
    }
    EXPECT_EQ(FileCount(dir / "real"), 1) << "no temporary file is left";
    EXPECT_EQ(FileCount(dir / "linked"), 2) << "no temporary file is left";
}

// Whether SaveFile refuses to replace the file, run as a user the file's
// permissions speak to: root writes anything, so under root the save runs in
// a child process as "nobody".
bool SaveRefused(const fs::path& file, const std::string& content) {
    auto refused = [&] {
        try {
            SaveFile(file.string(), content);
            return false;
        } catch (const Exception&) {
            return true;
        }
    };
    if (::geteuid() != 0) return refused();
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(!dropped ? 2 : refused() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not run as nobody";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file made read-only (an options file the administrator fixed) is not
// written, as opening it for writing would refuse; the folder being writable
// does not make the file so.
TEST(SaveFile, AReadOnlyFileIsRefusedAndKept) {
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0777);
    const fs::path file = dir / "opciones.xml";
    WriteFile(file, "fijado");
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(SaveRefused(file, "cambiado"));
    EXPECT_EQ(ReadFile(file), "fijado");
    EXPECT_EQ(FileCount(dir.Path()), 1) << "no temporary file is left";
}

// The last step, the rename onto the target, fails: the save is refused with
// the reason, what stood under the name stays, and no temporary is left.
TEST(SaveFile, ARenameThatFailsIsRefused) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"the name is an empty folder", [](const fs::path& target) { fs::create_directory(target); }},
        {"the name is a folder with a file",
         [](const fs::path& target) {
             fs::create_directory(target);
             WriteFile(target / "dentro.txt", "dentro");
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path target = dir / "opciones.xml";
        c.make(target);
        std::string message;
        try {
            SaveFile(target.string(), "contenido");
        } catch (const Exception& error) {
            message = error.what();
        }
        EXPECT_NE(message.find("No se puede guardar el fichero " + target.string()), std::string::npos)
            << c.what << ": reported saved";
        EXPECT_TRUE(fs::is_directory(target)) << c.what;
        EXPECT_EQ(FileCount(dir.Path()), 1) << c.what << ": no temporary file is left";
    }
}

// A save killed half way leaves its temporary file (the new content, a
// password among it) beside the target; the next save of that file removes
// it, and leaves alone a temporary of another file.
TEST(SaveFile, TheNextSaveRemovesWhatAKilledSaveLeft) {
    TempDir dir;
    const fs::path target = dir / "opciones.xml";
    const fs::path other = dir / "otro.xml.zorsave-AbC123";
    WriteFile(target, "antes");
    WriteFile(other, "de otro fichero");
    const pid_t child = ::fork();
    if (child == 0) {
        // Writing past the size limit kills the process, as kill -9 would,
        // in the middle of the save.
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        SaveFile(target.string(), std::string(64 * 1024, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not killed";
    ASSERT_EQ(FileCount(dir.Path()), 3) << "the killed save left its temporary file";

    SaveFile(target.string(), "después");
    EXPECT_EQ(ReadFile(target), "después");
    EXPECT_EQ(FileCount(dir.Path()), 2);
    EXPECT_TRUE(fs::exists(other));
}

TEST(SaveFile, OwnerOnlyModeTightensAnExistingFile) {
    TempDir dir;
    const fs::path target = dir / "opciones.xml";
    WriteFile(target, "antes");
    ::chmod(target.c_str(), 0644);
    SaveFile(target.string(), "igual");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    SaveFile(target.string(), "con clave", SaveFileMode::OwnerOnly);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A new file has its mode when it appears under its name (a program is
// executable from the first moment); a replaced one keeps its own.
TEST(SaveFile, NewFileModeAndReplacedFileMode) {
    TempDir dir;
    const mode_t oldMask = ::umask(077);
    struct Case {
        const char* shows;
        bool exists;
        unsigned askedMode;
        unsigned expected;
    };
    const Case cases[] = {
        {"a new options file", false, 0600, 0600},
        {"a new program", false, 0755, 0755},
        {"a replaced program", true, 0755, 0700},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path file = dir / ("f" + std::to_string(n++));
        if (c.exists) {
            WriteFile(file, "antes");
            ::chmod(file.c_str(), 0700);
        }
        SaveFile(file.string(), "después", SaveFileMode::KeepExisting, c.askedMode);
        struct stat info {};
        ::stat(file.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, c.expected) << c.shows;
    }
    ::umask(oldMask);
}

}  // namespace
}  // namespace zor::test
