#pragma once
// Running an SQL script on a connected database, as the schema scripts are
// written: statements split by the terminator (SET TERM honoured, see
// sqlscript.h), sent to the server exactly as written (a ":NAME" inside a
// procedure body is the procedure's own variable, not a parameter).
//
// Each definition statement is committed at once, because the statements
// after it use what it defines; data statements are committed at the
// script's COMMIT and at its end.

#include <string>
#include <string_view>

#include "platform/core/exception.h"

namespace zor {

class FbDatabase;

// A statement of a script failed, or the script could not be split. The
// message names the script and the line where the statement begins:
// "Error en la línea 12 del script 05_tablas.sql: <the server's text>".
class EScriptError : public Exception {
public:
    EScriptError(std::string scriptName, int line, const std::string& reason);

    const std::string& ScriptName() const noexcept { return scriptName_; }
    // Line where the failing statement begins, from 1; 0 when the script
    // could not be split (the reason names the line then).
    int Line() const noexcept { return line_; }
    const char* ClassName() const noexcept override { return "EScriptError"; }

private:
    std::string scriptName_;
    int line_;
};

// Runs every statement of the script on the database, in transactions of
// its own. On failure the statements not yet committed are rolled back and
// EScriptError is raised.
void RunScript(FbDatabase& database, std::string_view scriptName, std::string_view script);

}  // namespace zor
