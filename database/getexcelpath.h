#pragma once
// The spreadsheet program's path kept for this workstation in the database
// registry.

#include <string>

namespace zor {

class FbTransaction;

// The stored path, or empty. A stored path that names no existing file is
// removed from the registry and gives empty.
std::string GetExcelPath(FbTransaction& transaction);

}  // namespace zor
