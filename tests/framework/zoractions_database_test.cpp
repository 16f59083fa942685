// The insert and show-all actions on a batches form over the demo company's
// database: a pending edit is posted first, a refused post shows the text
// it refused, auto-post is off during the insert and back on after it on
// every path, a generated key posts at once, show all shows the whole
// table again, and every action on the focused field works in a grid
// without rows, on its selected column.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/controls/zordbedit.h"
#include "framework/dialogs/gridbuscar.h"
#include "framework/dialogs/unitdlgfiltro.h"
#include "framework/grid/zordbgrid.h"
#include "platform/core/exception.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Batches with an edit of each field and a grid, as a designed form has
// them.
class TFormAccionesLotes : public TFormCabLinDet {
public:
    // Sets the three statements on Cab and binds the controls to DSCab. The update finds its row
    // by OLD_CODIGO, the key before the edit, so a changed CODIGO still reaches the right record.
    // The code edit is made before the name edit and stands above it; the insert test expects the
    // focus there.
    explicit TFormAccionesLotes(QWidget* owner) : TFormCabLinDet(owner) {
        Titulo = "Lotes";
        Cab.SetSelectSQL("select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
        Cab.InsertSQL = "insert into SS_LOTE (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)";
        Cab.ModifySQL = "update SS_LOTE set NOMBRE = :NOMBRE where CODIGO = :OLD_CODIGO";
        codigo = Edit("EdtCODIGO", "CODIGO", 10);
        nombre = Edit("EdtNOMBRE", "NOMBRE", 40);
        rejilla = new grid::TZorDBGrid(TSCabGeneral);
        rejilla->setObjectName("GridLotes");
        rejilla->SetDataSource(&DSCab);
        rejilla->setGeometry(10, 70, 400, 160);
    }
    TZorDBEdit* codigo;
    TZorDBEdit* nombre;
    grid::TZorDBGrid* rejilla;

private:
    // Makes an edit bound to one field of DSCab. The tab page is its Qt parent and therefore
    // deletes it, so the form's members are plain pointers.
    TZorDBEdit* Edit(const char* name, const char* field, int top) {
        auto* edit = new TZorDBEdit(TSCabGeneral);
        edit->setObjectName(name);
        edit->SetDataSource(&DSCab);
        edit->SetDataField(field);
        edit->setGeometry(10, top, 200, 24);
        return edit;
    }
};

// Opens the batches form over the database and sends it real key presses, so that an action runs
// as it does for a user. Tests that expect an exception call the data module by action name
// instead.
class AccionesBase : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        // The factory is a single instance that outlives a test, so the class is registered by the
        // first test that needs it and found there by the later ones.
        if (!factory.IsRegistered("TFormAccionesLotes"))
            factory.Register<TFormAccionesLotes>(
                "TFormAccionesLotes",
                {"TFormAccionesLotes", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        widgets::FrameworkKeyFilter::Install();
        form_ = Abrir<TFormAccionesLotes>("TFormAccionesLotes", "");
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use form_ without checking it.
        ASSERT_NE(form_, nullptr);
        form_->SetDMPrincipal(principal_.get());
        Mostrar(form_);
        ASSERT_TRUE(form_->Cab.Active());
        // The tests read the key of the current record, so the table must hold at least one.
        ASSERT_GE(form_->Cab.RecordCount(), 1);
    }
    // Runs even when SetUp failed. The key filter is taken out before the base fixture tears down
    // what it set up.
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        FormsDeDatos::TearDown();
    }
    // Events are processed after the focus change so that whatever it queued is done before the
    // next step.
    static void Enfocar(QWidget* control) {
        control->setFocus();
        QApplication::processEvents();
    }
    void Tecla(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TypeChord(static_cast<Qt::Key>(key), modifiers, form_);
    }
    // Counts in the database itself, not in the form's dataset, so a filter on the form does not
    // change the result.
    int Lotes() { return std::stoi(Value("select count(*) from SS_LOTE")); }

    TFormAccionesLotes* form_ = nullptr;
};

TEST_F(AccionesBase, InsertPostsThePendingEditFirstWithAutoPostOffMeanwhile) {
    TZorIBDataSet& cab = form_->Cab;
    form_->DSCab.AutoPost = true;
    // Both start as the opposite of what is expected, so the test also fails if the hook below
    // never runs.
    bool autoPostAlInsertar = true, manual = false;
    cab.AfterInsert = [&](DataSet&) {
        autoPostAlInsertar = form_->DSCab.AutoPost;
        manual = form_->Cab.InsercionManual;
    };
    // Read before the insert, because afterwards the current record is the new one.
    const std::string primero = cab.FieldByName("CODIGO").AsString();
    Enfocar(form_->nombre);
    form_->nombre->Edit()->selectAll();
    QTest::keyClicks(form_->nombre->Edit(), "Cierre anual");
    // Typing alone has put the dataset in edit state. This is the pending edit that F3 must post
    // before it inserts.
    ASSERT_EQ(cab.State(), DataSetState::Edit);

    Tecla(Qt::Key_F3);
    EXPECT_EQ(cab.State(), DataSetState::Insert);
    EXPECT_TRUE(manual) << "an insertion of the user's";
    EXPECT_FALSE(autoPostAlInsertar);
    EXPECT_TRUE(form_->DSCab.AutoPost) << "back on after the insert";
    // Asks the database for the name, since the dataset already stands on the new record.
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '" + primero + "'"), "Cierre anual")
        << "the edit was posted and committed first";
    // The focus lies on the line edit inside the data edit, hence the ancestor test and not a
    // comparison.
    EXPECT_TRUE(form_->codigo->isAncestorOf(QApplication::focusWidget())) << "the first field";
    GrabShot(form_);
    cab.Cancel();
}

// Starts an insert, gives it a key that already exists, and asks for a second insert. The action
// must first post the pending record, and that post fails on the duplicate key.
TEST_F(AccionesBase, ARefusedPostShowsTheTextAndPassesOn) {
    TZorIBDataSet& cab = form_->Cab;
    const std::string existente = cab.FieldByName("CODIGO").AsString();
    const int antes = Lotes();
    Enfocar(form_->codigo);
    Tecla(Qt::Key_F3);
    ASSERT_EQ(cab.State(), DataSetState::Insert);
    // Typed and taken into the field, as when the user came back to it.
    cab.FieldByName("CODIGO").SetAsString(existente);
    cab.FieldByName("NOMBRE").SetAsString("Repetido");
    QApplication::processEvents();
    form_->DSCab.AutoPost = true;
    try {
        // Run by name and not by its key, so that the exception comes straight back to this try
        // block.
        principal_->EjecutarAccion("DBInsertar");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& error) {
        // Compares the start of the message alone; what follows the prefix may vary.
        EXPECT_EQ(error.Message().rfind("Clave no válida", 0), 0U) << error.Message();
    }
    EXPECT_EQ(form_->codigo->Edit()->selectedText().toStdString(), existente) << "the refused text selected";
    // The refused record is still being inserted, so the user can correct it.
    EXPECT_EQ(cab.State(), DataSetState::Insert);
    EXPECT_TRUE(form_->DSCab.AutoPost);
    cab.Cancel();
    // Neither the refused record nor a second one reached the table.
    EXPECT_EQ(Lotes(), antes);
}

// Whatever way the insert ends, auto-post is as it was.
TEST_F(AccionesBase, AFailingInsertGivesAutoPostBack) {
    form_->DSCab.AutoPost = true;
    // Fails before the dataset leaves browse state, which is why the state is Browse again at the
    // end, with nothing to cancel.
    form_->Cab.BeforeInsert = [](DataSet&) { throw Exception("Inserción rechazada"); };
    Enfocar(form_->nombre);
    EXPECT_THROW(principal_->EjecutarAccion("DBInsertar"), Exception);
    EXPECT_TRUE(form_->DSCab.AutoPost);
    EXPECT_EQ(form_->Cab.State(), DataSetState::Browse);
}

TEST_F(AccionesBase, AGeneratedKeyIsPostedAtOnce) {
    TZorIBDataSet& cab = form_->Cab;
    cab.ClaveAuto = true;
    // The dataset leaves the post to whoever inserts.
    cab.PostSoloAlCambiar = true;
    // Fills both fields as the record is created, so it is complete without any typing.
    cab.OnNewRecord = [](DataSet& dataSet) {
        dataSet.FieldByName("CODIGO").SetAsString("901");
        dataSet.FieldByName("NOMBRE").SetAsString("Lote generado");
    };
    const int antes = Lotes();
    Enfocar(form_->nombre);
    Tecla(Qt::Key_F3);
    // Browse and not Insert: the same key press that began the record has also posted it.
    EXPECT_EQ(cab.State(), DataSetState::Browse);
    EXPECT_EQ(Lotes(), antes + 1);
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '901'"), "Lote generado");
}

TEST_F(AccionesBase, ShowAllShowsTheWholeTableAgain) {
    // Filtering by the current record's own code leaves one row, which the assertion below
    // confirms before show all is tried.
    const std::string primero = form_->Cab.FieldByName("CODIGO").AsString();
    form_->DSCab.AddFiltro("CODIGO", primero);
    ASSERT_EQ(form_->rejilla->model()->rowCount(), 1);
    Enfocar(form_->rejilla);
    Tecla(Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(form_->DSCab.Filtros().Empty());
    // Moves to the end first, so that the records have been read before the grid's rows are
    // compared with the count in the database.
    form_->Cab.Last();
    EXPECT_EQ(form_->rejilla->model()->rowCount(), Lotes());
}

// A grid filtered down to no rows keeps the column the user was on: each
// action on the focused field works on it, from its key or its menu item.
TEST_F(AccionesBase, EveryActionOnTheFocusedFieldWorksInAGridWithoutRows) {
    grid::TZorDBGrid& rejilla = *form_->rejilla;
    const int nombre = rejilla.Model().ColumnOfField(form_->Cab.FindField("NOMBRE"));
    ASSERT_GE(nombre, 0);
    // Picks the column with a click on its first row, as a user would. This has to come before the
    // filter, while there is still a row to click.
    QTest::mouseClick(rejilla.viewport(), Qt::LeftButton, {},
                      rejilla.visualRect(rejilla.model()->index(0, nombre)).center());
    QApplication::processEvents();
    // No batch has this code, so the grid is left without rows; the assertion below makes sure of
    // it.
    form_->DSCab.AddFiltro("CODIGO", "=nada");
    ASSERT_EQ(rejilla.model()->rowCount(), 0);
    rejilla.setFocus();
    QApplication::processEvents();
    // A missing field gives a readable text here, so the check below fails with a message instead
    // of following a null pointer.
    const std::string columna =
        rejilla.SelectedField() != nullptr ? rejilla.SelectedField()->FieldName() : std::string("(ninguna)");
    EXPECT_EQ(columna, "NOMBRE") << "the column the user was on";

    int filtros = 0;
    // Counts the filter dialog and closes it with Escape. The key goes to the focused widget, or
    // to the dialog itself when nothing has the focus.
    DialogScript<TDlgFiltro> filtro({[&](TDlgFiltro& dialog) {
        ++filtros;
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog,
                        Qt::Key_Escape);
    }});
    // Filled from the search dialog's column box before Escape closes it; the GridBuscar case
    // compares it with the label of NOMBRE.
    std::string columnaBuscada;
    DialogScript<grid::TDlgBuscarRejilla> buscar({[&](grid::TDlgBuscarRejilla& dialog) {
        columnaBuscada = dialog.CBColumna()->currentText().toStdString();
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &dialog,
                        Qt::Key_Escape);
    }});
    // One action, started by its key or, when the key is Key_unknown, by the menu item named in
    // item. The function hecho is called afterwards and tells whether the action did its work.
    struct Caso {
        const char* accion;
        Qt::Key key;  // Qt::Key_unknown: chosen from its menu item
        Qt::KeyboardModifiers modifiers;
        const char* item;
        std::function<bool()> hecho;
    };
    TZorDataSource& fuente = form_->DSCab;
    // The checks capture by reference, so they see the state after their action and not the state
    // when the table is built. In the order list the object of an entry is true for ascending and
    // false for descending. An insert in the empty grid gives exactly one row, the new record.
    const Caso casos[] = {
        {"DBOrdenarASC", Qt::Key_F8, Qt::ShiftModifier, "",
         [&] { return fuente.Orden().Count() == 1 && fuente.Orden()[0] == "NOMBRE" && fuente.Orden().Objects(0); }},
        {"DBOrdenarDESC", Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier, "",
         [&] { return fuente.Orden().Count() == 1 && fuente.Orden()[0] == "NOMBRE" && !fuente.Orden().Objects(0); }},
        {"DBFiltrar", Qt::Key_F7, Qt::NoModifier, "", [&] { return filtros == 1; }},
        {"GridBuscar", Qt::Key_unknown, Qt::NoModifier, "Buscar1", [&] { return columnaBuscada == form_->Cab.FieldByName("NOMBRE").DisplayLabel(); }},
        {"DBInsertar", Qt::Key_F3, Qt::NoModifier, "",
         [&] { return form_->Cab.State() == DataSetState::Insert && form_->rejilla->model()->rowCount() == 1; }},
        {"Insertar del menu", Qt::Key_unknown, Qt::NoModifier, "Nuevo1",
         [&] { return form_->Cab.State() == DataSetState::Insert && form_->rejilla->model()->rowCount() == 1; }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.accion);
        if (caso.key != Qt::Key_unknown) {
            Tecla(caso.key, caso.modifiers);
        } else {
            // Asserted before use, so a renamed menu item stops the test here instead of being
            // triggered through a null pointer.
            QAction* item = form_->ItemMenu(caso.item);
            ASSERT_NE(item, nullptr);
            item->trigger();
            QApplication::processEvents();
        }
        EXPECT_TRUE(caso.hecho());
        // A new record is dropped again and the sort undone (a second sort
        // on a column takes it out of the order): the grid is empty and
        // unsorted for the next.
        if (form_->Cab.State() == DataSetState::Insert) form_->Cab.Cancel();
        if (!fuente.Orden().Empty()) fuente.ClearOrden();
        // The next case is meant for an empty grid, so the test stops if this one left a row
        // behind.
        ASSERT_EQ(form_->rejilla->model()->rowCount(), 0);
        // A dialog or an insert may have moved the focus, and the next action works on the control
        // that holds it.
        rejilla.setFocus();
        QApplication::processEvents();
    }
    // Counted over the whole table of cases: one action opened each dialog and no other case
    // opened it again.
    EXPECT_EQ(filtro.Shown(), 1);
    EXPECT_EQ(buscar.Shown(), 1);
}

}  // namespace
}  // namespace zor::test
