#include "foundation/zorprocess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/trace.h"
#include "foundation/zorvariants.h"

extern char** environ;

namespace zor {

namespace {

std::vector<std::string> ArgumentsOf(const Variant& params) {
    std::vector<std::string> arguments;
    if (!params.IsArray() || params.DimCount() != 1) return arguments;
    for (int index = params.LowBound(1); index <= params.HighBound(1); ++index)
        arguments.push_back(VarToStr(params[index]));
    return arguments;
}

// The command line as the original composed it, for the trace: arguments
// with a blank enclosed in double quotes.
std::string CommandLineText(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) text += ' ';
        text += argument.find(' ') == std::string::npos ? argument : "\"" + argument + "\"";
    }
    return text;
}

class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

constexpr const char* kDesktopOpener = "xdg-open";

}  // namespace

bool ExecProgram(std::string fileName, std::string dir, const Variant& params, bool prependDir,
                 bool /*hidden*/) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // The program starts in dir: a name taken from a relative dir is made
    // absolute first, or the folder would be applied twice.
    if (prependDir && fileName.find('/') == std::string::npos)
        fileName = std::filesystem::absolute(dir + fileName).string();
    // A document (a file that is not a program) opens in the desktop's
    // program for its type.
    std::error_code error;
    const std::string opened = fileName;
    const bool document = std::filesystem::is_regular_file(fileName, error) &&
                          ::access(fileName.c_str(), X_OK) != 0;
    if (document) fileName = kDesktopOpener;
    ZTRACE(tlTrace, "ExecProgram(" + fileName + ", " + dir + ", " + VariantToText(params) + ")");

    std::vector<std::string> arguments = ArgumentsOf(params);
    if (document) arguments.insert(arguments.begin(), opened);
    ZTRACE(tlAll, "  argumentos: " + CommandLineText(arguments));
    std::vector<char*> argv;
    argv.push_back(fileName.data());
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    SpawnSettings settings;
    // Its own session, as a program started from the desktop: it outlives us
    // and no terminal signal of ours reaches it.
    posix_spawnattr_setflags(&settings.attributes, POSIX_SPAWN_SETSID);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&settings.actions, dir.c_str());
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, fileName.c_str(), &settings.actions,
                                   &settings.attributes, argv.data(), environ);
    if (spawned != 0) {
        ZTRACE(tlError, "ExecProgram: " + fileName + ": " + std::strerror(spawned));
        return false;
    }
    // Nobody waits for the program; this collects its exit status so that no
    // zombie stays behind.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

}  // namespace zor
