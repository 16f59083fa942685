#pragma once
// File, system and identity utilities shared by the start-up, the self-update,
// the export and the data-entry layers. They keep no state between calls.

#include <string>

namespace zor {

// Moves an existing file aside under a numbered name. The name template is
// fileName + pattern, or fileName with its extension replaced by pattern
// (replaceExt); the first "%" of the template takes the number 0..keep-1
// (a "%" is appended when there is none). The first free number is used;
// when all are taken the one with the oldest modification time (the lowest
// number among equal times) is replaced. With keep <= 0 the template without
// "%" is replaced. Rename and delete failures are ignored.
void RotateFile(const std::string& fileName, const std::string& pattern, int keep,
                bool replaceExt);

}  // namespace zor
