#pragma once
// The reserved words of Firebird SQL. A name that is one of them can only
// be written in double quotes; the SQL tokenizer flags them in statements.

#include <string_view>

namespace zor {

// Upper case, separated by commas.
extern const char* const kFbReservedWords;

// Whether word (upper case) is one of them.
bool IsFbReservedWord(std::string_view word);

}  // namespace zor
