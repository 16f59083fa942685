/*
 * Writes a text as an SQL literal: it's becomes 'it''s', and an empty text becomes two quotes.
 */
#include "database/zorsqltext.h"

namespace zor {

std::string SqlQuotedString(std::string_view text) {
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += '\'';
    for (const char c : text) {
        literal += c;
        if (c == '\'') literal += '\'';
    }
    literal += '\'';
    return literal;
}

}  // namespace zor
