/*
 * Looks the name up row by row in the character-set table and raises when no row matches it
 * exactly.
 */
#include "foundation/zorcodepage.h"

#include <string>

#include "platform/core/exception.h"

namespace zor {

std::uint16_t CodePageOfCharSet(std::string_view firebirdName) {
    for (const CharSetCodePage& row : kCharSetCodePages)
        if (row.FirebirdName == firebirdName) return row.CodePage;
    throw Exception("El CodePage " + std::string(firebirdName) + " no está definido en zorclasses.");
}

}  // namespace zor
