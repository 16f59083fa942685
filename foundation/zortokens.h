#pragma once
// Parameter texts: lists of tokens separated by delimiters, each a bare word
// or name=value, with optional quoting (form parameters, command texts,
// option values, refresh conditions, installation entries). Splitting,
// joining, quoting and name=value parts. Positions count bytes from 1.

#include <string>
#include <string_view>

#include "platform/core/charset.h"
#include "platform/core/stringlist.h"

namespace zor {

// Every field has no default, so that each caller states all its choices
// (the compiler warns about a field left out of a designated initializer).
struct StringToListOptions {
    bool ClearFirst;
    bool AllowDuplicates;      // add every token; otherwise name=value tokens set the name's value
    CharSet Delimiters;
    CharSet QuoteChars;
    char NameValueDelim;
    bool Trim;                 // strip blanks, tabs and line breaks around names and values
};

// Splits text into the list, one line per token (see StringToListOptions).
// An empty text leaves the list untouched. Raises zor::Exception with the
// Spanish message for a quote without its closing one, a closing quote not
// followed by a separator, a second name=value separator after a quoted
// value, a list already holding lines under another separator, and #0 as a
// delimiter or quote. Lines added before an error stay.
void StringToList(std::string_view text, StringList& list, const StringToListOptions& options);

// Takes the first token off text: up to delim (which is dropped), or the
// quoted token when text starts with quoteChar (a doubled quote stands for
// one; quoteChar '\0' disables quoting). Returns false, with text unchanged,
// when text is empty. An empty delim makes the whole text the token. Raises
// "GetTokenS(...): token sin terminar(...)" for a quoted token not closed or
// not followed by delim, leaving text unchanged.
bool GetTokenS(std::string& text, std::string& token, std::string_view delim, char quoteChar);

// listText with item appended after delim, item quoted when needed; an empty
// item leaves listText unchanged.
std::string AddTokenS(std::string_view listText, std::string_view item, std::string_view delim,
                      char quoteChar);
// A + delim + B, each quoted when needed; only the non-empty one when the
// other is empty (B empty gives A).
std::string JoinTokens(std::string_view a, std::string_view b, std::string_view delim, char quoteChar);
// s quoted with quoteChar when it holds quoteChar or delim, unless it is
// already properly quoted (or quoteChar is '\0').
std::string QuoteToken(std::string_view s, char quoteChar, std::string_view delim);

// The text between an opening quote (a member of quoteChars) and the first
// quote that is not doubled, doubled quotes halved; text unchanged when it
// does not start and end with the same member.
std::string UnquoteStr(std::string_view text, const CharSet& quoteChars);
// The 1-based position just after the closing quote of a text starting with a
// member of quoteChars; 0 when it does not start with one or is not closed.
int FindClosingQuote(std::string_view text, const CharSet& quoteChars);

// Name and value of a name=value line; a quoted name may hold "=".
std::string GetNVName(std::string_view line, const CharSet& quoteChars);
std::string GetNVValue(std::string_view line, const CharSet& quoteChars);

// s without one pair of enclosing single or double quotes.
std::string StripQuotes(std::string_view s);

}  // namespace zor
