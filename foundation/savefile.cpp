#include "savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "exception.h"

namespace zor {

namespace {

constexpr std::string_view kCannotSave = "No se puede guardar el fichero ";

[[noreturn]] void Fail(const std::string& fileName, int error) {
    throw Exception(std::string(kCannotSave) + fileName + ": " + std::strerror(error));
}

}  // namespace

void SaveFile(const std::string& fileName, std::string_view content) {
    std::string temporary = fileName + ".XXXXXX";
    int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) Fail(fileName, errno);

    int error = 0;
    struct stat existing {};
    if (::stat(fileName.c_str(), &existing) == 0 &&
        ::fchmod(descriptor, existing.st_mode & 07777) != 0) {
        error = errno;
    }
    while (error == 0 && !content.empty()) {
        ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    if (error == 0 && ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), fileName.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail(fileName, error);
    }
}

}  // namespace zor
