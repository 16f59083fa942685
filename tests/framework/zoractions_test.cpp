// The main data module's generic actions on a form of data-aware controls
// over a memory table: the action list, what is not handled, totals,
// delete, escape, the moves, show all, sorting and the routines the actions
// hand on to (filter, zoom, grid tools, export, clipboard), run by their
// keys through the form's key handler where they have one.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zormemorytable.h"
#include "framework/actions/accionestotales.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/zoractions.h"
#include "framework/dialogs/gridbuscar.h"
#include "framework/dialogs/gridcolumnas.h"
#include "framework/dialogs/unitdlgfiltro.h"
#include "framework/dialogs/unitdlgfiltros.h"
#include "framework/dialogs/unitdlgzoom.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/data/fields.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/exportfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Counts the presses of one key that reach a widget.
class ContadorTecla : public QObject {
public:
    // Installs itself as an event filter on the widget. Qt drops the filter when this object is
    // destroyed, so the counting ends with its scope.
    ContadorTecla(QWidget* widget, int key) : key_(key) { widget->installEventFilter(this); }
    // Returning false lets the event go on to the widget, so counting does not change what the key
    // does. The cast to a key event is made after the type check, as it holds for key events
    // alone.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_) ++Pulsaciones;
        return false;
    }
    int Pulsaciones = 0;

private:
    int key_;
};

// An edit on NOMBRE and a grid share one source over a memory table of three records, so both
// follow the same current record. A plain line edit without a source stands beside them for the
// cases where an action finds no data.
class Acciones : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        tabla_.GetFieldDefs().Add("ID", FieldType::Integer);
        tabla_.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
        tabla_.GetFieldDefs().Add("PESO", FieldType::Float);
        tabla_.GetFieldDefs().Add("IMPORTE", FieldType::BCD);
        tabla_.Open();
        // The gaps are deliberate: Luis has no IMPORTE and Eva no PESO. The sums are 0.015625 +
        // 0.015625 = 0.03125 and 1.25 + 2.25 = 3.5.
        struct {
            int id;
            const char* nombre;
            std::optional<double> peso, importe;
        } filas[] = {{1, "Ana", 0.015625, 1.25}, {2, "Luis", 0.015625, std::nullopt}, {3, "Eva", std::nullopt, 2.25}};
        for (const auto& fila : filas) {
            tabla_.Append();
            tabla_.FieldByName("ID").SetAsInteger(fila.id);
            tabla_.FieldByName("NOMBRE").SetAsString(fila.nombre);
            // A value that is absent is not set at all, which leaves the field null instead of
            // zero.
            if (fila.peso) tabla_.FieldByName("PESO").SetAsFloat(*fila.peso);
            if (fila.importe) tabla_.FieldByName("IMPORTE").SetAsFloat(*fila.importe);
            tabla_.Post();
        }
        // Appending leaves the table on the last record. The tests count on starting at the first
        // one, Ana.
        tabla_.First();
        fuente_.SetDataSet(&tabla_);
        edit_ = form_->Poner(new TZorDBEdit(form_));
        edit_->SetDataSource(&fuente_);
        edit_->SetDataField("NOMBRE");
        grid_ = form_->Poner(new grid::TZorDBGrid(form_));
        grid_->SetDataSource(&fuente_);
        linea_ = form_->Poner(new QLineEdit(form_));
        form_->SetDMPrincipal(principal_.get());
        // Remembers the form through a QPointer, which Qt sets to null when the form is deleted;
        // form_ itself would be left dangling.
        formVivo_ = form_;
    }
    // Hands the base fixture either the living form or null, so a form that is already gone is not
    // touched again.
    void TearDown() override {
        // A form closed by a test has freed itself.
        form_ = static_cast<TFormDatosPrueba*>(formVivo_.data());
        ExportFixture::TearDown();
    }

    // Returns what the data module answers: true when the action was handled, false when it was
    // not.
    bool Ejecutar(const std::string& name) { return principal_->EjecutarAccion(name); }
    // Uses the field's index in the table as the index of the grid column, which fits as long as
    // the grid shows its columns in field order.
    void EnfocarColumna(const char* name) {
        Enfocar(grid_);
        grid_->SetSelectedIndex(tabla_.FieldByName(name).Index());
    }
    // Reads the names by row number, in the order the table gives them, so it shows the effect of
    // sorting and deleting without moving the current record.
    std::vector<std::string> Nombres() {
        std::vector<std::string> nombres;
        for (int row = 0; row < tabla_.RowCount(); ++row)
            nombres.push_back(tabla_.RowText(row, tabla_.FieldByName("NOMBRE")));
        return nombres;
    }
    void Tecla(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TypeChord(static_cast<Qt::Key>(key), modifiers, form_);
    }

    TZorMemoryTable tabla_;
    // Declared after the table and so destroyed before it, which means the source does not outlive
    // the dataset it points to.
    TZorDataSource fuente_;
    TZorDBEdit* edit_ = nullptr;
    grid::TZorDBGrid* grid_ = nullptr;
    QLineEdit* linea_ = nullptr;
    QPointer<QWidget> formVivo_;
};

TEST_F(Acciones, TheListHoldsEveryActionWithCaptionHintShortcutAndCategory) {
    const std::vector<ZorAction>& lista = principal_->ZorActions();
    // A new action changes this number and the one after the loop. The set of names keeps
    // duplicates out, so the two together prove that the names are distinct.
    ASSERT_EQ(lista.size(), 46U);
    std::set<std::string> nombres;
    for (const ZorAction& action : lista) {
        SCOPED_TRACE(action.Name);
        nombres.insert(action.Name);
        QAction* qaction = principal_->Acciones().Accion(action.Name);
        ASSERT_NE(qaction, nullptr);
        // A shortcut of 0 means none and must give an empty key sequence.
        EXPECT_EQ(qaction->shortcut(), action.ShortCut == 0 ? QKeySequence()
                                                             : QKeySequence(widgets::ShortCutToQt(action.ShortCut)));
    }
    EXPECT_EQ(nombres.size(), 46U) << "no name twice";

    // A sample from the list, checked in full. An empty hint or key text means that the action has
    // none.
    const struct {
        const char* name;
        const char* category;
        const char* caption;
        const char* hint;
        const char* keys;
    } cases[] = {
        {"DBInsertar", "DBEdit", "Insertar", "", "F3"},
        {"DBInsertarHijo", "DBEdit", "Insertar hijo", "", "Shift+F3"},
        {"DBBorrar", "DBEdit", "Borrar", "", "F4"},
        {"DBUltimo", "DBEdit", "Ultimo", "Ir al último registro", ""},
        {"DBMostrarTodo", "DBEdit", "Mostrar todo", "Restablecer filtros", "Ctrl+Shift+F7"},
        {"DBOrdenarDESC", "DBEdit", "Ordenar desc.", "Ordenar desc.", "Ctrl+Shift+F8"},
        {"DBEscape", "DBEdit", "Cancelar", "Cancelar edición", ""},
        {"DBImportarExcel", "DBEdit", "Importar de hoja de cálculo", "Importar desde hoja de cálculo", ""},
        {"DBInformacionFiltro", "DBEdit", "Informacion filtro", "Información filtro", "Ctrl+F7"},
        {"DBInfoRegistro", "DBEdit", "Info. registro", "Información del registro", "Ctrl+F8"},
        {"DBFicha", "DBEdit", "Ficha", "Ficha", "Shift+F6"},
        {"Pegar", "General", "Pegar", "Pegar", "Ctrl+V"},
        {"Aceptar", "General", "&Aceptar", "Aceptar", ""},
        {"NavCtrlPgDown", "Navigation", "Siguiente pestaña", "Siguiente pestaña", ""},
        {"NavIntro", "Navigation", "Intro", "", ""},
        {"DBCopiarAnterior", "DBEdit", "Copiar anterior", "", "F8"},
        {"GridColumnas", "GridEdit", "Reordenar columnas", "Reordenar y ocultar columnas", ""},
        {"GuardarComo", "General", "Guardar como", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* action = principal_->Acciones().Accion(c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->property("category").toString().toStdString(), c.category);
        EXPECT_EQ(action->text().toStdString(), c.caption);
        // QAction gives its own text as tool tip when none is set, so the hint itself is compared
        // through the status tip.
        EXPECT_EQ(action->toolTip().isEmpty() ? "" : action->statusTip().toStdString(), c.hint);
        // The portable form writes key names the same way on each platform and in each language.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(), c.keys);
    }
    // An unknown name is reported as not handled; it does not throw.
    EXPECT_FALSE(Ejecutar("NoExiste"));
}

// Without an open dataset behind the focus the data actions do nothing and
// the key goes on to the control.
TEST_F(Acciones, DataActionsAreNotHandledWithoutAnOpenFocusedDataSet) {
    const char* const acciones[] = {
        "DBInsertar",     "DBInsertarHijo",   "DBBorrar",         "DBPrimero",     "DBAnterior",
        "DBSiguiente",    "DBUltimo",         "DBFiltrar",        "DBMostrarTodo", "DBOrdenarASC",
        "DBOrdenarDESC",  "DBExportarExcel",  "DBInformacionFiltro", "DBInfoRegistro", "DBTotales",
        "DBCopiarAnterior", "GridBuscar",     "GridFiltrarRapido", "GridColumnas",
    };
    // Runs the whole list in one situation and expects false from each action. The situation is
    // part of the trace, so a failure shows both where and which.
    const auto ninguna = [&](const char* situation) {
        SCOPED_TRACE(situation);
        for (const char* accion : acciones) EXPECT_FALSE(Ejecutar(accion)) << accion;
    };
    ninguna("nothing focused");
    Enfocar(linea_);
    ninguna("a control without a data source");
    {
        // F3 belongs to DBInsertar. As that action is not handled here, the press must reach the
        // line edit, and exactly once.
        ContadorTecla f3(linea_, Qt::Key_F3);
        Tecla(Qt::Key_F3);
        EXPECT_EQ(f3.Pulsaciones, 1) << "the key reached the control";
    }
    // The edit keeps its source, but the dataset behind it is closed, which has to count as no
    // data.
    tabla_.Close();
    Enfocar(edit_);
    ninguna("a closed dataset");
    // DBBorrar was among the actions tried, yet no question was asked: the check for data comes
    // before the question.
    EXPECT_TRUE(prompter_.Asked.empty());
}

TEST_F(Acciones, TotalsSumFloatAndBcdFieldsSkipNullsAndLeaveTheRecord) {
    Enfocar(grid_);
    // Starts from the second record, so that totals which left the table at its beginning or end
    // would show.
    tabla_.Next();
    ASSERT_EQ(tabla_.RecNo(), 2);
    // The message appears although the result is false, so the return value does not tell whether
    // the totals were shown.
    EXPECT_FALSE(Ejecutar("DBTotales")) << "never counts as handled";
    // 0.015625 twice gives 0.03125: the half goes to the even 0.0312.
    ASSERT_EQ(prompter_.Asked.size(), 1U);
    // A null adds nothing to its sum, but its record still counts, hence 3 records. The numbers
    // are written with a decimal comma.
    EXPECT_EQ(prompter_.Asked.back(), "MsgInfo: PESO = 0,0312\nIMPORTE = 3,5\nNº de registros = 3");
    EXPECT_EQ(tabla_.RecNo(), 2);
    EXPECT_FALSE(tabla_.ControlsDisabled());

    // Filtered to nothing: zeros and no records.
    fuente_.AddFiltro("NOMBRE", "Nadie");
    ASSERT_TRUE(tabla_.IsEmpty());
    // With no records the summed fields are still listed, each with 0.
    EXPECT_EQ(TextoTotales(CalcularTotales(tabla_)), "PESO = 0\nIMPORTE = 0\nNº de registros = 0");

    // Nothing to sum: the count alone.
    TZorMemoryTable textos;
    textos.GetFieldDefs().Add("ID", FieldType::Integer);
    textos.Open();
    textos.Append();
    textos.FieldByName("ID").SetAsInteger(7);
    textos.Post();
    // ID is an integer field and is not summed, so a table with no float or BCD field gives the
    // count line alone.
    EXPECT_EQ(TextoTotales(CalcularTotales(textos)), "Nº de registros = 1");
}

TEST_F(Acciones, TotalsThatFailLeaveTheRecordAndTheControlsAsTheyWere) {
    MemoryData datos;
    datos.AddField(std::make_unique<IntegerField>()).SetFieldName("ID");
    // The table takes ownership of the field through the unique pointer and gives back a
    // reference, through which its name and kind are set before the table is opened.
    Field& doble = datos.AddField(std::make_unique<FloatField>());
    doble.SetFieldName("DOBLE");
    doble.Kind = FieldKind::Calculated;
    // Calculates DOBLE as 2.5 times ID and throws on ID 3. The sum therefore gets through records
    // 1 and 2 (2.5 and 5) and breaks off in the middle of the table.
    datos.OnCalcFields = [](DataSet& dataSet) {
        const int id = dataSet.FieldByName("ID").AsInteger();
        if (id == 3) throw Exception("Fallo de cálculo");
        dataSet.FieldByName("DOBLE").SetAsFloat(id * 2.5);
    };
    datos.Open();
    for (int id : {1, 2, 3, 4}) {
        datos.Append();
        datos.FieldByName("ID").SetAsInteger(id);
        datos.Post();
    }
    datos.First();
    // The current record is the second, not the third where the calculation fails, so the check
    // afterwards can tell a restored position from one left at the failure.
    datos.Next();
    EXPECT_THROW(CalcularTotales(datos), Exception);
    EXPECT_EQ(datos.RecNo(), 2);
    // Controls left disabled would no longer follow the table, so they must be enabled again when
    // the exception passes through.
    EXPECT_FALSE(datos.ControlsDisabled());
}

TEST_F(Acciones, DeleteAsksAndOnNoDeletesNothing) {
    Enfocar(edit_);
    // The answer is queued before the key is pressed, because the prompter takes it at the moment
    // the action asks.
    prompter_.Queue(false);
    Tecla(Qt::Key_F4);
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{"MsgSiNo: ¿Eliminar registro?"});
    EXPECT_EQ(tabla_.RecordCount(), 3);
    prompter_.Queue(false);
    // With a false result the key would go on to the control although the user had already
    // answered.
    EXPECT_TRUE(Ejecutar("DBBorrar")) << "handled whatever the answer";

    tabla_.Last();
    prompter_.Queue(true);
    Tecla(Qt::Key_F4);
    // Eva was the last record, so deleting the current one leaves the first two.
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Ana", "Luis"})) << "the current record went";
    EXPECT_TRUE(edit_->isAncestorOf(QApplication::focusWidget())) << "the focus back on the control";

    // A read-only grid deletes nothing and asks nothing.
    grid_->SetReadOnly(true);
    Enfocar(grid_);
    // Without a queued answer: the grid must refuse before anything is asked.
    EXPECT_FALSE(Ejecutar("DBBorrar"));
    EXPECT_FALSE(Ejecutar("DBInsertar"));
    EXPECT_EQ(tabla_.RecordCount(), 2);
    EXPECT_EQ(tabla_.State(), DataSetState::Browse);
    // Three questions were asked and three answers queued, two no and one yes. None is left over,
    // and the read-only grid added no question.
    EXPECT_EQ(prompter_.Pending(), 0U);
    EXPECT_EQ(prompter_.Asked.size(), 3U);
}

// The grid shows the table: the record deleted is the current one, not the
// one the grid's current row passes to while the row goes.
TEST_F(Acciones, DeleteRemovesTheCurrentRecordWhileAGridShowsIt) {
    Enfocar(edit_);
    // The cases run on the same table, which shrinks as they go. Deleting record 2 of Ana, Luis,
    // Eva leaves the position on Eva; deleting record 2 again, now the last, moves back to Ana;
    // deleting record 1 empties the table.
    const struct {
        int recNo;
        std::vector<std::string> left;
        const char* current;
    } cases[] = {{2, {"Ana", "Eva"}, "Eva"}, {2, {"Ana"}, "Ana"}, {1, {}, ""}};
    for (const auto& c : cases) {
        tabla_.First();
        tabla_.MoveBy(c.recNo - 1);
        QApplication::processEvents();
        prompter_.Queue(true);
        EXPECT_TRUE(Ejecutar("DBBorrar"));
        QApplication::processEvents();
        EXPECT_EQ(Nombres(), c.left);
        // On the empty table the field reads as empty text, which is what the last case expects.
        EXPECT_EQ(tabla_.FieldByName("NOMBRE").AsString(), c.current);
        // Grid rows count from 0 and records from 1, so record 2 is row 1. Without records the
        // grid has no current row, which Qt reports as -1.
        EXPECT_EQ(grid_->currentIndex().row(), tabla_.IsEmpty() ? -1 : tabla_.RecNo() - 1);
    }
}

TEST_F(Acciones, EscapeCancelsTheEditThenTheForm) {
    Enfocar(edit_);
    // Typing starts the edit, so the first escape has something to cancel.
    Teclear(edit_->Edit(), "ita");
    ASSERT_EQ(tabla_.State(), DataSetState::Edit);
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(tabla_.State(), DataSetState::Browse);
    EXPECT_EQ(tabla_.FieldByName("NOMBRE").AsString(), "Ana");
    EXPECT_TRUE(form_->isVisible()) << "the first escape only cancels the edit";
    Tecla(Qt::Key_Escape);
    QApplication::processEvents();
    // Closing may already have deleted the form, so the pointer is tested for null before the form
    // is asked whether it is visible.
    EXPECT_TRUE(formVivo_.isNull() || !formVivo_->isVisible()) << "the second cancels the form";
}

TEST_F(Acciones, TheMovesGoThroughTheFocusedDataSet) {
    Enfocar(edit_);
    // Each move starts where the one before ended: from 1 to the last, 3, back to 2, to the first,
    // and on to 2. The page keys then go on from record 2.
    const struct {
        const char* accion;
        int recNo;
    } cases[] = {{"DBUltimo", 3}, {"DBAnterior", 2}, {"DBPrimero", 1}, {"DBSiguiente", 2}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Ejecutar(c.accion)) << c.accion;
        EXPECT_EQ(tabla_.RecNo(), c.recNo) << c.accion;
    }
    Tecla(Qt::Key_PageDown);
    EXPECT_EQ(tabla_.RecNo(), 3);
    Tecla(Qt::Key_PageUp);
    EXPECT_EQ(tabla_.RecNo(), 2);
}

// The grid's count of rows is the table's again, whatever filtered it.
TEST_F(Acciones, ShowAllShowsEveryRowAgain) {
    grid_->SetOptionsRx(grid::rdgAllowQuickFilter);
    EnfocarColumna("NOMBRE");
    // Leaves records 1 and 3, so the row count of 2 shows that the filter works before it is
    // removed.
    fuente_.AddFiltro("ID", "<>2");
    ASSERT_EQ(grid_->model()->rowCount(), 2);
    Tecla(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(fuente_.Filtros().Empty());
    EXPECT_EQ(grid_->model()->rowCount(), 3);
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Ana", "Luis", "Eva"}));

    // A linked source keeps its own filters; this one shows all.
    TZorMemoryTable otra;
    otra.GetFieldDefs().Add("NOMBRE", FieldType::String, 30);
    otra.Open();
    TZorDataSource enlazada;
    enlazada.SetDataSet(&otra);
    // From here on a filter added to this source is passed to the linked one as well, which is how
    // the linked source comes to hold Luis.
    fuente_.SetLinkedSource(&enlazada);
    fuente_.AddFiltro("NOMBRE", "Luis");
    ASSERT_EQ(grid_->model()->rowCount(), 1);
    EXPECT_TRUE(Ejecutar("DBMostrarTodo"));
    EXPECT_EQ(grid_->model()->rowCount(), 3);
    EXPECT_EQ(enlazada.GetFiltro("NOMBRE"), "Luis");
    // The linked source is local to this test while fuente_ belongs to the fixture, so the link is
    // cut before the local one is destroyed.
    fuente_.SetLinkedSource(nullptr);
}

TEST_F(Acciones, SortingByTheFocusedFieldAndBack) {
    EnfocarColumna("NOMBRE");
    Tecla(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Ana", "Eva", "Luis"}));
    // Clears the order, so that the descending sort below starts from an unsorted table.
    EXPECT_TRUE(Ejecutar("DBOrdenarCLEAR"));
    EXPECT_TRUE(fuente_.Orden().Empty());
    // The grid lays out its columns again after a sort.
    EnfocarColumna("NOMBRE");
    Tecla(Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Nombres(), (std::vector<std::string>{"Luis", "Eva", "Ana"}));
    // The order holds one field, so the second sort did not add to the first.
    ASSERT_EQ(fuente_.Orden().Count(), 1);
    EXPECT_FALSE(fuente_.Orden().Objects(0)) << "descending";
}

TEST_F(Acciones, FilterAndZoomOpenTheirDialogsOnTheFocusedSource) {
    Enfocar(edit_);
    {
        // The script has to exist before the key is pressed: it fills in and closes the dialog,
        // and the count is already 1 when Tecla returns.
        DialogScript<TDlgFiltro> script({[](TDlgFiltro& dialog) {
            EXPECT_EQ(dialog.LblFiltro()->text(), "NOMBRE");
            dialog.EdtFiltro()->setText("Eva");
            dialog.BtnAceptar->click();
        }});
        Tecla(Qt::Key_F7);
        EXPECT_EQ(script.Shown(), 1);
    }
    // The dialog had the focus, and the next actions look for their source through the focused
    // control, so it is set again after each dialog.
    Enfocar(edit_);
    EXPECT_EQ(fuente_.GetFiltro("NOMBRE"), "Eva");
    EXPECT_EQ(tabla_.RecordCount(), 1);
    {
        // Cancelling leaves the filter on Eva as it is; this part checks just that the key opens
        // the dialog.
        DialogScript<TDlgFiltros> script({[](TDlgFiltros& dialog) { dialog.BtnCancelar->click(); }});
        Tecla(Qt::Key_F7, Qt::ControlModifier);
        EXPECT_EQ(script.Shown(), 1);
    }
    Enfocar(edit_);
    {
        DialogScript<TDlgZoom> script({[](TDlgZoom& dialog) {
            GrabShot(&dialog);
            dialog.BtnCancelar->click();
        }});
        Tecla(Qt::Key_F8, Qt::ControlModifier);
        EXPECT_EQ(script.Shown(), 1);
    }
}

TEST_F(Acciones, TheGridToolsRunOnTheFocusedGrid) {
    // The grid tools look for the focused grid, so the focus is put back on it before each of
    // them.
    EnfocarColumna("NOMBRE");
    {
        DialogScript<grid::TDlgBuscarRejilla> script({[](grid::TDlgBuscarRejilla& dialog) { dialog.BtnCancelar->click(); }});
        EXPECT_TRUE(Ejecutar("GridBuscar"));
        EXPECT_EQ(script.Shown(), 1);
    }
    EnfocarColumna("NOMBRE");
    {
        DialogScript<grid::TDlgColumnasRejilla> script(
            {[](grid::TDlgColumnasRejilla& dialog) { dialog.BtnCancelar->click(); }});
        EXPECT_TRUE(Ejecutar("GridColumnas"));
        EXPECT_EQ(script.Shown(), 1);
    }
    EnfocarColumna("NOMBRE");
    // F8 copies the column from the record before.
    tabla_.Last();
    // The current record is now Eva, the third, so the copied name must be that of the second,
    // Luis.
    EnfocarColumna("NOMBRE");
    Tecla(Qt::Key_F8);
    EXPECT_EQ(tabla_.FieldByName("NOMBRE").AsString(), "Luis");
    // The copy has put the table in edit state. Cancelling drops it, so the filter row is tried on
    // unchanged data.
    tabla_.Cancel();

    // Quick filtering has to be allowed by the grid's options before the action can show the
    // filter row.
    grid_->SetOptionsRx(grid::rdgAllowQuickFilter);
    EXPECT_TRUE(Ejecutar("GridFiltrarRapido"));
    EXPECT_NE(grid_->OptionsRx() & grid::rdgFilter, 0U) << "the filter row is shown";
    GrabShot(form_);
}

TEST_F(Acciones, ExportClipboardAndImportGoToTheirRoutines) {
    Enfocar(edit_);
    // An empty optional stands for a file dialog that the user cancelled.
    prompter_.Queue(std::optional<std::string>{});
    EXPECT_TRUE(Ejecutar("DBExportarExcel")) << "handled, also when the file dialog is cancelled";
    // One request for a file name was made, so the action did reach the export routine.
    EXPECT_EQ(prompter_.Peticiones.size(), 1U);

    Enfocar(linea_);
    linea_->setText("Texto copiado");
    linea_->selectAll();
    Tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Texto copiado");

    try {
        // The import is not supported and says so with an exception, whose whole message is
        // compared.
        Ejecutar("DBImportarExcel");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Función TDMPrincipal.DBImportarExcelExecute no soportada.");
    }
}

TEST_F(Acciones, TheFocusMovesByArrowsEnterAndPages) {
    // Added under the controls of the fixture. Each of the two pages holds one edit, so the focus
    // shows which page is active.
    auto* pages = form_->Poner(new widgets::PageControl(form_));
    pages->setMinimumHeight(80);
    QLineEdit* primera = new QLineEdit(pages->AddPage("General", "TSGeneral"));
    QLineEdit* segunda = new QLineEdit(pages->AddPage("Otros", "TSOtros"));
    auto* boton = form_->Poner(new QPushButton("Aceptar", form_));
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });

    Enfocar(edit_);
    Tecla(Qt::Key_Down);
    // The focus may be on the grid or on a widget inside it; isAncestorOf is false for the grid
    // itself, hence both tests.
    EXPECT_TRUE(grid_->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == grid_)
        << "the control below";
    Enfocar(linea_);
    EXPECT_TRUE(Ejecutar("NavIntro")) << "the next control in tab order";
    // Checks that the focus left the line edit without naming the control that follows it.
    EXPECT_NE(QApplication::focusWidget(), linea_);

    Enfocar(primera);
    EXPECT_TRUE(Ejecutar("NavCtrlPgDown"));
    // The edit's parent is the page itself, so this compares the active page with the second one.
    EXPECT_EQ(pages->ActivePage(), segunda->parentWidget());
    EXPECT_EQ(QApplication::focusWidget(), segunda);
    // There are two pages, so the next one after the second is the first again.
    EXPECT_TRUE(Ejecutar("NavCtrlPgDown")) << "round to the first page";
    EXPECT_EQ(QApplication::focusWidget(), primera);
    Enfocar(linea_);
    // The line edit lies outside the page control, so there is no page to change and the action is
    // not handled.
    EXPECT_FALSE(Ejecutar("NavCtrlPgUp")) << "not on a page";

    Enfocar(boton);
    EXPECT_TRUE(Ejecutar("NavIntro"));
    // On a button the same action clicks, where on an edit it moves on to the next control.
    EXPECT_EQ(pulsado, 1) << "Enter clicks a focused button";
}

TEST_F(Acciones, AcceptCancelAndExitWorkOnTheFormsAndTheProgram) {
    Enfocar(edit_);
    EXPECT_TRUE(Ejecutar("Aceptar"));
    QApplication::processEvents();
    EXPECT_TRUE(formVivo_.isNull() || !formVivo_->isVisible()) << "the form closed";

    QWidget principal;
    principal.show();
    // Salir closes the window registered here, so the test gives it one of its own.
    principal_->SetVentanaPrincipal(&principal);
    EXPECT_TRUE(Ejecutar("Salir"));
    EXPECT_FALSE(principal.isVisible());
    // The window is local to this test, so it is unregistered before it is destroyed.
    principal_->SetVentanaPrincipal(nullptr);
    // The fixture's form was closed by Aceptar above, so Cancelar finds no form to work on.
    EXPECT_FALSE(Ejecutar("Cancelar")) << "no framework form is active";
}

}  // namespace
}  // namespace zor::test
