#pragma once
// Zip packages chosen by a fuzzer: the input is a list of parts, each a
// line "--- <entry name>" followed by the entry's bytes up to the next such
// line. The package is written to a file of the process's own, stored or
// compressed as the first byte of the input says.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zor::fuzz {

using Parts = std::vector<std::pair<std::string, std::string>>;

Parts SplitParts(const std::uint8_t* data, std::size_t size);

// A folder of the process's own, removed at exit.
const std::filesystem::path& WorkFolder();

// Writes the parts as a package at path; false when libzip refuses them
// (an empty or repeated entry name).
bool WritePackage(const std::filesystem::path& path, const Parts& parts, bool compress);

}  // namespace zor::fuzz
