/*
 * Moves whole files to and from strings in binary mode, so no line ending is translated.
 */
#include "tests/support/testfiles.h"

#include <fstream>
#include <iterator>

namespace zor::test {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    // The unnamed stream flushes and closes at the semicolon.
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace zor::test
