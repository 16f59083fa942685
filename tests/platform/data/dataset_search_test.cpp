// Cursor position, bookmarks, Locate, Lookup and record filtering.

#include "platform/core/formatsettings.h"
#include "platform/core/utf8.h"
#include "tests/platform/data/recorder.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

// Checks how a dataset reaches records by relative moves, bookmarks, key values and a filter
// handler. The tests build their own datasets over the six rows below, and most then check where
// the cursor ended. Opening fetches two rows, so reaching a later one also depends on fetching on
// demand. Two derived datasets replace one step each, the bookmark scheme and the search key, and
// leave the rest to the base class. The rows are chosen as a set: names 1 and 3 differ only in
// case, 5 has a null name, and 1, 4 and 6 share a city.
const std::vector<RowsDataSet::Row> kSearchRows = {{1, "Ana", "Madrid"},    {2, "Luis", "Sevilla"}, {3, "ana", "Bilbao"},
                                             {4, "Andrés", "Madrid"}, {5, nullptr, "Lugo"},   {6, "Eva", "Madrid"}};

TEST(DataSetNavigation, PositionFlagsAndCounts) {
    RowsDataSet data(kSearchRows);
    EXPECT_EQ(data.RecNo(), 0);
    data.Open();
    EXPECT_TRUE(data.Bof());
    EXPECT_FALSE(data.Eof());
    EXPECT_EQ(data.RecNo(), 1);
    EXPECT_EQ(data.RecordCount(), 2) << "counts the records fetched so far";
    // Goes from record 1 to record 5, beyond the two rows fetched at opening, so the move has to
    // fetch on its way.
    EXPECT_EQ(data.MoveBy(4), 4);
    EXPECT_EQ(data.RecNo(), 5);
    // MoveBy returns the distance really covered: only record 6 is left after record 5, so asking
    // for 10 gives 1 and sets Eof. In the same way, -10 from record 6 gives -5 and sets Bof.
    EXPECT_EQ(data.MoveBy(10), 1);
    EXPECT_TRUE(data.Eof());
    EXPECT_EQ(data.RecordCount(), 6);
    EXPECT_EQ(data.MoveBy(-10), -5);
    EXPECT_TRUE(data.Bof());
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1);
    // A record being inserted has no position until it is posted, hence RecNo 0, yet the dataset
    // does not count as empty meanwhile.
    data.Insert();
    EXPECT_FALSE(data.IsEmpty());
    EXPECT_EQ(data.RecNo(), 0);
    data.Cancel();
    EXPECT_TRUE(data.Bof());
}

TEST(DataSetBookmarks, StayValidAcrossEditsAndInsertsAndDeletes) {
    RowsDataSet data(kSearchRows);
    data.Open();
    data.MoveBy(2);
    Bookmark third = data.GetBookmark();
    data.First();
    Bookmark first = data.GetBookmark();
    // The cursor is on ID 1, so the new record takes position 1 and the bookmarked rows move from
    // 1 and 3 to 2 and 4. A bookmark that merely held a position would now lead to the wrong row.
    data.Insert();
    data.FieldByName("ID").SetAsInteger(7);
    data.Post();  // goes before the first record: positions shift
    // Steps from the new record to ID 1, so the edit changes the very row that the first bookmark
    // marks.
    data.Next();
    data.Edit();
    data.FieldByName("NAME").SetAsString("Ana Belén");
    data.Post();
    EXPECT_TRUE(data.BookmarkValid(third));
    data.GotoBookmark(third);
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 3);
    data.GotoBookmark(first);
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "Ana Belén");
    // The sign follows the order of the records, and an empty bookmark sorts before a real one.
    EXPECT_LT(data.CompareBookmarks(first, third), 0);
    EXPECT_GT(data.CompareBookmarks(third, first), 0);
    EXPECT_EQ(data.CompareBookmarks(third, third), 0);
    EXPECT_LT(data.CompareBookmarks(Bookmark{}, first), 0);

    data.GotoBookmark(third);
    data.Delete();
    EXPECT_FALSE(data.BookmarkValid(third));
    EXPECT_FALSE(data.BookmarkValid(Bookmark{}));
}

TEST(DataSetBookmarks, AnInvalidOneIsReportedNotFollowed) {
    Log log;
    RowsDataSet data(kSearchRows);
    data.Open();
    data.Next();
    Bookmark gone = data.GetBookmark();
    data.Delete();
    // Recording starts after the delete, so that the log can hold only events raised by the
    // refused jumps.
    RecordEvents(data, log);
    try {
        data.GotoBookmark(gone);
        FAIL() << "followed a deleted record's bookmark";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "La marca de registro no es válida.");
    }
    EXPECT_THROW(data.GotoBookmark(Bookmark{}), EDatabaseError);
    EXPECT_TRUE(log.empty()) << "scrolled before refusing";
    // ID 3 took the place of the deleted ID 2, and neither refused jump moved the cursor from it.
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 3);
    data.Close();
    data.Open();
    EXPECT_FALSE(data.BookmarkValid(gone));
}

// A dataset whose bookmarks are row positions, as a dataset over an SQL
// cursor keeps them: still valid after a close and open, leading to the same
// row number, fetched as needed.
class PositionalRows : public RowsDataSet {
public:
    using RowsDataSet::RowsDataSet;

protected:
    // Numbers from 1, so the first row gets 1 and the fifth gets 5, which leaves the values below
    // 1 to mean no row.
    Bookmark BookmarkOfRecord(std::size_t index) const override {
        return Bookmark{static_cast<std::int64_t>(index) + 1};
    }
    // Reverses BookmarkOfRecord. Returning nullopt is what makes BookmarkValid false and
    // GotoBookmark throw.
    std::optional<std::size_t> FindBookmarkRecord(Bookmark bookmark) override {
        if (bookmark.value < 1) return std::nullopt;
        // Has to follow the range check: subtracting from 0 and converting to an unsigned type
        // would give a huge index.
        std::size_t index = static_cast<std::size_t>(bookmark.value - 1);
        // Fetches up to the wanted row if need be and fails past the end, so with six rows
        // bookmark 7 (index 6) is refused.
        if (!EnsureCached(index)) return std::nullopt;
        return index;
    }
};

TEST(DataSetBookmarks, PositionalOnesSurviveAReopen) {
    PositionalRows data(kSearchRows);
    data.Open();
    data.MoveBy(4);
    Bookmark fifth = data.GetBookmark();
    data.Close();
    data.Open();
    // Shows that the fifth row is not loaded yet, so the checks below depend on fetching it
    // through the bookmark.
    EXPECT_EQ(data.Fetched(), 2u);
    EXPECT_TRUE(data.BookmarkValid(fifth));
    data.GotoBookmark(fifth);
    EXPECT_EQ(data.FieldByName("CITY").AsString(), "Lugo");
    EXPECT_EQ(data.RecNo(), 5);
    EXPECT_FALSE(data.BookmarkValid(Bookmark{7}));
    EXPECT_THROW(data.GotoBookmark(Bookmark{7}), EDatabaseError);
    EXPECT_EQ(data.RecNo(), 5);
}

struct LocateCase {
    const char* what;
    const char* keys;
    std::vector<Variant> values;
    // The first flag ignores case, the second accepts a key that is only the start of the value.
    LocateOptions options;
    int expectedId;  // 0: not found
};

// The options decide which of two similar rows wins: "ana" compared exactly skips "Ana" and finds
// 3, while "ANA" without case stops at 1. A partial key may be shorter than the value but not
// longer, so "Anabel" does not find "Ana".
const LocateCase kLocateCases[] = {
    {"exact text", "NAME", {Variant("ana")}, {}, 3},
    {"case-insensitive finds the first", "NAME", {Variant("ANA")}, {true, false}, 1},
    {"partial key is a prefix", "NAME", {Variant("And")}, {false, true}, 4},
    {"partial and case-insensitive", "NAME", {Variant("an")}, {true, true}, 1},
    {"partial needs the whole key", "NAME", {Variant("Anabel")}, {false, true}, 0},
    {"two keys", "CITY;NAME", {Variant("Madrid"), Variant("Eva")}, {}, 6},
    {"two keys, one does not match", "CITY;NAME", {Variant("Lugo"), Variant("Eva")}, {}, 0},
    {"a null key finds the null value", "NAME", {Variant::Null()}, {}, 5},
    {"number keys convert from text", "ID", {Variant("4")}, {}, 4},
    {"field names ignore case and blanks", " city ; id ", {Variant("Madrid"), Variant(6)}, {}, 6},
};

TEST(DataSetLocate, FindsByKeysWithOptions) {
    for (const LocateCase& c : kLocateCases) {
        SCOPED_TRACE(c.what);
        RowsDataSet data(kSearchRows);
        data.Open();
        // Starts on ID 2, which no case expects, so a failed search that moved the cursor would
        // show. The cases that find ID 1 also prove that the search does not merely go forward
        // from the cursor.
        data.Next();
        bool found = data.Locate(c.keys, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0);
        EXPECT_EQ(data.FieldByName("ID").AsInteger(), found ? c.expectedId : 2) << "moved although not found";
    }
}

TEST(DataSetLocate, TakesAScalarOrAnArrayAndReportsMissingFields) {
    RowsDataSet data(kSearchRows);
    data.Open();
    EXPECT_TRUE(data.Locate("ID", Variant(5)));
    EXPECT_TRUE(data.FieldByName("NAME").IsNull());
    EXPECT_TRUE(data.Locate("CITY;ID", VarArrayOf({Variant("Madrid"), Variant(4)})));
    EXPECT_EQ(data.RecNo(), 4);
    // An array of one element serves a single key just as a scalar does.
    EXPECT_TRUE(data.Locate("ID", VarArrayOf({Variant(2)})));
    EXPECT_EQ(data.RecNo(), 2);
    try {
        data.Locate("APELLIDO", Variant("x"));
        FAIL() << "located on a missing field";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "No se encuentra el campo 'APELLIDO'.");
    }
    EXPECT_THROW(data.Locate("CITY;ID", std::vector<Variant>{Variant("Madrid")}), EDatabaseError);
}

// A dataset keeping a row key of its own after the fields' values, and
// locating by it under a name that is no field, as an SQL dataset returns to
// a row by its database key when it reopens.
class KeyedRows : public RowsDataSet {
public:
    using RowsDataSet::RowsDataSet;
    using DataSet::Locate;
    // Handles only the name ROW_KEY and passes other keys to the base search. The overload that
    // takes a single Variant ends up here too; the using declaration above keeps it visible, since
    // this override would otherwise hide it.
    bool Locate(const std::string& keyFields, const std::vector<Variant>& values, LocateOptions options) override {
        if (!Utf8SameText(keyFields, "ROW_KEY")) return DataSet::Locate(keyFields, values, options);
        CheckBrowseMode();
        // Fetches row by row until the key matches or the rows run out. The options play no part
        // here: the key must be equal.
        for (std::size_t i = 0; EnsureCached(i); ++i)
            if (CachedRecord(i).values.back() == values.at(0)) {
                GotoBookmark(BookmarkOfRecord(i));
                return true;
            }
        return false;
    }

protected:
    // Appends the key as each block of rows arrives, "K" plus the ID, so row 4 gets "K4". Locate
    // relies on it being the last value.
    bool FetchMore() override {
        std::size_t before = CachedCount();
        if (!RowsDataSet::FetchMore()) return false;
        // Starts at the old count because earlier rows already carry their key and would get a
        // second one.
        for (std::size_t i = before; i < CachedCount(); ++i) {
            Record record = CachedRecord(i);
            record.values.push_back(Variant("K" + VarToStr(record.values[0])));
            UpdateCachedRecord(i, record);
        }
        return true;
    }
};

TEST(DataSetLocate, ADerivedDatasetLocatesByAKeyThatIsNoField) {
    KeyedRows data(kSearchRows);
    data.Open();
    data.Edit();  // the edit buffer carries the row key through the post
    data.FieldByName("NAME").SetAsString("Anita");
    data.Post();
    EXPECT_TRUE(data.Locate("ROW_KEY", Variant("K4")));
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 4);
    // Row 1 has been rewritten by the post. Had the key been lost there, the last value would be
    // the city and this search would fail.
    EXPECT_TRUE(data.Locate("row_key", Variant("K1")));
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "Anita");
    EXPECT_FALSE(data.Locate("ROW_KEY", Variant("K9")));
    EXPECT_TRUE(data.Locate("NAME", Variant("Eva")));
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 6);
}

TEST(DataSetLocate, PostsAPendingEditFirst) {
    RowsDataSet data(kSearchRows);
    data.Open();
    data.Edit();
    data.FieldByName("NAME").SetAsString("Anita");
    // The new name can be found only because the edit is posted before the search begins.
    EXPECT_TRUE(data.Locate("NAME", Variant("Anita")));
    EXPECT_EQ(data.State(), DataSetState::Browse);
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1);
}

TEST(DataSetLookup, GivesValuesWithoutMoving) {
    RowsDataSet data(kSearchRows);
    data.Open();
    EXPECT_EQ(data.Lookup("ID", Variant(2), "CITY"), Variant("Sevilla"));
    // Several result fields come back as an array in the order asked for, a single one as a plain
    // value, and no match as Null.
    Variant both = data.Lookup("ID", Variant(6), "NAME;CITY");
    ASSERT_TRUE(both.IsArray());
    EXPECT_EQ(both[0], Variant("Eva"));
    EXPECT_EQ(both[1], Variant("Madrid"));
    EXPECT_TRUE(data.Lookup("ID", Variant(99), "CITY").IsNull());
    EXPECT_EQ(data.RecNo(), 1);
}

TEST(DataSetLookup, RefusesFewerValuesThanKeyFields) {
    RowsDataSet data(kSearchRows);
    data.Open();
    // A scalar counts as one value, so two key fields are refused instead of being matched on the
    // city alone.
    EXPECT_THROW(data.Lookup("CITY;ID", Variant("Madrid"), "NAME"), EDatabaseError);
    EXPECT_THROW(data.Lookup("CITY;ID;NAME", VarArrayOf({Variant("Madrid"), Variant(1)}), "NAME"),
                 EDatabaseError);
}

TEST(DataSetFilter, OnlyAcceptedRecordsAreVisible) {
    RowsDataSet data(kSearchRows);
    data.OnFilterRecord = [](DataSet& d, bool& accept) { accept = d.FieldByName("CITY").AsString() == "Madrid"; };
    data.Open();
    EXPECT_EQ(data.RecordCount(), 2) << "not filtered yet";
    int scrolls = 0;
    data.AfterScroll = [&](DataSet&) { ++scrolls; };
    data.SetFiltered(true);
    EXPECT_EQ(scrolls, 1) << "switching the filter goes to the first visible record";
    std::vector<int> ids;
    for (; !data.Eof(); data.Next()) ids.push_back(data.FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(data.RecordCount(), 3);
    // At Eof the cursor still rests on the last visible record, ID 6, so Prior leads to ID 4,
    // which is number 2 among the visible ones.
    data.Prior();
    EXPECT_EQ(data.RecNo(), 2);
    // ID 2 exists but is in Sevilla, and neither Locate nor Lookup sees what the filter hides.
    EXPECT_FALSE(data.Locate("ID", Variant(2)));
    EXPECT_TRUE(data.Lookup("ID", Variant(2), "NAME").IsNull());

    data.OnFilterRecord = [](DataSet&, bool& accept) { accept = false; };
    // Switching the filter off and on again puts the records through the new handler.
    data.SetFiltered(false);
    data.SetFiltered(true);
    EXPECT_TRUE(data.IsEmpty());
    data.SetFiltered(false);
    EXPECT_EQ(data.RecordCount(), 6);
}

// The handler reads the record under test; writing it is refused even while
// the current record is being edited (the rows fetched now are filtered).
TEST(DataSetFilter, TheHandlerCannotWrite) {
    RowsDataSet data(kSearchRows);
    bool write = false;
    // Leaves the accept flag as it comes, and the records stay visible.
    data.OnFilterRecord = [&](DataSet& d, bool&) {
        if (write) d.FieldByName("CITY").SetAsString("Atlantis");
    };
    data.Open();
    data.SetFiltered(true);
    data.Edit();
    write = true;
    // Needs a row that is still unfetched, since fetching it is what runs the handler during the
    // edit.
    EXPECT_THROW(data.FetchNext(1), EDatabaseError);
    write = false;
    // The refused write must not have reached the edit buffer of the current record either.
    EXPECT_EQ(data.FieldByName("CITY").AsString(), "Madrid");
    EXPECT_FALSE(data.Modified());
}

}  // namespace
}  // namespace zor::test
