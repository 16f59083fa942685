/*
 * Checks the text helpers mostly through tables of inputs and expected results, with the edge
 * cases as rows. Lengths and case changes work on UTF-8 characters rather than bytes.
 */
#include "foundation/zortext.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

TEST(TextUtils, TruncStrCountsCharacters) {
    struct Case {
        std::string s;
        int maxLen;
        std::string suffix;
        std::string expected;
    };
    // The limit includes the suffix: with 6 and "..." three characters of text remain. When the
    // limit is shorter than the suffix, the suffix itself is cut, and zero or less gives an empty
    // string. Text that already fits gets no suffix.
    const Case cases[] = {
        {"abcdefghij", 6, "...", "abc..."},
        {"abc", 2, "...", ".."},
        {"abc", 3, "...", "abc"},
        {"", 0, "...", ""},
        {"abc", 0, "...", ""},
        {"abc", -1, "...", ""},
        {"a\xC3\xB1o\xC3\xB1o", 4, "\xE2\x80\xA6", "a\xC3\xB1o\xE2\x80\xA6"},  // "añoño" -> "año…"
        {"\xC3\xB1\xC3\xB1\xC3\xB1", 3, "...", "\xC3\xB1\xC3\xB1\xC3\xB1"},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncStr(c.s, c.maxLen, c.suffix), c.expected) << c.s << " " << c.maxLen;
}

TEST(TextUtils, ChangeCase) {
    // Mode 1 gives upper case and 2 lower case; 0 and 3 return the text unchanged.
    EXPECT_EQ(ChangeCase("Mu\xC3\xB1oz", 1), "MU\xC3\x91OZ");
    EXPECT_EQ(ChangeCase("MU\xC3\x91OZ", 2), "mu\xC3\xB1oz");
    EXPECT_EQ(ChangeCase("MuX", 0), "MuX");
    EXPECT_EQ(ChangeCase("MuX", 3), "MuX");
}

TEST(TextUtils, IsInteger) {
    struct Case {
        const char* text;
        bool expected;
    };
    // Leading blanks and one sign are accepted, trailing blanks are not, and the value must fit a
    // signed 32-bit integer.
    const Case cases[] = {
        {"0", true},          {"-12", true},        {"+7", true},        {" \t42", true},
        {"2147483647", true}, {"-2147483648", true}, {"2147483648", false}, {"-2147483649", false},
        {"", false},          {"-", false},         {"12 ", false},      {"1a", false},
        {"+-1", false},       {"99999999999999999999", false},          {"1.0", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsInteger(c.text), c.expected) << c.text;
}

TEST(TextUtils, NumericSuffixes) {
    struct Case {
        const char* s;
        const char* sep;
        const char* expected;
    };
    // The text is cut at the last separator only if an integer follows it. In "a_-3" the tail is
    // "-3", which counts, while "x-" has an empty tail and stays whole.
    const Case cases[] = {
        {"Linea 2", " ", "Linea"},
        {"a-b", "-", "a-b"},
        {"FORM_1_2", "_", "FORM_1"},       // the last separator
        {" a b 12", " ", "a b"},           // trimmed
        {" a b", " ", " a b"},             // unchanged, not trimmed
        {"x-", "-", "x-"},
        {"12", "_", "12"},
        {"a_-3", "_", "a"},
        {"a.1", "._", "a"},                // any character of sep
    };
    for (const Case& c : cases) EXPECT_EQ(RemoveNumSuffix(c.s, c.sep), c.expected) << c.s;
    EXPECT_EQ(RemoveFieldNumSuffix("NOMBRE_2"), "NOMBRE");
    EXPECT_EQ(RemoveFieldNumSuffix("A_B_12"), "A_B");
    EXPECT_EQ(RemoveFieldNumSuffix("A_B"), "A_B");
    // Unlike RemoveNumSuffix, this one keeps the outer blanks after cutting.
    EXPECT_EQ(RemoveFieldNumSuffix(" A _1"), " A ");
}

TEST(TextUtils, IndexOfFrom) {
    StringList list;
    for (const char* line : {"a", "B", "a", "b"}) list.Add(line);
    EXPECT_EQ(IndexOfFrom(list, "a", 0), 0);
    // The start index is itself searched, so starting at 1 skips the "a" at 0 and finds the one at
    // 2.
    EXPECT_EQ(IndexOfFrom(list, "a", 1), 2);
    EXPECT_EQ(IndexOfFrom(list, "b", 0), 3) << "exact, whatever the list's case rule";
    EXPECT_EQ(IndexOfFrom(list, "a", 3), -1);
    // A start beyond the four lines simply finds nothing, whereas a negative one throws.
    EXPECT_EQ(IndexOfFrom(list, "a", 9), -1);
    EXPECT_THROW(IndexOfFrom(list, "a", -1), EStringListError);
}

}  // namespace
}  // namespace zor::test
