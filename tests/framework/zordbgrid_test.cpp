// The data-aware grid driven by real key and mouse events over memory
// datasets: the cursor and the current row follow each other, the post
// rule on cell moves, Enter with the field's Salto, Delete, Esc and Home,
// the cell editors, the lookup buttons and the row colours.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "database/zoribfieldprops.h"
#include "database/zoribnumfields.h"
#include "database/zoribtextfields.h"
#include "framework/grid/gridcelleditors.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/datetime.h"
#include "platform/data/datasource.h"
#include "platform/data/fields.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/mainservices.h"
#include "platform/widgets/zorapplication.h"
#include "tests/framework/gridtestdata.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::grid;
using namespace zor::test;

namespace {

// A form holding one grid, as the list forms do.
struct GridForm {
    QWidget form;
    TZorDBGrid* grid;
    DataSource source;

    // The editor option is set before the grid gets its data and the focus, because entering the
    // grid is what shows the editor. Passing false leaves the cells without one until something
    // opens it.
    explicit GridForm(DataSet& data, bool alwaysShowEditor = true) {
        form.setWindowTitle("Personas");
        form.resize(560, 280);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(4, 4, 4, 4);
        grid = new TZorDBGrid(&form);
        grid->setObjectName("GridPersonas");
        grid->AlwaysShowEditor = alwaysShowEditor;
        layout->addWidget(grid);
        source.SetDataSet(&data);
        grid->SetDataSource(&source);
        form.show();
        grid->setFocus();
        // Lets the pending show, layout and focus events run, so that cell positions and the focus
        // are settled before the first click or key.
        QApplication::processEvents();
    }

    // In viewport coordinates, which is why the clicks go to the viewport and not to the grid. The
    // cell has to be scrolled into view for a click there to reach it.
    QPoint CellCentre(int row, int column) const {
        return grid->visualRect(grid->Model().index(row, column)).center();
    }
    void Click(int row, int column) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(row, column)); }
    // Sends the key where a real one would go: to the shown cell editor if it has the focus,
    // otherwise to the grid. The target is looked up for each key because the one before may have
    // moved the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, key, modifiers);
    }
    // Each character to the widget that has the focus then: the first one
    // typed into a cell opens its editor.
    void Type(const QString& text) {
        for (QChar character : text)
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : grid, QString(character));
    }
    // Another control of the form, below the grid, to leave the grid for.
    QLineEdit* AddOutsideEdit() {
        auto* outside = new QLineEdit(&form);
        outside->setObjectName("EdtFuera");
        form.layout()->addWidget(outside);
        // The new control takes height from the grid. Running the layout now keeps later clicks on
        // cells and on the control in the right places.
        QApplication::processEvents();
        return outside;
    }
    // Row and column count from 0 while RecNo counts from 1, so row 3 is record 4. Both are -1
    // when the grid has no current cell.
    int Row() const { return grid->currentIndex().row(); }
    int Column() const { return grid->currentIndex().column(); }
};

QString TextOfEditor(QWidget* editor) {
    // A composite editor keeps its text in an inner edit, so it is asked for first. Anything that
    // is neither a composite nor a line edit gives an empty text.
    if (auto* composite = dynamic_cast<TZorCompositeCellEditor*>(editor)) return composite->Edit()->text();
    auto* line = qobject_cast<QLineEdit*>(editor);
    return line != nullptr ? line->text() : QString();
}

// A memory table of lines with the dictionary's field classes: CODIGO
// (integer), NOMBRE and CIUDAD (text), each with a jump and a delay set
// per test.
struct Lines {
    MemoryData data;
    // These pointers are for convenience: the dataset owns the fields, so they are good for as
    // long as data lives.
    TZorIntegerField* codigo;
    TZorIBStringField* nombre;
    TZorIBStringField* ciudad;

    // The fields are added before Open, in the order that gives the columns: CODIGO 0, NOMBRE 1
    // and CIUDAD 2. Records are numbered from 1, so "Nombre 2" is in row 1.
    explicit Lines(int count) {
        codigo = &Add<TZorIntegerField>("CODIGO");
        nombre = &Add<TZorIBStringField>("NOMBRE", 30);
        ciudad = &Add<TZorIBStringField>("CIUDAD", 30);
        data.Open();
        for (int i = 1; i <= count; ++i) {
            data.Append();
            codigo->SetAsInteger(i);
            nombre->SetAsString("Nombre " + std::to_string(i));
            ciudad->SetAsString("Vigo");
            data.Post();
        }
        data.First();
    }

    // Builds a field of a given class, which GetFieldDefs().Add cannot be told to do here, and
    // hands its ownership to the dataset. The cast is sound because the field handed over is the F
    // created just above.
    template <class F>
    F& Add(const char* name, int size = 0) {
        auto field = std::make_unique<F>();
        field->SetFieldName(name);
        field->Size = size;
        return static_cast<F&>(data.AddField(std::move(field)));
    }
};

// A date or time shows whole, however long its format, and so does every
// title in the header's font.
TEST(ZorDBGrid, ColumnsFitTheirWidestDateTimeTextAndTheirTitles) {
    MemoryData data;
    data.GetFieldDefs().Add("CREADO", FieldType::DateTime);
    // A plain date and time, in no display format of its own.
    data.GetFieldDefs().Add("MODIFICADO", FieldType::DateTime);
    data.GetFieldDefs().Add("FECHA_CREAR", FieldType::Date);
    data.GetFieldDefs().Add("HORA", FieldType::Time);
    data.GetFieldDefs().Add("N", FieldType::Integer);
    data.Open();
    data.Append();
    data.FieldByName("CREADO").SetAsDateTime(EncodeDate(2026, 11, 30) + EncodeTime(7, 30, 40, 0));
    data.FieldByName("MODIFICADO").SetAsDateTime(EncodeDate(2026, 12, 28) + EncodeTime(23, 58, 58, 0));
    data.FieldByName("FECHA_CREAR").SetAsDateTime(EncodeDate(2026, 11, 30));
    data.FieldByName("HORA").SetAsDateTime(EncodeTime(17, 45, 5, 0));
    data.FieldByName("N").SetAsInteger(1);
    data.Post();
    // Only date and time fields have this property. Casting to a reference throws if the field is
    // of another class, so a wrong class cannot go unnoticed.
    dynamic_cast<DateTimeField&>(data.FieldByName("CREADO")).DisplayFormat = "dddd, dd/mm/yyyy hh:nn:ss";
    data.FieldByName("FECHA_CREAR").SetDisplayLabel("Fecha creación del lote");
    data.FieldByName("N").SetDisplayLabel("Número de tareas pendientes");
    // Built after the formats and labels are set, so the first widths are already worked out from
    // the long texts.
    GridForm view(data);
    const QFontMetrics cells = view.grid->fontMetrics();
    const QFontMetrics titles = view.grid->horizontalHeader()->fontMetrics();
    // The margin counts twice, once for each side of the title.
    const int headerMargin = 2 * view.grid->style()->pixelMetric(QStyle::PM_HeaderMargin);
    for (int column = 0; column < view.grid->Model().columnCount(); ++column) {
        const QString text = view.grid->Model().data(view.grid->Model().index(0, column), Qt::DisplayRole).toString();
        const QString title = view.grid->Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        // Names the column in the failure message, which a bare comparison of two widths inside a
        // loop would not do.
        SCOPED_TRACE(title.toStdString() + ": " + text.toStdString());
        // Both lower limits apply to each column. HORA has a short title and is held by its value,
        // while N shows a single digit and is held by its long title.
        EXPECT_GE(view.grid->columnWidth(column), cells.horizontalAdvance(text) + 6);
        EXPECT_GE(view.grid->columnWidth(column), titles.horizontalAdvance(title) + headerMargin);
    }
    view.form.resize(900, 200);
    GrabShot(&view.form);
}

TEST(ZorDBGrid, PaintingMovesNoCursorSelectingMovesItOnceAndCodeMovesTheGrid) {
    MemoryData data;
    FillPeople(data, 1000);
    GridForm view(data);
    // Created after the grid, so the moves made while filling and attaching the dataset are not
    // counted.
    ScrollCounter counter(data);
    GrabShot(&view.form);
    // Scrolls far enough to paint rows well away from the current one. A model that moved the
    // cursor to read them would fire AfterScroll.
    view.grid->verticalScrollBar()->setValue(view.grid->verticalScrollBar()->maximum() / 2);
    view.grid->viewport()->repaint();
    view.grid->verticalScrollBar()->setValue(0);
    view.grid->viewport()->repaint();
    EXPECT_EQ(counter.afterScroll, 0) << "painting fires no AfterScroll";
    EXPECT_EQ(data.RecNo(), 1);

    view.Click(3, 1);
    EXPECT_EQ(counter.afterScroll, 1) << "one move for one selection";
    EXPECT_EQ(data.RecNo(), 4);
    view.Click(3, 2);
    // The count stays at 1 because the record is the same; only the column changes.
    EXPECT_EQ(counter.afterScroll, 1) << "another column of the same row";
    view.Key(Qt::Key_Down);
    EXPECT_EQ(counter.afterScroll, 2);
    EXPECT_EQ(data.FieldByName("ID").AsInteger(), 5);

    // No handler is set yet, so the click on row 6 must leave the cursor on record 5.
    QTest::mouseClick(view.grid->viewport(), Qt::RightButton, {}, view.CellCentre(6, 1));
    EXPECT_EQ(data.RecNo(), 5) << "the right button selects only for a grid that handles it";
    int rightColumn = -1;
    // With a handler the same button selects first and then reports the column: row 5 becomes
    // record 6, the third move counted.
    view.grid->OnRBtnCellClick = [&](TZorDBGrid&, int column) { rightColumn = column; };
    QTest::mouseClick(view.grid->viewport(), Qt::RightButton, {}, view.CellCentre(5, 2));
    EXPECT_EQ(rightColumn, 2);
    EXPECT_EQ(data.RecNo(), 6);
    EXPECT_EQ(counter.afterScroll, 3);

    // From record 6 to record 16, which is row 15. The column stays at 2, where the right click
    // left it.
    data.MoveBy(10);
    EXPECT_EQ(view.Row(), 15) << "the grid follows the cursor";
    EXPECT_EQ(view.Column(), 2);
    data.Last();
    EXPECT_EQ(view.Row(), 999);
    EXPECT_TRUE(view.grid->viewport()->rect().intersects(view.grid->visualRect(view.grid->Model().index(999, 2))))
        << "and shows it";
}

TEST(ZorDBGrid, TabPostsANewRowUnlessTheFieldDelaysAndWrappingOnTheInsertedRowDoesNot) {
    struct Case {
        const char* what;
        // Goes to DelayPost of CODIGO alone, so it matters in the cases that leave column 0.
        bool delay;
        int fromColumn;
        Qt::Key key;
        int toColumn;
        DataSetState after;
    };
    const Case cases[] = {
        {"first to second cell posts", false, 0, Qt::Key_Tab, 1, DataSetState::Browse},
        {"the first field delays the post", true, 0, Qt::Key_Tab, 1, DataSetState::Insert},
        {"last column back to the first of the same row", false, 2, Qt::Key_Tab, 0, DataSetState::Insert},
        {"back from the second to the first cell posts", false, 1, Qt::Key_Backtab, 0, DataSetState::Browse},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, since the ones that post would leave a fourth record behind
        // for the next.
        Lines lines(3);
        GridForm view(lines.data);
        lines.codigo->DelayPost = c.delay;
        // Row 2 is the last, so the appended record becomes row 3. The click also sets the column,
        // which the append must keep.
        view.Click(2, c.fromColumn);
        lines.data.Append();
        // Gives the new record a value of its own, so that there is something to post.
        lines.codigo->SetAsInteger(40);
        ASSERT_EQ(view.Row(), 3) << c.what;
        ASSERT_EQ(view.Column(), c.fromColumn) << c.what;
        view.Key(c.key);
        EXPECT_EQ(view.Column(), c.toColumn) << c.what;
        EXPECT_EQ(view.Row(), 3) << c.what;
        // State tells the cases apart: Browse means that the move posted, Insert that the new row
        // is still open. In the wrapping case no delay is set, so it is the move within the
        // inserted row that keeps it open.
        EXPECT_EQ(lines.data.State(), c.after) << c.what;
    }
}

// Every move to another cell posts, not only Tab: a click on another cell of
// the same row posts the typed value, unless the field delays the post.
TEST(ZorDBGrid, AClickOnAnotherCellOfTheRowPostsUnlessTheFieldDelays) {
    struct Case {
        const char* what;
        bool delay;
        DataSetState after;
    };
    const Case cases[] = {
        {"the typed name is posted", false, DataSetState::Browse},
        {"the name field delays the post", true, DataSetState::Edit},
    };
    for (const Case& c : cases) {
        Lines lines(3);
        GridForm view(lines.data);
        lines.nombre->DelayPost = c.delay;
        view.Click(1, 1);
        // The first character typed opens the editor and replaces the stored text, which is why
        // the posted name is "X" and not "Nombre 2X".
        view.Type("X");
        ASSERT_EQ(lines.data.State(), DataSetState::Edit) << c.what;
        view.Click(1, 2);
        EXPECT_EQ(view.Row(), 1) << c.what;
        EXPECT_EQ(view.Column(), 2) << c.what;
        EXPECT_EQ(lines.data.State(), c.after) << c.what;
        // In the delayed case the record is still open, so there is no posted value to check.
        if (c.after == DataSetState::Browse) {
            EXPECT_EQ(lines.nombre->AsString(), "X") << c.what;
        }
    }
}

TEST(ZorDBGrid, EnterFollowsTheFieldsSaltoAndWithoutOneOnlyPosts) {
    struct Case {
        const char* what;
        // Read from the cases: 2 goes one column right and 1 stays, so the current column counts
        // as the first. Here 0 does what Tab does, and -1 goes down a record and one column back.
        int salto;
        bool plainField;  // a field class that publishes no Salto
        int row;
        int column;
    };
    // From row 1, column 1 (NOMBRE) while editing.
    const Case cases[] = {
        {"Salto 2: one column right", 2, false, 1, 2},
        {"Salto 1: the column stays", 1, false, 1, 1},
        {"Salto 0: as Tab", 0, false, 1, 2},
        {"Salto -1: next record, one column left", -1, false, 2, 0},
        {"no Salto: only posts", 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        MemoryData plain;
        Lines lines(4);
        // The grid is built over whichever table the case needs. In the plain one, column 1 is a
        // NOMBRE whose field class has no Salto, so setting it on the other table below has no
        // effect on the grid.
        DataSet* data = &lines.data;
        if (c.plainField) {
            FillPeople(plain, 4);
            data = &plain;
        }
        GridForm view(*data);
        lines.nombre->Salto = c.salto;
        view.Click(1, 1);
        // The edit is started from code, so the case tests Enter alone and does not depend on what
        // typing does.
        data->Edit();
        data->Fields(1).SetAsString("Otro nombre");
        view.Key(Qt::Key_Return);
        EXPECT_EQ(data->State(), DataSetState::Browse) << c.what;
        // Reads row 1 by number and not through the cursor, because with Salto -1 the cursor is
        // already on row 2 by now.
        EXPECT_EQ(data->RowText(1, data->Fields(1)), "Otro nombre") << c.what;
        EXPECT_EQ(view.Row(), c.row) << c.what;
        EXPECT_EQ(view.Column(), c.column) << c.what;
    }
}

// The cell editor that the grid shows, or null.
QWidget* ShownEditor(const TZorDBGrid& grid) {
    // Goes by the focus, so an editor that exists without having the focus does not count as
    // shown.
    QWidget* focus = QApplication::focusWidget();
    // The grid is an ancestor of its editors but not of itself or of other controls, so these
    // cases leave just widgets inside the grid.
    if (focus == nullptr || focus == &grid || !grid.isAncestorOf(focus)) return nullptr;
    while (focus->parentWidget() != grid.viewport()) focus = focus->parentWidget();
    // The loop above has climbed to the direct child of the viewport. For a composite editor the
    // focus is in its inner edit, and what is returned is the whole composite.
    return focus;
}

TEST(ZorDBGrid, TheCellEditorStaysShownWhileTheGridHasTheFocus) {
    Lines lines(4);
    GridForm view(lines.data);
    // Gives the focus somewhere to go inside the same window, so that leaving and entering the
    // grid can be tested without closing the form.
    QLineEdit* outside = view.AddOutsideEdit();

    ASSERT_NE(ShownEditor(*view.grid), nullptr) << "entering the grid shows the editor";
    EXPECT_EQ(ShownEditor(*view.grid)->objectName(), "ZorStringEditor");
    view.Key(Qt::Key_Down);
    EXPECT_EQ(lines.data.RecNo(), 2);
    EXPECT_NE(ShownEditor(*view.grid), nullptr) << "the editor follows the current cell";
    EXPECT_EQ(lines.data.State(), DataSetState::Browse) << "a shown editor edits nothing by itself";

    view.Click(1, 1);
    ASSERT_NE(ShownEditor(*view.grid), nullptr);
    view.Type("Nuevo");
    GrabShot(&view.form, "typing");
    view.Key(Qt::Key_Return);
    EXPECT_EQ(lines.data.State(), DataSetState::Browse);
    // Row 1 is the second record, the one where the name was typed.
    EXPECT_EQ(lines.data.RowText(1, *lines.nombre), "Nuevo");
    EXPECT_EQ(view.Column(), 2) << "Salto 0 acts as Tab";
    EXPECT_NE(ShownEditor(*view.grid), nullptr) << "shown on the next cell";

    view.Type("Ourense");
    // The text typed into CIUDAD is dropped, and the editor that comes back must show the stored
    // "Vigo", not "Ourense".
    view.Key(Qt::Key_Escape);
    EXPECT_EQ(lines.data.State(), DataSetState::Browse) << "Esc cancels";
    ASSERT_NE(ShownEditor(*view.grid), nullptr) << "and the editor shows again";
    EXPECT_EQ(TextOfEditor(ShownEditor(*view.grid)), "Vigo");
    view.Key(Qt::Key_Delete);
    EXPECT_EQ(lines.data.State(), DataSetState::Edit) << "Delete empties the editor's text";
    // Leaving the row is what posts the emptied text, so the check that follows reads row 1 and
    // not the current one.
    view.Key(Qt::Key_Up);
    EXPECT_EQ(lines.data.State(), DataSetState::Browse);
    EXPECT_EQ(lines.data.RowText(1, *lines.ciudad), "") << "posted empty on leaving the row";

    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), outside);
    EXPECT_EQ(ShownEditor(*view.grid), nullptr) << "leaving the grid hides the editor";
    // The grid has lost the focus, so it follows the cursor to row 0 without taking the focus
    // back.
    lines.data.First();
    EXPECT_EQ(view.Row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), outside) << "a cursor moved in code opens no editor";

    view.Click(3, 1);
    ASSERT_NE(ShownEditor(*view.grid), nullptr) << "clicking back into the grid shows it again";
    EXPECT_EQ(view.Row(), 3);

    view.grid->AlwaysShowEditor = false;
    // The option takes effect when the grid is entered, so the focus has to go out and back in to
    // see the change.
    outside->setFocus();
    view.grid->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), view.grid) << "switched off: the grid alone has the focus";
    // Switched on again so that, in the check that follows, being read-only is the one reason left
    // for showing no editor.
    view.grid->AlwaysShowEditor = true;
    view.grid->SetReadOnly(true);
    outside->setFocus();
    view.grid->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), view.grid) << "a read-only grid shows no editor";
}

// Up and Down in a date cell go to another record: the date stays.
TEST(ZorDBGrid, UpAndDownInTheShownDateEditorMoveBetweenRecords) {
    MemoryData data;
    FillPeople(data, 5);
    GridForm view(data);
    // Column 2 is ALTA, a date, and row 1 is record 2. From there two steps down and one up go 2,
    // 3, 4, 3.
    view.Click(1, 2);
    QWidget* editor = ShownEditor(*view.grid);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "ZorRxDbGridDateEditor");
    view.Key(Qt::Key_Down);
    view.Key(Qt::Key_Down);
    view.Key(Qt::Key_Up);
    EXPECT_EQ(data.RecNo(), 3);
    EXPECT_EQ(data.State(), DataSetState::Browse);
    // ALTA was null to begin with. Had the editor used the arrows to change the date, there would
    // now be a value or an open edit.
    EXPECT_TRUE(data.FieldByName("ALTA").IsNull());
    ASSERT_NE(ShownEditor(*view.grid), nullptr);
    EXPECT_EQ(ShownEditor(*view.grid)->objectName(), "ZorRxDbGridDateEditor");
}

// The grid's own Delete, on a cell without its editor shown; in a shown
// editor Delete is the editor's (see the always-shown editor's test).
TEST(ZorDBGrid, DeleteClearsTheFieldAndKeepsTheRecordInEdit) {
    Lines lines(3);
    // With the always-shown editor off, the key goes to the grid and not to an editor.
    GridForm view(lines.data, false);
    view.Click(1, 1);
    view.Key(Qt::Key_Delete);
    EXPECT_EQ(lines.data.State(), DataSetState::Edit);
    EXPECT_TRUE(lines.nombre->IsNull());
    // Delete must not remove the record, so the three are still there and the cursor is still on
    // CODIGO 2.
    EXPECT_EQ(lines.data.RecordCount(), 3) << "nothing deleted";
    EXPECT_EQ(lines.codigo->AsInteger(), 2);
}

TEST(ZorDBGrid, EscCancelsAnEditThenClosesTheForm) {
    Lines lines(3);
    GridForm view(lines.data);
    view.Click(0, 1);
    view.Type("Cambiado");
    ASSERT_EQ(lines.data.State(), DataSetState::Edit) << "typing puts the record in edit";
    GrabShot(&view.form, "editing");
    view.Key(Qt::Key_Escape);
    EXPECT_EQ(lines.data.State(), DataSetState::Browse);
    EXPECT_EQ(lines.nombre->AsString(), "Nombre 1");
    EXPECT_TRUE(view.form.isVisible());
    // The edit is already cancelled, so this second Esc finds nothing to undo and closes the form.
    view.Key(Qt::Key_Escape);
    EXPECT_FALSE(view.form.isVisible());
}

TEST(ZorDBGrid, HomeSkipsColumnsOfWidthZeroAndTabStepsOverThem) {
    Lines lines(3);
    GridForm view(lines.data);
    view.grid->setColumnWidth(0, 0);
    // The column must count as shown for Qt, so that its width of zero is what Home and Tab have
    // to notice.
    view.grid->setColumnHidden(0, false);
    view.Click(1, 2);
    view.Key(Qt::Key_Home);
    EXPECT_EQ(view.Column(), 1);
    EXPECT_EQ(view.Row(), 1);
    view.Key(Qt::Key_End, Qt::NoModifier);
    // From the last column of row 1 Tab goes on to row 2. The first column there has width 0, so
    // it lands on column 1.
    view.Key(Qt::Key_Tab);
    EXPECT_EQ(view.Row(), 2) << "past the last column to the next row";
    EXPECT_EQ(view.Column(), 1) << "its first column shown";
}

TEST(ZorDBGrid, TypedTextReachesTheFieldAndADotBecomesTheDecimalComma) {
    MemoryData data;
    data.GetFieldDefs().Add("NOMBRE", FieldType::String, 20);
    data.GetFieldDefs().Add("PRECIO", FieldType::Float);
    data.Open();
    data.Append();
    data.Fields(0).SetAsString("Tornillo");
    data.Fields(1).SetAsFloat(1.5);
    data.Post();
    GridForm view(data);
    view.Click(0, 1);
    view.Key(Qt::Key_F2);
    auto* editor = dynamic_cast<TZorStringCellEditor*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "ZorStringEditor");
    // Everything is selected so that the typing replaces the stored 1.5 instead of adding to it.
    editor->selectAll();
    // The dot is changed as it is typed, before the text reaches the field. The comma text is then
    // read back as the number 2.75.
    view.Type("2.75");
    EXPECT_EQ(editor->text(), "2,75") << "the field does not take '.'";
    view.Key(Qt::Key_Return);
    EXPECT_EQ(data.State(), DataSetState::Browse) << "Enter posts";
    EXPECT_DOUBLE_EQ(data.Fields(1).AsFloat(), 2.75);
    view.Click(0, 0);
    view.Type("Tuerca");
    view.Key(Qt::Key_Tab);
    EXPECT_EQ(data.Fields(0).AsString(), "Tuerca");
    EXPECT_EQ(data.State(), DataSetState::Browse) << "Tab posts";
}

// A lookup form's grid: Enter on the first column copies the chosen row's
// field into the field being looked up, posts it and closes the form; a
// row marked NO_F6 is refused with the message and the form stays.
TEST(ZorDBGrid, EnterInALookupGridFillsTheFieldLookedUpAndClosesTheForm) {
    MemoryData cities;
    cities.GetFieldDefs().Add("CODIGO", FieldType::String, 5);
    cities.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    cities.GetFieldDefs().Add("NO_F6", FieldType::String, 1);
    cities.Open();
    // The third value goes to NO_F6: Ourense, in row 0, can be chosen, and Lugo, in row 1, carries
    // the "S" that refuses it.
    for (auto [code, name, refused] : {std::tuple{"OUR", "Ourense", "N"}, std::tuple{"LUG", "Lugo", "S"}}) {
        cities.Append();
        cities.Fields(0).SetAsString(code);
        cities.Fields(1).SetAsString(name);
        cities.Fields(2).SetAsString(refused);
        cities.Post();
    }
    cities.First();
    Lines lines(2);
    // Names the field of the lookup's table whose value is copied, so the city's name arrives and
    // not its code.
    lines.ciudad->OjearCampo = "NOMBRE";
    std::vector<std::string> errors;
    // An error raised while handling a key does not reach the test as an exception; it goes to
    // this sink, where its message is kept. The sink refers to a local vector, so the previous one
    // is put back at the end.
    widgets::ExceptionSink previous = widgets::SetExceptionSink(
        [&](std::exception_ptr error) { errors.push_back(widgets::DescribeException(error).message); });
    GridForm view(cities);
    view.grid->CampoRel = lines.ciudad;
    // The name is looked up in the grid's own dataset, which here is the table of cities.
    EXPECT_EQ(view.grid->GetCampoOjear(), cities.FindField("NOMBRE"));
    // Row 1 is the refused city. Column 0 matters, as Enter chooses a row from the first column.
    view.Click(1, 0);
    view.Key(Qt::Key_Return);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Este elemento no puede seleccionarse, pruebe con otro o consulte con el administrador de su sistema "
              "o con el servicio técnico");
    EXPECT_TRUE(view.form.isVisible());
    EXPECT_EQ(lines.ciudad->AsString(), "Vigo") << "unchanged";
    // The refusal left the form open and the field as it was, so the same grid can be used for the
    // row that is accepted.
    view.Click(0, 0);
    view.Key(Qt::Key_Return);
    EXPECT_EQ(lines.ciudad->AsString(), "Ourense");
    // The field belongs to another dataset, which the grid put in edit and then posted by itself.
    EXPECT_EQ(lines.data.State(), DataSetState::Browse) << "posted";
    EXPECT_FALSE(view.form.isVisible());
    widgets::SetExceptionSink(previous);
}

// Stands in for the main window's answers until the main window is built.
class MainServicesDouble : public widgets::IMainServices {
public:
    // Registers itself for as long as it lives, so a test must create it before its grid: the
    // columns ask PuedeOjear when they are set up. Being declared first, it is also destroyed
    // after the grid.
    MainServicesDouble() { widgets::SetMainServices(this); }
    // Withdraws the pointer, so that later tests do not call an object that is gone.
    ~MainServicesDouble() override { widgets::SetMainServices(nullptr); }
    // Opens nothing and just notes the argument, so the list shows both how many lookups were run
    // and how each one was asked for.
    int Ficha(QObject*, bool filtrar) override {
        fichas.push_back(filtrar);
        return 1;
    }
    // Makes CIUDAD, column 2, the one field with a lookup. NOMBRE, with the same field class,
    // serves as the contrast.
    bool PuedeOjear(QObject*, const Field* field) override { return field->FieldName() == "CIUDAD"; }
    int SoloLectura() override { return 0; }
    std::vector<bool> fichas;
};

TEST(ZorDBGrid, ColumnsWithALookupGetTheEllipsisWhoseButtonRunsTheLookup) {
    MainServicesDouble services;
    Lines lines(3);
    GridForm view(lines.data);
    EXPECT_EQ(view.grid->Model().Column(2).Style, ButtonStyle::Ellipsis);
    EXPECT_EQ(view.grid->Model().Column(1).Style, ButtonStyle::Auto);
    view.Click(1, 2);
    view.Key(Qt::Key_F2);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The focus goes to the edit inside the composite, so the editor itself is its parent.
    auto* composite = dynamic_cast<TZorCompositeCellEditor*>(focus->parentWidget());
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->objectName(), "ZorButtonTextEditor");
    GrabShot(&view.form);
    QTest::mouseClick(composite->Button(), Qt::LeftButton);
    // One entry means that the click ran the lookup once, and false that it was asked for without
    // filtering.
    EXPECT_EQ(services.fichas, std::vector<bool>{false});
}

// The lookup cell's editor is a composite: leaving its edit for another
// control writes the typed text to the field and closes the editor, and Qt
// finds the editor it closes among the view's.
TEST(ZorDBGrid, LeavingTheLookupCellForAnotherControlKeepsTheTextAndQtKnowsTheEditor) {
    MainServicesDouble services;
    Lines lines(3);
    GridForm view(lines.data);
    QLineEdit* outside = view.AddOutsideEdit();
    view.Click(1, 2);
    // Makes sure that the composite is what is being tested; with a plain editor the rest would
    // prove nothing about it.
    ASSERT_NE(dynamic_cast<TZorCompositeCellEditor*>(ShownEditor(*view.grid)), nullptr);
    view.Type("Lugo");
    // Collects Qt's warnings from here on. Qt warns when a view is asked to commit or close an
    // editor it does not know, as would happen if the inner edit were passed instead of the
    // composite.
    QtWarnings warnings;
    QTest::mouseClick(outside, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), outside);
    EXPECT_EQ(ShownEditor(*view.grid), nullptr);
    EXPECT_EQ(lines.ciudad->AsString(), "Lugo") << "what was typed reached the field";
    EXPECT_TRUE(warnings.Messages().isEmpty()) << warnings.Messages().join('\n').toStdString();
}

TEST(ZorDBGrid, MarkedRowsArePaintedRedOrBlue) {
    MemoryData data;
    FillPeople(data, 6);
    // Record 2 is marked red and record 3 blue, and record 5 gets both marks. In the grid these
    // are rows 1, 2 and 4.
    for (int id : {2, 3, 5}) {
        data.Locate("ID", Variant(id));
        data.Edit();
        data.FieldByName(id == 2 ? "ROJO" : "AZUL").SetAsString("S");
        if (id == 5) data.FieldByName("ROJO").SetAsString("S");
        data.Post();
    }
    // Puts the current row at 0, which is not sampled, so the highlight of the selection cannot
    // affect the colours compared.
    data.First();
    GridForm view(data);
    view.grid->SetNombreCampoRojo("ROJO");
    view.grid->SetNombreCampoAzul("AZUL");
    // One picture of the viewport serves all the checks, and visualRect gives positions in the
    // viewport's own coordinates.
    const QImage shot = view.grid->viewport()->grab().toImage();
    GrabShot(&view.form);
    const auto colourAt = [&](int row) {
        const QRect cell = view.grid->visualRect(view.grid->Model().index(row, 1));
        // Taken close to the right edge of the cell, past the end of the short name, so that the
        // background is read and not a letter.
        return shot.pixelColor(cell.right() - 3, cell.center().y());
    };
    EXPECT_EQ(colourAt(1), DatasetTableModel::kMarkerRed);
    EXPECT_EQ(colourAt(2), DatasetTableModel::kMarkerBlue);
    EXPECT_EQ(colourAt(4), DatasetTableModel::kMarkerRed) << "red beats blue";
    // Row 3 is record 4, which has no mark, and lies between two marked rows: a colour must not
    // spill over to its neighbour.
    EXPECT_NE(colourAt(3), DatasetTableModel::kMarkerBlue);
}

}  // namespace
