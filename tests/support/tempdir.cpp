/*
 * Creates a uniquely named temporary folder and deletes it with its owner.
 */
#include "tests/support/tempdir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace zor::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zortest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + pattern);
    // mkdtemp has replaced the Xs in place with the real name.
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace zor::test
