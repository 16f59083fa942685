#pragma once
// Starting another program (an installer, a helper) without waiting for it.

#include <string>

#include "platform/core/variant.h"

namespace zor {

// Starts fileName in its own session with dir as its working folder (none
// when empty); with prependDir a fileName without a folder is taken from
// dir. The arguments are the elements of params when it is a one-dimensional
// array, each as text, passed to the program exactly as they are (no shell,
// no quoting); any other params gives none. hidden has no meaning here: a
// program with windows shows them. True when the program was started.
bool ExecProgram(std::string fileName, std::string dir, const Variant& params, bool prependDir,
                 bool hidden);

}  // namespace zor
