#include "tests/support/messageof.h"

#include "platform/core/exception.h"

namespace zor::test {

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no exception";
}

}  // namespace zor::test
