// What views need of a dataset: reads by row that neither move the cursor
// nor fire events, the incremental fetch, the row notices a model mirrors,
// the packed record cache and the kept list of a filtered dataset.

#include "tests/platform/data/recorder.h"
#include "tests/support/rowmirror.h"

#include "platform/data/fields.h"

#include <gtest/gtest.h>

#include <memory>

namespace zor::test {
namespace {

// Every event and every notice of a dataset, counted.
struct EventCounter {
    // Declared before the link, which keeps a reference to it: members are built in this order and
    // destroyed in reverse, so the log outlives its writer.
    Log log;
    RecorderLink link{log};
    DataSource source;
    explicit EventCounter(DataSet& dataSet) {
        // Replaces any Before/After handlers and OnNewRecord already set on the dataset.
        // OnCalcFields and OnFilterRecord are not among those it assigns, so a test can set them
        // first.
        RecordEvents(dataSet, log);
        source.SetDataSet(&dataSet);
        link.SetDataSource(&source);
        log.clear();  // the link's own activation
    }
};

// Expects a dataset without definitions. Row r, counted from 0, holds ID r + 1 and an amount whose
// scaled value is (r + 1) * 125, so row 2 holds ID 3 and 375. The cursor ends on the last record
// appended.
MemoryData& FillPeople(MemoryData& data, int count) {
    data.GetFieldDefs().Add("ID", FieldType::Integer);
    data.GetFieldDefs().Add("NAME", FieldType::String, 20);
    data.GetFieldDefs().Add("AMOUNT", FieldType::BCD, 2);
    data.Open();
    for (int i = 1; i <= count; ++i) {
        data.Append();
        data.Fields(0).SetAsInteger(i);
        data.Fields(1).SetAsString("name " + std::to_string(i));
        data.Fields(2).SetAsCurrency(Currency{i * 125});
        data.Post();
    }
    return data;
}

TEST(RowReads, EveryRowOfAHundredThousandWithoutAnEventOrACursorMove) {
    MemoryData data;
    FillPeople(data, 100000);
    data.First();
    // From row 0 to row 41, which is record number 42 with ID 42. A place away from both ends
    // shows up a read that moves the cursor.
    data.MoveBy(41);
    EventCounter counter(data);
    const Bookmark here = data.GetBookmark();
    Field& id = data.FieldByName("ID");
    Field& amount = data.FieldByName("AMOUNT");
    ASSERT_EQ(data.RowCount(), 100000);
    // ASSERT stops at the first wrong row, where EXPECT could report a hundred thousand failures.
    for (int row = 0; row < data.RowCount(); ++row) {
        ASSERT_EQ(data.RowValue(row, id).AsInteger(), row + 1);
        ASSERT_EQ(data.RowText(row, data.Fields(1)), "name " + std::to_string(row + 1));
        ASSERT_EQ(data.RowValue(row, amount).AsCurrency().scaled, (row + 1) * 125);
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(counter.log.empty()) << counter.log.front();
    EXPECT_EQ(data.GetBookmark(), here);
    EXPECT_EQ(data.CurrentRow(), 41);
    EXPECT_EQ(data.RecNo(), 42);
    EXPECT_EQ(id.AsInteger(), 42) << "the fields still show the current record";
}

TEST(RowReads, DisplayTextFollowsTheFieldAndTheEditedRowShowsItsBuffer) {
    MemoryData data;
    FillPeople(data, 3);
    data.First();
    data.Next();
    data.Edit();
    // Not posted yet: row 1 must read from the edit buffer while rows 0 and 2 read their stored
    // records.
    data.FieldByName("NAME").SetAsString("changed");
    EXPECT_EQ(data.RowDisplayText(1, data.FieldByName("NAME")), "changed");
    EXPECT_EQ(data.RowDisplayText(2, data.FieldByName("NAME")), "name 3");
    EXPECT_EQ(data.RowDisplayText(0, data.FieldByName("AMOUNT")), data.RowText(0, data.FieldByName("AMOUNT")))
        << "no display format set";
    // The rows are 0 to 2. A row past either end gives Null or an empty text and does not throw,
    // so a view may ask with a stale row number.
    EXPECT_TRUE(data.RowValue(3, data.FieldByName("ID")).IsNull()) << "a row out of range";
    EXPECT_EQ(data.RowText(-1, data.FieldByName("NAME")), "");
    data.Cancel();
    EXPECT_EQ(data.RowDisplayText(1, data.FieldByName("NAME")), "name 2");
    // Row and bookmark convert both ways for the same record: row 1 gives the current bookmark and
    // that bookmark gives row 1.
    EXPECT_EQ(data.RowOfBookmark(data.GetBookmark()), 1);
    EXPECT_EQ(data.BookmarkOfRow(1), data.GetBookmark());
    data.Insert();
    EXPECT_EQ(data.CurrentRow(), -1) << "the inserted record has no row until posted";
    data.Cancel();
}

// A view shows the record being inserted at InsertRow, where Post places it.
TEST(RowReads, InsertRowIsWhereThePostPlacesTheNewRecord) {
    MemoryData data;
    FillPeople(data, 5);
    EXPECT_EQ(data.InsertRow(), -1) << "browsing";
    data.First();
    // The cursor is on row 2 and Insert places the new record before it, so InsertRow is 2. After
    // Post the IDs run 1, 2, 99, 3, 4, 5.
    data.MoveBy(2);
    data.Insert();
    EXPECT_EQ(data.InsertRow(), 2);
    data.FieldByName("ID").SetAsInteger(99);
    data.Post();
    EXPECT_EQ(data.CurrentRow(), 2);
    EXPECT_EQ(data.RowValue(2, data.FieldByName("ID")).AsInteger(), 99);
    // The table now has six rows, 0 to 5, so an appended record would take row 6.
    data.Append();
    EXPECT_EQ(data.InsertRow(), 6) << "after the last row";
    data.Cancel();
    data.OnFilterRecord = [](DataSet& dataSet, bool& accept) { accept = dataSet.FieldByName("ID").AsInteger() > 3; };
    data.SetFiltered(true);
    data.First();  // ID 99, then 4 and 5
    // ID 4 is row 1 of the filtered list but row 4 of the whole table; InsertRow must answer with
    // the first.
    data.Next();
    data.Insert();
    EXPECT_EQ(data.InsertRow(), 1) << "among the visible rows";
    data.Cancel();
}

// Calculated and lookup fields are computed for the row read, from that
// row's values, while the fields keep showing the current record.
TEST(RowReads, CalculatedAndLookupFieldsAreComputedForTheRowRead) {
    // The dataset the CITY lookup reads. It is declared before the one that points to it, so it is
    // destroyed after it.
    RowsDataSet cities({{1, "Ana", "Vigo"}, {2, "Luis", "Lugo"}, {3, "Eva", "Noia"}});
    cities.Open();
    MemoryData data;
    // The fields are added by hand, since Calculated and Lookup are set on the field objects.
    // AddField takes ownership and returns a reference, which the test goes on using.
    data.AddField(std::make_unique<IntegerField>()).SetFieldName("ID");
    Field& twice = data.AddField(std::make_unique<IntegerField>());
    twice.SetFieldName("TWICE");
    twice.Kind = FieldKind::Calculated;
    Field& city = data.AddField(std::make_unique<StringField>());
    city.SetFieldName("CITY");
    city.Kind = FieldKind::Lookup;
    city.LookupDataSet = &cities;
    // The ID of the row read is matched with ID in cities and the CITY found there is the value:
    // row 0 has ID 3, hence "Noia".
    city.KeyFields = "ID";
    city.LookupKeyFields = "ID";
    city.LookupResultField = "CITY";
    DataSetState seen = DataSetState::Inactive;
    data.OnCalcFields = [&](DataSet& dataSet) {
        // Kept to show that the handler runs in the CalcFields state, the one in which a
        // calculated field may be written.
        seen = dataSet.State();
        dataSet.FieldByName("TWICE").SetAsInteger(dataSet.FieldByName("ID").AsInteger() * 2);
    };
    data.Open();
    // Added out of order so that row number and ID differ. Row 2 holds ID 2 and must give 4; a
    // read that took the current record, ID 3, would give 6.
    for (int id : {3, 1, 2}) {
        data.Append();
        data.FieldByName("ID").SetAsInteger(id);
        data.Post();
    }
    data.First();
    // Attached after the records are added, so only the row reads below can write to the log. The
    // OnCalcFields handler stays in place.
    EventCounter counter(data);
    EXPECT_EQ(data.RowValue(0, twice).AsInteger(), 6);
    EXPECT_EQ(seen, DataSetState::CalcFields);
    EXPECT_EQ(data.RowDisplayText(2, twice), "4");
    EXPECT_EQ(data.RowDisplayText(0, city), "Noia");
    EXPECT_EQ(data.RowText(1, city), "Vigo");
    // The read enters CalcFields for a moment and must put the former state back.
    EXPECT_EQ(data.State(), DataSetState::Browse);
    EXPECT_TRUE(counter.log.empty());
    EXPECT_EQ(twice.AsInteger(), 6) << "the current record";
    data.Next();
    EXPECT_EQ(city.AsString(), "Vigo");
    EXPECT_THROW(twice.SetAsInteger(1), EDatabaseError) << "outside OnCalcFields a calculated field is read-only";
}

TEST(RowReads, LazyDatasetFetchesOnlyWhatIsAskedFor) {
    RowsDataSet data({{1, "Ana", "Vigo"}, {2, "Luis", nullptr}, {3, "Eva", "Lugo"}, {4, "Sol", "Ames"},
                      {5, "Pío", "Noia"}});
    EXPECT_FALSE(data.CanFetchMore()) << "closed";
    data.Open();
    // Open reads one block of two, enough to stand on the first record.
    EXPECT_EQ(data.FetchedCount(), 2);
    EXPECT_TRUE(data.CanFetchMore());
    EventCounter counter(data);
    EXPECT_EQ(data.FetchNext(1), 2) << "a whole block of the source";
    EXPECT_EQ(data.RowDisplayText(3, data.FieldByName("NAME")), "Sol");
    EXPECT_TRUE(data.RowValue(1, data.FieldByName("CITY")).IsNull());
    // Ten are asked for but only the fifth row is left. FetchNext returns the rows really added,
    // and 0 once the source is used up.
    EXPECT_EQ(data.FetchNext(10), 1);
    EXPECT_FALSE(data.CanFetchMore());
    EXPECT_EQ(data.FetchNext(10), 0);
    EXPECT_EQ(data.RowCount(), 5);
    EXPECT_TRUE(counter.log.empty());
    EXPECT_EQ(data.RecNo(), 1);
}

// The model test: every change reaches the mirror through the row notices
// alone, and the mirror ends equal to the dataset walked with its cursor.
TEST(RowNotices, AMirrorFollowsInsertDeletePostCancelSortAndFilter) {
    MemoryData data;
    FillPeople(data, 6);
    DataSource source;
    source.SetDataSet(&data);
    RowMirror mirror;
    mirror.SetDataSource(&source);
    // Compares the mirror with a fresh reading after each step, so a failure names the change that
    // broke it and not a later one.
    const auto expectInStep = [&](const char* step) {
        EXPECT_EQ(mirror.rows, RowMirror::ReadAll(data)) << step;
        EXPECT_TRUE(mirror.faults.empty()) << step << ": " << mirror.faults.front();
    };
    Field& name = data.FieldByName("NAME");

    data.First();
    data.Next();
    // Inserted before the second record: the IDs become 1, 10, 2, 3, 4, 5, 6.
    data.Insert();
    data.FieldByName("ID").SetAsInteger(10);
    name.SetAsString("inserted");
    data.Post();
    expectInStep("insert");
    data.Edit();
    name.SetAsString("edited");
    data.Post();
    expectInStep("edit");
    data.Edit();
    name.SetAsString("dropped");
    data.Cancel();
    expectInStep("cancel edit");
    data.Append();
    data.Cancel();
    expectInStep("cancel insert");
    data.Last();
    data.Delete();
    expectInStep("delete");
    // Case ignored and descending, the names run from "name 5" down to "name 1" and then "edited",
    // so the IDs are 5, 4, 3, 2, 1, 10.
    data.SortOnFields("NAME", true, true);
    expectInStep("sort");

    data.OnFilterRecord = [](DataSet& dataSet, bool& accept) {
        accept = dataSet.FieldByName("ID").AsInteger() % 2 == 0;
    };
    data.SetFiltered(true);
    expectInStep("filter");
    // Of those IDs the filter keeps 4, 2 and 10.
    EXPECT_EQ(data.RowCount(), 3);
    data.Append();
    data.FieldByName("ID").SetAsInteger(7);  // hidden by the filter
    data.Post();
    expectInStep("post of a hidden record");
    // The first visible record is ID 4. Changed to 9 it is posted but no longer accepted, so the
    // mirror must lose a row although nothing was deleted.
    data.First();
    data.Edit();
    data.FieldByName("ID").SetAsInteger(9);  // leaves the filter
    data.Post();
    expectInStep("edit out of the filter");
    data.First();
    data.Delete();
    expectInStep("delete under the filter");
    data.SetFiltered(false);
    expectInStep("filter off");

    {
        // The check comes after this block, because the mirror need only be in step once the scope
        // has ended and the controls are enabled again.
        const ControlsDisabledScope disabled(data);
        data.First();
        data.Delete();
        data.Append();
        data.FieldByName("ID").SetAsInteger(20);
        data.Post();
    }
    expectInStep("changes while the controls were disabled");

    std::vector<RowMirror::Row> walked;
    // Reads through the cursor and the fields, a path independent of the notices that built the
    // mirror.
    for (data.First(); !data.Eof(); data.Next()) {
        RowMirror::Row texts;
        for (Field* field : data.FieldList()) texts.push_back(field->DisplayText());
        walked.push_back(texts);
    }
    EXPECT_EQ(mirror.rows, walked);
}

TEST(RowNotices, FetchedRowsArriveAsOnePairPerBlock) {
    RowsDataSet data({{1, "Ana", "Vigo"}, {2, "Luis", "Lugo"}, {3, "Eva", "Lugo"}, {4, "Sol", "Ames"},
                      {5, "Pío", "Noia"}});
    DataSource source;
    source.SetDataSet(&data);
    RowMirror mirror;
    mirror.SetDataSource(&source);
    std::vector<RowNotice> notices;
    source.OnRowNotice = [&notices](DataSource&, const RowNotice& notice) { notices.push_back(notice); };
    data.Open();
    // Drops the notices of opening, which include the first block, so that only the two fetches
    // below are compared.
    notices.clear();
    // Row 3 is not read yet. The block brings rows 2 and 3 and is announced as one pair, first row
    // 2 and count 2; the last block has only row 4, hence {4, 1}.
    data.MoveBy(3);  // fetches the second block
    data.FetchNext(1);
    EXPECT_EQ(notices, (std::vector<RowNotice>{{RowChange::AboutToInsert, 2, 2},
                                               {RowChange::Inserted, 2, 2},
                                               {RowChange::AboutToInsert, 4, 1},
                                               {RowChange::Inserted, 4, 1}}));
    EXPECT_EQ(mirror.rows, RowMirror::ReadAll(data));
    EXPECT_TRUE(mirror.faults.empty());
}

// The third row read, then the fourth fails in the middle of its block: the
// three are shown and the failure says the list is short, the reason kept.
// A failure before any row is read passes unchanged.
TEST(RowNotices, AFetchThatFailsPartWayShowsTheRowsReadAndSaysSo) {
    const std::vector<RowsDataSet::Row> rows = {
        {1, "Ana", "Vigo"}, {2, "Luis", "Lugo"}, {3, "Eva", "Lugo"}, {4, "Sol", "Ames"}, {5, "Pío", "Noia"}};
    RowsDataSet data(rows);
    // Counted from 0. Open reads rows 0 and 1; the next block adds row 2 and throws at row 3, so
    // three rows stay.
    data.failFetchAt = 3;
    DataSource source;
    source.SetDataSet(&data);
    RowMirror mirror;
    mirror.SetDataSource(&source);
    data.Open();
    try {
        data.Last();
        ADD_FAILURE() << "the fetch did not fail";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(),
                  "No se han podido leer todas las filas; se muestran las 3.\nError reading data from the connection");
        // The error caught carries the original one inside it: the same object is also a
        // std::nested_exception, which the cast finds.
        const auto* nested = dynamic_cast<const std::nested_exception*>(&error);
        // Must stop the test here, since the next line uses the pointer.
        ASSERT_NE(nested, nullptr);
        EXPECT_THROW(nested->rethrow_nested(), EDatabaseError);
    }
    EXPECT_EQ(data.RecordCount(), 3);
    EXPECT_EQ(mirror.rows, RowMirror::ReadAll(data)) << "the view was told of every row read";
    EXPECT_TRUE(mirror.faults.empty());

    RowsDataSet nothing(rows);
    // The very first read fails, so there is no short list to report: the original message arrives
    // alone and nothing is nested in it.
    nothing.failFetchAt = 0;
    try {
        nothing.Open();
        ADD_FAILURE() << "the fetch did not fail";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Error reading data from the connection");
        EXPECT_EQ(dynamic_cast<const std::nested_exception*>(&error), nullptr);
    }
}

TEST(FilteredRows, RecNoAndRecordCountReadTheKeptListWithoutFiltering) {
    MemoryData data;
    FillPeople(data, 1000);
    // Counts how often the filter runs; the test rests on this number standing still while
    // positions are read.
    int calls = 0;
    data.OnFilterRecord = [&calls](DataSet& dataSet, bool& accept) {
        ++calls;
        accept = dataSet.FieldByName("ID").AsInteger() % 10 == 0;
    };
    data.SetFiltered(true);
    EXPECT_EQ(data.RecordCount(), 100);
    // Filtering leaves the first kept record, ID 10, current. Four further on is ID 50, record
    // number 5 of 100.
    data.MoveBy(4);
    const int afterMoving = calls;
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(data.RecNo(), 5);
        EXPECT_EQ(data.RecordCount(), 100);
    }
    // A hundred position and count reads have not run the filter once; they are answered from the
    // list built earlier.
    EXPECT_EQ(calls, afterMoving);
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 50);
    // The kept list is numbered from 0, so its last row is 99 and holds ID 1000.
    EXPECT_EQ(data.RowValue(99, data.FieldByName("ID")).AsInteger(), 1000);
    data.Last();
    EXPECT_EQ(data.RecNo(), 100);
    data.Prior();
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 990);
}

// Every kind of value a record slot holds comes back with its own type.
TEST(RecordCacheValues, EveryKindOfValueSurvivesPacking) {
    // Among these are a number beyond 32 bits, a text built with an explicit length so that its
    // zero byte does not end it, one of 300 characters, and small integer types whose exact type
    // must come back.
    const std::vector<Variant> values = {
        Variant(),
        Variant::Null(),
        Variant(-7),
        Variant(int64_t{1} << 40),
        Variant(2.5),
        Variant(Currency{-123456}),
        Variant::FromDateTime(45000.25),
        Variant(true),
        Variant(false),
        Variant(std::string("ñandú \0 x", 10)),
        Variant(std::string(300, 'a')),
        Variant::FromInteger(-3, varSmallint),
        Variant::FromInteger(200, varByte),
        Variant::FromInteger(4000000000LL, varLongWord),
        Variant::FromSingle(1.5f),
        Variant::FromText("ole", varOleStr),
        Variant::FromBytes({0, 1, 255}),
        VarArrayOf({Variant(1), Variant("two")}),
    };
    RecordCache cache;
    cache.Append(cache.Pack(values), 7, 9);
    Record record;
    cache.Decode(0, record);
    ASSERT_EQ(record.values.size(), values.size());
    EXPECT_EQ(record.id, 7u);
    EXPECT_EQ(record.sequence, 9u);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The type is checked apart from the value: a smallint -3 returned as a plain integer
        // fails here, whatever the comparison below makes of it.
        EXPECT_EQ(record.values[i].Type(), values[i].Type()) << i;
        // Two empty values count as the same even if == does not say so.
        EXPECT_TRUE(record.values[i] == values[i] || (values[i].IsEmpty() && record.values[i].IsEmpty())) << i;
        EXPECT_EQ(cache.Value(0, i).Type(), values[i].Type()) << i;
    }
    EXPECT_TRUE(cache.Value(0, values.size()).IsEmpty()) << "past the last slot";
}

// Replaced and erased records leave their bytes behind until the cache
// copies its live records afresh; every record reads the same across that.
TEST(RecordCacheValues, RecordsSurviveTheCompactingOfReplacedBytes) {
    RecordCache cache;
    // Each round has its own letter, so stale bytes are recognised: row 6 in round 4 is 500 times
    // "e" followed by "6".
    const auto text = [](int row, int round) {
        return std::string(500, static_cast<char>('a' + round)) + std::to_string(row);
    };
    for (int row = 0; row < 1000; ++row) cache.Append(cache.Pack({Variant(row), Variant(text(row, 0))}), 0, 0);
    // Four rounds over 1000 rows supersede at least 2,000,000 characters of text, against some
    // 500,000 still in use.
    for (int round = 1; round <= 4; ++round)
        for (int row = 0; row < 1000; ++row) cache.Replace(row, cache.Pack({Variant(row), Variant(text(row, round))}));
    // Goes from the end so that an erase does not shift the indexes still to come. The odd rows
    // leave and index i then holds row 2 * i.
    for (int row = 999; row >= 0; row -= 2) cache.Erase(static_cast<std::size_t>(row));
    ASSERT_EQ(cache.Size(), 500u);
    for (std::size_t index = 0; index < cache.Size(); ++index) {
        const int row = static_cast<int>(index) * 2;
        EXPECT_EQ(cache.Value(index, 0).AsInteger(), row);
        EXPECT_EQ(cache.Value(index, 1).AsString(), text(row, 4));
    }
}

}  // namespace
}  // namespace zor::test
