#include "foundation/savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/core/exception.h"

namespace zor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCannotSave = "No se puede guardar el fichero ";
// "<file>.zorsave-XXXXXX": recognisable, so that the leftovers of a killed
// save can be found again.
constexpr std::string_view kTemporaryMark = ".zorsave-";
constexpr std::size_t kRandomPart = 6;

[[noreturn]] void Fail(const std::string& fileName, int error) {
    throw Exception(std::string(kCannotSave) + fileName + ": " + std::strerror(error));
}

// The file a name stands for: a link (to a shared configuration, to a
// versioned program) is followed, so the rename replaces the file it names
// and not the link. A name that is no existing file is taken as it is.
std::string FileBehind(const std::string& fileName) {
    std::error_code error;
    fs::path resolved = fs::canonical(fileName, error);
    return error ? fileName : resolved.string();
}

// A save holds an exclusive lock on its temporary file until the rename; a
// temporary whose lock can be taken belongs to a save that died.
void RemoveKilledSaves(const std::string& target) {
    const fs::path path(target);
    const std::string prefix = path.filename().string() + std::string(kTemporaryMark);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    auto close = [](DIR* open) { ::closedir(open); };
    std::unique_ptr<DIR, decltype(close)> directory(::opendir(folder.c_str()), close);
    if (!directory) return;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kRandomPart || name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string leftover = folder + "/" + std::string(name);
        const int descriptor = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat facts {};
        if (::fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode) &&
            facts.st_uid == ::geteuid() && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            ::unlink(leftover.c_str());
        ::close(descriptor);
    }
}

// Makes and locks the temporary file. A cleaner in another process may have
// removed it between the creation and the lock: then it has no name left and
// another is made.
int CreateTemporary(const std::string& target, std::string& temporary) {
    for (;;) {
        temporary = target + std::string(kTemporaryMark) + std::string(kRandomPart, 'X');
        const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (descriptor < 0) return -1;
        struct stat facts {};
        if (::flock(descriptor, LOCK_EX) == 0 && ::fstat(descriptor, &facts) == 0 &&
            facts.st_nlink > 0)
            return descriptor;
        ::close(descriptor);
    }
}

}  // namespace

void SaveFile(const std::string& fileName, std::string_view content, SaveFileMode mode,
              unsigned newFileMode) {
    SaveFileFrom(fileName, [content](const FileWriter& write) { write(content); }, mode, newFileMode);
}

void SaveFileFrom(const std::string& fileName, const std::function<void(const FileWriter&)>& produce,
                  SaveFileMode mode, unsigned newFileMode) {
    const std::string target = FileBehind(fileName);
    // The rename needs only the folder's permission; a file its owner made
    // read-only stays as it is, as a write into it would be refused.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        Fail(fileName, errno);
    RemoveKilledSaves(target);
    std::string temporary;
    const int descriptor = CreateTemporary(target, temporary);
    if (descriptor < 0) Fail(fileName, errno);

    int error = 0;
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // The mode is set before the file appears under its name.
    const mode_t wanted = mode == SaveFileMode::OwnerOnly ? 0600
                          : exists                        ? existing.st_mode & 07777
                                                          : static_cast<mode_t>(newFileMode);
    if (::fchmod(descriptor, wanted) != 0) error = errno;
    const FileWriter write = [&](std::string_view content) {
        while (error == 0 && !content.empty()) {
            ssize_t written = ::write(descriptor, content.data(), content.size());
            if (written < 0) {
                if (errno != EINTR) error = errno;
                continue;
            }
            content.remove_prefix(static_cast<size_t>(written));
        }
    };
    try {
        if (error == 0) produce(write);
    } catch (...) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        throw;
    }
    if (error == 0 && ::fsync(descriptor) != 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temporary.c_str());
    // Closed after the rename: the lock marks the temporary as in use.
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error != 0) Fail(fileName, error);
}

}  // namespace zor
