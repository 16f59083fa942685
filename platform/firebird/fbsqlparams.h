#pragma once
// Named parameters for Firebird, whose SQL knows only "?": every ":name"
// (letters, digits, "_" and "$") and every :"Quoted Name" becomes "?" and
// its name is kept, in order.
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

// A character of an unquoted name or parameter name.
bool IsSqlNameChar(char c);
// Index just past a literal or quoted identifier opened at `at` by `quote`;
// a doubled quote stays inside. An unclosed one runs to the end.
std::size_t SkipSqlQuoted(std::string_view sql, std::size_t at, char quote);

}  // namespace zor
