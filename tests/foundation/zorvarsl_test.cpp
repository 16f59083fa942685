/*
 * Tests a string list in which a line can carry a Variant value in a holder object. Values are
 * reached by name, which follows the list's own rule for upper and lower case, or by line index.
 * The rules for duplicates, case and sorting are fixed at construction and travel with Assign when
 * the source is the same kind of list. The remaining tests cover the text form, the one-sided
 * comparison of two lists and the independence of copies.
 */
#include "foundation/zorvarsl.h"

#include <gtest/gtest.h>

#include "platform/core/formatsettings.h"

namespace zor::test {
namespace {

using Lines = std::vector<std::string>;

TEST(TZorVarSL, CreateIsSortedCaseSensitiveAndIgnoresDuplicates) {
    TZorVarSL list;
    // AddVariant returns the line's position at that moment. "b" starts at 0, then "a" and "A" are
    // each inserted before it, so the second "b" is found at 2. An index therefore goes stale with
    // the next insertion.
    EXPECT_EQ(list.AddVariant("b", 2), 0);
    EXPECT_EQ(list.AddVariant("a", 1), 0);
    EXPECT_EQ(list.AddVariant("A", 3), 0)
        << "upper case sorts first by bytes and stays its own line";
    EXPECT_EQ(list.AddVariant("b", 4), 2) << "an existing name gives its line";
    EXPECT_EQ(list.Lines(), (Lines{"A", "a", "b"}));
    EXPECT_EQ(list.GetValueVar("a"), Variant(1));
    EXPECT_EQ(list.GetValueVar("A"), Variant(3));
    EXPECT_EQ(list.GetValueVar("b"), Variant(4)) << "adding an existing name sets its value";
    // A name that is not in the list gives an unassigned value, not an error.
    EXPECT_TRUE(list.GetValueVar("B").IsEmpty());
}

TEST(TZorVarSL, SetValueVarReplacesOrInsertsInOrder) {
    TZorVarSL list;
    list.SetValueVar("M", "m");
    list.SetValueVar("Z", Variant::Null());
    list.SetValueVar("C", 1.5);
    list.SetValueVar("M", 7);
    EXPECT_EQ(list.Lines(), (Lines{"C", "M", "Z"}));
    EXPECT_EQ(VarType(list.GetValueVar("M")), varInteger);
    EXPECT_EQ(list.GetValueVar("M"), Variant(7));
    // A stored NULL stays distinct from the unassigned value that a missing name gives.
    EXPECT_TRUE(list.GetValueVar("Z").IsNull());
}

TEST(TZorVarSL, CreateExRules) {
    struct Case {
        Duplicates mode;
        bool caseSensitive;
        bool sorted;
        Lines expected;
        const char* shows;
    };
    // In the sorted case without case sensitivity, the second "b" goes before the first and "B"
    // before both, which gives a, B, b, b. With Ignore the list is sorted even though false is
    // passed.
    const Case cases[] = {
        {Duplicates::Accept,
         true,
         false,
         {"b", "a", "b", "B"},
         "unsorted keeps every line in adding order"},
        {Duplicates::Accept,
         false,
         true,
         {"a", "B", "b", "b"},
         "sorted, a duplicate goes before its equals"},
        {Duplicates::Ignore, true, false, {"B", "a", "b"}, "ignoring duplicates sorts regardless"},
        {Duplicates::Ignore, false, false, {"a", "b"}, "without case B is b"},
    };
    for (const Case& c : cases) {
        TZorVarSL list(c.mode, c.caseSensitive, c.sorted);
        for (const char* name : {"b", "a", "b", "B"}) list.AddVariant(name, name);
        EXPECT_EQ(list.Lines(), c.expected) << c.shows;
        EXPECT_EQ(list.CaseSensitive(), c.caseSensitive) << c.shows;
    }

    TZorVarSL refusing(Duplicates::Error, true, false);
    // Refusing duplicates also turns sorting on, against the false passed above.
    EXPECT_TRUE(refusing.Sorted());
    refusing.AddVariant("a", 1);
    EXPECT_THROW(refusing.AddVariant("a", 2), EStringListError);
    // The refused call must leave the old value alone, unlike Ignore, where adding an existing
    // name sets its value.
    EXPECT_EQ(refusing.GetValueVar("a"), Variant(1));
}

TEST(TZorVarSL, LinesWithoutHolderAndIndexErrors) {
    TZorVarSL list;
    list.Add("plain");
    EXPECT_TRUE(list.GetVariant(0).IsEmpty()) << "a line added as text has no holder";
    // SetVariant creates the missing holder, so it also works on lines that were added as plain
    // text.
    list.SetVariant(0, "now set");
    EXPECT_EQ(list.GetVariant(0), Variant("now set"));
    ASSERT_NE(list.Objects(0), nullptr);
    EXPECT_EQ(list.Objects(0)->Value, Variant("now set"));

    // The list has one line, so these are the nearest invalid indexes on either side of 0.
    for (const int index : {-1, 1}) {
        try {
            list.GetVariant(index);
            ADD_FAILURE() << index;
        } catch (const EStringListError& e) {
            EXPECT_EQ(e.Message(), "List index (" + std::to_string(index) + ") out of bounds");
        }
        EXPECT_THROW(list.SetVariant(index, 1), EStringListError);
    }
}

TEST(TZorVarSL, GetAsTextShowsEachValueAsVariantToText) {
    // The expected "2,5" depends on the Spanish decimal separator.
    ScopedFormatSettings settings{SpanishFormatSettings()};
    TZorVarSL list;
    EXPECT_EQ(list.GetAsText(), "");
    list.SetValueVar("B", "x");
    list.SetValueVar("A", 1);
    EXPECT_EQ(list.GetAsText(), "A:[1],B:[(String) x]");
    list.SetValueVar("C", Variant::Null());
    list.SetValueVar("D", Variant());
    list.SetValueVar("E", 2.5);
    EXPECT_EQ(list.GetAsText(), "A:[1],B:[(String) x],C:[<null>],D:[<unassigned>],E:[2,5]");
}

TEST(TZorVarSL, SameValuesLooksOnlyAtTheOtherListsLines) {
    TZorVarSL longer;
    longer.SetValueVar("A", 1);
    longer.SetValueVar("B", "x");
    TZorVarSL shorter;
    shorter.SetValueVar("A", 1.0);

    // Just the other list's lines are looked up here, so the result depends on which list is
    // asked. With no other list there is nothing to differ, and the answer is true.
    EXPECT_TRUE(longer.SameValues(nullptr));
    EXPECT_TRUE(longer.SameValues(&shorter)) << "the extra line B plays no part; 1 equals 1.0";
    EXPECT_FALSE(shorter.SameValues(&longer)) << "B is missing here";
    shorter.SetValueVar("B", "X");
    EXPECT_FALSE(longer.SameValues(&shorter)) << "text compares exactly";
    shorter.SetValueVar("B", "x");
    EXPECT_TRUE(longer.SameValues(&shorter));
    shorter.SetValueVar("A", Variant::Null());
    EXPECT_FALSE(longer.SameValues(&shorter));
    const TZorVarSL empty;
    EXPECT_TRUE(empty.SameValues(&empty));
}

TEST(TZorVarSL, AssignCopiesRulesLinesAndValues) {
    TZorVarSL source(Duplicates::Accept, false, false);
    source.AddVariant("z", 1);
    source.AddVariant("a", "t");
    source.AddVariant("z", 2);

    TZorVarSL copy;
    copy.SetValueVar("old", 0);
    copy.Assign(source);
    // The rules have to be taken over along with the lines: under the copy's own default rules the
    // result would be sorted and the second "z" dropped.
    EXPECT_EQ(copy.Lines(), (Lines{"z", "a", "z"}));
    EXPECT_FALSE(copy.Sorted());
    EXPECT_FALSE(copy.CaseSensitive());
    EXPECT_EQ(copy.DuplicatesMode(), Duplicates::Accept);
    EXPECT_EQ(copy.GetVariant(2), Variant(2));
    // "A" finds the line "a" because the copy is no longer case sensitive.
    EXPECT_EQ(copy.GetValueVar("A"), Variant("t"));
    // Any update block opened during Assign must be closed again by the time it returns.
    EXPECT_EQ(copy.UpdateCount(), 0);

    copy.SetVariant(0, 99);
    EXPECT_EQ(source.GetVariant(0), Variant(1)) << "the copy holds its own values";

    TZorVarSL constructed(source);
    EXPECT_EQ(constructed.GetAsText(), source.GetAsText());
    constructed = copy;
    EXPECT_EQ(constructed.GetVariant(0), Variant(99));
}

// A plain list passes on neither rules nor values: "b", "a" arrive sorted, and the earlier line
// "old" is gone.
TEST(TZorVarSL, AssignFromAPlainListTakesTheTexts) {
    StringList plain;
    for (const char* text : {"b", "a"}) plain.Add(text);
    TZorVarSL list;
    list.SetValueVar("old", 1);
    list.Assign(plain);
    EXPECT_EQ(list.Lines(), (Lines{"a", "b"})) << "the list keeps its own rules";
    EXPECT_TRUE(list.GetVariant(0).IsEmpty());
}

}  // namespace
}  // namespace zor::test
