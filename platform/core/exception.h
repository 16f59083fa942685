#pragma once
// Root of the system's own failures. The message is the text the user sees
// (Spanish where the system speaks Spanish); the call stack is captured where
// the exception is made, so that the trace can show where it came from.

#include <stdexcept>
#include <string>
#include <vector>

namespace zor {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);

    const std::string& Message() const noexcept { return message_; }
    // Return addresses of the frames active when the exception was made,
    // innermost first, without the exception's own constructor.
    const std::vector<void*>& StackFrames() const noexcept { return frames_; }
    // Name of the exception class as the trace shows it ("Exception",
    // "EZorParser", ...). Subclasses name themselves.
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string message_;
    std::vector<void*> frames_;
};

// Return addresses of the caller's stack, innermost first, at most maxFrames.
std::vector<void*> CaptureStackFrames(int skip = 1, int maxFrames = 64);

}  // namespace zor
