// The tokenizer's quick paths against the plain ones they stand for: trying
// at each position only the kinds that can begin with its byte, against
// trying every kind in order; blanks and operators found without the
// pattern, against the pattern; bare words read without the pattern,
// against the pattern; the case change of plain ASCII, against ChangeCase;
// tokens beyond the first storage block; a reused list against a new one;
// the search's comparison of plain ASCII against the list's.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "database/zorsqlparser.h"
#include "database/zorsqltokenizer.h"
#include "foundation/zortext.h"

namespace zor::test {
namespace {

std::string Describe(std::string_view kind, std::string_view text, std::string_view value,
                     int flags) {
    return std::string(kind) + ":" + std::string(text) + ":" + std::string(value) + ":" +
           std::to_string(flags);
}

// "KIND:text:value:flags" of every token, then "ERROR" when reading stopped
// short.
std::vector<std::string> Tokens(std::string_view text) {
    auto list = CreateSQLTokenList();
    bool failed = false;
    try {
        list->Tokenize(text);
    } catch (const EZorParser&) {
        failed = true;
    }
    std::vector<std::string> tokens;
    for (int i = 0; i < list->Count(); ++i) {
        const TZorToken& token = list->GetItem(i);
        tokens.push_back(
            Describe(token.TokenType()->Name(), token.Text(), token.Value(), token.Flags()));
    }
    if (failed) tokens.push_back("ERROR");
    return tokens;
}

// The same, read the plain way: at each position every kind in order, then
// the operator kind's pattern (a whitespace run or an operator, anything
// before it an unknown token).
std::vector<std::string> PlainTokens(std::string_view text) {
    auto kinds = CreateSQLTokenList();  // asked kind by kind, never tokenizing
    const Regex opsPattern(kinds->OpsType().Pattern());
    std::vector<std::string> tokens;
    const auto add = [&](std::string_view kind, std::string_view matched, std::string_view value,
                         int flags) { tokens.push_back(Describe(kind, matched, value, flags)); };
    bool failed = false;
    std::size_t done = 0;
    while (done < text.size()) {
        const std::string_view rest = text.substr(done);
        TZorToken* token = nullptr;
        for (int k = 0; k < kinds->TokenTypeCount() && token == nullptr; ++k)
            token = kinds->GetTokenType(k).FindMatch(rest);
        if (token != nullptr) {
            add(token->TokenType()->Name(), token->Text(), token->Value(), token->Flags());
            done += token->Text().size();
            continue;
        }
        const std::optional<Regex::Match> match = opsPattern.Search(rest);
        if (!match || (match->start == 0 && match->length == 0)) {
            failed = true;
            break;
        }
        const std::string_view skipped = rest.substr(0, match->start);
        if (!skipped.empty()) add("UNKNOWN", skipped, skipped, 0);
        const std::string_view matched = rest.substr(match->start, match->length);
        if (!match->group1) add("OP", matched, kinds->OpsType().MakeValue(matched), 0);
        done += match->start + match->length;
    }
    if (failed) tokens.push_back("ERROR");
    return tokens;
}

// Texts of the pieces statements are made of, including the tricky ones
// (delimiters, escapes, operator prefixes, bytes above 127), glued at random
// with a fixed seed.
std::vector<std::string> GeneratedTexts(int count) {
    const char* const pieces[] = {
        "SELECT", "select", " ", "\n", "\t", "\r", "FROM", "WHERE", "ORDER", "BY", "GROUP",
        "UNION", "(", ")", "'", "''", "\"", "\"\"", "--", "/*", "*/", "x'AB'", "X'1f'",
        "0x1F", "0X", "12", "1.5", ".5", "-3", "+", "-", "<", ">", "=", "<=", ">=", "<>",
        "!=", "||", "|", ";", ":", "?", ",", ".", "a", "b_c$", "\xc3\xa9", "\xc3", "\xff",
        "/", "\\", "@", "#", "~", "^", "[", "]", "%", "&", "*", "'('", "\n--c\n", "_", "$"};
    std::mt19937 random(20261212);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string text;
        const std::size_t length = random() % 40;
        for (std::size_t p = 0; p < length; ++p) text += pieces[random() % std::size(pieces)];
        texts.push_back(std::move(text));
    }
    return texts;
}

TEST(SqlTokenizerPaths, FirstByteDispatchReadsAsTryingEveryKind) {
    std::vector<std::string> texts = GeneratedTexts(600);
    texts.push_back("SELECT t.ID, COALESCE(t.COL0, REPLACE(x.N, '(', '')) AS C0, -- col 0\n"
                    "  1 FROM T t /* c */ WHERE t.A IN (SELECT e.ID FROM E e WHERE e.B = 'S')\n"
                    "  AND t.F >= :DESDE ORDER BY t.ID");
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    texts.push_back(all);
    for (const std::string& text : texts)
        ASSERT_EQ(Tokens(text), PlainTokens(text)) << "text: " << text;
}

TEST(SqlTokenizerPaths, OperatorSearchIsThePatternsSearch) {
    struct Kind {
        const char* what;
        const char* ops;
        const char* whiteSpace;
    };
    const Kind kinds[] = {
        {"the SQL set", "%,&,(,),*,+,-,.,:,;,<,=,>,?,||,<>,!=,<=,>=", " \t\n\r"},
        {"a \"-\" in the blanks may be a range", "<,<=,=", "a-c "},
        {"blanks as an expression", "<,<=,=", "( +|#)"},
        {"no blanks", "<,<=,=", ""},
        {"an operator starting with a blank", " =,=", " "},
    };
    const char* const texts[] = {"  \t\n x", "<=", "<>", "<", "=<", "b <", "x y", "#<", " =", "",
                                 "abc", "x<=y", "\xff<"};
    for (const Kind& kind : kinds) {
        const TZorTokenTypeOps ops(nullptr, "OP", kind.ops, kind.whiteSpace, 0);
        const Regex pattern(ops.Pattern());
        for (const std::string_view text : texts) {
            const std::optional<Regex::Match> quick = ops.Search(text);
            const std::optional<Regex::Match> plain = pattern.Search(text);
            ASSERT_EQ(quick.has_value(), plain.has_value()) << kind.what << ": " << text;
            if (!quick) continue;
            EXPECT_EQ(quick->start, plain->start) << kind.what << ": " << text;
            EXPECT_EQ(quick->length, plain->length) << kind.what << ": " << text;
            EXPECT_EQ(quick->group1, plain->group1) << kind.what << ": " << text;
        }
    }
}

TEST(SqlTokenizerPaths, BareWordsReadAsThePattern) {
    // The same words, once by the identifier pattern read by hand and once
    // by an equal pattern written otherwise, which goes through the regex.
    TZorSQLTokenType quick(nullptr, "IDENT", "\"", "\"", {"\"\"=\""}, kSQLIdentifierPattern, 1);
    TZorSQLTokenType plain(nullptr, "IDENT", "\"", "\"", {"\"\"=\""}, "[a-zA-Z][a-zA-Z0-9_$]{0,}", 1);
    std::vector<std::string> texts = GeneratedTexts(600);
    for (int c = 0; c < 256; ++c) texts.push_back(std::string(1, static_cast<char>(c)) + "a1_$\xc3\xa9 x");
    texts.push_back("SELECT_1$x");
    for (const std::string& text : texts) {
        const TZorToken* fast = quick.FindMatch(text);
        const TZorToken* slow = plain.FindMatch(text);
        ASSERT_EQ(fast == nullptr, slow == nullptr) << "text: " << text;
        if (fast == nullptr) continue;
        EXPECT_EQ(Describe("", fast->Text(), fast->Value(), fast->Flags()),
                  Describe("", slow->Text(), slow->Value(), slow->Flags()))
            << "text: " << text;
    }
}

TEST(SqlTokenizerPaths, AsciiCaseChangeIsChangeCase) {
    std::string ascii;
    for (int c = 1; c < 128; ++c) ascii += static_cast<char>(c);
    for (const int mode : {0, 1, 2}) {
        const TZorTokenType kind(nullptr, "K", "", "", {}, "", mode);
        for (const std::string& text : {ascii, std::string("abcXYZ\xc3\xa9\xc3\x89"), std::string()})
            EXPECT_EQ(kind.MakeValue(text), ChangeCase(text, mode)) << "mode " << mode;
    }
}

TEST(SqlTokenizerPaths, TokensBeyondTheFirstBlocksKeepTheirPartners) {
    // Deep enough that brackets and partners lie in different blocks, twice
    // over, so that the second list runs on blocks the first gave back.
    const int depth = 700;
    const std::string text = std::string(depth, '(') + "a" + std::string(depth, ')');
    for (int round = 0; round < 2; ++round) {
        auto list = CreateSQLTokenList();
        list->Tokenize(text);
        ASSERT_EQ(list->Count(), 2 * depth + 1);
        for (int i = 0; i < depth; ++i) {
            const TZorToken& open = list->GetItem(i);
            ASSERT_EQ(open.Index(), i);
            ASSERT_EQ(open.Level("(").value_or(-1), i);
            ASSERT_NE(open.CloseToken(), nullptr);
            EXPECT_EQ(open.CloseToken()->Index(), 2 * depth - i);
            EXPECT_EQ(open.CloseToken()->OpenToken(), &open);
        }
        EXPECT_EQ(list->GetItem(depth).Value(), "A");
        EXPECT_EQ(list->GetItem(depth).Pos().Offset, depth + 1);
    }
}

TEST(SqlTokenizerPaths, ReusedListReadsAsANewOneAfterItsKindsChange) {
    // What each kind may begin with is kept from one text to the next: a
    // kind changed or added in between must be asked again.
    const std::string text = "SELECT 12 FROM T # -- x";
    auto reused = CreateSQLTokenList();
    auto fresh = CreateSQLTokenList();
    const auto tokens = [&](TZorTokenList& list) {
        list.Reset();
        list.Tokenize(text);
        std::vector<std::string> described;
        for (int i = 0; i < list.Count(); ++i) {
            const TZorToken& token = list.GetItem(i);
            described.push_back(Describe(token.TokenType()->Name(), token.Text(), token.Value(),
                                         token.Flags()));
        }
        return described;
    };
    const std::vector<std::string> before = tokens(*reused);
    EXPECT_EQ(before, tokens(*fresh));
    // The kind of hexadecimal numbers, tried before the decimal ones, now
    // takes every number.
    for (TZorTokenList* list : {reused.get(), fresh.get()}) {
        ASSERT_EQ(list->GetTokenType(2).Name(), "HNUMBER");
        list->GetTokenType(2).SetPattern("[0-9]+");
    }
    const std::vector<std::string> changed = tokens(*fresh);
    EXPECT_NE(changed, before);
    EXPECT_EQ(tokens(*reused), changed);
    // A kind added after the others: "#", an unknown token so far, is now
    // one of its tokens.
    for (TZorTokenList* list : {reused.get(), fresh.get()})
        list->AddTokenType(std::make_unique<TZorTokenType>(
            list, "HASH", "", "", std::vector<std::string>{}, "#+", 0));
    const std::vector<std::string> added = tokens(*fresh);
    EXPECT_NE(added, changed);
    EXPECT_EQ(tokens(*reused), added);
}

TEST(SqlTokenizerPaths, SearchComparesWordsAsTheWordList) {
    // Every word against every value, found by the search and by the word
    // list's own comparison: cases, prefixes, bytes above 127 (case pairs,
    // invalid UTF-8) on either side.
    const char* const words[] = {"FROM", "from", "FrOm", "FRO", "FROMX", "\xc3\x89L",
                                 "\xc3\xa9l", "\xc3\xa9L", "A\xc3\xa9", "a\xc3\x89", "\xff",
                                 "_$1", "[", "{"};
    TZorTokenList list;
    for (const char* value : words) list.Add(&list.UnknownType(), value, value);
    for (const char* word : words) {
        TZorTokenSearchList searches;
        searches.Add(word, false);
        const TZorStringList& wordList = searches.GetSearch(0).Words();
        int plain = -1;
        for (int i = 0; i < list.Count() && plain < 0; ++i)
            if (wordList.CompareStrings(word, list.GetItem(i).Value()) == 0) plain = i;
        const TZorToken* found = list.FindTokens(searches, {}, 0, 0, 0);
        EXPECT_EQ(found == nullptr ? -1 : found->Index(), plain) << "word: " << word;
    }
}

}  // namespace
}  // namespace zor::test
