#pragma once
// Text that goes into SQL statements the database layer writes.

#include <string>
#include <string_view>

namespace zor {

// text as an SQL string literal: between single quotes, each quote inside
// doubled, so no text can end the literal early.
std::string SqlQuotedString(std::string_view text);

}  // namespace zor
