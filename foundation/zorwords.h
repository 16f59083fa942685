#pragma once
// Words of a text over a set of delimiter characters. Without emptyWords a
// word is a maximal run of non-delimiters; with it every delimiter ends a
// word, empty ones included, and the text after the last delimiter is a word
// too (so an empty text has one empty word). Word numbers count from 1.

#include <string>
#include <string_view>

#include "platform/core/charset.h"

namespace zor {

// Same as AddTokenS.
std::string AddToken(std::string_view listText, std::string_view item, std::string_view delim,
                     char quoteChar);

// Takes the characters of s before its first delimiter into token, and drops
// them and that delimiter from s. False when s was empty.
bool NextToken(std::string& s, std::string& token, const CharSet& delims);

// The n-th word; empty when n < 1 or past the last word.
std::string ExtractWord(std::string_view s, int n, const CharSet& delims, bool emptyWords);
int WordCount(std::string_view s, const CharSet& delims, bool emptyWords);
// Number of the first word (without emptyWords) equal to word, case
// sensitive; 0 when none.
int WordPosition(std::string_view s, std::string_view word, const CharSet& delims);

}  // namespace zor
