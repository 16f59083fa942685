#pragma once
// Splitting of SQL scripts into statements, as the database's schema files
// are written: statements end with the terminator (";" until a
// "SET TERM <new> <old>" changes it), and a terminator inside a string
// literal, a quoted identifier or a comment does not count.

#include <string>
#include <string_view>
#include <vector>

namespace zor {

struct ScriptStatement {
    std::string Text;  // without its terminator, trimmed
    int Line = 0;      // line of the script where the statement begins, from 1
};

// Every statement of the script, in order; "SET TERM" statements are applied
// and not returned. A literal, identifier or comment left open raises a
// zor::Exception naming the line where it begins.
std::vector<ScriptStatement> SplitScript(std::string_view script);

}  // namespace zor
