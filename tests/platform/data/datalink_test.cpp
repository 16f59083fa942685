// Data sources and data links: what the controls hear, in which order, and
// the silence while a dataset's controls are disabled.

#include "tests/platform/data/recorder.h"

#include "platform/data/datashown.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zor::test {
namespace {

const std::vector<RowsDataSet::Row> kRows = {{1, "Ana", "Madrid"}, {2, "Luis", "Sevilla"}, {3, "Eva", "Bilbao"}};

class DataLinks : public ::testing::Test {
protected:
    DataLinks() {
        source.SetDataSet(&data);
        first.SetDataSource(&source);
        second.SetDataSource(&source);
    }
    Log log;
    RowsDataSet data{kRows};
    DataSource source;
    RecorderLink first{log, "first"};
    RecorderLink second{log, "second"};
};

TEST_F(DataLinks, ReachEveryLinkInTheOrderTheyWereAttached) {
    int stateChanges = 0;
    source.OnStateChange = [&](DataSource&) { ++stateChanges; };
    data.Open();
    data.Next();
    EXPECT_EQ(log, (Log{"first: ActiveChanged on", "second: ActiveChanged on", "first: CheckBrowseMode",
                        "second: CheckBrowseMode", "first: DataSetScrolled 1", "second: DataSetScrolled 1"}));
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(source.State(), DataSetState::Browse);
}

// The source's own data-change notice: once when the dataset opens (the
// open sends no data-set change of its own), and per field change after the
// links heard it.
TEST_F(DataLinks, TheSourceHearsTheOpenAndEachFieldChange) {
    source.OnDataChange = [&](DataSource&, Field* field) {
        log.push_back("source: DataChange " + (field ? field->FieldName() : std::string("*")));
    };
    data.Open();
    EXPECT_EQ(log, (Log{"first: ActiveChanged on", "second: ActiveChanged on", "source: DataChange *"}));
    data.Edit();
    log.clear();
    data.FieldByName("CITY").SetAsString("Vigo");
    EXPECT_EQ(log, (Log{"first: RecordChanged CITY", "second: RecordChanged CITY", "source: DataChange CITY"}));
}

// A link that runs some code of the control's when the cursor moves.
class ScrollActionLink : public DataLink {
public:
    std::function<void()> onScroll;

protected:
    void DataSetScrolled(int) override {
        if (onScroll) onScroll();
    }
};

// A control's handler destroying another data source of the same dataset
// (a form closing) while the dataset notifies: the destroyed source is not
// called.
TEST_F(DataLinks, ASourceDestroyedWhileNotifyingIsNotCalled) {
    auto doomed = std::make_unique<DataSource>();
    doomed->SetDataSet(&data);
    RecorderLink late(log, "late");
    late.SetDataSource(doomed.get());
    ScrollActionLink closer;
    closer.SetDataSource(&source);
    closer.onScroll = [&] { doomed.reset(); };
    data.Open();
    log.clear();
    data.Next();
    EXPECT_EQ(log, (Log{"first: CheckBrowseMode", "second: CheckBrowseMode", "late: CheckBrowseMode",
                        "first: DataSetScrolled 1", "second: DataSetScrolled 1", "late: ActiveChanged off"}));
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 2);
}

TEST_F(DataLinks, SilentWhileControlsAreDisabledThenOneDataSetChange) {
    data.Open();
    log.clear();
    data.DisableControls();
    data.DisableControls();
    data.Next();
    data.Edit();
    data.FieldByName("NAME").SetAsString("Luisa");
    data.Post();
    data.Last();
    data.EnableControls();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(data.ControlsDisabled());
    data.EnableControls();
    EXPECT_FALSE(data.ControlsDisabled());
    EXPECT_EQ(log, (Log{"first: DataSetChanged", "second: DataSetChanged"}));
}

TEST_F(DataLinks, EnablingAfterAStateChangeTellsTheStateFirst) {
    data.Open();
    log.clear();
    {
        ControlsDisabledScope disabled(data);
        data.Edit();
    }
    EXPECT_EQ(log, (Log{"first: EditingChanged on", "second: EditingChanged on", "first: DataSetChanged",
                        "second: DataSetChanged"}));
}

TEST_F(DataLinks, ClosedWhileDisabledOnlyDeactivates) {
    data.Open();
    log.clear();
    data.DisableControls();
    data.Close();
    data.EnableControls();
    EXPECT_EQ(log, (Log{"first: ActiveChanged off", "second: ActiveChanged off"}));
}

TEST_F(DataLinks, EventsStillFireWhileControlsAreDisabled) {
    int scrolls = 0;
    data.AfterScroll = [&](DataSet&) { ++scrolls; };
    data.Open();
    ControlsDisabledScope disabled(data);
    data.Next();
    EXPECT_EQ(scrolls, 2);
}

TEST_F(DataLinks, DisabledSourceAndDetachedLinkHearNothing) {
    data.Open();
    source.SetEnabled(false);
    EXPECT_EQ(log, (Log{"first: ActiveChanged on", "second: ActiveChanged on", "first: ActiveChanged off",
                        "second: ActiveChanged off"}));
    log.clear();
    data.Next();
    EXPECT_TRUE(log.empty());
    source.SetEnabled(true);
    second.SetDataSource(nullptr);
    log.clear();
    data.Next();
    EXPECT_EQ(log, (Log{"first: CheckBrowseMode", "first: DataSetScrolled 1"}));
}

TEST_F(DataLinks, DestroyingTheDataSetDeactivatesTheLinks) {
    auto temporary = std::make_unique<RowsDataSet>(kRows);
    temporary->Open();
    source.SetDataSet(temporary.get());
    log.clear();
    temporary.reset();
    EXPECT_EQ(source.GetDataSet(), nullptr);
    EXPECT_EQ(log, (Log{"first: ActiveChanged off", "second: ActiveChanged off"}));
}

TEST_F(DataLinks, MovingAFieldIsALayoutChange) {
    data.Open();
    log.clear();
    data.FieldByName("CITY").SetIndex(0);
    EXPECT_EQ(data.Fields(0).FieldName(), "CITY");
    EXPECT_EQ(data.FieldByName("CITY").Index(), 0);
    EXPECT_EQ(log, (Log{"first: LayoutChanged", "second: LayoutChanged"}));
}

// A control bound to one field: hears only its field's changes, writes its
// value at post, and AutoEdit puts the dataset in edit state.
class FieldLinks : public ::testing::Test {
protected:
    FieldLinks() {
        source.SetDataSet(&data);
        name.SetDataSource(&source);
        name.SetFieldName("NAME");
        name.OnDataChange = [this](FieldDataLink& link) {
            shown = link.GetField() ? link.GetField()->AsString() : "";
            log.push_back("data change: " + shown);
        };
        name.OnEditingChange = [this](FieldDataLink& link) {
            log.push_back(std::string("editing: ") + (link.Editing() ? "on" : "off"));
        };
        name.OnUpdateData = [this](FieldDataLink& link) {
            log.push_back("update data");
            link.GetField()->SetAsString(typed);
        };
        name.OnActiveChange = [this](FieldDataLink& link) {
            log.push_back(std::string("active: ") + (link.Active() ? "on" : "off"));
        };
    }
    Log log;
    RowsDataSet data{kRows};
    DataSource source;
    FieldDataLink name;
    std::string shown;
    std::string typed;
};

TEST_F(FieldLinks, BindOnActivationAndFollowTheRecord) {
    EXPECT_EQ(name.GetField(), nullptr);
    data.Open();
    EXPECT_EQ(name.GetField(), &data.FieldByName("NAME"));
    EXPECT_EQ(shown, "Ana");
    data.Next();
    EXPECT_EQ(shown, "Luis");
    data.Close();
    EXPECT_EQ(name.GetField(), nullptr);
    EXPECT_EQ(log, (Log{"editing: off", "data change: Ana", "active: on", "data change: Luis", "editing: off",
                        "data change: ", "active: off"}));
}

TEST_F(FieldLinks, HearOnlyTheirOwnField) {
    data.Open();
    data.Edit();
    log.clear();
    data.FieldByName("CITY").SetAsString("Vigo");
    EXPECT_TRUE(log.empty());
    data.FieldByName("NAME").SetAsString("Ana Belén");
    EXPECT_EQ(log, (Log{"data change: Ana Belén"}));
}

TEST_F(FieldLinks, PostWritesThePendingControlValueFirst) {
    data.Open();
    ASSERT_TRUE(name.Edit());  // AutoEdit: the dataset goes into edit state
    EXPECT_EQ(data.State(), DataSetState::Edit);
    typed = "Anabel";
    name.SetModified();
    log.clear();
    data.Post();
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "Anabel");
    // The control is not told of the value it wrote itself.
    EXPECT_EQ(log, (Log{"update data", "editing: off", "data change: Anabel"}));
    EXPECT_FALSE(name.Modified());
}

TEST_F(FieldLinks, ScrollingAwayPostsTheTypedValue) {
    data.Open();
    name.Edit();
    typed = "Anita";
    name.SetModified();
    data.Next();
    data.Prior();
    EXPECT_EQ(data.FieldByName("NAME").AsString(), "Anita");
}

TEST_F(FieldLinks, ReadOnlyAndSuspendedLinks) {
    data.Open();
    source.AutoEdit = false;
    EXPECT_FALSE(name.Edit());
    EXPECT_EQ(data.State(), DataSetState::Browse);
    source.AutoEdit = true;
    name.SetReadOnly(true);
    EXPECT_FALSE(name.CanModify());
    EXPECT_FALSE(name.Edit());
    name.SetReadOnly(false);
    data.FieldByName("NAME").ReadOnly = true;
    EXPECT_FALSE(name.CanModify());
    data.FieldByName("NAME").ReadOnly = false;

    data.Edit();
    log.clear();
    {
        FieldDataLink::SuspendDataChange suspended(name);
        data.FieldByName("NAME").SetAsString("Callada");
    }
    EXPECT_TRUE(log.empty());
    name.Reset();
    EXPECT_EQ(log, (Log{"data change: Callada"}));
}

// How the forms return to a record after re-opening: controls disabled,
// close, open, locate, enable. The link lets go of the freed field at the
// close, binds to the new field on enable and shows it.
TEST_F(FieldLinks, ReopenedWhileDisabledRebindsOnEnable) {
    data.Open();
    data.DisableControls();
    data.Close();
    EXPECT_EQ(name.GetField(), nullptr) << "no link keeps a freed field";
    data.Open();
    EXPECT_EQ(name.GetField(), nullptr);
    data.Locate("ID", Variant(3));
    log.clear();
    data.EnableControls();
    EXPECT_EQ(name.GetField(), &data.FieldByName("NAME"));
    EXPECT_EQ(shown, "Eva");
    EXPECT_EQ(log.back(), "data change: Eva");
}

// A reopen that fails leaves the dataset closed: the control is told it
// has no field, though the link had let go of it unseen.
TEST_F(FieldLinks, ClosedWhileDisabledShowsNothingOnEnable) {
    data.Open();
    data.DisableControls();
    data.Close();
    log.clear();
    data.EnableControls();
    EXPECT_EQ(name.GetField(), nullptr);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(log, (Log{"editing: off", "data change: ", "active: off"}));
}

TEST_F(FieldLinks, AMissingFieldIsReportedWhenTheLinkActivates) {
    name.SetFieldName("APELLIDO");
    try {
        data.Open();
        FAIL() << "opened with a link to a missing field";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "No se encuentra el campo 'APELLIDO'.");
    }
}

TEST_F(FieldLinks, FocusReachesTheControlOfThatField) {
    int focused = 0;
    name.OnFocusControl = [&](FieldDataLink&) { ++focused; };
    data.Open();
    data.FieldByName("CITY").FocusControl();
    data.FieldByName("NAME").FocusControl();
    EXPECT_EQ(focused, 1);
}

// The program's one listener hears every change a control could show (a
// move, a value, the state), whichever source hears it, and nothing while
// the controls are disabled until they are enabled again.
TEST_F(DataLinks, TheDataShownListenerHearsWhatTheControlsCouldShow) {
    int heard = 0;
    DataShownListener before = SetDataShownListener([&] { ++heard; });
    struct Caso {
        const char* action;
        std::function<void()> run;
        bool heard;
    };
    const Caso casos[] = {
        {"open", [&] { data.Open(); }, true},
        {"move", [&] { data.Next(); }, true},
        {"edit", [&] { data.Edit(); }, true},
        {"value", [&] { data.FieldByName("NAME").SetAsString("Zoe"); }, true},
        {"post", [&] { data.Post(); }, true},
        {"disabled move", [&] {
             data.DisableControls();
             data.Next();
         }, false},
        {"enabled again", [&] { data.EnableControls(); }, true},
        {"close", [&] { data.Close(); }, true},
    };
    for (const Caso& caso : casos) {
        heard = 0;
        caso.run();
        EXPECT_EQ(heard > 0, caso.heard) << caso.action;
    }
    // Setting another gives back the one it replaces.
    DataShownListener mine = SetDataShownListener(std::move(before));
    ASSERT_TRUE(mine);
    heard = 0;
    mine();
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace zor::test
