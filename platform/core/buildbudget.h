#pragma once
// What a reader or an expander builds from its input (cells, texts, sheets,
// parsed nodes, output text), counted as it goes. A few bytes of input can
// name one thing a million times or ask for gigabytes of padding; the budget
// is what bounds the memory and time a read may take, whatever the bounds on
// the bytes it reads. Past the limit the input is refused with the owner's
// Spanish message, which names the input and the budget.

#include "platform/core/exception.h"

#include <cstdint>
#include <string>
#include <utility>

namespace zor {

class BuildBudget {
public:
    // refusal is the whole message of the exception raised when the limit is
    // passed.
    BuildBudget(uint64_t limit, std::string refusal) : left_(limit), refusal_(std::move(refusal)) {}

    void Spend(uint64_t amount) {
        if (amount > left_) throw Exception(refusal_);
        left_ -= amount;
    }

private:
    uint64_t left_;
    std::string refusal_;
};

// "64 MB" for a budget counted in bytes.
inline std::string MegabytesText(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace zor
