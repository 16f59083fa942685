#include "database/getexcelpath.h"

#include <filesystem>
#include <system_error>

#include "database/zorregistry.h"
#include "platform/core/variant.h"

namespace zor {

namespace {

const char* const kExportKey = "VUDEDIDEROZ\\OPCIONES\\EXPORT";
const char* const kExcelPath = "EXCEL_PATH";

}  // namespace

std::string GetExcelPath(FbTransaction& transaction) {
    Variant value;
    if (!RegGetValor(kRegLocalMachine, kExportKey, kExcelPath, value, transaction)) return {};
    std::string path = value.AsString();
    // A path the file system refuses (a name too long) names no file either.
    std::error_code unreadable;
    if (!std::filesystem::is_regular_file(path, unreadable)) {
        RegDelValor(kRegLocalMachine, kExportKey, kExcelPath, transaction);
        path.clear();
    }
    return path;
}

}  // namespace zor
