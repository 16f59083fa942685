// The memory dataset: storage, bookmarks, Lookup, and SortOnFields.

#include "platform/core/formatsettings.h"
#include "platform/data/memorydata.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

// Drives an in-memory dataset through its public calls and compares what comes back. The fixture
// defines the fields and opens an empty table, Add appends and posts one record per Person, and
// Order walks the cursor to turn the whole table into strings, putting the cursor back afterwards.
// The sort cases are rows of a table run by one loop against the same six records. The last test
// builds its own dataset, because it needs one without field definitions.
struct Person {
    const char* name;  // null: Null
    int age;           // 0: Null
};

class Memory : public ::testing::Test {
protected:
    Memory() {
        // These definitions must be in place before Open, which refuses a dataset without any.
        // PHOTO is never filled; it is there for the sort that must reject it.
        data.GetFieldDefs().Add("NAME", FieldType::String, 20);
        data.GetFieldDefs().Add("AGE", FieldType::Integer);
        data.GetFieldDefs().Add("PHOTO", FieldType::Blob);
        data.Open();
    }
    void Add(std::initializer_list<Person> people) {
        for (const Person& person : people) {
            data.Append();
            // A skipped setter leaves the field Null in the new record, so {nullptr, 3} reads back
            // as "/3" and {"x", 0} as "x/".
            if (person.name) data.FieldByName("NAME").SetAsString(person.name);
            if (person.age) data.FieldByName("AGE").SetAsInteger(person.age);
            data.Post();
        }
    }
    // "name/age" of every record in order.
    std::vector<std::string> Order() {
        std::vector<std::string> rows;
        // The walk ends at Eof, so the place is kept first; on an empty table the bookmark tests
        // false and there is nothing to return to.
        Bookmark here = data.GetBookmark();
        for (data.First(); !data.Eof(); data.Next())
            rows.push_back(data.FieldByName("NAME").AsString() + "/" + data.FieldByName("AGE").AsString());
        if (here) data.GotoBookmark(here);
        return rows;
    }
    MemoryData data;
};

TEST_F(Memory, KeepsRecordsInPlaceAndEmptiesOnClose) {
    Add({{"b", 2}, {"c", 3}});
    data.First();
    data.Insert();  // before the current record
    data.FieldByName("NAME").SetAsString("a");
    data.Post();
    EXPECT_EQ(Order(), (std::vector<std::string>{"a/", "b/2", "c/3"}));
    data.Last();
    // Deleting the last record leaves the one before it current: c/3 goes and b/2 is shown.
    data.Delete();
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "b");
    data.EmptyTable();
    EXPECT_TRUE(data.IsEmpty());
    Add({{"x", 1}});
    // Closing drops the records but keeps the field definitions, so the second Open succeeds with
    // an empty table.
    data.Close();
    data.Open();
    EXPECT_TRUE(data.IsEmpty());
}

TEST_F(Memory, LookupIsNotAvailableAndLocateTakesAPlainValue) {
    Add({{"a", 1}, {"b", 2}});
    // The record b/2 exists, yet Lookup gives Null; Locate with the same arguments finds it.
    EXPECT_TRUE(data.Lookup("NAME", Variant("b"), "AGE").IsNull());
    EXPECT_TRUE(data.Locate("NAME", Variant("b")));
    EXPECT_EQ(data.FieldByName("AGE").AsInteger(), 2);
}

TEST_F(Memory, BookmarksFollowTheRecordThroughASort) {
    Add({{"c", 1}, {"a", 2}, {"b", 3}});
    data.First();
    Bookmark c = data.GetBookmark();
    data.SortOnFields("NAME");
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "c") << "the current record stays current";
    // Sorted by name the order is a, b, c, so the record that was first now has number 3.
    EXPECT_EQ(data.RecNo(), 3);
    // Moves off "c" so that GotoBookmark has to find the record again at its new place.
    data.First();
    data.GotoBookmark(c);
    EXPECT_EQ(data.FieldByName("AGE").AsInteger(), 1);
}

struct SortCase {
    const char* what;
    const char* fields;
    bool caseInsensitive;
    bool descending;
    std::vector<bool> ascending;  // empty: the single Descending flag
    std::vector<std::string> expected;
};

// Added in this order: b/2, A/1, (null)/3, a/2, B/1, a/1.
const SortCase kSortCases[] = {
    {"nulls first, ties in the order added", "NAME", false, false, {}, {"/3", "A/1", "B/1", "a/2", "a/1", "b/2"}},
    {"ignoring case keeps ties in the order added", "NAME", true, false, {}, {"/3", "A/1", "a/2", "a/1", "b/2", "B/1"}},
    {"single descending flag reverses everything, ties too", "NAME", true, true, {},
     {"B/1", "b/2", "a/1", "a/2", "A/1", "/3"}},
    {"two fields", "NAME;AGE", true, false, {}, {"/3", "A/1", "a/1", "a/2", "B/1", "b/2"}},
    {"per-field flags: first ascending, second descending", "NAME;AGE", true, false, {true, false},
     {"/3", "a/2", "A/1", "a/1", "b/2", "B/1"}},
    {"a number field descending by its flag", "AGE", false, false, {false}, {"/3", "b/2", "a/2", "A/1", "B/1", "a/1"}},
    {"an empty list restores the order added", "", false, false, {}, {"b/2", "A/1", "/3", "a/2", "B/1", "a/1"}},
};

TEST_F(Memory, SortOnFields) {
    Add({{"b", 2}, {"A", 1}, {nullptr, 3}, {"a", 2}, {"B", 1}, {"a", 1}});
    for (const SortCase& c : kSortCases) {
        SCOPED_TRACE(c.what);
        data.SortOnFields("AGE");  // any other order first: ties go by addition, not by the current order
        // An empty list picks the overload with one flag for the whole sort; otherwise the list
        // gives one flag per field.
        if (c.ascending.empty())
            data.SortOnFields(c.fields, c.caseInsensitive, c.descending);
        else
            data.SortOnFields(c.fields, c.caseInsensitive, c.ascending);
        EXPECT_EQ(Order(), c.expected);
    }
}

// Nulls come before values ascending; a descending field, by its flag or by
// the single flag, is the mirror image, so its nulls come last.
TEST_F(Memory, DescendingPutsNullsLast) {
    Add({{"x", 0}, {"y", 5}, {"z", 0}, {"w", 7}});
    data.SortOnFields("AGE", false, false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"x/", "z/", "y/5", "w/7"}));
    // The list {false} turns the comparison round but keeps ties in the order added, x before z.
    // The single flag used below reverses the finished order, so z comes before x.
    data.SortOnFields("AGE", false, std::vector<bool>{false});
    EXPECT_EQ(Order(), (std::vector<std::string>{"w/7", "y/5", "x/", "z/"}));
    data.SortOnFields("AGE", false, true);
    EXPECT_EQ(Order(), (std::vector<std::string>{"w/7", "y/5", "z/", "x/"}));
}

TEST_F(Memory, SortOnABlobIsATypeMismatch) {
    Add({{"a", 1}});
    try {
        data.SortOnFields("NAME;PHOTO");
        FAIL() << "sorted on a blob";
    } catch (const EDatabaseError& error) {
        // NAME comes first in the list and is sortable; the message must name the field that is
        // not.
        EXPECT_EQ(error.Message(), "Tipo erróneo en el campo 'PHOTO': se esperaba String y es Blob.");
    }
    EXPECT_THROW(data.SortOnFields("NADA"), EDatabaseError);
}

TEST_F(Memory, SortPostsAPendingEditFirst) {
    Add({{"b", 1}, {"a", 2}});
    // Add leaves a/2 current, so this edit turns it into c/2. Without the post before sorting, the
    // record would be placed by its old name, ahead of "b".
    data.Edit();
    data.FieldByName("NAME").SetAsString("c");
    data.SortOnFields("NAME");
    EXPECT_EQ(Order(), (std::vector<std::string>{"b/1", "c/2"}));
}

TEST(MemoryDeclared, NeedsFieldDefinitions) {
    MemoryData data;
    try {
        data.Open();
        FAIL() << "opened without fields";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "No hay campos definidos: no se pueden crear los datos.");
    }
    // A failed Open must not leave the dataset half open.
    EXPECT_FALSE(data.Active());
}

}  // namespace
}  // namespace zor::test
