#pragma once
// Zip packages chosen by a fuzzer: the input is a list of parts, each a
// line "--- <entry name>" followed by the entry's bytes up to the next such
// line. The package is made in memory, stored or compressed as the first
// byte of the input says.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/support/workfolder.h"

namespace zor::fuzz {

using Parts = std::vector<std::pair<std::string, std::string>>;

Parts SplitParts(const std::uint8_t* data, std::size_t size);

// The package's bytes; nothing when libzip refuses the parts (an empty or
// repeated entry name).
std::optional<std::string> PackageBytes(const Parts& parts, bool compress);

}  // namespace zor::fuzz
