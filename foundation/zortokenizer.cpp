/*
 * Splits a text into tokens by a small delimiter language, and finds SQL literals, matching
 * brackets and command arguments. TokenizeStr parses the delimiter text into ordered classes and
 * runs a Tokenizer, which steps over literals with SkipSQLLiteral and stores each token with its
 * start. GetCommandArgs locates the brackets with FindMatchingBracket and passes what they enclose
 * to TokenizeStr. GetOriginalString cuts the source by the stored starts, so it needs the same
 * text that was tokenized. Positions exchanged between these functions count from 1, string_view
 * indexes from 0.
 */
#include "foundation/zortokenizer.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/trace.h"
#include "foundation/zortext.h"
#include "platform/core/charset.h"
#include "platform/core/exception.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

const char kOpenString[] = "String abierto en '";
const char kOpenQuotedString[] = "Quoted string abierto en '";
const char kOpenComment[] = "Bloque de comentario abierto en '";
const char kUnclosedBracket[] = "Paréntesis sin cerrar en '";

const CharSet kBlanks(" \t\n\r");

[[noreturn]] void RaiseOpen(const char* message, std::string_view text)
{
    throw Exception(message + std::string(text) + "'");
}

// One delimiter class of a parsed delimiter text.
struct DelimiterClass {
    CharSet members;
    char name = 0;
    // A single character, or a group whose name was not among its characters:
    // such a class never swallows a repeat of its own name.
    bool plain = false;
    int type = 0;  // 0 separator, 1 token, 2 stop
};

// Reads entries such as "0:,";"1)+-": a type digit, then ':' or ')' (which lets blanks join the
// delimiter), then the characters. Entry order is kept because Classify takes the first class that
// fits. An empty delimiter text raises, its only entry being too short.
std::vector<DelimiterClass> ParseDelimiterClasses(std::string_view delimiters)
{
    std::vector<DelimiterClass> classes;
    const std::string_view separator = "\";\"";
    std::size_t start = !delimiters.empty() && delimiters.front() == '"' ? 1 : 0;
    std::size_t stop = delimiters.size();
    if (stop > start && delimiters.back() == '"')
        --stop;
    for (;;) {
        std::size_t end = delimiters.find(separator, start);
        if (end == std::string_view::npos || end > stop)
            end = stop;
        const std::string_view entry = delimiters.substr(start, end - start);
        if (entry.size() < 2 || (entry[1] != ':' && entry[1] != ')')) {
            const std::size_t from = start > 0 && delimiters[start - 1] == '"' ? start - 1 : start;
            throw Exception("TokenizeStr: syntax error for parameter '" + std::string(entry) +
                            "', missing ':' or ')' at position 2 (" +
                            std::string(delimiters.substr(from)) + ")");
        }
        if (entry[0] < '0' || entry[0] > '9')
            throw Exception("TokenizeStr: wrong delimiter type for delimiter '" +
                            std::string(entry) + "'");
        const int type = entry[0] - '0';
        const bool swallowsBlanks = entry[1] == ')';
        const std::string_view chars = entry.substr(2);
        // In "1:<=>" the '<' names a group that also holds '>', so "<>" gives the single token
        // "<". A '=' in second place makes a group; as a plain delimiter it must stand elsewhere,
        // as in "0:=,".
        if (chars.size() >= 2 && chars[1] == '=') {
            DelimiterClass group;
            group.name = chars[0];
            group.members = CharSet(chars.substr(2));
            // Settled before the name joins the members, or it would always be false.
            group.plain = !group.members.Contains(group.name);
            group.members.Add(group.name);
            if (swallowsBlanks)
                group.members |= kBlanks;
            group.type = type;
            classes.push_back(group);
        } else {
            for (char c : chars) {
                DelimiterClass single;
                single.name = c;
                single.members.Add(c);
                if (swallowsBlanks)
                    single.members |= kBlanks;
                single.plain = true;
                single.type = type;
                classes.push_back(single);
            }
        }
        if (end >= stop)
            break;
        start = end + separator.size();
    }
    return classes;
}

// The first class, in the delimiter text's order, holding every member of set.
const DelimiterClass* Classify(const std::vector<DelimiterClass>& classes, const CharSet& set)
{
    for (const DelimiterClass& candidate : classes) {
        if ((set - candidate.members).Empty())
            return &candidate;
    }
    return nullptr;
}

// Whether the delimiter collected so far (set) goes on with next.
bool Extends(const std::vector<DelimiterClass>& classes, const CharSet& set, char next)
{
    const bool repeat = set.Contains(next);
    CharSet extended = set;
    extended.Add(next);
    const DelimiterClass* found = Classify(classes, extended);
    if (!found)
        return false;
    // With "0: ";"0),", the text "a , b" has one delimiter: the first blank fits the first class,
    // and once the comma joins, only the second class holds both. A second comma would begin a new
    // delimiter, since a plain class refuses its own name twice.
    return !(repeat && found->plain && found->name == next);
}

// Makes one pass over a text: Run, then Finish for the last token. token_ holds finished
// characters, ordinary_ those still to be upper-cased, and tokenStart_ the position of the token
// being read, -1 when none has begun. The text, options and token list are not copied and must
// outlive the object.
class Tokenizer {
public:
    Tokenizer(std::string_view text, const TokenizeOptions& options, TokenList& tokens)
        : text_(text), options_(options), tokens_(tokens)
    {
    }

    // Returns the index (0-based) where reading stopped.
    std::size_t Run(const std::vector<DelimiterClass>& classes)
    {
        const int literals = options_.keepLiterals | options_.skipLiterals;
        std::size_t i = 0;
        while (going_ && i < text_.size()) {
            for (;;) {
                int pos1 = static_cast<int>(i) + 1;
                const int kind = SkipSQLLiteral(text_, pos1, literals);
                if (kind == 0)
                    break;
                // Kind n answers to flag bit 1 << n, so the results of SkipSQLLiteral and the
                // flags must stay in step. A literal in both masks is kept.
                if (options_.keepLiterals & (1 << kind)) {
                    MoveOrdinaryToToken();
                    token_.append(text_.substr(i, static_cast<std::size_t>(pos1 - 1) - i));
                    if (tokenStart_ == -1)
                        tokenStart_ = static_cast<int>(i) + 1;
                }
                i = static_cast<std::size_t>(pos1 - 1);
            }
            if (i >= text_.size())
                break;
            CharSet collected(std::string_view(&text_[i], 1));
            if (Classify(classes, collected)) {
                const int delimiterStart = static_cast<int>(i) + 1;
                if (tokenStart_ == -1)
                    tokenStart_ = delimiterStart;
                Flush();
                // Flush may have reached maxTokens or stopToken. Then only the delimiter's first
                // character is consumed: "a,b,c" with maxTokens 1 gives "a" and leaves "b,c".
                if (going_) {
                    while (i + 1 < text_.size() && Extends(classes, collected, text_[i + 1])) {
                        ++i;
                        collected.Add(text_[i]);
                    }
                    const DelimiterClass* delimiter = Classify(classes, collected);
                    if (delimiter->type == 2) {
                        going_ = false;
                    } else if (delimiter->type == 1) {
                        token_.assign(1, delimiter->name);
                        tokenStart_ = delimiterStart;
                        Flush();
                    }
                    // i is now the index of the delimiter's last character, so the next token
                    // starts at i + 2 counted from 1. Blanks before it are included: in "a, b" the
                    // second token starts at 3 even when trimmed.
                    tokenStart_ = static_cast<int>(i) + 2;
                }
            } else {
                if (tokenStart_ == -1)
                    tokenStart_ = static_cast<int>(i) + 1;
                ordinary_ += text_[i];
            }
            ++i;
        }
        return i;
    }

    // A trailing delimiter leaves a start set, so with addEmpty "a," gives "a" and an empty token,
    // while an empty text gives none.
    void Finish()
    {
        if (tokenStart_ > -1)
            Flush();
    }

private:
    // Ordinary characters wait here so that a run of them is upper-cased as
    // UTF-8 text, not byte by byte, and kept literals are not upper-cased.
    void MoveOrdinaryToToken()
    {
        if (ordinary_.empty())
            return;
        token_ += options_.upperCase ? Utf8UpperCase(ordinary_) : ordinary_;
        ordinary_.clear();
    }

    void Flush()
    {
        MoveOrdinaryToToken();
        std::string text = options_.trim ? std::string(Trim(token_)) : std::move(token_);
        if (options_.addEmpty || !text.empty())
            tokens_.AddObject(text, tokenStart_);
        // The limits are tested after adding, so the stop token itself is in the list. It is
        // compared as stored, after any trimming and upper-casing.
        if (options_.maxTokens != -1 && tokens_.Count() >= options_.maxTokens)
            going_ = false;
        else if (!options_.stopToken.empty() && options_.stopToken == text)
            going_ = false;
        token_.clear();
        tokenStart_ = -1;
    }

    std::string_view text_;
    const TokenizeOptions& options_;
    TokenList& tokens_;
    std::string token_;
    std::string ordinary_;
    int tokenStart_ = -1;
    bool going_ = true;
};

}  // namespace

// Reads the literal starting at pos1 and returns its kind: 1 single-quoted, 2 double-quoted, 3
// block comment, 4 line comment, 0 none. pos1 moves just past it, at most to length + 1, and stays
// put on 0. An unclosed literal raises, but a line comment may end with the text.
int SkipSQLLiteral(std::string_view text, int& pos1, int flags)
{
    const int length = static_cast<int>(text.size());
    if (pos1 < 1 || pos1 > length)
        return 0;
    // at(p): the character at position p (from 1).
    auto at = [&](int p) { return text[static_cast<std::size_t>(p - 1)]; };
    const char first = at(pos1);

    if ((flags & kLiteralSingleQuoted) && first == '\'') {
        int p = pos1 + 1;
        for (;;) {
            if (p > length)
                RaiseOpen(kOpenString, text);
            if (at(p) == '\'') {
                // A doubled apostrophe belongs to the literal: 'it''s' read from 1 leaves pos1 at
                // 8.
                if (p < length && at(p + 1) == '\'') {
                    p += 2;
                    continue;
                }
                pos1 = p + 1;
                return 1;
            }
            ++p;
        }
    }
    if ((flags & kLiteralDoubleQuoted) && first == '"') {
        // pos1 counts from 1, so as an index it is already past the opening quote. Doubled quotes
        // are not special: "a""b" is two literals in a row.
        const std::size_t close = text.find('"', static_cast<std::size_t>(pos1));
        if (close == std::string_view::npos)
            RaiseOpen(kOpenQuotedString, text);
        pos1 = static_cast<int>(close) + 2;
        return 2;
    }
    if ((flags & kLiteralBlockComment) && first == '/' && pos1 < length && at(pos1 + 1) == '*') {
        // The star of the opening "/*" may close it: "/*/" is a whole comment.
        int p = pos1 + 2;
        for (;;) {
            if (p > length)
                RaiseOpen(kOpenComment, text);
            if (SkipSQLLiteral(text, p, kLiteralQuoted) != 0)
                continue;
            if (at(p) == '/' && at(p - 1) == '*') {
                pos1 = p + 1;
                return 3;
            }
            ++p;
        }
    }
    if ((flags & kLiteralLineComment) && first == '-' && pos1 < length && at(pos1 + 1) == '-') {
        const std::size_t lineFeed = text.find('\n', static_cast<std::size_t>(pos1));
        pos1 = lineFeed == std::string_view::npos ? length + 1 : static_cast<int>(lineFeed) + 2;
        return 4;
    }
    return 0;
}

// Returns the position of the bracket closing the one at pos1, or 0 when no '(' stands there; an
// unclosed one raises. Brackets inside the literals chosen by flags do not count: with
// single-quoted ones skipped, "(a,')',b)" gives 9.
int FindMatchingBracket(std::string_view text, int pos1, bool skipBlanks, int flags)
{
    const int length = static_cast<int>(text.size());
    auto at = [&](int p) { return text[static_cast<std::size_t>(p - 1)]; };
    if (skipBlanks) {
        while (pos1 >= 1 && pos1 <= length && kBlanks.Contains(at(pos1)))
            ++pos1;
    }
    int result = 0;
    if (pos1 >= 1 && pos1 <= length && at(pos1) == '(') {
        int depth = 0;
        int p = pos1;
        while (result == 0) {
            while (SkipSQLLiteral(text, p, flags) != 0) {
            }
            if (p > length)
                RaiseOpen(kUnclosedBracket, text);
            if (at(p) == '(') {
                ++depth;
            } else if (at(p) == ')') {
                if (--depth == 0)
                    result = p;
            }
            ++p;
        }
    }
    ZTRACE(tlTrace, "FindMatchingBracket returns " + std::to_string(result) + " for '" +
                        std::string(text) + "'");
    return result;
}

// Returns false when the command, or the '(' for an empty command, is not found; endPos1 then
// keeps its value. For "SUM" in "x SUMA(1, 2)", startPos1 becomes 3, endPos1 13 (just past the
// bracket) and params "1" and "2".
bool GetCommandArgs(std::string_view command, std::string_view text, TokenList& params,
                    int& startPos1, int& endPos1)
{
    params.Clear();
    const int length = static_cast<int>(text.size());
    std::optional<int> open;
    if (!command.empty()) {
        const std::size_t found = text.find(command);
        if (found == std::string_view::npos)
            return false;
        startPos1 = static_cast<int>(found) + 1;
        // A longer name that begins with the command matches too: anything up
        // to a blank or the bracket belongs to the name.
        for (int p = startPos1 + static_cast<int>(command.size()); p <= length; ++p) {
            const char c = text[static_cast<std::size_t>(p - 1)];
            // A blank before the bracket means no arguments: "SUM (1)" succeeds with params empty.
            if (kBlanks.Contains(c))
                break;
            if (c == '(') {
                open = p;
                break;
            }
        }
    } else {
        // Without a command startPos1 is an input: the position of a '(', or below 1 to look for
        // the first one.
        if (startPos1 < 1) {
            const std::size_t found = text.find('(');
            startPos1 = found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
        }
        if (startPos1 < 1 || startPos1 > length || text[static_cast<std::size_t>(startPos1 - 1)] != '(')
            return false;
        open = startPos1;
    }

    endPos1 = startPos1 + static_cast<int>(command.size());
    if (open) {
        const int close = FindMatchingBracket(text, *open, true, kLiteralQuoted);
        if (close < 1)
            throw Exception("No closing bracket for command " + std::string(command) + " in '" +
                            std::string(text) + "'");
        endPos1 = close + 1;
        // open counts from 1, so as an index it is already past the bracket: 7 and 12 give the 4
        // characters from index 7.
        const std::string_view arguments =
            text.substr(static_cast<std::size_t>(*open), static_cast<std::size_t>(close - *open - 1));
        // Empty arguments keep their place: "f(a,,b)" gives three, "f()" none.
        std::string rest;
        TokenizeStr(arguments, "\"0:,\"",
                    {.trim = true, .keepLiterals = kLiteralQuoted, .addEmpty = true}, params, rest);
    }
    return true;
}

void TokenizeStr(std::string_view text, std::string_view delimiters, const TokenizeOptions& options,
                 TokenList& tokens, std::string& rest)
{
    rest.assign(text);
    tokens.Clear();
    try {
        const std::vector<DelimiterClass> classes = ParseDelimiterClasses(delimiters);
        Tokenizer tokenizer(text, options, tokens);
        // The rest is cut once, where reading stopped: copying it at every
        // character made long texts quadratic in the original.
        const std::size_t stoppedAt = tokenizer.Run(classes);
        rest.assign(text.substr(stoppedAt));
        tokenizer.Finish();
    } catch (const Exception& error) {
        // After a failure rest is empty, but tokens keeps those added before the error.
        rest.clear();
        throw Exception("TokenizeStr exception: " + error.Message());
    }
}

// Returns the source from token fromIdx up to the start of token toIdx, or to the end when toIdx
// is the count. Delimiters come along: "a, b,c" split at commas has starts 1, 3 and 6, so 0 to 1
// gives "a," and 1 to 3, trimmed, "b,c".
std::string GetOriginalString(const TokenList& tokens, std::string_view text, int fromIdx,
                              int toIdx, bool trim)
{
    if (fromIdx == toIdx)
        return {};
    const int count = tokens.Count();
    if (fromIdx < 0 || fromIdx >= count || toIdx < 0 || toIdx > count)
        throw Exception("GetOriginalString list index out of bounds (fromIdx:" +
                        std::to_string(fromIdx) + "/toIdx:" + std::to_string(toIdx) + ") for '" +
                        std::string(text) + "'");
    const std::size_t from = static_cast<std::size_t>(tokens.Objects(fromIdx) - 1);
    const std::size_t to =
        toIdx == count ? text.size() : static_cast<std::size_t>(tokens.Objects(toIdx) - 1);
    // An empty token after a trailing delimiter starts past the last character. A reversed range
    // also ends here, before to - from could wrap around.
    if (from >= text.size() || to <= from)
        return {};
    std::string_view stretch = text.substr(from, to - from);
    if (trim)
        stretch = Trim(stretch);
    return std::string(stretch);
}

}  // namespace zor
