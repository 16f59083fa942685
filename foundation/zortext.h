#pragma once
// Small text routines of the parameter-text toolkit: case, truncation,
// numeric suffixes and integer texts. Lengths count characters, never
// splitting a UTF-8 sequence.

#include <string>
#include <string_view>

#include "platform/core/stringlist.h"

namespace zor {

// The line break of the texts the system shows and keeps: Windows', CR LF.
inline constexpr std::string_view kWindowsLineBreak = "\r\n";

// The runtime's Trim: every byte up to the blank (controls included) goes at
// both ends.
std::string_view Trim(std::string_view s);

// mode 1 upper case, 2 lower case (ANSI rules, so "ñ" <-> "Ñ"), else s.
std::string ChangeCase(std::string_view s, int mode);

// s when it has at most maxLen characters; else its first
// maxLen - length(suffix) characters followed by suffix, or only the first
// maxLen characters of suffix when suffix is not shorter than maxLen.
std::string TruncStr(std::string_view s, int maxLen, std::string_view suffix);

// When the text after the last character of sep (any of them) is an integer
// text, the text before it trimmed; otherwise s unchanged.
std::string RemoveNumSuffix(std::string_view s, std::string_view sep);
// name without a numeric "_n" suffix («NOMBRE_2» -> «NOMBRE»), not trimmed.
std::string RemoveFieldNumSuffix(std::string_view name);

// Text from outside (a datagram, a network answer) as the log may show it:
// at most maxCharacters characters, "..." when there was more, and control
// characters written as 0xNN, so that a sender cannot end the line and forge
// the next one.
std::string TracedText(std::string_view text, std::size_t maxCharacters);

// A 32-bit signed decimal integer: leading blanks or tabs, an optional sign,
// digits and nothing after them.
bool IsInteger(std::string_view s);

// The first index >= start whose line equals s exactly (bytes), -1 when none.
// A negative start raises the list's index error.
int IndexOfFrom(const StringList& list, std::string_view s, int start);

}  // namespace zor
