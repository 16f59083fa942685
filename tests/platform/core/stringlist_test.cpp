/*
 * Exercises a list of text lines that can keep itself sorted, apply a policy to duplicates, treat
 * lines as name and value pairs, and carry a payload with each line. The case rule drives
 * comparison, sorting and lookup alike, so changing it affects all three. Small tests cover these
 * rules one at a time, along with the update lock and the character set. The final test applies
 * thousands of random changes and compares lookups with a plain scan.
 */
#include "platform/core/stringlist.h"

#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "platform/core/charset.h"

namespace {

using zor::Duplicates;
using zor::StringList;
using zor::StringListT;

// Returns its own copy of the lines, and takes lists with payloads as well as plain ones.
std::vector<std::string> LinesOf(const StringList& list) { return list.Lines(); }

StringList SortedList(Duplicates mode, bool caseSensitive) {
    StringList list;
    list.SetSorted(true);
    list.SetDuplicates(mode);
    list.SetCaseSensitive(caseSensitive);
    return list;
}

TEST(StringList, UnsortedKeepsOrderAndAcceptsDuplicatesWhateverThePolicy) {
    StringList list;
    // The policy applies only while the list is sorted, so the second "b" goes in without an
    // error.
    list.SetDuplicates(Duplicates::Error);
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.Add("b"), 2);
    list.Insert(0, "c");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"c", "b", "a", "b"}));
    // Two lines match after the insertion, at 1 and 3, and the first one is reported.
    EXPECT_EQ(list.IndexOf("B"), 1) << "case-insensitive by default";
    EXPECT_EQ(list.IndexOf("x"), -1);
}

TEST(StringList, SortedAddFollowsTheDuplicatesPolicy) {
    StringList ignore = SortedList(Duplicates::Ignore, false);
    for (const char* text : {"m", "b", "z", "a"}) ignore.Add(text);
    EXPECT_EQ(LinesOf(ignore), (std::vector<std::string>{"a", "b", "m", "z"}));
    // Without regard to case "M" equals the stored "m", which sits third in a, b, m, z. The stored
    // spelling stays.
    EXPECT_EQ(ignore.Add("M"), 2) << "an ignored duplicate gives the existing line's index";
    EXPECT_EQ(ignore.Count(), 4);

    StringList accept = SortedList(Duplicates::Accept, false);
    for (const char* text : {"b", "a", "B"}) accept.Add(text);
    EXPECT_EQ(accept.Count(), 3);
    // The order is "a" and then the two equal lines, so a binary search that hits either of them
    // must still answer with the start of the run.
    EXPECT_EQ(accept.IndexOf("b"), 1) << "finds the first of equal lines";

    StringList error = SortedList(Duplicates::Error, false);
    error.Add("a");
    // The refused line must not be left behind, which the count below checks.
    EXPECT_THROW(error.Add("A"), zor::EStringListError);
    EXPECT_EQ(error.Count(), 1);
}

TEST(StringList, CaseRuleDecidesWhatIsTheSameLine) {
    StringList sensitive = SortedList(Duplicates::Ignore, true);
    sensitive.Add("a");
    sensitive.Add("A");
    // With case respected, capitals come first, as 'A' has a lower byte value than 'a'.
    EXPECT_EQ(LinesOf(sensitive), (std::vector<std::string>{"A", "a"}));
    EXPECT_EQ(sensitive.IndexOf("a"), 1);

    StringList insensitive = SortedList(Duplicates::Ignore, false);
    // The literal is split because a hex escape takes in every hex digit that follows, and the 'a'
    // of "and" is one.
    insensitive.Add("\xC3\xB1" "and\xC3\xBA");  // ñandú
    EXPECT_EQ(insensitive.IndexOf("\xC3\x91" "AND\xC3\x9A"), 0) << "Spanish letters fold too";
    insensitive.Add("Mu");
    insensitive.Add("mz");
    EXPECT_EQ(LinesOf(insensitive)[0], "Mu");

    // Switching the rule on a sorted list re-sorts it.
    StringList list = SortedList(Duplicates::Accept, false);
    for (const char* text : {"b", "B", "a"}) list.Add(text);
    // The order goes from a, b, B to B, a, b. Without the new sort, searches would run on a list
    // ordered by the old rule.
    list.SetCaseSensitive(true);
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"B", "a", "b"}));
}

TEST(StringList, SortingOnLaterSortsAndIndexErrorsRaise) {
    StringList list;
    for (const char* text : {"c", "a", "b"}) list.Add(text);
    list.SetSorted(true);
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"a", "b", "c"}));
    // A sorted list decides positions itself, so inserting at a given index is refused even where
    // the line would happen to fit.
    EXPECT_THROW(list.Insert(0, "x"), zor::EStringListError);
    // Valid indexes run from 0 to 2: the count itself is already out of range, and negative
    // indexes do not wrap round.
    EXPECT_THROW(list[3], zor::EStringListError);
    EXPECT_THROW(list[-1], zor::EStringListError);
    EXPECT_THROW(list.Delete(3), zor::EStringListError);
    try {
        list.Put(7, "x");
        FAIL();
    } catch (const zor::EStringListError& e) {
        EXPECT_EQ(e.Message(), "List index (7) out of bounds");
    }
}

TEST(StringList, NameValueAccess) {
    StringList list;
    list.SetText("a=1\nB=x=y\nplain\n=empty name\n");
    struct Case {
        int index;
        const char* name;
        const char* value;
    };
    // A line is split at its first separator, so "B=x=y" has the value "x=y". Names gives an empty
    // text both for a line without separator and for one with an empty name, so it can't tell them
    // apart.
    const Case cases[] = {{0, "a", "1"}, {1, "B", "x=y"}, {2, "", ""}, {3, "", "empty name"}};
    for (const Case& c : cases) {
        EXPECT_EQ(list.Names(c.index), c.name) << c.index;
        EXPECT_EQ(list.ValueFromIndex(c.index), c.value) << c.index;
    }
    EXPECT_EQ(list.IndexOfName("b"), 1);
    EXPECT_EQ(list.IndexOfName("plain"), -1) << "a line without separator has no name";
    EXPECT_EQ(list.Values("B"), "x=y");
    EXPECT_EQ(list.Values("missing"), "");

    // The name is matched without regard to case, but the line is rewritten with the name as given
    // here, so "a" becomes "A".
    list.SetValue("A", "2");
    EXPECT_EQ(list[0], "A=2") << "replaces the line in place";
    list.SetValue("b", "");
    EXPECT_EQ(list[1], "b=") << "an empty value keeps the line";
    // A name that isn't found is appended as a new line, taking the count from four to five.
    list.SetValue("new", "v");
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list[4], "new=v");

    // Lines already stored are not rewritten; the new separator applies to how they are split and
    // to lines built from now on.
    list.SetNameValueSeparator(':');
    list.SetValue("k", "v");
    EXPECT_EQ(list[5], "k:v");
}

TEST(StringList, SetValueOnASortedListKeepsItSortedAndMovesThePayload) {
    StringListT<int> list;
    list.SetSorted(true);
    list.AddObject("a=1", 10);
    list.AddObject("b=2", 20);
    list.SetNameValueSeparator('=');
    // The new text belongs after "b=2", so the line moves from 0 to 1 and takes its payload 10
    // along. After Put on a sorted list, the index passed in may point to another line.
    list.Put(0, "c=3");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"b=2", "c=3"}));
    EXPECT_EQ(list.Objects(0), 20);
    EXPECT_EQ(list.Objects(1), 10);
    list.SetValue("b", "9");
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{"b=9", "c=3"}));
}

TEST(StringList, Text) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // A break ends a line instead of separating two, so "\n" is one empty line and an empty text
    // has none. CR LF counts as a single break: the text with inner empty lines has three breaks
    // and four lines.
    const Case cases[] = {
        {"empty", "", {}},
        {"final break adds no line", "a\nb\n", {"a", "b"}},
        {"no final break", "a\nb", {"a", "b"}},
        {"CR LF and lone CR", "a\r\nb\rc", {"a", "b", "c"}},
        {"inner empty lines are kept", "a\n\n\r\nb", {"a", "", "", "b"}},
        {"only a break", "\n", {""}},
    };
    for (const Case& c : cases) {
        StringList list;
        // A line put in beforehand shows that SetText replaces the contents and does not append to
        // them.
        list.Add("stale");
        list.SetText(c.text);
        EXPECT_EQ(LinesOf(list), c.lines) << c.what;
        EXPECT_EQ(list.UpdateCount(), 0);
    }
    StringList list;
    list.SetText("x\r\ny");
    // Each line is written with LF, the last one included, so neither CR LF nor a missing final
    // break survives the round trip.
    EXPECT_EQ(list.Text(), "x\ny\n");
}

TEST(StringList, PayloadsFollowTheirLines) {
    // A unique_ptr can be moved but not copied, so sorting and inserting have to move payloads.
    StringListT<std::unique_ptr<std::string>> list;
    list.AddObject("c", std::make_unique<std::string>("C"));
    list.AddObject("a", std::make_unique<std::string>("A"));
    list.Add("b");
    list.SetSorted(true);
    ASSERT_EQ(LinesOf(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*list.Objects(0), "A");
    EXPECT_EQ(list.Objects(1), nullptr) << "a line added without payload has an empty one";
    EXPECT_EQ(*list.Objects(2), "C");

    // No policy was set here, so this also shows that a sorted list ignores duplicates by default.
    // The index returned is that of the existing "a".
    EXPECT_EQ(list.AddObject("A", std::make_unique<std::string>("other")), 0);
    EXPECT_EQ(*list.Objects(0), "A") << "an ignored duplicate keeps the existing payload";

    // The payload goes with its line, so "C" moves down from index 2 to 1.
    list.Delete(0);
    EXPECT_EQ(*list.Objects(1), "C");
    list.Clear();
    list.AddObject("z", nullptr);
    EXPECT_EQ(list.Objects(0), nullptr);
    EXPECT_THROW(list.Objects(1), zor::EStringListError);
}

TEST(StringList, CopiesCarryPayloadsAndSettings) {
    StringListT<bool> list;
    list.SetCaseSensitive(true);
    list.AddObject("x", true);
    list.InsertObject(0, "y", false);
    StringListT<bool> copy = list;
    // Changing the original after the copy was made must not reach the copy, whose "x" still holds
    // true.
    list.SetObject(1, false);
    EXPECT_EQ(LinesOf(copy), (std::vector<std::string>{"y", "x"}));
    EXPECT_TRUE(copy.Objects(1));
    EXPECT_TRUE(copy.CaseSensitive());
}

TEST(StringList, UpdateGuardReleasesTheLockOnError) {
    StringList list;
    try {
        // Locks are counted, so guards can be nested. Leaving the block by the exception destroys
        // both, and the count falls from 2 to 0.
        zor::UpdateGuard outer(list);
        zor::UpdateGuard inner(list);
        EXPECT_EQ(list.UpdateCount(), 2);
        throw zor::Exception("x");
    } catch (const zor::Exception&) {
    }
    EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(CharSet, BuiltFromAString) {
    const zor::CharSet delimiters = ";,\n";
    EXPECT_TRUE(delimiters.Contains(';'));
    EXPECT_FALSE(delimiters.Contains('a'));
    // Members come in byte order, whatever the order they were given in: line feed is 10, the
    // comma 44 and the semicolon 59.
    EXPECT_EQ(delimiters.Members(), "\n,;");
    EXPECT_EQ((delimiters - zor::CharSet(",")).Members(), "\n;");
    // These are the two ends of the byte range. The zero byte needs a string with an explicit
    // length, since a plain literal would end at it, and 0xFF must not turn into a negative
    // position where char is signed.
    EXPECT_EQ((zor::CharSet("\xFF") | zor::CharSet(std::string(1, '\0'))).Count(), 2u);
    EXPECT_TRUE(zor::CharSet().Empty());
}

// Large lists answer lookups from an index kept beside the lines: after any
// mix of changes its answers are those of a scan through the lines.
TEST(StringList, LookupsOfLargeListsAgreeWithAScanAfterEveryChange) {
    // The reference answer compares through the list itself, so it follows the case rule in force
    // and gives the first match.
    auto scanLine = [](const StringList& list, const std::string& text) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.CompareStrings(list[i], text) == 0) return i;
        return -1;
    };
    // Lines without the current separator have no name and are passed over, so a change of
    // separator changes which lines can match.
    auto scanName = [](const StringList& list, const std::string& name) {
        for (int i = 0; i < list.Count(); ++i) {
            const std::size_t at = list[i].find(list.NameValueSeparator());
            if (at != std::string::npos && list.CompareStrings(list[i].substr(0, at), name) == 0)
                return i;
        }
        return -1;
    };
    // The seed is fixed, so a failing step number can be reproduced by running the same build
    // again.
    std::mt19937 random(17);
    auto pick = [&](int size) { return static_cast<int>(random() % static_cast<unsigned>(size)); };
    // With 150 numbers in two spellings, names repeat often, which tests that the first match
    // wins. The three endings mix lines that have a name under '=', under ':' or under neither.
    auto text = [&] {
        const std::string name = (pick(2) ? "nombre" : "NOMBRE") + std::to_string(pick(150));
        switch (pick(3)) {
            case 0: return name;
            case 1: return name + "=" + std::to_string(pick(5));
            default: return name + ":" + std::to_string(pick(5));
        }
    };
    StringList list;
    for (int step = 0; step < 4000; ++step) {
        const int count = list.Count();
        // Up to six of the twelve cases add a line and two remove one, so the list grows long.
        // Switching a rule happens about once in 480 steps and clearing once in 2400; if they came
        // more often, the list would seldom run long enough under one state.
        switch (pick(12)) {
            case 0: case 1: case 2: list.Add(text()); break;
            case 3: list.SetValue("nombre" + std::to_string(pick(150)), std::to_string(step)); break;
            case 4: if (count > 0) list.Put(pick(count), text()); break;
            // Removing the last line shifts no others, while the next case usually moves the lines
            // behind the deleted one, changing their indexes.
            case 5: if (count > 0) list.Delete(count - 1); break;
            case 6: if (count > 0) list.Delete(pick(count)); break;
            case 7: list.Insert(pick(count + 1), text()); break;
            case 8: if (pick(40) == 0) list.SetCaseSensitive(!list.CaseSensitive()); break;
            case 9: if (pick(40) == 0) list.SetNameValueSeparator(list.NameValueSeparator() == '=' ? ':' : '='); break;
            case 10: if (pick(200) == 0) list.Clear(); break;
            default: {
                // The copy is changed before it goes back, through a temporary that is either
                // copied or moved from it. Lookup data that still described the earlier lines
                // would give wrong answers in the probes below.
                StringList copy = list;
                copy.Add(text());
                list = pick(2) ? copy : std::move(copy);
                break;
            }
        }
        // The probes are fresh random texts, so many are not in the list and the -1 answers are
        // compared as well. The assertions end the test at the first difference, so the step shown
        // is the one after which the answers parted.
        for (int probe = 0; probe < 3; ++probe) {
            const std::string line = text();
            const std::string name = line.substr(0, line.find_first_of("=:"));
            ASSERT_EQ(list.IndexOf(line), scanLine(list, line)) << "step " << step << " " << line;
            ASSERT_EQ(list.IndexOfName(name), scanName(list, name)) << "step " << step << " " << name;
        }
    }
}

}  // namespace
