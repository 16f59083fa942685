// The order of dataset events and data-link notices for each operation: the
// forms hang their work on these events, so the order is the contract.

#include "tests/platform/data/recorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace zor::test {
namespace {

const std::vector<RowsDataSet::Row> kThreeRows = {{1, "Ana", "Madrid"}, {2, "Luis", "Sevilla"}, {3, "Eva", "Bilbao"}};

// One row of the table behind FollowTheToolkitOrder. What act causes is compared with expected;
// prepare and check may be null and are then skipped, and check may move the cursor because the
// log has been compared by then.
struct Case {
    const char* name;
    std::vector<RowsDataSet::Row> rows;
    std::function<void(DataSet&)> prepare;  // not recorded
    std::function<void(DataSet&)> act;
    Log expected;
    std::function<void(DataSet&)> check;  // state afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its name
// instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

void Open(DataSet& data) { data.Open(); }

// Records in the dataset, all fetched (RecordCount counts the fetched ones).
int CountRows(DataSet& data) {
    // Going to the last record brings in the rows not yet fetched. It also moves the cursor, so a
    // check has to read the current record before it counts.
    data.Last();
    return data.RecordCount();
}

// Keeps the recording handler and raises after it, as a form replaces a
// dataset's handler and still calls the one it found.
void RefuseInBeforePost(DataSet& data) {
    // Relies on RecordEvents having run, so the table calls it from act. The copy is taken before
    // the assignment and captured by value, as the new handler outlives this function; calling it
    // first keeps BeforePost in the log although the post is refused.
    DataSet::Event recorded = data.BeforePost;
    data.BeforePost = [recorded](DataSet& d) {
        recorded(d);
        throw Exception("El nombre no puede quedar así");
    };
}

// Entries with the "link:" prefix come from the attached RecorderLink, bare names from the
// dataset, and both go to one log, so their relative order is tested too. Lists are compared
// whole: an extra notice fails a case as much as a missing one. DataSetScrolled carries the
// distance moved, while jumps such as Last and Locate arrive as DataSetChanged.
const Case kCases[] = {
    {"OpenScrollsOnlyWhenThereIsARecord", kThreeRows, nullptr, Open,
     {"BeforeOpen", "link: ActiveChanged on", "AfterOpen", "AfterScroll"},
     [](DataSet& data) { EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1); }},
    {"OpenEmptyHasNoAfterScroll", {}, nullptr, Open, {"BeforeOpen", "link: ActiveChanged on", "AfterOpen"},
     [](DataSet& data) { EXPECT_TRUE(data.IsEmpty()); }},
    {"CloseDiscardsAPendingEdit", kThreeRows,
     [](DataSet& data) {
         // The edit is left pending for Close. Neither a post nor a cancel event is expected: the
         // typed value is dropped, and the link hears ActiveChanged off before EditingChanged off.
         data.Open();
         data.Edit();
         data.FieldByName("NAME").SetAsString("Otra");
     },
     [](DataSet& data) { data.Close(); },
     {"BeforeClose", "link: ActiveChanged off", "link: EditingChanged off", "AfterClose"},
     [](DataSet& data) { EXPECT_EQ(data.State(), DataSetState::Inactive); }},
    {"NextScrolls", kThreeRows, Open, [](DataSet& data) { data.Next(); },
     {"link: CheckBrowseMode", "BeforeScroll", "link: DataSetScrolled 1", "AfterScroll"},
     [](DataSet& data) { EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2); }},
    {"FirstAndLastAlwaysScroll", kThreeRows, Open, [](DataSet& data) { data.Last(); },
     {"link: CheckBrowseMode", "BeforeScroll", "link: DataSetChanged", "AfterScroll"},
     [](DataSet& data) {
         EXPECT_TRUE(data.Eof());
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 3);
     }},
    {"NextOnTheLastRecordReachesEofAndStillScrolls", kThreeRows,
     [](DataSet& data) {
         data.Open();
         // MoveBy(2) goes from record 1 to 3 without running past the end, so Next is what finds
         // Eof; that counts as a scroll of distance 0 and fires AfterScroll. Last would set Eof
         // early and lead to the case below, where MoveBy(1) returns 0 and no AfterScroll follows.
         data.MoveBy(2);
     },
     [](DataSet& data) { data.Next(); },
     {"link: CheckBrowseMode", "BeforeScroll", "link: DataSetScrolled 0", "AfterScroll"},
     [](DataSet& data) {
         EXPECT_TRUE(data.Eof());
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 3);
     }},
    {"MoveByAtTheEndFiresNoAfterScroll", kThreeRows,
     [](DataSet& data) {
         data.Open();
         data.Last();
     },
     [](DataSet& data) { EXPECT_EQ(data.MoveBy(1), 0); }, {"link: CheckBrowseMode", "BeforeScroll"}, nullptr},
    {"PriorAtTheStartFiresNoAfterScroll", kThreeRows, Open, [](DataSet& data) { data.Prior(); },
     {"link: CheckBrowseMode", "BeforeScroll"}, [](DataSet& data) { EXPECT_TRUE(data.Bof()); }},
    {"MoveByZeroFiresNoAfterScroll", kThreeRows, Open, [](DataSet& data) { data.MoveBy(0); },
     {"link: CheckBrowseMode", "BeforeScroll"}, nullptr},
    {"InsertThenScrollPostsTheTouchedRecord", kThreeRows, Open,
     [](DataSet& data) {
         data.Insert();
         // Setting a field after Insert marks the record as modified, which is what makes Next
         // post it rather than cancel it.
         data.FieldByName("ID").SetAsInteger(4);
         data.Next();
     },
     {"link: CheckBrowseMode", "BeforeInsert", "BeforeScroll", "link: EditingChanged on", "OnNewRecord",
      "link: DataSetChanged", "AfterInsert", "AfterScroll", "link: RecordChanged ID",
      // Next: the implicit post through CheckBrowseMode, then the move.
      "link: CheckBrowseMode", "link: UpdateData", "link: UpdateData", "link: CheckBrowseMode", "BeforePost",
      "InternalPost", "link: EditingChanged off", "link: DataSetChanged", "AfterPost", "BeforeScroll",
      "link: DataSetScrolled 1", "AfterScroll"},
     [](DataSet& data) {
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1);  // the new record went before the first
         EXPECT_EQ(CountRows(data), 4);
         data.First();
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 4);
     }},
    {"InsertNeverTouchedIsCancelledNotPosted", kThreeRows, Open,
     [](DataSet& data) {
         // This replaces the recording handler, so OnNewRecord is missing from the expected list
         // and the CITY change stands in its place. A value set here is a default and does not
         // count as a modification, so Next cancels the insert.
         data.OnNewRecord = [](DataSet& d) { d.FieldByName("CITY").SetAsString("Madrid"); };
         data.Insert();
         data.Next();
     },
     {"link: CheckBrowseMode", "BeforeInsert", "BeforeScroll", "link: EditingChanged on",
      "link: RecordChanged CITY", "link: DataSetChanged", "AfterInsert", "AfterScroll", "link: CheckBrowseMode",
      "link: UpdateData", "link: CheckBrowseMode", "BeforeCancel", "link: EditingChanged off",
      "link: DataSetChanged", "AfterCancel", "BeforeScroll", "link: DataSetScrolled 1", "AfterScroll"},
     [](DataSet& data) {
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
         EXPECT_EQ(CountRows(data), 3);
     }},
    {"EditThenPost", kThreeRows, Open,
     [](DataSet& data) {
         // Edit tells the link of the whole record (*), and the assignment then names its field.
         // On Post, UpdateData comes before BeforePost, so controls can write their pending values
         // before the handler sees the record.
         data.Edit();
         data.FieldByName("NAME").SetAsString("Ana María");
         data.Post();
     },
     {"link: CheckBrowseMode", "BeforeEdit", "link: EditingChanged on", "link: RecordChanged *", "AfterEdit",
      "link: RecordChanged NAME", "link: UpdateData", "link: CheckBrowseMode", "BeforePost", "InternalPost",
      "link: EditingChanged off", "link: DataSetChanged", "AfterPost"},
     [](DataSet& data) {
         EXPECT_EQ(data.State(), DataSetState::Browse);
         EXPECT_EQ(data.FieldByName("NAME").AsString(), "Ana María");
         EXPECT_FALSE(data.Modified());
     }},
    // A BeforePost that raises stops the post before anything is written:
    // the state, the user's values and the stored record stay as they were.
    {"PostRefusedInBeforePostChangesNothing", kThreeRows,
     [](DataSet& data) {
         data.Open();
         data.Edit();
         data.FieldByName("NAME").SetAsString("Nuevo");
     },
     [](DataSet& data) {
         RefuseInBeforePost(data);
         EXPECT_THROW(data.Post(), Exception);
     },
     {"link: UpdateData", "link: CheckBrowseMode", "BeforePost"},
     [](DataSet& data) {
         EXPECT_EQ(data.State(), DataSetState::Edit);
         EXPECT_TRUE(data.Modified());
         EXPECT_EQ(data.FieldByName("NAME").AsString(), "Nuevo");
         // Cancel drops the edit buffer; reading Ana again shows that the stored record was not
         // written.
         data.Cancel();
         EXPECT_EQ(data.FieldByName("NAME").AsString(), "Ana");
     }},
    {"InsertPostRefusedInBeforePostChangesNothing", kThreeRows,
     [](DataSet& data) {
         data.Open();
         data.Insert();
         data.FieldByName("ID").SetAsInteger(9);
     },
     [](DataSet& data) {
         RefuseInBeforePost(data);
         EXPECT_THROW(data.Post(), Exception);
     },
     {"link: UpdateData", "link: CheckBrowseMode", "BeforePost"},
     [](DataSet& data) {
         EXPECT_EQ(data.State(), DataSetState::Insert);
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 9);
         // Cancelling the refused insert goes back to the record that was current before it, and
         // the count of 3 shows that nothing was stored.
         data.Cancel();
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1);
         EXPECT_EQ(CountRows(data), 3);
     }},
    {"CancelRestoresTheOldValues", kThreeRows,
     [](DataSet& data) {
         data.Open();
         data.Edit();
         data.FieldByName("NAME").SetAsString("Otra");
     },
     [](DataSet& data) { data.Cancel(); },
     {"link: CheckBrowseMode", "BeforeCancel", "link: EditingChanged off", "link: DataSetChanged", "AfterCancel"},
     [](DataSet& data) { EXPECT_EQ(data.FieldByName("NAME").AsString(), "Ana"); }},
    {"DeleteScrollsToTheNextRecord", kThreeRows, Open, [](DataSet& data) { data.Delete(); },
     {"link: CheckBrowseMode", "BeforeDelete", "BeforeScroll", "InternalDelete", "link: DataSetChanged",
      "AfterDelete", "AfterScroll"},
     [](DataSet& data) {
         // Record 2 takes the place of the deleted record 1, and this change of current record is
         // reported through BeforeScroll and AfterScroll.
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
         EXPECT_EQ(CountRows(data), 2);
     }},
    {"DeleteOfTheLastRecordLandsOnThePriorOne", kThreeRows,
     [](DataSet& data) {
         data.Open();
         // With no record after the deleted one, the cursor falls back to the one before it, ID 2.
         data.Last();
     },
     [](DataSet& data) { data.Delete(); },
     {"link: CheckBrowseMode", "BeforeDelete", "BeforeScroll", "InternalDelete", "link: DataSetChanged",
      "AfterDelete", "AfterScroll"},
     [](DataSet& data) { EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2); }},
    {"DeleteDuringInsertCancels", kThreeRows,
     [](DataSet& data) {
         data.Open();
         // The inserted record is not stored yet, so Delete has nothing to remove: it runs the
         // cancel events, and neither BeforeDelete nor InternalDelete appears.
         data.Insert();
     },
     [](DataSet& data) { data.Delete(); },
     {"link: CheckBrowseMode", "BeforeCancel", "link: EditingChanged off", "link: DataSetChanged", "AfterCancel"},
     [](DataSet& data) {
         EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1);
         EXPECT_EQ(CountRows(data), 3);
     }},
    {"EditOnEmptyBecomesAppend", {}, Open, [](DataSet& data) { data.Edit(); },
     {"link: CheckBrowseMode", "link: CheckBrowseMode", "BeforeInsert", "BeforeScroll", "link: EditingChanged on",
      "OnNewRecord", "link: DataSetChanged", "AfterInsert", "AfterScroll"},
     [](DataSet& data) { EXPECT_EQ(data.State(), DataSetState::Insert); }},
    {"RefreshRunsTheRefreshEvents", kThreeRows, Open, [](DataSet& data) { data.Refresh(); },
     {"link: CheckBrowseMode", "BeforeRefresh", "link: DataSetChanged", "AfterRefresh"}, nullptr},
    {"LocateIsOnePositionedScroll", kThreeRows, Open,
     [](DataSet& data) { EXPECT_TRUE(data.Locate("NAME", Variant("Eva"))); },
     {"link: CheckBrowseMode", "BeforeScroll", "link: DataSetChanged", "AfterScroll"},
     [](DataSet& data) { EXPECT_EQ(data.FieldByName("ID").AsInteger(), 3); }},
    {"LocateNotFoundStaysWithoutScrolling", kThreeRows, Open,
     [](DataSet& data) { EXPECT_FALSE(data.Locate("NAME", Variant("Pepe"))); }, {"link: CheckBrowseMode"},
     [](DataSet& data) { EXPECT_EQ(data.FieldByName("ID").AsInteger(), 1); }},
};

class DataSetEvents : public ::testing::TestWithParam<Case> {};

TEST_P(DataSetEvents, FollowTheToolkitOrder) {
    const Case& c = GetParam();
    // Declared first so that it is destroyed last: the dataset and the link write to it and may
    // still do so while they are torn down.
    Log log;
    RowsDataSet data(c.rows, &log);
    DataSource source;
    source.SetDataSet(&data);
    RecorderLink link(log);
    link.SetDataSource(&source);
    if (c.prepare) c.prepare(data);
    // Event recording starts after prepare, but the link has been writing since it was attached,
    // so the log is also cleared just before act.
    RecordEvents(data, log);
    log.clear();
    c.act(data);
    // Compared before check runs, because check can move the cursor or cancel an edit, which would
    // add entries.
    EXPECT_EQ(log, c.expected);
    if (c.check) c.check(data);
}

// The case name becomes the end of the test name, as in
// Operations/DataSetEvents.FollowTheToolkitOrder/NextScrolls. GoogleTest needs these names to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, DataSetEvents, ::testing::ValuesIn(kCases),
                         [](const auto& item) { return std::string(item.param.name); });

// A post refused in BeforePost leaves the state and the data as they were:
// the user's values stay in the edit buffer, the stored record is unchanged.
TEST(DataSetPost, RefusedInBeforePostKeepsStateAndData) {
    Log log;
    // RecordEvents is not used here, so the log holds just what the dataset writes itself, such as
    // InternalPost; an empty log later means the write was not reached.
    RowsDataSet data(kThreeRows, &log);
    data.Open();
    data.BeforePost = [](DataSet&) { throw Exception("El nombre no puede quedar así"); };
    data.Edit();
    data.FieldByName("NAME").SetAsString("Nuevo");
    EXPECT_THROW(data.Post(), Exception);
    EXPECT_EQ(data.State(), DataSetState::Edit);
    EXPECT_TRUE(data.Modified());
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "Nuevo");
    EXPECT_TRUE(log.empty()) << "InternalPost ran";
    data.Cancel();
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "Ana");

    data.Insert();
    data.FieldByName("ID").SetAsInteger(9);
    EXPECT_THROW(data.Post(), Exception);
    EXPECT_EQ(data.State(), DataSetState::Insert);
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 9);
    data.Cancel();
    EXPECT_EQ(CountRows(data), 3);
}

// The server refusing the write: OnPostError may retry, and Fail gives the
// error to the caller with the user's values kept.
TEST(DataSetPost, ErrorHandlerRetriesOrFails) {
    Log log;
    RowsDataSet data(kThreeRows, &log);
    data.Open();
    data.failPost = true;
    int calls = 0;
    data.OnPostError = [&](DataSet& d, const Exception& error, DataAction& action) {
        EXPECT_EQ(error.Message(), "violation of PRIMARY or UNIQUE KEY constraint");
        ++calls;
        // The fault is cleared before asking for Retry, because a second failure would call this
        // handler again; a total of one call then shows that the retry succeeded. The downcast
        // holds because the handler is attached to the RowsDataSet above.
        static_cast<RowsDataSet&>(d).failPost = false;
        action = DataAction::Retry;
    };
    data.Edit();
    data.FieldByName("CITY").SetAsString("Toledo");
    data.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(data.FieldByName("CITY").AsString(), "Toledo");

    data.failPost = true;
    // This handler leaves failPost on, so the post ends with an EDatabaseError while the state
    // stays Edit and Cuenca stays in the buffer.
    data.OnPostError = [](DataSet&, const Exception&, DataAction& action) { action = DataAction::Fail; };
    data.Edit();
    data.FieldByName("CITY").SetAsString("Cuenca");
    EXPECT_THROW(data.Post(), EDatabaseError);
    EXPECT_EQ(data.State(), DataSetState::Edit);
    EXPECT_EQ(data.FieldByName("CITY").AsString(), "Cuenca");

    // The edit from the Fail step is still pending, so Post can be called again without Edit.
    // Abort ends the same failure with EAbort instead of the database error.
    data.OnPostError = [](DataSet&, const Exception&, DataAction& action) { action = DataAction::Abort; };
    EXPECT_THROW(data.Post(), EAbort);
    EXPECT_EQ(data.State(), DataSetState::Edit);
}

// An exception in OnNewRecord drops the half-made record instead of leaving
// the dataset inserting.
TEST(DataSetInsert, FailingOnNewRecordReturnsToBrowse) {
    RowsDataSet data(kThreeRows);
    data.Open();
    // Moving to record 2 first lets the test tell a return to the same record from a jump to the
    // first.
    data.Next();
    data.OnNewRecord = [](DataSet&) { throw Exception("No se ha encontrado ningún generador para la tabla T."); };
    EXPECT_THROW(data.Insert(), Exception);
    EXPECT_EQ(data.State(), DataSetState::Browse);
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(CountRows(data), 3);
}

TEST(DataSetInsert, InsertGoesBeforeTheCurrentRecordAppendAfterTheLast) {
    RowsDataSet data(kThreeRows);
    data.Open();
    data.Next();
    data.Insert();
    // InsertAt is zero-based: record 2 is at index 1, and the new one takes that place, ahead of
    // it. After Append it is 3, one past the last of three.
    EXPECT_EQ(data.InsertAt(), 1u);
    data.Cancel();
    data.Append();
    EXPECT_EQ(data.InsertAt(), 3u);
    EXPECT_EQ(data.Fetched(), 3u);
    data.Cancel();
}

TEST(DataSetInsert, AppendGoesAfterTheLastRecordFetchingTheRest) {
    RowsDataSet data({{1, "a", nullptr}, {2, "b", nullptr}, {3, "c", nullptr}, {4, "d", nullptr}, {5, "e", nullptr}});
    data.Open();
    // Opening fetches two of the five rows. Append has to fetch the other three first, or the new
    // record would go third instead of sixth, which RecNo, counted from 1, would show.
    EXPECT_EQ(data.Fetched(), 2u);
    data.Append();
    data.FieldByName("ID").SetAsInteger(6);
    data.Post();
    EXPECT_EQ(data.RecNo(), 6);
    EXPECT_EQ(data.RecordCount(), 6);
}

TEST(DataSetEditing, RulesOfStateAndModification) {
    RowsDataSet data(kThreeRows);
    EXPECT_THROW(data.First(), EDatabaseError);  // closed
    data.Open();
    EXPECT_THROW(data.FieldByName("NAME").SetAsString("x"), EDatabaseError);  // browsing
    // Catching the exception by hand lets its message be checked as well as its type; FAIL covers
    // a Post that returns normally.
    try {
        data.Post();
        FAIL() << "Post in browse state";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "Los datos no se están modificando ni insertando.");
    }
    data.ReadOnly = true;
    EXPECT_THROW(data.Edit(), EDatabaseError);
    EXPECT_THROW(data.Insert(), EDatabaseError);
    EXPECT_THROW(data.Delete(), EDatabaseError);
    data.ReadOnly = false;

    data.FieldByName("NAME").Required = true;
    data.Edit();
    data.FieldByName("NAME").Clear();
    try {
        data.Post();
        FAIL() << "a required field posted empty";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "El campo 'NAME' debe tener un valor.");
    }
    // The failed Post leaves the dataset in edit state with the field empty, so the edit is
    // dropped before the next part.
    data.Cancel();

    // OnValidate sees the new value and can refuse it; the old one stays.
    data.FieldByName("CITY").OnValidate = [](Field& field) {
        if (field.AsString() == "Atlantis") throw Exception("Ciudad desconocida");
    };
    int changes = 0;
    data.FieldByName("CITY").OnChange = [&](Field&) { ++changes; };
    data.Edit();
    // A refused value does not reach OnChange, so changes stays 0 here and becomes 1 with the
    // accepted Lugo.
    EXPECT_THROW(data.FieldByName("CITY").SetAsString("Atlantis"), Exception);
    EXPECT_EQ(data.FieldByName("CITY").AsString(), "Madrid");
    EXPECT_EQ(changes, 0);
    data.FieldByName("CITY").SetAsString("Lugo");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(data.Modified());

    // Unlike during an insert, Delete in edit state removes the stored record, and the cursor
    // lands on ID 2.
    data.Delete();  // the pending edit goes with the record
    EXPECT_EQ(data.State(), DataSetState::Browse);
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
}

TEST(DataSetEditing, DeleteOnEmptyIsRefused) {
    RowsDataSet data({});
    // Opened first, so that the refusal comes from having no records and not from being closed.
    data.Open();
    try {
        data.Delete();
        FAIL() << "deleted from an empty dataset";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "No se puede hacer esta operación sin registros.");
    }
}

}  // namespace
}  // namespace zor::test
