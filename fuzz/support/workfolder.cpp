#include "fuzz/support/workfolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace zor::fuzz {

namespace {

// Never destroyed: the exit handler that removes the folder runs after the
// static objects made before it are gone, so it must not read one.
const std::filesystem::path* folder = nullptr;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
}

}  // namespace

const std::filesystem::path& WorkFolder() {
    if (folder == nullptr) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorfuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = new std::filesystem::path(pattern);
        std::atexit(RemoveFolder);
    }
    return *folder;
}

}  // namespace zor::fuzz
