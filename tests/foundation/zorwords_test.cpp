/*
 * Checks word and token splitting over sets of delimiter characters. One table of texts drives
 * WordCount and ExtractWord together, so the count and the 1-based extraction must agree on the
 * same list, with empty words either kept or skipped. The other tests cover finding a word's
 * position, consuming a text token by token and adding a token that needs quotes.
 */
#include "foundation/zorwords.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

TEST(Words, ExtractWordAndWordCount) {
    struct Case {
        const char* what;
        std::string text;
        bool emptyWords;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"empty text, no words", "", false, {}},
        {"empty text, one empty word", "", true, {""}},
        {"outer delimiters delimit nothing", ";a;", false, {"a"}},
        {"outer delimiters delimit empty words", ";a;", true, {"", "a", ""}},
        {"repeated delimiters count once", "a;;b", false, {"a", "b"}},
        {"repeated delimiters make an empty word", "a;;b", true, {"a", "", "b"}},
        {"several delimiter characters", "a,b c", false, {"a", "b", "c"}},
        {"only delimiters", ";;", false, {}},
        {"only delimiters, empty words", ";;", true, {"", "", ""}},
    };
    const CharSet delims = ";, ";
    for (const Case& c : cases) {
        EXPECT_EQ(WordCount(c.text, delims, c.emptyWords), static_cast<int>(c.words.size())) << c.what;
        for (std::size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(ExtractWord(c.text, static_cast<int>(i) + 1, delims, c.emptyWords), c.words[i]) << c.what;
        // Positions start at 1, so 0 and the count plus 1 are the nearest ones outside the list.
        EXPECT_EQ(ExtractWord(c.text, 0, delims, c.emptyWords), "") << c.what;
        EXPECT_EQ(ExtractWord(c.text, static_cast<int>(c.words.size()) + 1, delims, c.emptyWords), "") << c.what;
    }
}

TEST(Words, WordPositionIsCaseSensitive) {
    // Empty words are skipped here: dos is word 2, where counting them would make it 4.
    EXPECT_EQ(WordPosition(";uno;;dos;tres", "dos", ";"), 2);
    EXPECT_EQ(WordPosition("uno;dos", "DOS", ";"), 0);
    EXPECT_EQ(WordPosition("uno;dos;uno", "uno", ";"), 1);
    EXPECT_EQ(WordPosition("", "", ";"), 0);
}

TEST(Words, NextTokenConsumesOneDelimiter) {
    std::string text = "a;;b";
    std::string token;
    std::vector<std::string> tokens;
    while (NextToken(text, token, ";,")) tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "", "b"}));
    // The call that returns false also clears the token, which held "b" after the last success.
    EXPECT_EQ(token, "");

    text = "ab;";
    EXPECT_TRUE(NextToken(text, token, ";"));
    EXPECT_EQ(token, "ab");
    EXPECT_EQ(text, "");
}

TEST(Words, AddTokenIsAddTokenS) {
    EXPECT_EQ(AddToken("a", "b;c", ";", '"'), "a;\"b;c\"");
}

}  // namespace
}  // namespace zor::test
