/*
 * Splits text into words over a set of delimiters. Words does the scan for ExtractWord, WordCount
 * and WordPosition, which repeat it on each call, while NextToken consumes its string one token at
 * a time.
 */
#include "foundation/zorwords.h"

#include <vector>

#include "foundation/zortokens.h"

namespace zor {

namespace {

std::vector<std::string_view> Words(std::string_view s, const CharSet& delims, bool emptyWords) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // Runs one position past the last character, so that the end of the text closes the final
    // word. With ";" as delimiter, "a;;b" gives "a", "" and "b" with emptyWords, and "a" and "b"
    // without.
    for (std::size_t position = 0; position <= s.size(); ++position) {
        if (position < s.size() && !delims.Contains(s[position])) continue;
        if (emptyWords || position > start) words.push_back(s.substr(start, position - start));
        start = position + 1;
    }
    return words;
}

}  // namespace

std::string AddToken(std::string_view listText, std::string_view item, std::string_view delim,
                     char quoteChar) {
    return AddTokenS(listText, item, delim, quoteChar);
}

bool NextToken(std::string& s, std::string& token, const CharSet& delims) {
    if (s.empty()) {
        token.clear();
        return false;
    }
    std::size_t at = 0;
    while (at < s.size() && !delims.Contains(s[at])) ++at;
    token = s.substr(0, at);
    // Without a delimiter the whole text goes. "a;" yields "a" and leaves s empty, so no empty
    // last token follows.
    s.erase(0, at < s.size() ? at + 1 : at);
    return true;
}

std::string ExtractWord(std::string_view s, int n, const CharSet& delims, bool emptyWords) {
    const std::vector<std::string_view> words = Words(s, delims, emptyWords);
    if (n < 1 || static_cast<std::size_t>(n) > words.size()) return {};
    return std::string(words[static_cast<std::size_t>(n) - 1]);
}

int WordCount(std::string_view s, const CharSet& delims, bool emptyWords) {
    return static_cast<int>(Words(s, delims, emptyWords).size());
}

int WordPosition(std::string_view s, std::string_view word, const CharSet& delims) {
    const std::vector<std::string_view> words = Words(s, delims, false);
    for (std::size_t index = 0; index < words.size(); ++index)
        if (words[index] == word) return static_cast<int>(index) + 1;
    return 0;
}

}  // namespace zor
