// The grid's extras over memory datasets: the copy of the whole dataset to
// the clipboard, the field indexes of its columns, copy of the previous
// value, scroll synchronisation between two grids, the filter row, and the
// find and column dialogs.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/controls/unitzordlgsimpletextbox.h"
#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/gridbuscar.h"
#include "framework/dialogs/gridcolumnas.h"
#include "framework/grid/gridfilterrow.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/datasource.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/prompter.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/gridtestdata.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::grid;
using namespace zor::test;

namespace {

// Puts a grid over the caller's dataset in a window of its own. The dataset is taken by reference,
// so it must be declared before the form and outlive it, as the tests below do.
struct ExtrasGridForm {
    QWidget form;
    TZorDBGrid* grid;
    DataSource source;

    explicit ExtrasGridForm(DataSet& data, const char* title = "Personas") {
        form.setWindowTitle(title);
        form.resize(560, 280);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(4, 4, 4, 4);
        grid = new TZorDBGrid(&form);
        layout->addWidget(grid);
        source.SetDataSet(&data);
        grid->SetDataSource(&source);
        form.show();
        form.activateWindow();
        // Key events and focus checks need the active window. The ASSERT macros cannot be used in
        // a constructor, so a window that stays inactive is reported here and the test body still
        // runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Goes through the field rather than a fixed number, because columns and fields part ways once
    // a field is not visible: with ROJO out, AZUL is column 3 but field 4.
    int ColumnOf(const std::string& name) {
        return grid->Model().ColumnOfField(grid->GetDataSet()->FindField(name));
    }
};

// The clipboard is shared by all the tests of the process. Those that expect no copy therefore
// first put "antes" there and check that it is still there afterwards.
std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }

// ID (integer), ACTIVO (Boolean), NOMBRE (text) and NOTAS (memo).
struct Mixed {
    MemoryData data;
    Mixed() {
        data.GetFieldDefs().Add("ID", FieldType::Integer);
        data.GetFieldDefs().Add("ACTIVO", FieldType::Boolean);
        data.GetFieldDefs().Add("NOMBRE", FieldType::String, 20);
        data.GetFieldDefs().Add("NOTAS", FieldType::Memo);
        data.Open();
        // Two plain names, then one for each character that would break a tab-separated row: the
        // tab, the line break and the quote itself.
        const char* names[] = {"x", "y", "tab\there", "line\r\nbreak", "\"quoted\""};
        for (int i = 0; i < 5; ++i) {
            data.Append();
            data.Fields(0).SetAsInteger(i + 1);
            // True for i = 0, 2 and 4, which are the records with ID 1, 3 and 5.
            data.Fields(1).SetAsBoolean(i % 2 == 0);
            data.Fields(2).SetAsString(names[i]);
            data.Fields(3).SetAsString("nota");
            data.Post();
        }
        // Appending leaves the cursor on the fifth record. Starting from the first makes MoveBy(n)
        // in the tests land on record n + 1.
        data.First();
    }
};

TEST(ZorDBGridCopy, CopiesListedTypesWithATabAfterEveryValueAndQuotesValuesThatWouldSplitRows) {
    Mixed mixed;
    ExtrasGridForm view(mixed.data);
    // Record 3 is neither the first nor the last, so a copy that merely stopped at one end of the
    // data would fail the RecNo check below.
    mixed.data.MoveBy(2);
    view.grid->CopiarAlPortapapeles();
    // The tab follows the last value too, in the header as in the rows. A value holding a tab, a
    // line break or a quote is wrapped in quotes and its own quotes are doubled, so "quoted" comes
    // out with three on each side, while x and y stay bare.
    EXPECT_EQ(Clipboard(),
              "ID\tNOMBRE\t\r\n1\tx\t\r\n2\ty\t\r\n3\t\"tab\there\"\t\r\n4\t\"line\r\nbreak\"\t\r\n"
              "5\t\"\"\"quoted\"\"\"\t\r\n")
        << "Booleans and memos are left out";
    EXPECT_EQ(mixed.data.RecNo(), 3) << "the copy returns to its record";

    // Only the fields given, in the order given.
    view.grid->CopiarAlPortapapeles({2, 1, 0});
    // The header line takes 12 characters (6 + tab + 2 + tab + CR LF) and the first row 6, which
    // makes the 18 compared. Index 1 is ACTIVO: it is left out as a Boolean even when asked for by
    // number.
    EXPECT_EQ(Clipboard().substr(0, 18), "NOMBRE\tID\t\r\nx\t1\t\r\n");

    // Nothing while a record is being edited.
    QApplication::clipboard()->setText("antes");
    mixed.data.Edit();
    view.grid->CopiarAlPortapapeles();
    EXPECT_EQ(Clipboard(), "antes");
    mixed.data.Cancel();
}

TEST(ZorDBGridCopy, AFailureHalfWayReturnsToTheRecordAndGivesTheControlsBack) {
    Mixed mixed;
    ExtrasGridForm view(mixed.data);
    // Starts on record 4 while the failure comes at record 3, so ending on record 4 shows that the
    // copy went back and did not just stay where it failed.
    mixed.data.MoveBy(3);
    QApplication::clipboard()->setText("antes");
    // Throws as the cursor reaches the third record, after the copy has read two rows. The way
    // back to record 4 does not trigger it again.
    mixed.data.AfterScroll = [](DataSet& data) {
        if (data.RecNo() == 3) throw std::runtime_error("lectura fallida");
    };
    EXPECT_THROW(view.grid->CopiarAlPortapapeles(), std::runtime_error);
    // Taken off before the checks so that no later move of the cursor can throw from the test
    // itself.
    mixed.data.AfterScroll = nullptr;
    EXPECT_EQ(mixed.data.RecNo(), 4);
    // The copy must undo its disabling of the controls on the failing path as well, or the grid
    // would stop following its dataset.
    EXPECT_FALSE(mixed.data.ControlsDisabled());
    EXPECT_EQ(Clipboard(), "antes") << "no half text reaches the clipboard";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass goes";
}

TEST(ZorDBGridCopy, FieldIndexesComeFromTheColumnsShown) {
    MemoryData people;
    FillPeople(people, 3);  // ID, NOMBRE, ALTA, ROJO, AZUL
    // Set before the grid is built, so the grid has four columns for the five fields.
    people.FieldByName("ROJO").Visible = false;
    ExtrasGridForm view(people);
    // The grid's columns: ID, NOMBRE, ALTA, AZUL; NOMBRE is squeezed to 0.
    view.grid->setColumnWidth(view.ColumnOf("NOMBRE"), 0);
    struct Case {
        // Negative asks for the fields of the dataset, 0 for all the columns, and a positive
        // number for that many columns counted from the left.
        int maximo;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {-1, {0, 1, 2, 3, 4}},  // every field, shown or not
        {0, {0, 2, 4}},         // every column shown
        {2, {0}},               // the first two columns
        {3, {0, 2}},
        {9, {0, 2, 4}},         // more than there are: all columns
    };
    // The results are field indexes, not column numbers: the fourth column, AZUL, gives 4. A
    // column of width 0 is left out but still uses up a place in the count, so 2 looks at ID and
    // NOMBRE and returns just {0}, and 3 adds ALTA to give {0, 2}.
    for (const Case& c : cases) EXPECT_EQ(view.grid->GetIndicesCampos(c.maximo), c.indices) << c.maximo;

    TZorDBGrid empty;
    EXPECT_TRUE(empty.GetIndicesCampos(-1).empty()) << "no dataset";
}

TEST(ZorDBGridCopy, CopyPreviousTakesThePriorRecordsValueAndRefusesWhileInserting) {
    // Takes the place of the message boxes and keeps their texts in Asked, so a refusal can be
    // checked without a user to close a box.
    widgets::ScriptedPrompter prompter;
    MemoryData people;
    FillPeople(people, 3);
    ExtrasGridForm view(people);
    // Record 3, whose previous record holds "Persona 2".
    people.MoveBy(2);
    view.grid->SetSelectedIndex(view.ColumnOf("NOMBRE"));
    view.grid->CopiarAnterior();
    EXPECT_EQ(people.State(), DataSetState::Browse) << "the copy posts the edit it started";
    EXPECT_EQ(people.FieldByName("NOMBRE").AsString(), "Persona 2");
    EXPECT_EQ(people.RecNo(), 3);

    // A null value clears the field. A dataset that cannot read the record
    // before from its cache moves there, which posts the edit under way.
    view.grid->SetSelectedIndex(view.ColumnOf("ALTA"));
    // Here the edit was begun by the test, not by the copy. The typed date must give way to the
    // null of record 2, and the record ends up posted all the same.
    people.Edit();
    people.FieldByName("ALTA").SetAsString("01/02/2026");
    view.grid->CopiarAnterior();
    EXPECT_EQ(people.State(), DataSetState::Browse);
    EXPECT_EQ(people.RecNo(), 3);
    EXPECT_TRUE(people.FieldByName("ALTA").IsNull());

    // The first record has no previous one: nothing changes.
    people.First();
    view.grid->SetSelectedIndex(view.ColumnOf("NOMBRE"));
    view.grid->CopiarAnterior();
    EXPECT_EQ(people.FieldByName("NOMBRE").AsString(), "Persona 1");
    // Having no previous record is passed over in silence, unlike the insertion below, which is
    // refused with a message.
    EXPECT_TRUE(prompter.Asked.empty());

    people.Append();
    view.grid->CopiarAnterior();
    // Comparing the whole list also proves that none of the copies before this one showed a
    // message.
    EXPECT_EQ(prompter.Asked,
              std::vector<std::string>{"MsgError: No se puede repetir un dato cuando se está insertando una fila"});
    EXPECT_TRUE(people.FieldByName("NOMBRE").IsNull());
    people.Cancel();

    view.grid->SetReadOnly(true);
    view.grid->SetSelectedIndex(view.ColumnOf("ID"));
    // Record 3 has ID 3 and the one before it has ID 2, so a copy that went ahead would show as a
    // 2.
    people.Last();
    view.grid->CopiarAnterior();
    EXPECT_EQ(people.FieldByName("ID").AsInteger(), 3) << "a read-only grid copies nothing";
}

TEST(ZorDBGridSync, TwoGridsNamingEachOtherScrollOnce) {
    MemoryData left;
    MemoryData right;
    // With 200 records both scroll bars have room for the positions used below. On a shorter range
    // Qt would clamp the values and the two grids could agree by accident.
    FillPeople(left, 200);
    FillPeople(right, 200);
    ExtrasGridForm a(left, "A");
    ExtrasGridForm b(right, "B");
    a.grid->SetSyncGrid(b.grid);
    b.grid->SetSyncGrid(a.grid);
    int movesA = 0;
    int movesB = 0;
    // Qt emits valueChanged only when the value really changes. A scroll that bounced between the
    // grids through other positions would push a counter past the one step expected for each
    // setValue.
    QObject::connect(a.grid->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++movesA; });
    QObject::connect(b.grid->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++movesB; });
    a.grid->verticalScrollBar()->setValue(40);
    EXPECT_EQ(b.grid->verticalScrollBar()->value(), 40);
    EXPECT_EQ(movesA, 1);
    EXPECT_EQ(movesB, 1);
    b.grid->verticalScrollBar()->setValue(12);
    EXPECT_EQ(a.grid->verticalScrollBar()->value(), 12);
    EXPECT_EQ(movesA, 2);
    EXPECT_EQ(movesB, 2);

    // Only the directions allowed are passed on.
    a.grid->SyncAction = TZorSyncAction::ssaHorizontal;
    a.grid->verticalScrollBar()->setValue(30);
    EXPECT_EQ(b.grid->verticalScrollBar()->value(), 12);
    // Each link runs one way. Removing A's leaves B's in place, so B at 50 still takes A to 50.
    a.grid->SetSyncGrid(nullptr);
    b.grid->verticalScrollBar()->setValue(50);
    EXPECT_EQ(a.grid->verticalScrollBar()->value(), 50) << "B still passes its scrolling on";
}

TEST(ZorDBGridFilterRow, TheQuickFilterShowsTheRowWhoseTextsFilterTheRecordsAndShowAllRemovesIt) {
    MemoryData people;
    FillPeople(people, 12);
    ExtrasGridForm view(people);
    view.grid->FiltrarRapido();
    EXPECT_FALSE(view.grid->FilterRow()->Mostrada()) << "only with rdgAllowQuickFilter";

    // The option merely permits the filter row; it takes the FiltrarRapido call below to show it.
    view.grid->SetOptionsRx(rdgAllowQuickFilter);
    view.grid->SetSelectedIndex(view.ColumnOf("NOMBRE"));
    view.grid->FiltrarRapido();
    ASSERT_TRUE(view.grid->FilterRow()->Mostrada());
    // Showing the row adds rdgFilter to the options, and MostrarTodo takes it away again, leaving
    // the permission as it was.
    EXPECT_EQ(view.grid->OptionsRx(), rdgAllowQuickFilter | rdgFilter);
    QLineEdit* nombre = view.grid->FilterRow()->Editor(view.ColumnOf("NOMBRE"));
    ASSERT_NE(nombre, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), nombre) << "the user types the filter of the column they are on";
    // Typed in lower case against "Persona 1", so the match ignores case. It also accepts longer
    // texts that begin the same way, hence 10, 11 and 12.
    Teclear(nombre, "persona 1");
    QTest::keyClick(nombre, Qt::Key_Return);
    EXPECT_TRUE(people.Filtered());
    EXPECT_EQ(people.RecordCount(), 4) << "Persona 1, 10, 11 and 12";
    EXPECT_EQ(view.grid->Model().rowCount(), 4);
    // The editor lies under its column's title, as wide as the column.
    const QRect editor = nombre->geometry();
    EXPECT_EQ(editor.left(), view.grid->horizontalHeader()->sectionViewportPosition(view.ColumnOf("NOMBRE")));
    EXPECT_EQ(editor.width(), view.grid->columnWidth(view.ColumnOf("NOMBRE")));
    // ID is the column to the left of NOMBRE, so its new width of 90 is the left edge expected for
    // the editor.
    view.grid->setColumnWidth(view.ColumnOf("ID"), 90);
    EXPECT_EQ(nombre->geometry().left(), 90) << "kept in step when a column is resized";
    GrabShot(&view.form);

    view.grid->MostrarTodo();
    EXPECT_FALSE(view.grid->FilterRow()->Mostrada());
    EXPECT_EQ(view.grid->OptionsRx(), rdgAllowQuickFilter);
    EXPECT_FALSE(people.Filtered());
    EXPECT_EQ(people.RecordCount(), 12);
}

TEST(ZorDBGridDialogs, FindMovesToTheNextMatchingRecordAndSaysWhenThereIsNone) {
    widgets::FrameworkKeyFilter::Install();
    widgets::ScriptedPrompter prompter;
    MemoryData people;
    FillPeople(people, 30);
    ExtrasGridForm view(people);
    view.grid->SetSelectedIndex(view.ColumnOf("NOMBRE"));
    // The script has to exist before BuscarEnRejilla is called, because its steps run while the
    // dialog is open. Shown() at the end proves that they did run.
    DialogScript<TDlgBuscarRejilla> script({[&](TDlgBuscarRejilla& dialog) {
        EXPECT_EQ(dialog.CBColumna()->currentText(), "NOMBRE") << "the selected column";
        // It opens on the text: what the user types goes there.
        ASSERT_EQ(QApplication::focusWidget(), dialog.EdtTexto());
        // The text sits in the middle of "Persona 2", so the search looks inside the values and
        // not just at their start.
        Teclear(QApplication::focusWidget(), "sona 2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(people.FieldByName("ID").AsInteger(), 2);
        dialog.BtnAceptar->click();
        EXPECT_EQ(people.FieldByName("ID").AsInteger(), 20) << "the next one after the current record";
        GrabShot(&dialog);
        // Nine clicks go from 21 to 29. The tenth finds nothing further, leaves the cursor on 29
        // without starting again from the top, and gives the single message checked below.
        for (int i = 0; i < 10; ++i) dialog.BtnAceptar->click();
        EXPECT_EQ(people.FieldByName("ID").AsInteger(), 29);
        EXPECT_EQ(prompter.Asked, std::vector<std::string>{std::string("MsgInfo: ") + kTextoNoEncontrado});
        dialog.BtnCancelar->click();
    }});
    BuscarEnRejilla(*view.grid);
    EXPECT_EQ(script.Shown(), 1);
}

TEST(ZorDBGridDialogs, TheColumnDialogHidesAndReordersColumnsAndTheOrderSurvivesAReopen) {
    MemoryData people;
    FillPeople(people, 5);
    ExtrasGridForm view(people);
    DialogScript<TDlgColumnasRejilla> script({[&](TDlgColumnasRejilla& dialog) {
        QListWidget* lista = dialog.Lista();
        ASSERT_EQ(lista->count(), 5);
        lista->item(3)->setCheckState(Qt::Unchecked);  // ROJO
        // One step up from row 1 puts NOMBRE ahead of ID; the other fields keep their order.
        lista->setCurrentRow(1);                       // NOMBRE first
        dialog.BtnSubir()->click();
        GrabShot(&dialog);
        dialog.BtnAceptar->click();
    }});
    ASSERT_TRUE(OrdenarColumnas(*view.grid));
    // Reads the columns in model order and skips the hidden ones, so one comparison covers both
    // the order and the hiding.
    const auto names = [&] {
        std::vector<std::string> shown;
        for (int column = 0; column < view.grid->Model().columnCount(); ++column)
            if (!view.grid->isColumnHidden(column)) shown.push_back(view.grid->Model().FieldOfColumn(column)->FieldName());
        return shown;
    };
    const std::vector<std::string> expected{"NOMBRE", "ID", "ALTA", "AZUL"};
    EXPECT_EQ(names(), expected);
    people.Close();
    people.Open();
    // Lets the events queued by the reopening run before the columns are read.
    QApplication::processEvents();
    EXPECT_EQ(names(), expected) << "after the dataset opens again";
    // Reordering changes the columns, not the dataset: NOMBRE is still field 1 and comes first,
    // and the hidden ROJO, field 3, is missing.
    EXPECT_EQ(view.grid->GetIndicesCampos(0), (std::vector<int>{1, 0, 2, 4}));
}

// Drives the popup text box once it is shown.
void WhenBoxShown(const std::function<void(TZorDlgSimpleTextBox&)>& act) {
    // Must be called before the box is opened: the timer waits for an event loop, which runs while
    // the box is open. The action is captured by copy because this function has returned by the
    // time it is used.
    QTimer::singleShot(0, [act] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<TZorDlgSimpleTextBox*>(top); box != nullptr && box->isVisible()) {
                box->activateWindow();
                box->TextBox()->setFocus();
                act(*box);
                return;
            }
        // Without this a box that never opened would let the test pass with none of its checks
        // run.
        ADD_FAILURE() << "no box shown";
    });
}

TEST(ZorDBGridLongText, TheBoxOpensOnTheCellWithTheEditorsTextAndWritesBackToEditorAndField) {
    MemoryData people;
    FillPeople(people, 3);
    ExtrasGridForm view(people);
    const int nombre = view.ColumnOf("NOMBRE");
    view.grid->SetSelectedIndex(nombre);
    view.grid->setFocus();
    // The first character opens the cell's editor, the others go to it.
    for (const char* character : {"A", "n", "a"}) QTest::keyClicks(QApplication::focusWidget(), character);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "typing opened the cell's editor";
    ASSERT_EQ(editor->text(), "Ana");
    // In screen coordinates, since the box is a window of its own, and worked out before it opens.
    const QPoint cell = view.grid->viewport()->mapToGlobal(view.grid->visualRect(view.grid->currentIndex()).topLeft());
    WhenBoxShown([&](TZorDlgSimpleTextBox& box) {
        EXPECT_EQ(box.TextBox()->toPlainText(), "Ana") << "what is being typed, not the stored value";
        EXPECT_EQ(box.TextBox()->textCursor().position(), 3);
        EXPECT_EQ(box.pos(), cell) << "over the current cell";
        box.TextBox()->moveCursor(QTextCursor::End);
        QTest::keyClicks(box.TextBox(), " Belen");
        GrabShot(&box);
        QTest::keyClick(box.TextBox(), Qt::Key_Return);
    });
    view.grid->EditarTextoLargo();
    EXPECT_EQ(editor->text(), "Ana Belen");
    // The cursor goes to the end of the new text: 3 letters, a space and 5 letters make 9.
    EXPECT_EQ(editor->cursorPosition(), 9);
    EXPECT_EQ(people.FieldByName("NOMBRE").AsString(), "Ana Belen");
    // Accepting the box writes to the field but does not post, so the Cancel below brings "Persona
    // 1" back for the read-only part.
    EXPECT_EQ(people.State(), DataSetState::Edit);
    people.Cancel();

    // A read-only grid shows the text and changes nothing.
    view.grid->SetReadOnly(true);
    WhenBoxShown([](TZorDlgSimpleTextBox& box) {
        EXPECT_TRUE(box.TextBox()->isReadOnly());
        QTest::keyClick(box.TextBox(), Qt::Key_Return);
    });
    view.grid->EditarTextoLargo();
    EXPECT_EQ(people.FieldByName("NOMBRE").AsString(), "Persona 1");
    EXPECT_EQ(people.State(), DataSetState::Browse);
}

}  // namespace
