/*
 * Checks the text scanner in layers: skipping one quoted text or comment, finding the bracket that
 * closes another, splitting a text into tokens, and two helpers that take out a command's
 * arguments or cut the original text back out between tokens. Positions are 1-based and count
 * bytes, and a TokenList carries the start of a token in Objects beside its text. The error tests
 * compare the complete message through MessageOf, so the Spanish wording and the quoted input are
 * part of the fixed behaviour.
 */
#include "foundation/zortokenizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/trace.h"
#include "platform/core/exception.h"
#include "tests/support/messageof.h"
#include "tests/support/tempdir.h"

namespace zor::test {
namespace {

using Tokens = std::vector<std::pair<std::string, int>>;

// Pairs text with start position so that one EXPECT_EQ checks number, order, text and position
// together, and a failure prints both lists.
Tokens Read(const TokenList& list)
{
    Tokens tokens;
    for (int i = 0; i < list.Count(); ++i)
        tokens.emplace_back(list[i], list.Objects(i));
    return tokens;
}

// ---- SkipSQLLiteral ----

struct SkipCase {
    const char* what;
    std::string text;
    // Passed by reference: the call moves it past the literal, or leaves it alone when it returns
    // 0.
    int pos1;
    // Bits that add up: 2 single quotes, 4 double quotes, 8 block comments, 16 line comments. 30
    // asks for the four at once.
    int flags;
    // Numbered in the order of the flag bits, from 1 for single quotes to 4 for a line comment; 0
    // means nothing was skipped.
    int kind;
    int after;  // pos1 afterwards
};

const SkipCase kSkipCases[] = {
    {"doubled quote stays inside", "'it''s' x", 1, 2, 1, 8},
    {"single quotes not selected", "'it''s' x", 1, 4, 0, 1},
    {"empty single-quoted text", "''x", 1, 2, 1, 3},
    {"double quotes, no doubling rule", "\"a\"\"b\"", 1, 4, 2, 4},
    {"block comment", "/* a */b", 1, 8, 3, 8},
    {"the opening star closes it", "/*/x", 1, 8, 3, 4},
    {"closing mark inside a string is stepped over", "/* '*/' */x", 1, 8, 3, 11},
    {"line comment takes its line feed", "-- c\nx", 1, 16, 4, 6},
    {"line comment to the end", "-- c", 1, 16, 4, 5},
    {"a lone minus is no comment", "-x", 1, 16, 0, 1},
    {"a slash at the end is no comment", "a/", 2, 8, 0, 2},
    {"not at a literal", "abc", 2, 30, 0, 2},
    {"past the end", "abc", 4, 30, 0, 4},
};

TEST(SkipSQLLiteral, Kinds)
{
    for (const SkipCase& c : kSkipCases) {
        int pos1 = c.pos1;
        EXPECT_EQ(SkipSQLLiteral(c.text, pos1, c.flags), c.kind) << c.what;
        EXPECT_EQ(pos1, c.after) << c.what;
    }
}

TEST(SkipSQLLiteral, UnterminatedLiteralsRaise)
{
    struct Case {
        const char* what;
        std::string text;
        int flags;
        std::string message;
    };
    // The message quotes the whole text, not just the part from the open literal. In the last row
    // the string inside the comment swallows the closing mark, so the string is reported and not
    // the comment.
    const Case cases[] = {
        {"single quote", "a 'b", 2, "String abierto en 'a 'b'"},
        {"doubled quote at the end", "a 'b''", 2, "String abierto en 'a 'b'''"},
        {"double quote", "a \"b", 4, "Quoted string abierto en 'a \"b'"},
        {"block comment", "a /* b", 8, "Bloque de comentario abierto en 'a /* b'"},
        {"string open inside a comment", "/* 'b */", 8, "String abierto en '/* 'b */'"},
    };
    for (const Case& c : cases) {
        // The call has to start on the opening mark, since on ordinary text it returns 0 and
        // raises nothing. For "a 'b" this gives 3.
        int pos1 = static_cast<int>(c.text.find_first_of("'\"/")) + 1;
        EXPECT_EQ(MessageOf([&] { SkipSQLLiteral(c.text, pos1, c.flags); }), c.message) << c.what;
    }
}

// ---- FindMatchingBracket ----

TEST(FindMatchingBracket, QuotedBracketsCountOnlyWithoutTheirFlag)
{
    const std::string text = "f(a, ')', (b))";
    // With the flag the quoted bracket at 7 is skipped and (b) nests, so the match is the last
    // byte, 14. Without it, 7 closes the bracket at 2.
    EXPECT_EQ(FindMatchingBracket(text, 2, false, kLiteralSingleQuoted), 14);
    EXPECT_EQ(FindMatchingBracket(text, 2, false, 0), 7);
}

TEST(FindMatchingBracket, BlanksNoBracketAndUnclosed)
{
    // The third argument allows blanks, tabs and line feeds before the opening bracket. If it is
    // false, or something else comes first, the result is 0 and not an error; only a bracket that
    // is opened and not closed raises.
    EXPECT_EQ(FindMatchingBracket("x \t\n(a)", 2, true, 0), 7);
    EXPECT_EQ(FindMatchingBracket("x (a)", 2, false, 0), 0);
    EXPECT_EQ(FindMatchingBracket("x a", 2, true, 0), 0);
    EXPECT_EQ(FindMatchingBracket("x  ", 2, true, 0), 0);
    EXPECT_EQ(FindMatchingBracket("(a /* ) */ b)", 1, false, kLiteralComments), 13);
    EXPECT_EQ(MessageOf([] { FindMatchingBracket("f((a)", 2, false, 0); }),
              "Paréntesis sin cerrar en 'f((a)'");
    // The quote opens a text that runs to the end, so the literal's own error comes out before the
    // bracket can be reported as unclosed.
    EXPECT_EQ(MessageOf([] { FindMatchingBracket("f(')", 2, false, 2); }),
              "String abierto en 'f(')'");
}

TEST(FindMatchingBracket, TracesItsResult)
{
    TempDir dir;
    const std::filesystem::path log = dir / "trace.log";
    TraceSettings settings;
    settings.Level = tlTrace;
    settings.FileName = log.string();
    SetTrace(settings);
    FindMatchingBracket("f(a)", 2, false, 0);
    FindMatchingBracket("f", 1, false, 0);
    // Goes back to default settings before the log is read, so that later tests do not write into
    // a file of this test's folder.
    SetTrace(TraceSettings{});

    std::ifstream file(log);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_NE(content.str().find("FindMatchingBracket returns 4 for 'f(a)'"), std::string::npos);
    EXPECT_NE(content.str().find("FindMatchingBracket returns 0 for 'f'"), std::string::npos);
}

// ---- TokenizeStr ----

const char kComma[] = "\"0:,\"";
// A delimiter text is a list of quoted entries joined by semicolons. The leading digit gives the
// type: 0 separates and is dropped, 1 becomes a token itself, 2 stops the reading. A colon or a
// closing bracket must follow as the mode.
const char kSemicolon[] = "\"0:;\"";
// The equals sign after the first blank belongs to the notation and is no delimiter: "a=b c" gives
// a=b and c. With the blank repeated after it, a run of whitespace counts as one separator.
const char kBlankGroup[] = "\"0: = \t\n\r\"";
// Here the blank stands only before the equals sign, so two blanks are two separators: with
// addEmpty, "a  b" yields an empty token at 3.
const char kBlankBrackets[] = "\"0: =\t\n\r\";\"1:()\"";
// The closing bracket as mode makes the token absorb the blanks around it. In this entry the
// equals sign is a delimiter, because it does not follow the first character.
const char kBracketsEqualAbsorb[] = "\"0: = \t\n\r\";\"1)()=\"";
const char kCommaAbsorb[] = "\"0: = \t\n\r\";\"1),\"";
const char kAllSeparators[] = "\"0),() \t\n\r\"";

struct TokenizeCase {
    const char* what;
    std::string text;
    const char* delimiters;
    TokenizeOptions options;
    Tokens tokens;
    // What is left after the stop; empty when the text was read to its end.
    std::string rest;
};

// A position is where the token began before trimming: in "a, b ,c" the b reports 3, the blank
// after the comma. A token that absorbs blanks reports the first of them, so in "a , b" the comma
// reports 2 although it stands at 3. Bytes are counted, not letters: the x of the upper case row
// is at 12 because both ñ take two bytes. Literal flags are those of SkipSQLLiteral, so 6 keeps
// both kinds of quotes and 24 drops both kinds of comments. A stop token is itself listed, and the
// rest begins after the delimiter behind it.
const TokenizeCase kTokenizeCases[] = {
    {"comma separates, trimmed, positions at token starts", "a, b ,c", kComma, {.trim = true},
     {{"a", 1}, {"b", 3}, {"c", 7}}, ""},
    {"empty token kept with addEmpty", "a,,b", kComma, {.addEmpty = true},
     {{"a", 1}, {"", 3}, {"b", 4}}, ""},
    {"empty tokens dropped without addEmpty", "a,,b", kComma, {}, {{"a", 1}, {"b", 4}}, ""},
    {"trailing delimiter leaves an empty last token", "a,", kComma, {.addEmpty = true},
     {{"a", 1}, {"", 3}}, ""},
    {"a plain delimiter never swallows its repeat", ";;", kSemicolon, {.addEmpty = true},
     {{"", 1}, {"", 2}, {"", 3}}, ""},
    {"a whitespace group swallows a run", "a  \t b", kBlankGroup, {.addEmpty = true},
     {{"a", 1}, {"b", 6}}, ""},
    {"'=' is ordinary when outside every set", "a=b c", kBlankGroup, {},
     {{"a=b", 1}, {"c", 5}}, ""},
    {"brackets are tokens", "COUNT(x) = 1", kBlankBrackets, {},
     {{"COUNT", 1}, {"(", 6}, {"x", 7}, {")", 8}, {"=", 10}, {"1", 12}}, ""},
    {"empty token where the blank follows the bracket", "COUNT(x) = 1", kBlankBrackets,
     {.addEmpty = true},
     {{"COUNT", 1}, {"(", 6}, {"x", 7}, {")", 8}, {"", 9}, {"=", 10}, {"1", 12}}, ""},
    {"the added blank of a plain group refuses a second blank", "a  b", kBlankBrackets,
     {.addEmpty = true}, {{"a", 1}, {"", 3}, {"b", 4}}, ""},
    {"brackets and equals absorb blanks", "f( a = b )", kBracketsEqualAbsorb, {},
     {{"f", 1}, {"(", 2}, {"a", 4}, {"=", 5}, {"b", 8}, {")", 9}}, ""},
    {"equals without blanks", "a=b", kBracketsEqualAbsorb, {}, {{"a", 1}, {"=", 2}, {"b", 3}},
     ""},
    {"comma token absorbs the blank after it", "a , b", kCommaAbsorb, {},
     {{"a", 1}, {",", 2}, {"b", 5}}, ""},
    {"every character a separator absorbing blanks", "f(a, b)", kAllSeparators, {},
     {{"f", 1}, {"a", 3}, {"b", 6}}, ""},
    {"comments dropped, quoted comma kept", "a /* c, d */ b, 'x,y'", kComma,
     {.trim = true, .keepLiterals = 6, .skipLiterals = 24}, {{"a  b", 1}, {"'x,y'", 16}}, ""},
    {"double-quoted and doubled quotes kept whole", "\"a,b\",'it''s,x'", kComma,
     {.keepLiterals = 6}, {{"\"a,b\"", 1}, {"'it''s,x'", 7}}, ""},
    {"line comment dropped with its line feed", "a -- x,y\n,b", kComma,
     {.trim = true, .skipLiterals = 16}, {{"a", 1}, {"b", 11}}, ""},
    {"a skipped literal does not start a token", "/*c*/a,b", kComma, {.skipLiterals = 8},
     {{"a", 6}, {"b", 8}}, ""},
    {"upper case for ordinary text, literals unchanged", "año 'ñu' x", kBlankGroup,
     {.upperCase = true, .keepLiterals = 2}, {{"AÑO", 1}, {"'ñu'", 6}, {"X", 12}}, ""},
    {"maxTokens stops and leaves the rest", "a;b;c", kSemicolon, {.maxTokens = 1}, {{"a", 1}},
     "b;c"},
    {"a stop delimiter leaves the rest after it", "a;b;c", "\"2:;\"", {}, {{"a", 1}}, "b;c"},
    {"stop token", "a b stop c d", kBlankGroup, {.stopToken = "stop"},
     {{"a", 1}, {"b", 3}, {"stop", 5}}, "c d"},
    {"group named by a character added to it", "x-y", "\"1:-=+\"", {},
     {{"x", 1}, {"-", 2}, {"y", 3}}, ""},
    {"empty text", "", kComma, {.addEmpty = true}, {}, ""},
};

TEST(TokenizeStr, DelimiterTexts)
{
    for (const TokenizeCase& c : kTokenizeCases) {
        TokenList list;
        // A value no row expects, so a call that left rest alone would fail even where the
        // expected rest is empty.
        std::string rest = "unchanged";
        TokenizeStr(c.text, c.delimiters, c.options, list, rest);
        EXPECT_EQ(Read(list), c.tokens) << c.what;
        EXPECT_EQ(rest, c.rest) << c.what;
    }
}

TEST(TokenizeStr, ErrorsAreWrappedAndEmptyTheRest)
{
    struct Case {
        const char* what;
        std::string text;
        std::string delimiters;
        TokenizeOptions options;
        std::string message;
    };
    // The prefix shows that errors raised further down, such as the open string, are caught and
    // raised again by TokenizeStr. Position 2 is the place of the mode character, counted within
    // the single entry and not within the whole delimiter text.
    const Case cases[] = {
        {"mode missing", "a", "\"0x,\"",
         {},
         "TokenizeStr exception: TokenizeStr: syntax error for parameter '0x,', missing ':' or "
         "')' at position 2 (\"0x,\")"},
        {"mode missing in the second entry", "a", "\"0:,\";\"1(\"",
         {},
         "TokenizeStr exception: TokenizeStr: syntax error for parameter '1(', missing ':' or "
         "')' at position 2 (\"1(\")"},
        {"type not a digit", "a", "\"a:,\"",
         {},
         "TokenizeStr exception: TokenizeStr: wrong delimiter type for delimiter 'a:,'"},
        {"unterminated literal", "a,'b", kComma,
         {.keepLiterals = 2},
         "TokenizeStr exception: String abierto en 'a,'b'"},
    };
    for (const Case& c : cases) {
        TokenList list;
        std::string rest = "before";
        EXPECT_EQ(MessageOf([&] { TokenizeStr(c.text, c.delimiters, c.options, list, rest); }), c.message)
            << c.what;
        // A caller that catches the error must not count on the old rest: it is emptied even
        // though the call failed.
        EXPECT_EQ(rest, "") << c.what;
    }
}

TEST(TokenizeStr, LongTextIsReadOnce)
{
    // A long text with a stop near its end: the rest is exact and every
    // token is found (a quadratic copy of the rest would take minutes here
    // under the sanitizers).
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "ab,";
    text += ";tail";
    TokenList list;
    std::string rest;
    TokenizeStr(text, "\"0:,\";\"2:;\"", {}, list, rest);
    // The stop directly after the last comma closes an empty token, which is dropped because
    // addEmpty is off; otherwise there would be one more.
    EXPECT_EQ(list.Count(), 200000);
    // Tokens start three bytes apart, so the one at index i starts at 3 * i + 1; the last is at
    // 599998.
    EXPECT_EQ(list.Objects(199999), 199999 * 3 + 1);
    EXPECT_EQ(rest, "tail");
}

// ---- GetCommandArgs ----

TEST(GetCommandArgs, DateMacroOfAStatement)
{
    const std::string text = "select * from t where f > :_FE(+0/-1/+0) and g = 1";
    TokenList params;
    // Must be gone afterwards: the call replaces the contents of params instead of adding to them.
    params.Add("old");
    int startPos1 = 0, endPos1 = 0;
    ASSERT_TRUE(GetCommandArgs(":_FE", text, params, startPos1, endPos1));
    // Argument positions count from the first byte inside the brackets, not from the start of the
    // statement.
    EXPECT_EQ(Read(params), (Tokens{{"+0/-1/+0", 1}}));
    EXPECT_EQ(startPos1, static_cast<int>(text.find(":_FE")) + 1);
    // The end is one past the closing bracket, so end minus start is the length of the whole
    // macro.
    EXPECT_EQ(endPos1, static_cast<int>(text.find(" and")) + 1);
}

TEST(GetCommandArgs, Forms)
{
    struct Case {
        const char* what;
        std::string command;
        std::string text;
        int startIn;
        bool found;
        Tokens params;
        int start;
        int end;
    };
    // Nesting matters only for finding the closing bracket; the split at commas ignores it, so
    // g(b, c) comes out as two arguments. The name is matched as a plain prefix, which lets :_FE
    // find :_FEX. An empty command looks for a bracket instead: the first one when start is 0,
    // otherwise exactly the one at start. When a command has no bracket directly behind it the
    // call still succeeds, and the end is just past the name.
    const Case cases[] = {
        {"arguments trimmed, quoted comma kept, empty kept", "f", "x f(a, 'b,c', ) y", 0, true,
         {{"a", 1}, {"'b,c'", 3}, {"", 10}}, 3, 16},
        {"nested brackets split at their commas", "f", "f(a, g(b, c))", 0, true,
         {{"a", 1}, {"g(b", 3}, {"c)", 8}}, 1, 14},
        {"a longer name matches", ":_FE", ":_FEX(1)", 0, true, {{"1", 1}}, 1, 9},
        {"a blank before the bracket: no arguments", "f", "f (a)", 0, true, {}, 1, 2},
        {"empty brackets", "f", "f()", 0, true, {}, 1, 4},
        {"command absent", "g", "f(a)", 0, false, {}, 0, 0},
        {"no command: first bracket", "", "x(a,b)", 0, true, {{"a", 1}, {"b", 3}}, 2, 7},
        {"no command: bracket at the given start", "", "(a)(b)", 4, true, {{"b", 1}}, 4, 7},
        {"no command: no bracket at the given start", "", "(a)(b)", 2, false, {}, 2, 0},
        {"no command and no bracket", "", "abc", 0, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        TokenList params;
        int startPos1 = c.startIn, endPos1 = 0;
        EXPECT_EQ(GetCommandArgs(c.command, c.text, params, startPos1, endPos1), c.found) << c.what;
        EXPECT_EQ(Read(params), c.params) << c.what;
        EXPECT_EQ(startPos1, c.start) << c.what;
        EXPECT_EQ(endPos1, c.end) << c.what;
    }
}

TEST(GetCommandArgs, UnclosedBracketRaises)
{
    TokenList params;
    int startPos1 = 0, endPos1 = 0;
    // The only closing bracket is quoted, so it does not count.
    EXPECT_EQ(MessageOf([&] { GetCommandArgs("f", "f(a, ')'", params, startPos1, endPos1); }),
              "Paréntesis sin cerrar en 'f(a, ')''");
}

// ---- GetOriginalString ----

TEST(GetOriginalString, StretchesBetweenTokens)
{
    const std::string text = "select a , b from t";
    TokenList tokens;
    std::string rest;
    TokenizeStr(text, kBlankGroup, {}, tokens, rest);
    ASSERT_EQ(tokens.Count(), 6);
    // Indexes are 0-based and toIdx is exclusive: the stretch runs from the start of token 1 to
    // the start of token 4, which includes the blank before "from".
    EXPECT_EQ(GetOriginalString(tokens, text, 1, 4, false), "a , b ");
    EXPECT_EQ(GetOriginalString(tokens, text, 1, 4, true), "a , b");
    // toIdx may equal the count; the stretch then goes to the end of the text.
    EXPECT_EQ(GetOriginalString(tokens, text, 4, 6, false), "from t");
    EXPECT_EQ(GetOriginalString(tokens, text, 3, 3, false), "");
    EXPECT_EQ(GetOriginalString(tokens, text, 6, 6, false), "");

    // Refused are a start after the end, an end beyond the count and a negative start.
    EXPECT_EQ(MessageOf([&] { GetOriginalString(tokens, text, 6, 2, false); }),
              "GetOriginalString list index out of bounds (fromIdx:6/toIdx:2) for 'select a , b "
              "from t'");
    EXPECT_EQ(MessageOf([&] { GetOriginalString(tokens, text, 0, 7, false); }),
              "GetOriginalString list index out of bounds (fromIdx:0/toIdx:7) for 'select a , b "
              "from t'");
    EXPECT_EQ(MessageOf([&] { GetOriginalString(tokens, text, -1, 2, false); }),
              "GetOriginalString list index out of bounds (fromIdx:-1/toIdx:2) for 'select a , b "
              "from t'");
}

}  // namespace
}  // namespace zor::test
