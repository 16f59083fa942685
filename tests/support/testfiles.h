#pragma once
// Whole-file reads and writes for tests that check what the code wrote.

#include <filesystem>
#include <string>

namespace zor::test {

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file with content, byte for byte.
void WriteFile(const std::filesystem::path& path, const std::string& content);

}  // namespace zor::test
