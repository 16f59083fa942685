// Tax identifiers typed by users: ComprobarCif never fails on any text, a
// valid one reads as its corrected form, and that form is valid again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/cif.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string cif(reinterpret_cast<const char*>(data), size);
    std::string corrected;
    if (!zor::ComprobarCif(cif, corrected)) return 0;
    Check(corrected == cif);
    std::string again = corrected;
    std::string correctedAgain;
    Check(zor::ComprobarCif(again, correctedAgain));
    Check(correctedAgain == again);
    return 0;
}
