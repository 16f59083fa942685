#pragma once
// The message of the zor::Exception an action raises, for tables of error
// cases; "no exception" when it raises none.

#include <functional>
#include <string>

namespace zor::test {

std::string MessageOf(const std::function<void()>& action);

}  // namespace zor::test
