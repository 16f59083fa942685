/*
 * Checks how TZorStringList combines its sorted and descending settings, and which character set
 * names CodePageOfCharSet accepts. Descending order takes effect only while the list is sorted,
 * and changing either setting can reorder lines already stored.
 */
#include "foundation/zorstringlist.h"

#include <gtest/gtest.h>

#include "foundation/zorcodepage.h"

namespace zor::test {
namespace {

using Lines = std::vector<std::string>;

TEST(TZorStringList, SortDescKeepsASortedListDescending) {
    TZorStringList list;
    list.SetSorted(true);
    list.SetSortDesc(true);
    for (const char* text : {"A", "C", "B"}) list.Add(text);
    EXPECT_EQ(list.Lines(), (Lines{"C", "B", "A"}));
    // Lookup ignores case, so "b" finds "B"; a search that assumed ascending order could miss
    // entries here.
    for (const char* text : {"A", "B", "C", "b"}) EXPECT_GE(list.IndexOf(text), 0) << text;
    EXPECT_EQ(list.IndexOf("D"), -1);
    EXPECT_EQ(list.Add("b"), 1) << "the duplicate is found by binary search on the descending order";

    // The three lines also show that adding "b" stored nothing new.
    list.SetSortDesc(false);
    EXPECT_EQ(list.Lines(), (Lines{"A", "B", "C"}));
    list.SetSortDesc(true);
    EXPECT_EQ(list.Lines(), (Lines{"C", "B", "A"}));
}

TEST(TZorStringList, UnsortedListIsLeftInPlaceAndSortsDescendingLater) {
    TZorStringListOf<StringListT<int>> list;
    list.AddObject("b", 2);
    list.AddObject("a", 1);
    list.AddObject("c", 3);
    list.SetSortDesc(true);
    EXPECT_EQ(list.Lines(), (Lines{"b", "a", "c"}));
    list.SetSorted(true);
    EXPECT_EQ(list.Lines(), (Lines{"c", "b", "a"}));
    // Objects travel with their strings: 3 was added with "c" and follows it to index 0.
    EXPECT_EQ(list.Objects(0), 3);
    EXPECT_EQ(list.Objects(2), 1);
}

TEST(CodePageOfCharSet, KnowsThreeNamesExactly) {
    EXPECT_EQ(CodePageOfCharSet("WIN1252"), 1252);
    EXPECT_EQ(CodePageOfCharSet("UNICODE_FSS"), 65001);
    EXPECT_EQ(CodePageOfCharSet("ISO8859_1"), 28591);
    // Matching is case-sensitive, and an unknown or empty name throws with that name in the
    // message.
    for (const char* name : {"win1252", "UTF8", ""}) {
        try {
            CodePageOfCharSet(name);
            ADD_FAILURE() << name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), std::string("El CodePage ") + name + " no está definido en zorclasses.");
        }
    }
}

}  // namespace
}  // namespace zor::test
