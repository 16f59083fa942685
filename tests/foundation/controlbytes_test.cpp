/*
 * Checks that control bytes become \x and two uppercase hex digits, while printable and UTF-8 text
 * passes unchanged.
 */
#include "foundation/controlbytes.h"

#include <gtest/gtest.h>

#include <string>

namespace zor {
namespace {

TEST(EscapeControlBytes, Table) {
    struct Case {
        const char* shows;
        std::string text;
        std::string escaped;
    };
    // The explicit length 6 keeps what follows the NUL, where a plain literal would end the
    // string.
    const Case cases[] = {
        {"plain text kept", "RA:SS_LOTE;5", "RA:SS_LOTE;5"},
        {"NUL, bell and DEL in hex", std::string("a\0b\x07" "c\x7F", 6), "a\\x00b\\x07c\\x7F"},
        {"line ends escaped, so one line stays one", "uno\r\ndos", "uno\\x0D\\x0Ados"},
        {"UTF-8 letters kept", "Ñandú", "Ñandú"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControlBytes(c.text), c.escaped) << c.shows;
}

}  // namespace
}  // namespace zor
