// The filter, filters and zoom dialogs and the grid's filter row over the
// batches of the demo company database, opened with the embedded engine:
// the filter action's dialog preloaded and applied, "Mostrar todo", the
// all-fields mode deciding each line by its own field, the ignore-case box,
// the list of filters, the record zoom, and GridFiltered kept in step with
// the grid's filter row.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribquery.h"
#include "database/zorleedicint.h"
#include "database/zormemorytable.h"
#include "foundation/zorvariables.h"
#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/unitdlgfiltro.h"
#include "framework/dialogs/unitdlgfiltros.h"
#include "framework/dialogs/unitdlgzoom.h"
#include "framework/grid/gridfilterrow.h"
#include "framework/grid/zordbgrid.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/modal.h"
#include "tests/database/schemafixture.h"
#include "tests/framework/dialogscript.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::grid;
using namespace zor::test;

namespace {

// Column order matters to the tests below: the all-fields grid shows one row per field in this
// order, so NOMBRE is row 1 and COD_PLAN row 4. The expected 5 grid rows, and the 6 entries of the
// pick list (an empty one plus five), also follow from it.
constexpr const char* kLotes =
    "select CODIGO, NOMBRE, MAX_NRO_SUSPENDIDO, FECHA_EJEC_REPETIR, COD_PLAN from SS_LOTE order by CODIGO";

// Fixture that opens the three batches of SS_LOTE through lotes_ and source_ before each test,
// with no filter set. Tests add conditions to source_, drive a dialog or the grid, and then read
// the effect back both from the list of filters and from the record count of lotes_.
class FiltrosDatabase : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        ResetLeeDicIntCache();
        widgets::FrameworkKeyFilter::Install();
        // The variables are reached through free functions and tests below leave "S" or "N" in
        // them. Emptying both here keeps one test's setting from deciding whether the next one
        // sees the ignore-case box.
        SetVariable("FILTROS_IGNORAR_MAYUS_MINUS", "");
        SetVariable("FILTROS_PUEDEN_IGNORAR_MAYUS_MINUS", "");
        transaction_.SetDefaultDatabase(&database_);
        Open(lotes_, source_);
    }
    void TearDown() override {
        source_.SetLinkedSource(nullptr);
        Schema::TearDown();
    }

    // Also used for a second data set over the same query, which shows whether a linked source
    // follows. The database, the transaction and the statement are in place, and the source
    // attached, before the data set opens.
    void Open(TZorIBDataSet& dataSet, TZorDataSource& source) {
        dataSet.SetDatabase(&database_);
        dataSet.SetTransaction(&transaction_);
        dataSet.SetSelectSQL(kLotes);
        source.SetDataSet(&dataSet);
        dataSet.Open();
    }

    // The rows of GridFiltros by field name.
    static int RowOf(TDlgFiltro& dialog, const std::string& name) {
        QTableWidget* grid = dialog.GridFiltros();
        // Searches the hidden column with the field's internal name, so callers pass "CODIGO" and
        // not the label "Código" that the user sees.
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, TDlgFiltro::kCodigo)->text().toStdString() == name) return row;
        // ADD_FAILURE marks the test as failed but does not stop it. Returning row 0 then gives
        // the caller an index it can go on with.
        ADD_FAILURE() << "no row " << name;
        return 0;
    }
    // Types a condition into a row of GridFiltros, as the user does.
    static void TypeCondition(TDlgFiltro& dialog, const std::string& name, const QString& text) {
        QTableWidget* grid = dialog.GridFiltros();
        const int row = RowOf(dialog, name);
        grid->setFocus();
        grid->setCurrentCell(row, TDlgFiltro::kFiltro);
        // F2 opens the cell's editor, which takes the focus, so the editor is found as the focus
        // widget. If no editor had opened, the focus would still be on the grid, and the assertion
        // below would leave this helper, though not the calling script.
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid) << "the cell's editor is open";
        // Selects the old condition so that the typed text replaces it. The editor is left open
        // afterwards: the caller commits it, with Return or by accepting the dialog.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        Teclear(editor, text);
    }

    // Members are destroyed in reverse order, so the source goes first, then the data set, and
    // last the transaction the data set works in. Keep this order when adding members.
    FbTransaction transaction_;
    TZorIBDataSet lotes_;
    TZorDataSource source_;
};

TEST_F(FiltrosDatabase, TheDialogShowsTheFieldsConditionAndAnEmptyConditionRemovesTheFilter) {
    // Adding a condition filters the open data set at once: the count falls from 3 to 1 without
    // reopening it here.
    source_.AddFiltro("NOMBRE", "=Cierre mensual");
    ASSERT_EQ(lotes_.RecordCount(), 1);
    bool ignorar = false;
    {
        // The script has to exist before the call that shows the dialog, because its steps run
        // while that call is still waiting for an answer. Checking Shown() afterwards proves that
        // the steps ran; otherwise their expectations would be skipped unnoticed.
        DialogScript<TDlgFiltro> script({[&](TDlgFiltro& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Filtro");
            EXPECT_EQ(dialog.LblFiltro()->text(), "Nombre");
            EXPECT_EQ(dialog.EdtFiltro()->text(), "=Cierre mensual");
            EXPECT_EQ(QApplication::focusWidget(), dialog.EdtFiltro());
            EXPECT_FALSE(dialog.CBIgnorar()->isVisible()) << "ignoring case is not allowed";
            GrabShot(&dialog);
            QTest::keyClick(dialog.EdtFiltro(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(dialog.EdtFiltro(), Qt::Key_Delete);
            QTest::keyClick(dialog.EdtFiltro(), Qt::Key_Return);
        }});
        EXPECT_TRUE(FiltrarCampo(source_, "NOMBRE", ignorar));
        EXPECT_EQ(script.Shown(), 1);
    }
    // An accepted empty condition removes the entry instead of storing an empty one, so the list
    // is empty and the three batches are back.
    EXPECT_EQ(source_.Filtros().Count(), 0);
    EXPECT_EQ(lotes_.RecordCount(), 3);

    // Accepted unchanged, a condition is applied again.
    source_.AddFiltro("CODIGO", "2");
    {
        DialogScript<TDlgFiltro> again({[&](TDlgFiltro& dialog) {
            EXPECT_EQ(dialog.EdtFiltro()->text(), "2");
            dialog.BtnAceptar->click();
        }});
        FiltrarCampo(source_, "CODIGO", ignorar);
    }
    EXPECT_EQ(source_.GetFiltro("CODIGO"), "2");
    EXPECT_EQ(lotes_.RecordCount(), 1);

    StringList result;
    // The answer 0 differs from mrCancel, which a dialog closed by the user gives. No script is
    // waiting here, so nothing would answer a dialog if one appeared.
    EXPECT_EQ(PedirFiltro(&source_, "NO_EXISTE", &result, ignorar), 0) << "no such field: no dialog";
    EXPECT_FALSE(FiltrarCampo(source_, "NO_EXISTE", ignorar));
}

TEST_F(FiltrosDatabase, MostrarTodoClearsTheFiltersOfTheSourceAndOfTheLinkedSource) {
    TZorIBDataSet otros;
    TZorDataSource linked;
    Open(otros, linked);
    // The link is made before the conditions are added, and both conditions then count on the
    // linked source too.
    source_.SetLinkedSource(&linked);
    source_.AddFiltro("NOMBRE", "=Cierre mensual");
    source_.AddFiltro("COD_PLAN", "2");
    ASSERT_EQ(linked.Filtros().Count(), 2) << "the linked source shares the filters";
    bool ignorar = false;
    {
        DialogScript<TDlgFiltro> script({[&](TDlgFiltro& dialog) {
            // This button swaps the single-condition panel for the grid with every visible field;
            // the grid comes up with the conditions already in force.
            dialog.ZorBitBtn2()->click();
            EXPECT_FALSE(dialog.PanelCTop()->isVisible());
            ASSERT_TRUE(dialog.PanelCBottom()->isVisible());
            QTableWidget* grid = dialog.GridFiltros();
            ASSERT_EQ(grid->rowCount(), 5) << "one row per visible field";
            EXPECT_EQ(grid->item(1, TDlgFiltro::kNombre)->text(), "Nombre");
            EXPECT_EQ(grid->item(1, TDlgFiltro::kFiltro)->text(), "=Cierre mensual");
            EXPECT_EQ(grid->item(4, TDlgFiltro::kNombre)->text(), "Planificación");
            EXPECT_EQ(grid->item(4, TDlgFiltro::kFiltro)->text(), "2");
            EXPECT_TRUE(grid->isColumnHidden(TDlgFiltro::kCodigo));
            EXPECT_TRUE(grid->isColumnHidden(TDlgFiltro::kCambiado));
            GrabShot(&dialog);
            // This button ends the dialog by itself, without BtnAceptar. FiltrarCampo still
            // answers true, and the condition on COD_PLAN goes as well, although the dialog was
            // opened for NOMBRE.
            dialog.ZorBitBtn1()->click();
        }});
        EXPECT_TRUE(FiltrarCampo(source_, "NOMBRE", ignorar));
    }
    EXPECT_EQ(source_.Filtros().Count(), 0);
    EXPECT_EQ(linked.Filtros().Count(), 0);
    EXPECT_EQ(lotes_.RecordCount(), 3);
    EXPECT_EQ(otros.RecordCount(), 3);
}

TEST_F(FiltrosDatabase, AllFieldsModeUpperCasesOnlyTheLinesOfCodeFieldsAndSendsOnlyTheEditedRows) {
    // Opened on a code field; the name is typed with its capitals.
    bool ignorar = false;
    {
        DialogScript<TDlgFiltro> script({[&](TDlgFiltro& dialog) {
            // The bar separates alternatives: "1|2" keeps batches 1 and 2. Together with the name
            // condition entered below only batch 2 is left, since both fields must match.
            Teclear(dialog.EdtFiltro(), "1|2");
            dialog.ZorBitBtn2()->click();
            EXPECT_EQ(dialog.GridFiltros()->item(RowOf(dialog, "CODIGO"), TDlgFiltro::kFiltro)->text(), "1|2")
                << "the condition typed so far goes with its field";
            TypeCondition(dialog, "NOMBRE", "=Cierre mensual");
            // A single Return in the cell's editor both commits the text and accepts the dialog;
            // no button is clicked in this script.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }});
        FiltrarCampo(source_, "CODIGO", ignorar);
    }
    ASSERT_EQ(source_.Filtros().Count(), 2) << "the opened field's row and the edited one";
    EXPECT_EQ(source_.GetFiltro("NOMBRE"), "=Cierre mensual") << "not upper-cased like the code field";
    EXPECT_EQ(lotes_.RecordCount(), 1);
    EXPECT_EQ(lotes_.FieldByName("CODIGO").AsString(), "2");

    // Switching and accepting without edits sends only the opened field's
    // line: here its empty condition, which removes its filter.
    {
        DialogScript<TDlgFiltro> unchanged({[&](TDlgFiltro& dialog) {
            QTest::keyClick(dialog.EdtFiltro(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(dialog.EdtFiltro(), Qt::Key_Delete);
            dialog.ZorBitBtn2()->click();
            dialog.BtnAceptar->click();
        }});
        FiltrarCampo(source_, "CODIGO", ignorar);
    }
    // GetFiltro gives an empty text for a field without a condition. The one on NOMBRE stays,
    // because its row was shown but not edited.
    EXPECT_EQ(source_.GetFiltro("CODIGO"), "");
    EXPECT_EQ(source_.GetFiltro("NOMBRE"), "=Cierre mensual");
}

TEST_F(FiltrosDatabase, IgnoringCaseIsOfferedOnlyWhenAllowedAndFlagsOnlyTheLinesOfFieldsThatAllowIt) {
    // Starts as true so that the false expected after the dialog can only have been written by the
    // call, even though the dialog was cancelled.
    bool ignorar = true;
    StringList result;
    // Not allowed: the box is not offered and the answer is False.
    {
        DialogScript<TDlgFiltro> notAllowed({[&](TDlgFiltro& dialog) {
            EXPECT_FALSE(dialog.CBIgnorar()->isVisible());
            EsperaCentrado(dialog, AreaDePantalla());
            dialog.BtnCancelar->click();
        }});
        EXPECT_EQ(PedirFiltro(&source_, "NOMBRE", &result, ignorar), widgets::mrCancel);
    }
    EXPECT_FALSE(ignorar);

    SetVariable("FILTROS_PUEDEN_IGNORAR_MAYUS_MINUS", "S");
    // Allowed, but not for a number.
    {
        DialogScript<TDlgFiltro> number({[&](TDlgFiltro& dialog) {
            EXPECT_FALSE(dialog.CBIgnorar()->isVisible());
            dialog.BtnCancelar->click();
        }});
        // Set to true again for the same reason: the call has to turn it off for a numeric field,
        // although the variable now allows ignoring case.
        ignorar = true;
        PedirFiltro(&source_, "MAX_NRO_SUSPENDIDO", &result, ignorar);
    }
    EXPECT_FALSE(ignorar);
    EXPECT_EQ(GetVariable("FILTROS_IGNORAR_MAYUS_MINUS"), "") << "the box was not changed: nothing written";

    // Allowed on the name: ticked, with a number edited beside it.
    ignorar = false;
    {
        DialogScript<TDlgFiltro> ticked({[&](TDlgFiltro& dialog) {
            ASSERT_TRUE(dialog.CBIgnorar()->isVisible());
            EXPECT_FALSE(dialog.CBIgnorar()->isChecked());
            // A click without a position goes to the middle of the widget, which can miss the box
            // and its text when the widget is wider than they are. The point near the left edge,
            // at half height, lands on the box.
            QTest::mouseClick(dialog.CBIgnorar(), Qt::LeftButton, {}, QPoint(6, dialog.CBIgnorar()->height() / 2));
            GrabShot(&dialog);
            Teclear(dialog.EdtFiltro(), "=cierre MENSUAL");
            dialog.ZorBitBtn2()->click();
            TypeCondition(dialog, "MAX_NRO_SUSPENDIDO", "<5");
            dialog.BtnAceptar->click();
        }});
        FiltrarCampo(source_, "NOMBRE", ignorar);
    }
    EXPECT_TRUE(ignorar) << "the option takes the box's state";
    EXPECT_EQ(GetVariable("FILTROS_IGNORAR_MAYUS_MINUS"), "S");
    const TFiltrosList& filtros = source_.Filtros();
    ASSERT_EQ(filtros.Count(), 2);
    // Entries are looked up by name, so the test does not depend on the order in which the dialog
    // sends its lines.
    const int nombre = filtros.IndexOfName("NOMBRE");
    const int maximo = filtros.IndexOfName("MAX_NRO_SUSPENDIDO");
    // An entry is the field name, an equals sign and the condition. The condition here starts with
    // its own equals sign, hence two in a row. Ignoring case stores it in capitals, "=cierre
    // MENSUAL" as "=CIERRE MENSUAL", with the value 1 beside the entry as the flag.
    EXPECT_EQ(filtros[nombre], "NOMBRE==CIERRE MENSUAL");
    EXPECT_EQ(filtros.Objects(nombre), 1);
    EXPECT_EQ(filtros[maximo], "MAX_NRO_SUSPENDIDO=<5");
    EXPECT_EQ(filtros.Objects(maximo), 0) << "a number was never offered to ignore case";

    // The next dialog starts ticked, as it was left.
    {
        DialogScript<TDlgFiltro> next({[&](TDlgFiltro& dialog) {
            EXPECT_TRUE(dialog.CBIgnorar()->isChecked());
            QTest::mouseClick(dialog.CBIgnorar(), Qt::LeftButton, {}, QPoint(6, dialog.CBIgnorar()->height() / 2));
            dialog.BtnCancelar->click();
        }});
        PedirFiltro(&source_, "NOMBRE", &result, ignorar);
    }
    // The box started ticked, so one click cleared it and "N" was written although the dialog was
    // cancelled: changing the box is what saves the setting, not accepting.
    EXPECT_EQ(GetVariable("FILTROS_IGNORAR_MAYUS_MINUS"), "N");
}

// Only the edited rows of the all-fields mode are sent: an untouched row's
// standing condition keeps its case and its flag when the box is ticked for
// another field.
TEST_F(FiltrosDatabase, AllFieldsModeLeavesTheStandingConditionsOfUntouchedRowsAlone) {
    SetVariable("FILTROS_PUEDEN_IGNORAR_MAYUS_MINUS", "S");
    TZorIBDataSet correos;
    TZorDataSource fuente;
    correos.SetDatabase(&database_);
    correos.SetTransaction(&transaction_);
    // Needs a second text field that could also ignore case, which kLotes lacks, so this test
    // opens a data set of its own.
    correos.SetSelectSQL("select CODIGO, NOMBRE, ERROR_EMAIL_REMITENTE from SS_LOTE order by CODIGO");
    fuente.SetDataSet(&correos);
    correos.Open();
    // The mixed case is deliberate: if the untouched row were sent again with the box ticked, the
    // condition would come back in capitals and with its flag at 1.
    fuente.AddFiltro("ERROR_EMAIL_REMITENTE", "=Avisos@Example.com");
    bool ignorar = false;
    {
        DialogScript<TDlgFiltro> ticked({[&](TDlgFiltro& dialog) {
            ASSERT_TRUE(dialog.CBIgnorar()->isVisible());
            QTest::mouseClick(dialog.CBIgnorar(), Qt::LeftButton, {}, QPoint(6, dialog.CBIgnorar()->height() / 2));
            Teclear(dialog.EdtFiltro(), "=cierre MENSUAL");
            dialog.ZorBitBtn2()->click();
            dialog.BtnAceptar->click();
        }});
        FiltrarCampo(fuente, "NOMBRE", ignorar);
        EXPECT_EQ(ticked.Shown(), 1);
    }
    EXPECT_TRUE(ignorar);
    const TFiltrosList& filtros = fuente.Filtros();
    ASSERT_EQ(filtros.Count(), 2);
    EXPECT_EQ(filtros[filtros.IndexOfName("NOMBRE")], "NOMBRE==CIERRE MENSUAL");
    const int correo = filtros.IndexOfName("ERROR_EMAIL_REMITENTE");
    EXPECT_EQ(filtros[correo], "ERROR_EMAIL_REMITENTE==Avisos@Example.com") << "not sent again, so not upper-cased";
    EXPECT_EQ(filtros.Objects(correo), 0);
}

TEST_F(FiltrosDatabase, TheFiltersListMapsRowsBackByDisplayNameAndDropsRowsWithoutAField) {
    source_.AddFiltro("NOMBRE", "=Cierre mensual");
    source_.AddFiltro("CODIGO", "1|2");
    {
        DialogScript<TDlgFiltros> script({[&](TDlgFiltros& dialog) {
            QTableWidget* lista = dialog.Lista();
            EXPECT_EQ(dialog.windowTitle(), "Filtros");
            // The list opens with a fixed number of rows, more than the two in use, which leaves
            // blank ones for new conditions.
            EXPECT_EQ(lista->rowCount(), TDlgFiltros::kFilasIniciales);
            EXPECT_EQ(lista->item(0, 0)->text(), "Nombre");
            EXPECT_EQ(lista->item(0, 1)->text(), "=Cierre mensual");
            EXPECT_EQ(lista->item(1, 0)->text(), "Código");
            GrabShot(&dialog);
            // The name's field is emptied through its pick list: its condition goes.
            lista->setFocus();
            lista->setCurrentCell(0, 0);
            QTest::keyClick(lista, Qt::Key_F2);
            auto* pick = dynamic_cast<QComboBox*>(QApplication::focusWidget());
            ASSERT_NE(pick, nullptr);
            EXPECT_EQ(pick->count(), 6) << "an empty entry and the five fields";
            pick->setCurrentIndex(0);
            // Moving to another cell closes the pick list's editor and commits the empty choice;
            // only then is the condition beside it cleared, as the next check expects.
            lista->setCurrentCell(2, 0);
            EXPECT_EQ(lista->item(0, 1)->text(), "");
            // A new row names the plan by its label.
            QTest::keyClick(lista, Qt::Key_F2);
            pick = dynamic_cast<QComboBox*>(QApplication::focusWidget());
            ASSERT_NE(pick, nullptr);
            pick->setCurrentIndex(pick->findText("Planificación"));
            // Leaving the field cell commits "Planificación" before the condition is typed next to
            // it.
            lista->setCurrentCell(2, 1);
            QTest::keyClick(lista, Qt::Key_F2);
            Teclear(QApplication::focusWidget(), "2");
            // A condition without a field is dropped.
            lista->setItem(3, 1, new QTableWidgetItem("=Sin campo"));
            // The editor holding "2" is still open at this point, so accepting must commit it too;
            // the condition on COD_PLAN checked below depends on that.
            dialog.BtnAceptar->click();
        }});
        MostrarFiltros(&source_);
        EXPECT_EQ(script.Shown(), 1);
    }
    // Of the four rows, row 0 lost its field and row 3 never had one, so CODIGO and COD_PLAN
    // remain. Batches 1 and 2 pass the first condition, but batch 1 belongs to plan 1, which
    // leaves one record.
    ASSERT_EQ(source_.Filtros().Count(), 2);
    EXPECT_EQ(source_.GetFiltro("CODIGO"), "1|2");
    EXPECT_EQ(source_.GetFiltro("COD_PLAN"), "2");
    EXPECT_EQ(source_.GetFiltro("NOMBRE"), "");
    EXPECT_EQ(lotes_.RecordCount(), 1);
}

TEST_F(FiltrosDatabase, TheZoomListsTheRecordUnderTheQuerysStatementOrTheTable) {
    TZorIBQuery query;
    query.SetDatabase(&database_);
    query.SetTransaction(&transaction_);
    // Holds both kinds of line break on purpose. The title drops them without putting a space in
    // their place, which is why the expected text reads "COD_PLANfrom" and "SS_LOTEwhere".
    query.SetSQL("select CODIGO, NOMBRE, COD_PLAN\nfrom SS_LOTE\r\nwhere CODIGO = '1'");
    query.Open();
    EXPECT_EQ(TituloZoom(query), "Zoom - select CODIGO, NOMBRE, COD_PLANfrom SS_LOTEwhere CODIGO = '1'");
    EXPECT_EQ(TituloZoom(lotes_), "Zoom - SS_LOTE");
    {
        DialogScript<TDlgZoom> script({[&](TDlgZoom& dialog) {
            TZorMemoryTable& lista = dialog.Lista();
            EXPECT_EQ(dialog.windowTitle().toStdString(), TituloZoom(query));
            EsperaCentrado(dialog, AreaDePantalla());
            ASSERT_EQ(lista.RecordCount(), 3);
            EXPECT_EQ(lista.RecNo(), 1);
            std::vector<std::string> rows;
            // Walks the list to its end, one line per field of the record with label, value and
            // internal name; First() afterwards puts the cursor back for the grid checks and the
            // picture.
            for (lista.First(); !lista.Eof(); lista.Next())
                rows.push_back(lista.FieldByName("NomCampo").AsString() + "|" + lista.FieldByName("ContCampo").AsString() +
                               "|" + lista.FieldByName("NomInt").AsString());
            EXPECT_EQ(rows, (std::vector<std::string>{"Código|1|CODIGO", "Nombre|Ventas semanales a clientes|NOMBRE",
                                                      "Planificación|1|COD_PLAN"}));
            lista.First();
            EXPECT_EQ(dialog.ZorDBGrid1()->Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Valor");
            // Every value is read whole: no column is narrower than its widest text.
            TZorDBGrid* grid = dialog.ZorDBGrid1();
            // QTableView makes sizeHintForColumn protected while QAbstractItemView has it public,
            // so the call goes through a pointer to the base class.
            const QAbstractItemView* view = grid;
            for (int column = 0; column < 3; ++column)
                EXPECT_GE(grid->columnWidth(column), view->sizeHintForColumn(column)) << "column " << column;
            EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
            GrabShot(&dialog);
            dialog.BtnAceptar->click();
        }});
        ZoomRegistro(&query);
        EXPECT_EQ(script.Shown(), 1);
    }

    // A data set without any fields must give an empty list. The dialog is filled directly and
    // never shown, so it needs no script.
    MemoryData sinCampos;
    TDlgZoom empty(nullptr);
    empty.Cargar(sinCampos);
    EXPECT_EQ(empty.Lista().RecordCount(), 0);
}

// Counts the synchronisations and how deep they nest.
class CountingGrid : public TZorDBGrid {
public:
    void SincronizarFiltro() override {
        ++calls;
        ++depth;
        // The depth is raised before the inherited call and lowered after it, so a synchronisation
        // started from within another one counts on top: the outer one runs at 1, the inner at 2.
        deepest = std::max(deepest, depth);
        TZorDBGrid::SincronizarFiltro();
        --depth;
    }
    int calls = 0;
    int depth = 0;
    int deepest = 0;
};

TEST_F(FiltrosDatabase, GridFilteredFollowsTheFilterRowAndShowAllClearsTheDatasetsFilter) {
    QWidget form;
    form.setWindowTitle("Lotes");
    form.resize(600, 240);
    auto* layout = new QVBoxLayout(&form);
    // Adding the grid to the layout makes the form its parent, so the form deletes it at the end
    // of the test body, while the fixture's source_ still exists.
    auto* grid = new CountingGrid;
    layout->addWidget(grid);
    grid->SetDataSource(&source_);
    form.show();
    QApplication::processEvents();
    // Allowing the quick filter does not switch it on: GridFiltered stays false until
    // FiltrarRapido is called.
    grid->SetOptionsRx(rdgAllowQuickFilter);
    EXPECT_FALSE(lotes_.GridFiltered);

    // Cleared just before the operation, so synchronisations from showing the form and setting the
    // option are not counted.
    grid->calls = grid->deepest = 0;
    grid->FiltrarRapido();
    EXPECT_TRUE(lotes_.GridFiltered);
    EXPECT_TRUE(lotes_.Filtered());
    EXPECT_LE(grid->calls, 2) << "the layout change's and the operation's own";
    EXPECT_EQ(grid->deepest, 1);
    QLineEdit* nombre = grid->FilterRow()->Editor(grid->Model().ColumnOfField(lotes_.FindField("NOMBRE")));
    ASSERT_NE(nombre, nullptr);
    // Lower case and only part of the name, yet it finds "Cierre mensual": a plain word in the
    // filter row matches inside the text whatever its case.
    Teclear(nombre, "cierre");
    QTest::keyClick(nombre, Qt::Key_Return);
    EXPECT_EQ(lotes_.RecordCount(), 1);
    GrabShot(&form);

    grid->calls = grid->deepest = 0;
    grid->MostrarTodo();
    EXPECT_FALSE(lotes_.GridFiltered);
    EXPECT_FALSE(lotes_.Filtered());
    EXPECT_EQ(lotes_.RecordCount(), 3);
    EXPECT_LE(grid->calls, 2);
    EXPECT_EQ(grid->deepest, 1);

    // A dataset opened again without its filter takes the row away.
    grid->FiltrarRapido();
    // Turns the filter off behind the grid's back while the row is still shown. Reopening the data
    // set is what lets the grid notice the difference and hide the row.
    lotes_.SetFiltered(false);
    grid->calls = grid->deepest = 0;
    lotes_.Close();
    lotes_.Open();
    QApplication::processEvents();
    EXPECT_FALSE(grid->FilterRow()->Mostrada());
    EXPECT_FALSE(lotes_.GridFiltered);
    // Here a depth of 2 is accepted, unlike the 1 above: the synchronisation finds the row out of
    // step and shows all, which synchronises once more. A greater depth would mean the two keep
    // calling each other.
    EXPECT_LE(grid->deepest, 2) << "the synchronisation that shows all runs once inside it";
    EXPECT_LE(grid->calls, 6);
}

}  // namespace
