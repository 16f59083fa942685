#pragma once
// An options file whose text cannot be read is set aside before a new one is
// written over it, so that what it held can still be recovered by hand.

#include <string>

namespace zor {

// Copies the file to "<name>.damaged" (".damaged1"... when that is taken),
// readable by its owner only, and returns the copy's name. Raises when the
// copy cannot be made, so the caller does not overwrite the only copy.
std::string KeepDamaged(const std::string& fileName);

}  // namespace zor
