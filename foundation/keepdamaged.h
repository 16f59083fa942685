#pragma once
// An options file whose text cannot be read is set aside before a new one is
// written over it, so that what it held can still be recovered by hand.

#include <cstdint>
#include <string>

namespace zor {

// An options file holds a few kilobytes; its parsed tree costs some twenty-
// five times its text, so a larger one is no options document: the readers
// take it for damaged rather than parse it.
constexpr std::uintmax_t kMaxOptionsFileBytes = std::uintmax_t(1) << 20;

// Copies the file to "<name>.damaged" (".damaged1"... when that is taken),
// readable by its owner only, and returns the copy's name. Raises when the
// copy cannot be made, so the caller does not overwrite the only copy.
std::string KeepDamaged(const std::string& fileName);

}  // namespace zor
