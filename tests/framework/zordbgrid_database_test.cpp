// The grid over the dictionary-driven dataset on a company database opened
// with the embedded engine: columns from the dictionary, the date editor
// writing the database, a post refused by a CHECK constraint, the post rule
// shared with the data-aware controls, the big-table guard, and a table of
// 100,000 rows that scrolls without reading them all.

#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "database/zorleedicint.h"
#include "framework/grid/gridcelleditors.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/datasource.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/mainservices.h"
#include "platform/widgets/prompter.h"
#include "tests/database/schemafixture.h"
#include "tests/framework/controlsfixture.h"
#include "tests/framework/gridtestdata.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::grid;
using namespace zor::test;

namespace {

// Gives each test a small table with its dictionary entries. Grid rows count from 0 and IDs from
// 1, so grid row 1 is the record with ID 2.
class GridDatabase : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        // Tests store different dictionary values for the same table, such as GRAN_TABLA in the
        // big-table test, so each one starts from a reset cache.
        ResetLeeDicIntCache();
        transaction_.SetDefaultDatabase(&database_);
        Execute(
            "create table GRID_CITA (ID integer not null primary key, NOMBRE varchar(30), FECHA date, "
            "IMPORTE numeric(9,2) check (IMPORTE >= 0), ACTIVO SIN_SINO)");
        Execute("comment on column GRID_CITA.NOMBRE is 'Nombre tal como figura en el contrato'");
        Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION) values ('GRID_CITA', 'Citas')");
        // The recursion yields five rows: "Cita 1" to "Cita 5", amounts 10 to 50, no dates, and
        // ACTIVO "S" for even IDs only. The tests rely on these values, for example 30 as the
        // amount of ID 3.
        Execute(
            "insert into GRID_CITA with recursive N as (select 1 as I from RDB$DATABASE union all "
            "select I + 1 from N where I < 5) "
            "select I, 'Cita ' || I, null, 10 * I, iif(mod(I, 2) = 0, 'S', 'N') from N");
    }

    // Leaves the dataset closed, so that a test can still set its ModifySQL or DelayPost before
    // the grid uses it.
    void Bind(TZorIBDataSet& dataSet, const std::string& select) {
        dataSet.SetDatabase(&database_);
        dataSet.SetTransaction(&transaction_);
        dataSet.SetSelectSQL(select);
    }

    // Being a fixture member, it outlives the datasets, which are locals of the test bodies and
    // point to it.
    FbTransaction transaction_;
};

// A shown window with one grid, driven through simulated mouse and keys. It refers to the caller's
// dataset without owning it, so the tests declare the dataset first and the form is destroyed
// before it.
struct DatabaseGridForm {
    QWidget form;
    TZorDBGrid* grid;
    DataSource source;

    DatabaseGridForm(DataSet& data, bool checkBoxes = false) {
        form.setWindowTitle("Citas");
        form.resize(620, 260);
        auto* layout = new QVBoxLayout(&form);
        layout->setContentsMargins(4, 4, 4, 4);
        grid = new TZorDBGrid(&form);
        // Set before the source is attached, so the choice already stands when the grid first
        // meets the fields.
        grid->UsarCheckBox = checkBoxes;
        layout->addWidget(grid);
        source.SetDataSet(&data);
        grid->SetDataSource(&source);
        form.show();
        grid->setFocus();
        // Handles the pending show and layout events, so that Click finds the cells at their final
        // place.
        QApplication::processEvents();
    }
    // The cell must be scrolled into view: the click goes to the centre of its rectangle in
    // viewport coordinates, which lies outside the viewport for a hidden row.
    void Click(int row, int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->Model().index(row, column)).center());
    }
    // While a cell is being edited the focus is in its editor, so the key goes there and not to
    // the grid. The grid receives it only when nothing has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, key, modifiers);
    }
    // Each character to the widget that has the focus then: the first one
    // typed into a cell opens its editor.
    void Type(const QString& text) {
        for (QChar character : text)
            QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : grid, QString(character));
    }
};

TEST_F(GridDatabase, DictionaryYesNoFieldsBecomeCheckBoxesAndWarningsBecomeTitleHints) {
    TZorIBDataSet citas;
    Bind(citas, "select ID, NOMBRE, FECHA, IMPORTE, ACTIVO from GRID_CITA order by ID");
    citas.ModifySQL = "update GRID_CITA set ACTIVO = :ACTIVO where ID = :OLD_ID";
    citas.Open();
    DatabaseGridForm view(citas, true);
    DatasetTableModel& model = view.grid->Model();
    const int activo = model.ColumnOfField(citas.FindField("ACTIVO"));
    const int nombre = model.ColumnOfField(citas.FindField("NOMBRE"));
    ASSERT_GE(activo, 0);
    EXPECT_EQ(model.Column(activo).Style, ButtonStyle::CheckBox);
    EXPECT_EQ(model.Column(nombre).Style, ButtonStyle::Auto);
    // Row 1 is ID 2, an even one, so it holds "S" and is checked; row 0 is ID 1 with "N".
    EXPECT_EQ(model.data(model.index(1, activo), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(0, activo), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.headerData(nombre, Qt::Horizontal, Qt::ToolTipRole).toString(),
              "Nombre tal como figura en el contrato");
    GrabShot(&view.form);

    // A click on the box of the current row ticks it; the post writes "S".
    view.Click(0, activo);
    EXPECT_EQ(citas.FieldByName("ACTIVO").AsString(), "S");
    // The click changed only the dataset's field. Leaving the row posts it, and the query below
    // reads the stored value.
    view.Key(Qt::Key_Down);
    EXPECT_EQ(Value("select ACTIVO from GRID_CITA where ID = 1"), "S");

    // A second grid on the same open dataset, so the column number found above still applies.
    DatabaseGridForm plain(citas, false);
    EXPECT_EQ(plain.grid->Model().Column(activo).Style, ButtonStyle::Auto) << "without UsarCheckBox";
}

TEST_F(GridDatabase, TheDateEditorWritesADateAndACheckRefusalKeepsTheRecordInEdit) {
    ReportedErrors caught;
    TZorIBDataSet citas;
    Bind(citas, "select ID, NOMBRE, FECHA, IMPORTE from GRID_CITA order by ID");
    citas.ModifySQL =
        "update GRID_CITA set NOMBRE = :NOMBRE, FECHA = :FECHA, IMPORTE = :IMPORTE where ID = :OLD_ID";
    citas.Open();
    DatabaseGridForm view(citas);
    const int fecha = view.grid->Model().ColumnOfField(citas.FindField("FECHA"));
    const int importe = view.grid->Model().ColumnOfField(citas.FindField("IMPORTE"));
    view.Click(1, fecha);
    view.Key(Qt::Key_F2);
    auto* editor = dynamic_cast<TZorRxDBGridDateEditor*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->objectName(), "ZorRxDbGridDateEditor");
    EXPECT_TRUE(editor->calendarPopup());
    // Typing has to start at the day: the digits then run on through the sections, 15, 03 and
    // 2024, with no separators.
    editor->setSelectedSection(QDateTimeEdit::DaySection);
    view.Type("15032024");
    EXPECT_EQ(editor->date(), QDate(2024, 3, 15));
    GrabShot(&view.form, "date");
    view.Key(Qt::Key_Return);
    EXPECT_EQ(citas.State(), DataSetState::Browse);
    EXPECT_EQ(Value("select FECHA from GRID_CITA where ID = 2"), "15/03/2024");

    view.Click(2, importe);
    view.Type("-5");
    ASSERT_EQ(citas.State(), DataSetState::Edit);
    // Tab tries to post the -5 before leaving the cell. The CHECK on IMPORTE refuses it, so the
    // move is given up and the error is reported once.
    view.Key(Qt::Key_Tab);
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_NE(caught.messages[0].find("GRID_CITA"), std::string::npos) << caught.messages[0];
    EXPECT_EQ(citas.State(), DataSetState::Edit) << "the record stays in edit";
    EXPECT_EQ(view.grid->currentIndex().column(), importe) << "the cell stays";
    EXPECT_EQ(Value("select IMPORTE from GRID_CITA where ID = 3"), "30");
    // Discards the refused value, so that no record is left in edit when the form and the dataset
    // go away.
    citas.Cancel();
}

// The dictionary dataset, telling which field caused each post.
class CitasDataSet : public TZorIBDataSet {
public:
    void Post() override {
        // Noted before the inherited call, so a post that throws is recorded as well.
        causantes.push_back(CampoCausante);
        TZorIBDataSet::Post();
    }
    std::vector<std::string> causantes;
};

TEST_F(GridDatabase, TheGridPostsByTheControlsRuleOnEveryMoveDespiteTheDataSetsDelay) {
    // The five names differ, so the index can be created. Typing "Cita 1" into the record with ID
    // 3 then collides with ID 1.
    Execute("create unique index GRID_CITA_NOMBRE on GRID_CITA (NOMBRE)");
    ReportedErrors caught;
    CitasDataSet citas;
    Bind(citas, "select ID, NOMBRE, IMPORTE from GRID_CITA order by ID");
    citas.ModifySQL = "update GRID_CITA set NOMBRE = :NOMBRE, IMPORTE = :IMPORTE where ID = :OLD_ID";
    citas.Open();
    // The focus stays on the grid, a control of the same dataset: the
    // controls would wait, the grid posts on every move to another cell.
    citas.DelayPost = true;
    DatabaseGridForm view(citas);
    const int nombre = view.grid->Model().ColumnOfField(citas.FindField("NOMBRE"));
    view.Click(1, nombre);
    view.Type("Cita dos");
    ASSERT_EQ(citas.State(), DataSetState::Edit);
    view.Key(Qt::Key_Tab);
    EXPECT_EQ(citas.State(), DataSetState::Browse);
    // Comparing the whole list also proves that the move caused exactly one post.
    EXPECT_EQ(citas.causantes, std::vector<std::string>{"NOMBRE"}) << "CampoCausante is set before the post";
    EXPECT_EQ(Value("select NOMBRE from GRID_CITA where ID = 2"), "Cita dos");
    EXPECT_TRUE(caught.messages.empty());

    view.Click(2, nombre);
    view.Type("Cita 1");
    view.Key(Qt::Key_Tab);
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_EQ(caught.messages[0], "Clave no válida\rProbablemente NOMBRE: Cita 1 ya exista");
    EXPECT_EQ(citas.State(), DataSetState::Edit) << "the record stays in edit";
    EXPECT_EQ(view.grid->currentIndex().column(), nombre) << "the cell stays";
    citas.Cancel();
}

TEST_F(GridDatabase, CtrlEndOnABigTableShowsTheNoticeAndDoesNotMove) {
    // Must come before Open, as the dataset is expected to have the mark once it is open.
    Execute("update Z_DIC_TABLAS set GRAN_TABLA = 'S' where NOMBRE = 'GRID_CITA'");
    TZorIBDataSet citas;
    Bind(citas, "select * from GRID_CITA order by ID");
    citas.Open();
    ASSERT_TRUE(citas.GranTabla) << "from the dictionary";
    // Keeps the notice in Asked, where its exact text can be compared.
    widgets::ScriptedPrompter prompter;
    DatabaseGridForm view(citas);
    view.Click(1, 1);
    view.Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(prompter.Asked, std::vector<std::string>{
                                  "MsgInfo: La tabla es demasiado grande.\rUtilice filtros y AvPág en lugar de Ctrl+Fin"});
    // RecNo counts from 1 and the grid's rows from 0, so 2 and 1 are the same record: the one
    // clicked before the key.
    EXPECT_EQ(citas.RecNo(), 2);
    EXPECT_EQ(view.grid->currentIndex().row(), 1);
}

TEST_F(GridDatabase, AHundredThousandRowsScrollWithoutReadingThemAll) {
    // The recursion stops at 1000 rows, under Firebird's depth limit of 1024, and the join with
    // 100 rows of B makes the 100,000. Line numbers do not repeat: A=12 and B=34 give 1234, in lot
    // L12.
    Execute(
        "insert into SS_RESULTADO (COD_LOTE, NRO_LIN_TAREA, RESULTADO) "
        "with recursive N as (select 0 as I from RDB$DATABASE union all select I + 1 from N where I < 999) "
        "select 'L' || mod(A.I, 50), A.I * 100 + B.I, 'Correcto' from N A cross join N B where B.I < 100");
    TZorIBDataSet resultados;
    Bind(resultados, "select ID, COD_LOTE, NRO_LIN_TAREA, RESULTADO from SS_RESULTADO order by ID");
    resultados.Open();
    ScrollCounter counter(resultados);
    DatabaseGridForm view(resultados);
    // Counted in the database instead of assumed, so rows already in the table do no harm.
    const int total = std::stoi(Value("select count(*) from SS_RESULTADO"));
    ASSERT_GE(total, 100000);
    const int atOpen = resultados.FetchedCount();
    EXPECT_LE(atOpen, resultados.BufferChunks) << "one block of the server's rows";
    // The model offers only the rows fetched so far, so its row count grows as the user scrolls.
    EXPECT_EQ(view.grid->Model().rowCount(), atOpen);
    // Past the first block a page at a time: the rows come as the view
    // reaches them.
    const int pages = atOpen / 10 + 20;
    // The number of presses follows the size of the first block. With 500 rows at opening it would
    // be 70, enough to pass the block if a page moves at least 8 rows.
    for (int page = 0; page < pages; ++page) view.Key(Qt::Key_PageDown);
    EXPECT_GT(resultados.FetchedCount(), atOpen);
    EXPECT_LT(resultados.FetchedCount(), 4 * atOpen) << "not every row";
    EXPECT_EQ(resultados.RecNo(), view.grid->currentIndex().row() + 1) << "the cursor follows the selection";
    // One scroll for each key press: the cursor jumps a page at once and does not step through the
    // rows between.
    EXPECT_EQ(counter.afterScroll, pages);
    GrabShot(&view.form);
    // Kept for last because this jump, not held back as on a big table, fetches all remaining rows
    // and would spoil the limits checked above.
    view.Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(resultados.FetchedCount(), total) << "Ctrl+End goes to the last row";
    EXPECT_EQ(view.grid->currentIndex().row(), total - 1);
}

}  // namespace
