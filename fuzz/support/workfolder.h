#pragma once
// A temporary folder of the fuzz target's process, for what a target must
// give the code under test as files; removed when the process exits.

#include <filesystem>

namespace zor::fuzz {

const std::filesystem::path& WorkFolder();

}  // namespace zor::fuzz
