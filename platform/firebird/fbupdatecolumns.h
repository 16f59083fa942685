#pragma once
// The update statement a post runs, narrowed to the columns the user
// changed. A form's update statement assigns every column it shows from the
// edit buffer ("A.NOMBRE = :NOMBRE"), so a post would put back the values
// this user read into columns another user has changed since. Each
// assignment of the plain form "column = :parameter" whose parameter the
// caller reports as unchanged becomes "column = column": the statement keeps
// its shape, its row count and its triggers, but leaves the stored value of
// that column as it is now. Other assignments (expressions, constants) and
// texts that are no "UPDATE ... SET" come back as they are.

#include <functional>
#include <string>
#include <string_view>

namespace zor {

// unchanged(name): whether the parameter `name` (as written, without the
// colon and quotes) carries a value the user did not change.
std::string KeepUnchangedColumns(std::string_view sql,
                                 const std::function<bool(const std::string& name)>& unchanged);

// The update statement that writes a column only while it still holds the
// value the user read: for each plain assignment "column = :NAME" whose
// parameter guarded(NAME) accepts, the condition "column is not distinct
// from :OLD_NAME" (":OLD_X" for ":NEW_X") joins the WHERE clause, whose own
// condition is kept in parentheses. A row another user changed in such a
// column since it was read is then not written, and the row count says so.
// A text without a WHERE clause at its outer level comes back as it is.
std::string GuardWrittenColumns(std::string_view sql, const std::function<bool(const std::string& name)>& guarded);

}  // namespace zor
