/*
 * Builds the dataset toolkit's error texts and raises them: DatabaseError fills its pattern
 * through FormatDataError and throws the result.
 */
#include "platform/data/dataerrors.h"

namespace zor {

EAbort::EAbort() : Exception(std::string(dataerror::OperationAborted)) {}

std::string FormatDataError(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string text;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Once the arguments run out, a further %s stays in the text; surplus arguments are
        // ignored.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != arguments.end()) {
            text += *next++;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

void DatabaseError(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    throw EDatabaseError(FormatDataError(pattern, arguments));
}

}  // namespace zor
