/*
 * Copies the message and records the call stack at the moment an exception is constructed.
 */
#include "platform/core/exception.h"

#include <execinfo.h>

#include <algorithm>

namespace zor {

std::vector<void*> CaptureStackFrames(int skip, int maxFrames) {
    std::vector<void*> frames(static_cast<size_t>(maxFrames + skip + 1));
    int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    // The first frame is this function itself.
    int first = std::min(count, skip + 1);
    // When the stack is shallower than the frames to drop, first equals count and the result is
    // empty.
    return std::vector<void*>(frames.begin() + first, frames.begin() + count);
}

Exception::Exception(const std::string& message)
    : std::runtime_error(message), message_(message), frames_(CaptureStackFrames(2)) {}

}  // namespace zor
