// The grid's item model over a dataset: rows read by row without moving
// the cursor, the record being inserted shown as a row of its own, the row
// notices forwarded as Qt's change signals (checked by Qt's own model
// tester), rows growing by fetchMore, marker colours and check columns.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDate>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/grid/datasettablemodel.h"
#include "platform/data/datasource.h"
#include "tests/framework/gridtestdata.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::grid;
using namespace zor::test;

namespace {

// Collects what Qt's model tester reports.
std::vector<std::string>* testerFaults = nullptr;
// The handler in place before ours. Messages that do not come from the model tester are passed on
// to it.
QtMessageHandler previousHandler = nullptr;

// In Warning mode the tester logs its findings under the category qt.modeltest, so the category is
// what picks them out. It may be null in a message's context, hence the check before comparing.
void CollectTesterFaults(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (testerFaults != nullptr && context.category != nullptr && QByteArray(context.category) == "qt.modeltest") {
        testerFaults->push_back(message.toStdString());
        return;
    }
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

// Redirects the tester's messages into faults for its lifetime. It works through the two globals
// above, so only one may be alive at a time.
struct TesterFaults {
    std::vector<std::string> faults;
    TesterFaults() {
        testerFaults = &faults;
        previousHandler = qInstallMessageHandler(CollectTesterFaults);
    }
    ~TesterFaults() {
        // The old handler is put back before the pointer is cleared. By the time faults is
        // destroyed nothing can write to it.
        qInstallMessageHandler(previousHandler);
        testerFaults = nullptr;
    }
};

std::string Cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, column), role).toString().toStdString();
}

// A model over a filled dataset. Declaration order matters: the model is destroyed first, then the
// source, then the data, so none of them outlives what it points to.
struct PeopleModel {
    MemoryData data;
    DataSource source;
    DatasetTableModel model;
    explicit PeopleModel(int count) {
        FillPeople(data, count);
        source.SetDataSet(&data);
        model.SetDataSource(&source);
    }
};

TEST(DatasetTableModel, AViewPaintsEveryVisibleRowWithoutMovingTheCursor) {
    PeopleModel people(1000);
    people.data.MoveBy(4);
    // Created after MoveBy(4), so that this deliberate move is not counted among the scrolls.
    ScrollCounter counter(people.data);
    const Bookmark here = people.data.GetBookmark();
    QTableView view;
    view.setModel(&people.model);
    view.resize(520, 300);
    view.show();
    GrabShot(&view);
    // Jumping to the end makes the view read rows far from the cursor. repaint() paints at once,
    // so those reads are done before the counters are checked.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.viewport()->repaint();
    EXPECT_EQ(counter.afterScroll, 0);
    EXPECT_EQ(counter.beforeScroll, 0);
    EXPECT_EQ(people.data.GetBookmark(), here);
    EXPECT_EQ(people.model.rowCount(), 1000);
    EXPECT_EQ(people.model.columnCount(), 5);
    EXPECT_EQ(Cell(people.model, 999, 1), "Persona 1000");
    EXPECT_EQ(people.model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "NOMBRE");
    // Rows count from 0, so four steps on from the first record is row 4, still the same after row
    // 999 was read.
    EXPECT_EQ(people.model.CursorRow(), 4);
}

TEST(DatasetTableModel, TheInsertedRecordHasItsOwnRowUntilPostedOrCancelled) {
    // Declared before the model and its checker, so it is destroyed last and also catches what
    // they report while being torn down.
    TesterFaults tester;
    PeopleModel people(5);
    // Warning mode logs each broken model rule instead of aborting, and the handler gathers the
    // messages for the check at the end.
    QAbstractItemModelTester check(&people.model, QAbstractItemModelTester::FailureReportingMode::Warning);
    people.data.MoveBy(2);
    people.data.Insert();
    ASSERT_EQ(people.model.rowCount(), 6);
    EXPECT_EQ(people.model.CursorRow(), 2);
    // The record being inserted sits at row 2 and has no dataset row yet, hence -1. Rows after it
    // are shifted by one: model row 3 is dataset row 2, the old third person.
    EXPECT_EQ(people.model.DataSetRow(2), -1);
    EXPECT_EQ(people.model.DataSetRow(3), 2);
    people.data.FieldByName("NOMBRE").SetAsString("Nueva");
    EXPECT_EQ(Cell(people.model, 2, 1), "Nueva") << "the buffer is shown";
    EXPECT_EQ(Cell(people.model, 3, 1), "Persona 3");
    people.data.FieldByName("ID").SetAsInteger(50);
    people.data.Post();
    // Posting adds no row: the one shown for the insertion becomes the record's own.
    EXPECT_EQ(people.model.rowCount(), 6);
    EXPECT_EQ(Cell(people.model, 2, 0), "50");
    EXPECT_EQ(people.model.CursorRow(), 2);

    people.data.Append();
    EXPECT_EQ(people.model.rowCount(), 7);
    EXPECT_EQ(people.model.CursorRow(), 6);
    people.data.Cancel();
    EXPECT_EQ(people.model.rowCount(), 6);
    // Cancelling takes away the appended row, which was the last (row 6 of 7), and the cursor
    // returns to the record it stood on before.
    EXPECT_EQ(people.model.CursorRow(), 2);

    people.data.Edit();
    people.data.FieldByName("NOMBRE").SetAsString("Cambiada");
    EXPECT_EQ(Cell(people.model, 2, 1), "Cambiada");
    people.data.Cancel();
    EXPECT_EQ(Cell(people.model, 2, 1), "Nueva");

    people.data.Delete();
    EXPECT_EQ(people.model.rowCount(), 5);
    // Deleting the record at row 2 moves the next one up into its place, so Persona 3 is back
    // where it started.
    EXPECT_EQ(Cell(people.model, 2, 1), "Persona 3");
    people.data.Close();
    EXPECT_EQ(people.model.rowCount(), 0);
    EXPECT_EQ(people.model.columnCount(), 0);
    people.data.Open();
    EXPECT_EQ(people.model.columnCount(), 5);
    EXPECT_EQ(people.model.rowCount(), people.data.RowCount());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(tester.faults.empty()) << tester.faults.front();
}

// A dataset that produces its rows as they are fetched: the model asks for
// batches as the view reaches its last row, never for the whole table.
TEST(DatasetTableModel, RowsGrowByBatchesAsTheViewScrollsNotAllAtOnce) {
    GeneratedRows rows(100000, 50);
    DataSource source;
    source.SetDataSet(&rows);
    rows.Open();
    DatasetTableModel model;
    model.SetDataSource(&source);
    ScrollCounter counter(rows);
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    // Lets the view lay itself out and ask for its first batches before the rows are counted.
    QApplication::processEvents();
    const int shown = model.rowCount();
    EXPECT_GE(shown, 10) << "a viewport's worth";
    EXPECT_LT(shown, 1000);
    EXPECT_TRUE(model.canFetchMore({}));
    view.setFocus();
    // Page Down moves on from the current index, so the view needs one, as well as the focus,
    // before the keys are sent.
    view.setCurrentIndex(model.index(0, 0));
    for (int page = 0; page < 100; ++page) {
        QTest::keyClick(&view, Qt::Key_PageDown);
        // The view does part of its layout and fetching from the event loop. Without this the key
        // presses could outrun the rows.
        QApplication::processEvents();
    }
    EXPECT_GT(model.rowCount(), shown) << "scrolling fetched more";
    EXPECT_LT(rows.Produced(), 5000) << "not the whole table";
    // Model and dataset must agree on how many rows exist so far, or the view would ask for rows
    // not yet fetched or leave out some that are.
    EXPECT_EQ(model.rowCount(), rows.RowCount());
    GrabShot(&view);
    EXPECT_EQ(counter.afterScroll, 0) << "the view alone moves no cursor";
}

TEST(DatasetTableModel, MarkerColoursRedBeatsBlueAndAnUnreadableMarkerLeavesTheColour) {
    // The values of both markers, the field name given for the red one, and the colour expected.
    // An invalid QColor() stands for no colour of its own.
    struct Case {
        const char* what;
        const char* red;
        const char* blue;
        const char* redField;
        QColor expected;
    };
    const Case cases[] = {
        {"neither", "N", "N", "ROJO", QColor()},
        {"blue", "N", "S", "ROJO", DatasetTableModel::kMarkerBlue},
        {"red", "S", "N", "ROJO", DatasetTableModel::kMarkerRed},
        {"both: red wins", "S", "S", "ROJO", DatasetTableModel::kMarkerRed},
        {"red marker missing", "S", "N", "NO_EXISTE", QColor()},
        {"red marker missing, blue set", "S", "S", "NO_EXISTE", DatasetTableModel::kMarkerBlue},
    };
    for (const Case& c : cases) {
        PeopleModel people(3);
        // Only the second record is marked, so row 1 must take the colour and row 0 must stay
        // without one.
        people.data.Next();
        people.data.Edit();
        people.data.FieldByName("ROJO").SetAsString(c.red);
        people.data.FieldByName("AZUL").SetAsString(c.blue);
        people.data.Post();
        people.model.SetMarkerFields(c.redField, "AZUL");
        EXPECT_EQ(people.model.RowColour(1), c.expected) << c.what;
        // The same colour has to reach the view through data(). With no marker the variant is
        // empty and converts to an invalid QColor, which equals the expected QColor().
        EXPECT_EQ(people.model.data(people.model.index(1, 2), Qt::BackgroundRole).value<QColor>(), c.expected)
            << c.what;
        EXPECT_FALSE(people.model.RowColour(0).isValid()) << c.what;
    }
}

TEST(DatasetTableModel, WritesOnlyTheCursorsRowAndPutsTheDatasetInEdit) {
    PeopleModel people(3);
    people.data.Next();
    // These three columns replace the dataset's own five, so model column 0 is NOMBRE here and
    // column 2 is ROJO, drawn as a check box.
    std::vector<GridColumn> columns(3);
    columns[0].FieldName = "NOMBRE";
    columns[1].FieldName = "ALTA";
    columns[2].FieldName = "ROJO";
    columns[2].Style = ButtonStyle::CheckBox;
    columns[2].Title = "Urgente";
    people.model.SetColumns(columns);
    // Writes go to the dataset's current record, so accepting another row would change the wrong
    // person. The refusal must also leave the dataset in Browse.
    EXPECT_FALSE(people.model.setData(people.model.index(0, 0), "Otra", Qt::EditRole)) << "not the cursor's row";
    EXPECT_EQ(people.data.State(), DataSetState::Browse);
    // The first accepted write takes the dataset from Browse to Edit by itself. The two writes
    // after it join the same edit until Post().
    EXPECT_TRUE(people.model.setData(people.model.index(1, 0), "Otra", Qt::EditRole));
    EXPECT_EQ(people.data.State(), DataSetState::Edit);
    EXPECT_TRUE(people.model.setData(people.model.index(1, 1), QDate(2024, 2, 29), Qt::EditRole));
    // The check state is turned into the field's own text: a ticked box is stored as S, as the
    // check after Post() shows.
    EXPECT_TRUE(people.model.setData(people.model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    people.data.Post();
    EXPECT_EQ(people.data.FieldByName("NOMBRE").AsString(), "Otra");
    EXPECT_EQ(people.data.FieldByName("ALTA").AsDateTime(), EncodeDate(2024, 2, 29));
    EXPECT_EQ(people.data.FieldByName("ROJO").AsString(), "S");
    EXPECT_EQ(people.model.data(people.model.index(1, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(people.model.data(people.model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(people.model.data(people.model.index(1, 2), Qt::DisplayRole).isValid()) << "no text beside the box";
    EXPECT_EQ(people.model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Urgente");
    // The box is checkable on row 0 too, although the cursor is on row 1. The flag describes the
    // column, while setData decides which row may be written.
    EXPECT_TRUE(people.model.flags(people.model.index(0, 2)) & Qt::ItemIsUserCheckable);
    people.data.FieldByName("NOMBRE").ReadOnly = true;
    EXPECT_FALSE(people.model.flags(people.model.index(0, 0)) & Qt::ItemIsEditable);
}

}  // namespace
