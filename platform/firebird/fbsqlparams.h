#pragma once
// Named parameters for Firebird, whose SQL knows only "?": every ":name"
// (letters, digits, "_" and "$") or :"quoted name" becomes "?" and its
// name is kept, in order.
// Nothing inside string literals, quoted identifiers or comments is
// touched. A "?" already in the text is a parameter without a name.

#include <string>
#include <string_view>
#include <vector>

namespace zor {

struct SqlWithPositionalParams {
    std::string Sql;
    std::vector<std::string> Names;  // one per "?", in order; "" for a bare "?"
};

SqlWithPositionalParams ReplaceNamedParams(std::string_view sql);

}  // namespace zor
