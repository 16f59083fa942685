#pragma once
// SQL-aware scanning (string literals and comments stepped over) and the
// general tokenizer driven by a delimiter text, of the unit
// zorutils. Positions count bytes from 1.

#include <string>
#include <string_view>

#include "platform/core/stringlist.h"

namespace zor {

// Literal flags: flag 2^k selects the literal of kind k that SkipSQLLiteral
// returns.
inline constexpr int kLiteralSingleQuoted = 2;  // kind 1: 'text', '' inside is a quote
inline constexpr int kLiteralDoubleQuoted = 4;  // kind 2: "text"
inline constexpr int kLiteralBlockComment = 8;  // kind 3: /* ... */
inline constexpr int kLiteralLineComment = 16;  // kind 4: -- to the end of the line
inline constexpr int kLiteralQuoted = kLiteralSingleQuoted | kLiteralDoubleQuoted;
inline constexpr int kLiteralComments = kLiteralBlockComment | kLiteralLineComment;

// Tokens as the callers read them: a string list whose payload per line is
// the position (from 1) in the scanned text where the token starts.
using TokenList = StringListT<int>;

// When text[pos1] opens a literal selected by flags, moves pos1 just past it
// and returns its kind (1 to 4); otherwise returns 0 and leaves pos1. An
// unterminated quoted text or block comment raises.
int SkipSQLLiteral(std::string_view text, int& pos1, int flags);

// Position of the ")" that closes the "(" at pos1 (after blanks, tabs and
// line breaks when skipBlanks), stepping over the literals selected by flags;
// 0 when there is no "(" there. An unclosed bracket raises.
int FindMatchingBracket(std::string_view text, int pos1, bool skipBlanks, int flags);

// The comma-separated arguments of the call of command written in text, e.g.
// GetCommandArgs(":_FE", "x > :_FE(+0/-1/+0)", ...). startPos1 receives the
// position of the command and endPos1 the position after its closing bracket
// (after the name when no bracket follows it). With an empty command the call
// is the bracket at startPos1 when it is >= 1, else the first "(" of text.
// Argument positions count within the text between the brackets. Returns
// false when the command (or the bracket) is not there.
bool GetCommandArgs(std::string_view command, std::string_view text, TokenList& params,
                    int& startPos1, int& endPos1);

struct TokenizeOptions {
    bool upperCase = false;   // ordinary characters upper-cased (kept literals are not)
    bool trim = false;        // blanks and control characters cut from both ends of a token
    int maxTokens = -1;       // stop once the list holds this many tokens; -1 no limit
    int keepLiterals = 0;     // literal flags: stepped over and kept in the token
    int skipLiterals = 0;     // literal flags: stepped over and dropped
    std::string stopToken{};  // stop after this token; empty: none
    bool addEmpty = false;    // keep empty tokens
};

// Splits text into tokens by the delimiter text delimiters: entries in
// double quotes separated by ";", each a type digit (0 separates, 1 is a
// token itself, 2 stops), a mode (":" plain, ")" also swallows the whitespace
// after it) and its characters: single characters, each a class of its own,
// or a group x=chars. tokens receives the tokens with their positions; rest
// the text not yet read when tokenizing stopped (empty after an error). Any
// error is raised as "TokenizeStr exception: " and its message.
void TokenizeStr(std::string_view text, std::string_view delimiters, const TokenizeOptions& options,
                 TokenList& tokens, std::string& rest);

// The stretch of text from token fromIdx up to token toIdx (0-based; toIdx
// equal to the count reaches the end of the text); empty when they are equal.
std::string GetOriginalString(const TokenList& tokens, std::string_view text, int fromIdx,
                              int toIdx, bool trim);

}  // namespace zor
