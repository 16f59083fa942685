#pragma once
// Text from outside (a datagram, a file) written into the trace: its control
// bytes escaped, so that a line of the trace stays one line of text.

#include <string>
#include <string_view>

namespace zor {

// The text with each control byte (below 32, and 127) written as "\xNN";
// every other byte (UTF-8 sequences too) is kept.
std::string EscapeControlBytes(std::string_view text);

}  // namespace zor
