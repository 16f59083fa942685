/*
 * Runs SQL texts through the token list and compares what comes out with expected values written
 * by hand. Most tests build a list from CreateSQLTokenList, tokenize one text, and render kinds
 * and values, bracket depths or found indexes as one string or vector, so that a failure shows the
 * whole result. Searches come after tokenizing, since they walk the finished list and leave their
 * hits in the search objects. The last tests go below the list, to single token kinds, the escape
 * and splitting helpers, and the regex dialect the kinds' patterns are written in.
 */
#include "database/zorsqltokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zorregex.h"
#include "database/zorsqlparser.h"
#include "tests/support/messageof.h"

namespace zor::test {
namespace {

// "KIND:value" of every token, joined by " | ".
std::string Describe(const TZorTokenList& list) {
    // Nothing is escaped here, so values show through raw: the operator "||" reads as "OP:||" and
    // an empty string literal as "STRING:" with nothing after the colon.
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) text += " | ";
        text += list.GetItem(i).TokenType()->Name() + ":" + list.GetItem(i).Value();
    }
    return text;
}

// The caller must hold the returned list while it uses references from GetItem, because the tokens
// live in the list. An error raised by Tokenize passes through and the list is lost, so tests that
// look at the tokens left after an error build the list themselves.
std::unique_ptr<TZorTokenList> Tokenized(const std::string& text) {
    auto list = CreateSQLTokenList();
    list->Tokenize(text);
    return list;
}

struct TokenCase {
    const char* what;
    std::string text;
    std::string tokens;
};

// The expected column is the exact output of Describe. In "OP:: | IDENT:P" the second colon is the
// operator itself, and in "COMMENT: c  | IDENT:X" the blanks around c belong to the comment's
// value.
const TokenCase kTokenCases[] = {
    {"words are upper-cased identifiers, blanks make no token", "select a from t",
     "IDENT:SELECT | IDENT:A | IDENT:FROM | IDENT:T"},
    {"any whitespace makes no token", "a \t\r\n b", "IDENT:A | IDENT:B"},
    {"quoted identifier keeps blank and case", "\"My Col\"", "IDENT:My Col"},
    {"doubled double quote in a quoted identifier", "\"a\"\"b\"", "IDENT:a\"b"},
    {"string literal with doubled quote", "'it''s'", "STRING:it's"},
    {"empty string literal", "''", "STRING:"},
    {"two-character operator before its prefix", "a<>b", "IDENT:A | OP:<> | IDENT:B"},
    {"<= is one operator", "a<=b", "IDENT:A | OP:<= | IDENT:B"},
    {"|| is one operator", "a||b", "IDENT:A | OP:|| | IDENT:B"},
    {"!= is one operator", "a != b", "IDENT:A | OP:!= | IDENT:B"},
    {"sign belongs to the number", "x-1", "IDENT:X | NUMBER:-1"},
    {"no exponent in numbers", "1.5e3", "NUMBER:1.5 | IDENT:E3"},
    {"number starting with a dot", ".5", "NUMBER:.5"},
    {"two remark lines are two comments (lazy quantifier)", "-- one\n-- two\nx",
     "COMMENT:-- one\n | COMMENT:-- two\n | IDENT:X"},
    {"block comment's value is its inside", "/* c */x", "COMMENT: c  | IDENT:X"},
    {"remark on the last line without a line feed", "a -- tail", "IDENT:A | COMMENT:-- tail"},
    {"x'AB' is an identifier and a string: IDENT is tried first", "x'AB'", "IDENT:X | STRING:AB"},
    {"hexadecimal number", "0x1F", "HNUMBER:0X1F"},
    {"named and positional parameters", ":p = ?", "OP:: | IDENT:P | OP:= | OP:?"},
    {"text no kind matches before whitespace is one unknown token", "a/b x",
     "IDENT:A | UNKNOWN:/b | IDENT:X"},
    {"unclosed string becomes unknown text", "'abc x", "UNKNOWN:'abc | IDENT:X"},
    // The failed scan of the first string steps over the doubled quote; the
    // second opening starts inside it and finds its closing quote.
    {"an unclosed scan does not spoil a later opening", "'a ''b", "UNKNOWN:'a | STRING: | IDENT:B"},
    {"dollar and underscore inside identifiers", "RDB$DB_KEY", "IDENT:RDB$DB_KEY"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TokenCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.what;
}

class TokenizeTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTable, GivesTheTokens) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(Describe(*Tokenized(c.text)), c.tokens) << c.what;
}

INSTANTIATE_TEST_SUITE_P(SqlTokenizer, TokenizeTable, ::testing::ValuesIn(kTokenCases));

TEST(SqlTokenizer, TextOfATokenIsTheSourceWithItsDelimiters) {
    auto list = Tokenized("'it''s' \"A\"\"b\" /*c*/");
    // An assertion that ends the test, because the GetItem calls below would raise on a shorter
    // list.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItem(0).Text(), "'it''s'");
    EXPECT_EQ(list->GetItem(1).Text(), "\"A\"\"b\"");
    EXPECT_EQ(list->GetItem(2).Text(), "/*c*/");
}

TEST(SqlTokenizer, FlagsMarkReservedWordsAndKeywordsButNotQuotedNames) {
    auto list = Tokenized("select a, first from \"select\"");
    // SELECT A , FIRST FROM "select"
    EXPECT_EQ(list->GetItem(0).Flags(), kTokenReservedWord | kTokenKeyword);
    // Item 2, the comma, is passed over: the indexes count operators as well as words.
    EXPECT_EQ(list->GetItem(1).Flags(), 0);
    EXPECT_EQ(list->GetItem(3).Flags(), kTokenKeyword);  // a keyword, not reserved
    EXPECT_EQ(list->GetItem(4).Flags(), kTokenReservedWord | kTokenKeyword);
    // The value is a reserved word here too, but the quotes make it a plain name, so flags cannot
    // be derived from the value alone.
    EXPECT_EQ(list->GetItem(5).Flags(), 0);
}

TEST(SqlTokenizer, WordListsOfFirebird) {
    // Exact counts: adding a word to either list or dropping one means changing these numbers on
    // purpose.
    EXPECT_EQ(TZorSQLTokenType::ReservedWords().Count(), 170);
    EXPECT_EQ(TZorSQLTokenType::Keywords().Count(), 345);
    // Every reserved word is a keyword; the lists compare without case.
    for (const std::string& word : TZorSQLTokenType::ReservedWords())
        EXPECT_EQ(TZorSQLTokenType::WordFlags(word), kTokenReservedWord | kTokenKeyword) << word;
    // Lower and mixed case must find the upper-case entries, and a word in neither list gives 0.
    EXPECT_EQ(TZorSQLTokenType::WordFlags("rdb$db_key"), kTokenReservedWord | kTokenKeyword);
    EXPECT_EQ(TZorSQLTokenType::WordFlags("Yearday"), kTokenKeyword);
    EXPECT_EQ(TZorSQLTokenType::WordFlags("CODIGO"), 0);
}

TEST(SqlTokenizer, PositionsCountLinesAndBytes) {
    // "é" is two bytes; it is no identifier character, so it is unknown text.
    auto list = Tokenized("a\n  b\n\xC3\xA9 c");
    // Stops here if the two bytes were split or joined with the blank, since the indexes 1 and 3
    // below would then point at other tokens.
    ASSERT_EQ(Describe(*list), "IDENT:A | IDENT:B | UNKNOWN:\xC3\xA9 | IDENT:C");
    const TextPos b = list->GetItem(1).Pos();
    EXPECT_EQ(b.Line, 2);
    EXPECT_EQ(b.Column, 3);
    // Offsets count from 1 over the whole text: "a", the line feed and two blanks take 1 to 4, so
    // b is at 5.
    EXPECT_EQ(b.Offset, 5);
    const TextPos c = list->GetItem(3).Pos();
    EXPECT_EQ(c.Line, 3);
    // Columns count bytes, not characters: the two bytes of the accented letter take columns 1 and
    // 2, the blank 3, so c is at 4. Counted in characters it would be 3.
    EXPECT_EQ(c.Column, 4);
    EXPECT_EQ(c.Offset, 10);
}

TEST(SqlTokenizer, UnmatchedRunAtTheEndRaisesWithItsPosition) {
    // Created outside the try block so that the list outlives the exception and its tokens can be
    // checked afterwards.
    auto list = CreateSQLTokenList();
    try {
        // No kind matches "/c", and neither whitespace nor an operator follows to end the run as
        // an unknown token, so reading raises. The first line takes 9 bytes with its line feed and
        // "/" is the 21st byte of the second, which gives offset 30.
        list->Tokenize("select a\n  from t where a = b/c");
        FAIL() << "no error";
    } catch (const EZorParser& error) {
        EXPECT_EQ(error.Message(), "No matching token found for substring \"/c\"");
        EXPECT_EQ(error.Pos().Line, 2);
        EXPECT_EQ(error.Pos().Column, 21);
        EXPECT_EQ(error.Pos().Offset, 30);
    }
    // The tokens made before the error stay.
    EXPECT_EQ(list->GetItem(list->Count() - 1).Value(), "B");
}

TEST(SqlTokenizer, LongUnmatchedRunIsCutInTheMessage) {
    auto list = CreateSQLTokenList();
    try {
        // The run of 27 characters is cut to its first 17, "/" and the letters a to p, and three
        // dots bring the quoted part to 20.
        list->Tokenize("/abcdefghijklmnopqrstuvwxyz");
        FAIL() << "no error";
    } catch (const EZorParser& error) {
        EXPECT_EQ(error.Message(),
                  "No matching token found for substring \"/abcdefghijklmnop...\"");
    }
}

// Depth of "(" at each token, as "value:depth".
std::string Depths(const TZorTokenList& list) {
    // Level gives an optional that is dereferenced unchecked below, so this helper needs a list
    // that knows "(" as a bracket kind.
    std::string text;
    for (int i = 0; i < list.Count(); ++i)
        text += (i > 0 ? " " : "") + list.GetItem(i).Value() + ":" +
                std::to_string(*list.GetItem(i).Level("("));
    return text;
}

TEST(SqlTokenizer, BracketDepthsAndLinks) {
    auto list = Tokenized("f((a),(b))");
    // A bracket carries the depth outside it, the same for both halves of a pair: the outer pair
    // is at 0, the inner ones at 1, and only A and B are at 2. So a search at depth 0 still sees
    // the outer brackets themselves.
    EXPECT_EQ(Depths(*list), "F:0 (:0 (:1 A:2 ):1 ,:1 (:1 B:2 ):1 ):0");
    const auto close = [&](int i) { return list->GetItem(i).CloseToken(); };
    // Addresses are compared, not values: the link must lead to the very token in the list, as all
    // closing brackets here have the same value.
    EXPECT_EQ(close(1), &list->GetItem(9));
    EXPECT_EQ(close(2), &list->GetItem(4));
    EXPECT_EQ(close(6), &list->GetItem(8));
    EXPECT_EQ(list->GetItem(9).OpenToken(), &list->GetItem(1));
    EXPECT_EQ(list->GetItem(3).OpenToken(), nullptr);
}

TEST(SqlTokenizer, UnbalancedBracketsGiveNegativeDepthsAndNoLink) {
    auto list = Tokenized("a) (b");
    // A closing bracket lowers the depth before taking it, an opening one raises it only for what
    // follows. So ")" and "(" both stand at -1 and B is back at 0, and the two are not linked
    // although their counts balance.
    EXPECT_EQ(Depths(*list), "A:0 ):-1 (:-1 B:0");
    EXPECT_EQ(list->GetItem(1).OpenToken(), nullptr);
    EXPECT_EQ(list->GetItem(2).CloseToken(), nullptr);
}

// Only operator tokens are brackets: a "(" that is the whole content of a
// string, a comment or a quoted name used to open a bracket for the rest of
// the statement.
TEST(SqlTokenizer, BracketInsideStringCommentOrQuotedNameCountsNoDepth) {
    // Each text ends in the real closing bracket and x, so the last token must be back at depth 0
    // and the one before it must be the partner of token 1. The last text tries a quoted ")",
    // which would close the call too early.
    for (const char* text : {"replace(c, '(', '') x", "replace(c, /*(*/ '') x",
                             "replace(c, \"(\") x", "replace(c, ')', '') x"}) {
        auto list = Tokenized(text);
        EXPECT_EQ(*list->GetItem(list->Count() - 1).Level("("), 0) << text;
        EXPECT_EQ(list->GetItem(1).CloseToken(), &list->GetItem(list->Count() - 2)) << text;
    }
}

TEST(SqlTokenizer, SubStringKeepsCommentsAndLineBreaks) {
    auto list = Tokenized("select a -- c\n  /* d */ , b from t");
    // SELECT A COMMENT COMMENT , B FROM T
    EXPECT_EQ(list->SubString(1, 5), "a -- c\n  /* d */ , b");
    try {
        // The list ends at index 7, so 99 must raise rather than be cut to the end.
        list->SubString(2, 99);
        FAIL() << "no error";
    } catch (const EZorParser& error) {
        EXPECT_EQ(error.Message(), "TZorTokenList.SubString(2,99): list index out of bounds!");
    }
}

// A search for several words yields the index of the first of them, so "ORDER,BY" at tokens 10 and
// 11 gives just 10.
std::vector<int> FoundIndexes(const TZorTokenSearch& search) {
    std::vector<int> indexes;
    for (int i = 0; i < search.FoundCount(); ++i)
        indexes.push_back(search.GetTokenFound(i)->Index());
    return indexes;
}

TEST(SqlTokenizer, FindTokensSkipsBracketedPartsAtTheGivenDepth) {
    //                    0      1 2    3 4      5 6    7 8 9 10    11 12
    auto list = Tokenized("select a from (select b from t) x order by a");
    TZorTokenSearchList searches;
    // The second argument, true, lets a search collect more than one hit, which shows below when
    // FROM is found at both 2 and 6.
    searches.Add("FROM", true);
    searches.Add("ORDER,BY", false);
    TZorToken* first = list->FindTokens(searches, {{"(", 0}}, 0, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Index(), 2);
    EXPECT_EQ(FoundIndexes(searches.GetSearch(0)), std::vector<int>{2});
    EXPECT_EQ(FoundIndexes(searches.GetSearch(1)), std::vector<int>{10});
    // Without levels every token qualifies.
    list->FindTokens(searches, {}, 0, 0, 0);
    // The same searches are used again, and the result is 2 and 6, not 2, 2 and 6: a new
    // FindTokens call drops the hits of the one before.
    EXPECT_EQ(FoundIndexes(searches.GetSearch(0)), (std::vector<int>{2, 6}));
}

TEST(SqlTokenizer, SequentialSearchDropsTheSearchesBeforeAFind) {
    auto list = Tokenized("select a from t where b in (select c from u) order by d from");
    TZorTokenSearchList searches;
    // Sequential order suits clauses that follow one another. The FROM at 10 lies inside the
    // brackets, at depth 1, so the level given below rules it out.
    searches.SetSequential(true);
    searches.Add("FROM", false);
    searches.Add("WHERE", false);
    searches.Add("ORDER,BY", false);
    list->FindTokens(searches, {{"(", 0}}, 0, 0, 0);
    EXPECT_EQ(FoundIndexes(searches.GetSearch(0)), std::vector<int>{2});
    EXPECT_EQ(FoundIndexes(searches.GetSearch(1)), std::vector<int>{4});
    // The last FROM is not found: finding WHERE dropped the search for it.
    EXPECT_EQ(FoundIndexes(searches.GetSearch(2)), std::vector<int>{13});
    EXPECT_EQ(searches.GetDebugText(), "FROM[FIRST]:[2],WHERE[FIRST]:[4],ORDER+BY[FIRST]:[13]");
}

TEST(SqlTokenizer, FindTokenBackwardAndWithAMask) {
    auto list = Tokenized("select 'FROM' from t");
    EXPECT_EQ(list->FindToken("FROM", {}, 0, 0, 0)->Index(), 1);  // the string's value
    // The mask passes over the string at 1, which has the value FROM but no keyword flag, and
    // reaches the real word at 2.
    EXPECT_EQ(list->FindToken("FROM", {}, kTokenKeyword, 0, 0)->Index(), 2);
    // Starts at token 3 and goes back towards the beginning.
    EXPECT_EQ(list->FindToken("SELECT", {{"(", 0}}, 0, 3, 1)->Index(), 0);
    // T is in the list at index 3, but a level for a bracket kind the list does not know lets no
    // token qualify, and the result is null.
    EXPECT_EQ(list->FindToken("T", {{"[", 0}}, 0, 0, 0), nullptr);  // no such bracket kind
}

TEST(SqlTokenizer, SearchBoundsMessages) {
    TZorTokenSearchList searches;
    searches.Add("A", false);
    EXPECT_EQ(MessageOf([&] { searches.GetSearch(1); }),
              "TZorTokenSearchList.GetSearch: index out of bounds (1).");
    // No FindTokens call has run yet, so the search has no hits and even index 0 is out of bounds.
    EXPECT_EQ(MessageOf([&] { searches.GetSearch(0).GetTokenFound(0); }),
              "TZorTokenSearch.GetTokenFound: index out of bounds (0).");
    EXPECT_EQ(MessageOf([&] { Tokenized("a")->GetItem(1); }), "List index out of bounds (1)");
}

TEST(SqlTokenizer, OperatorKindPutsWhitespaceFirstAndLongerOperatorsBeforeTheirPrefixes) {
    // The comma separates the operators, so the comma operator itself is written in double quotes.
    // Seven entries are given, and the second "<" is dropped as a duplicate, which leaves six.
    TZorTokenTypeOps ops(nullptr, "OP", "<,<>,\",\",<=,|,||,<", " \t", 0);
    EXPECT_EQ(ops.Ops().Count(), 6);
    // The regex takes the first alternative that matches, not the longest, so "<" placed before
    // "<>" would split that operator in two.
    EXPECT_EQ(ops.Pattern(), "([ \t]+)|\\|\\||\\||<>|<=|<|,");
    // The leftmost match is the blank at 1, before the operator. group1 is what tells whitespace,
    // which makes no token, from an operator.
    EXPECT_TRUE(ops.Search("a <> b")->group1);
    const auto match = ops.Search("a<>b");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->start, 1u);
    EXPECT_EQ(match->length, 2u);
}

TEST(SqlTokenizer, KindDescriptionAndEmptiness) {
    TZorTokenType kind(nullptr, "STRING", "'", "'", {"''='"}, "", 0);
    EXPECT_EQ(kind.GetDescription(), "STRING de \"'\" a \"'\"");
    // No text has been matched yet, so being empty depends on how the kind is defined and not on
    // the tokens it holds.
    EXPECT_FALSE(kind.IsEmpty());
    TZorTokenType regex(nullptr, "DOT", "(a|b)", "*/", {}, "x.y", 0);
    EXPECT_EQ(regex.OpenText(), "a|b");
    EXPECT_EQ(regex.CloseText(), "\\*/");
    EXPECT_EQ(regex.GetDescription(), "DOT de \"a|b\" a \"\\*/\" for \"x.y\"");
    // A kind without an owner keeps its tokens itself.
    ASSERT_NE(regex.FindMatch("bcd*/"), nullptr);
    EXPECT_EQ(regex.OrphanCount(), 1);
    // Takes away more than the kept token: the kind must count as empty afterwards.
    regex.Clear();
    EXPECT_TRUE(regex.IsEmpty());
}

TEST(SqlTokenizer, DotMatchesLineBreaks) {
    // Block comments may run over several lines, so "." has to match a line feed. The price is
    // that a greedy "--.*\n" would swallow following remark lines, hence the lazy modifier tested
    // further down.
    TZorTokenType kind(nullptr, "ANY", "", "", {}, "a.b", 0);
    TZorToken* token = kind.FindMatch("a\nb");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->Text(), "a\nb");
}

TEST(SqlTokenizer, ZeroLengthMatchRaises) {
    // The pattern "x*" matches zero characters in front of "a". Accepting such a match would never
    // move the reading position forward, so it has to raise.
    TZorTokenList list;
    list.AddTokenType(std::make_unique<TZorTokenType>(&list, "EMPTY", "", "",
                                                      std::vector<std::string>{}, "x*", 0));
    EXPECT_THROW(list.Tokenize("abc"), EZorParser);
}

TEST(SqlTokenizer, EscapesAndUtf8Characters) {
    TZorStringList escapes;
    escapes.Add("\\n=\n");
    // A backslash with nothing after the equals sign removes itself and keeps the next character
    // as it is. In the text below the first pair becomes a line feed, the double backslash becomes
    // one, and the lone backslash at the end disappears.
    escapes.Add("\\=");
    EXPECT_EQ(ReplaceEscapes("a\\nb\\\\c\\", escapes), "a\nb\\c");
    std::string out;
    // The result is the number of bytes taken from the given position, so a caller can step by it;
    // the x is left alone.
    EXPECT_EQ(AppendUTF8Char(out, "\xC3\xA9x", 0), 2u);
    EXPECT_EQ(AppendUTF8Char(out, "\xE2\x82", 0), 2u);  // a cut sequence stops at the end
    EXPECT_EQ(AnchorPattern("^a"), "^a");
    EXPECT_EQ(AnchorPattern("a"), "^a");
    EXPECT_EQ(AnchorPattern(""), "");
    // Quotes count only at the start of an item: the quoted comma is one item, while the quotes
    // inside b""c stay. The comma at the end gives a last, empty item.
    EXPECT_EQ(SplitCommaText("a,\",\",b\"\"c,"),
              (std::vector<std::string>{"a", ",", "b\"\"c", ""}));
}

TEST(RegexDialect, ModifierTranslation) {
    EXPECT_EQ(TranslateRegExprModifiers("(?-g)--.*\\n"), "(?U)--.*\\n");
    EXPECT_EQ(TranslateRegExprModifiers("a(?g)b"), "a(?-U)b");
    // Inside a character class or after a backslash the same characters are plain text and must
    // stay untouched.
    EXPECT_EQ(TranslateRegExprModifiers("[(?-g)]\\(?-g)"), "[(?-g)]\\(?-g)");
    EXPECT_EQ(TranslateRegExprModifiers("(?:a)"), "(?:a)");
    // A modifier outside the known set raises instead of being handed on to the regex engine.
    EXPECT_THROW(TranslateRegExprModifiers("(?i)select"), EZorParser);
}

TEST(RegexDialect, LazyAfterModifierAndLeftmostAlternatives) {
    Regex lazy("(?-g)--.*\\n");
    // MatchAtStart returns the matched length. One remark line is 5 bytes, so the lazy pattern
    // stops after the first and the greedy one takes both, 10 bytes.
    EXPECT_EQ(lazy.MatchAtStart("-- a\n-- b\n"), 5u);
    Regex greedy("--.*\\n");
    EXPECT_EQ(greedy.MatchAtStart("-- a\n-- b\n"), 10u);
    // Alternatives in pattern order, not the longest.
    Regex alternatives("<|<>");
    EXPECT_EQ(alternatives.Search("a<>b")->length, 1u);
    EXPECT_FALSE(Regex("^b").MatchAtStart("ab"));
    // The "^" binds only the first alternative, so "b" could still match at position 1.
    // MatchAtStart must hold every alternative to the start itself.
    EXPECT_FALSE(Regex("^a|b").MatchAtStart("xb"));
    // An invalid expression is reported when the Regex is built, before any text is matched.
    EXPECT_THROW(Regex("a("), EZorParser);
}

}  // namespace
}  // namespace zor::test
