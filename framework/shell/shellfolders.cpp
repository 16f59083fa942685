#include "framework/shell/shellfolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/exception.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivate = 0700;

[[noreturn]] void Fail(const std::string& path, int error) {
    throw Exception("No se puede crear la carpeta " + path + ": " + std::strerror(error));
}

}  // namespace

void CreatePrivateFolder(const std::string& path) {
    fs::path built;
    for (const fs::path& part : fs::path(path).lexically_normal()) {
        if (part.empty()) continue;
        built /= part;
        if (::mkdir(built.c_str(), kPrivate) != 0 && errno != EEXIST) Fail(built.string(), errno);
    }
    struct stat folder {};
    if (::stat(path.c_str(), &folder) != 0) Fail(path, errno);
    if (!S_ISDIR(folder.st_mode)) Fail(path, ENOTDIR);
    if ((folder.st_mode & 077) != 0 && ::chmod(path.c_str(), folder.st_mode & 07700) != 0)
        Fail(path, errno);
}

bool SameFolder(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a == b;
    std::error_code error;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

}  // namespace zor
