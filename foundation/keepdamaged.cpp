#include "foundation/keepdamaged.h"

#include <filesystem>
#include <system_error>

#include "platform/core/exception.h"

namespace zor {

namespace fs = std::filesystem;

std::string KeepDamaged(const std::string& fileName) {
    std::string kept;
    for (int number = 0;; ++number) {
        kept = fileName + ".damaged" + (number == 0 ? std::string() : std::to_string(number));
        std::error_code error;
        if (!fs::exists(kept, error) && !error) break;
    }
    std::error_code error;
    fs::copy_file(fileName, kept, error);
    if (!error) fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write, error);
    if (error) {
        throw Exception("No se puede guardar una copia del fichero de opciones dañado " + fileName +
                        " en " + kept + ": " + error.message());
    }
    return kept;
}

}  // namespace zor
