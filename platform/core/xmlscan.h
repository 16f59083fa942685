#pragma once
// Scanning XML text by hand, beside the parser: before it (to refuse what
// nests too deeply) or after it (to find an element's bytes again).

#include <cstddef>
#include <string_view>

namespace zor {

// Where the start tag that opens at from ('<') ends: the position of its
// '>', the first outside quoted attribute values; npos when the text ends
// first.
inline std::size_t StartTagEnd(std::string_view xml, std::size_t from) {
    char quote = 0;
    for (std::size_t at = from + 1; at < xml.size(); ++at) {
        const char c = xml[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace zor
