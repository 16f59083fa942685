#pragma once
// Firebird's identifier rules: a table, column or procedure name in its SQL
// form, and in the form the metadata tables store. The database layer's
// routines and the Firebird table's generated statements share them.

#include <string>
#include <string_view>

namespace zor {

// The name in generated SQL: a plain name (first character "$", "_" or a
// letter, then also digits) upper-cased; anything else in double quotes,
// an inner double quote doubled. Lower-case letters count as plain only
// when caseSensitive is false. A name already in double quotes is kept.
std::string QuoteIdentifier(std::string_view name, bool caseSensitive, int unused = 0);

// The name as the metadata tables store it: a quoted name without its
// quotes (an inner doubled quote made single), anything else upper-cased.
std::string NormalizeIdentifier(std::string_view name);

// A stored name as SQL needs it written: as it is when it is a plain
// upper-case identifier and no reserved word, else in double quotes with
// inner quotes doubled (a stored name is never taken as already quoted).
std::string QuoteStoredIdentifier(std::string_view stored);

}  // namespace zor
