// The report ordering form on the demo company's database: the rows of one
// procedure and parameter set in ORDEN order, none when a parameter is
// missing; a changed ORDEN re-reads the list in the new order on the same
// row; rows can be neither added nor removed.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/zoribdataset.h"
#include "framework/admin/unitformprocordenacion.h"
#include "framework/grid/zordbgrid.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

class FormProcOrdenacionTest : public FormsDeDatos {
protected:
    // The base creates the database, fills it through PrepararBase and opens the main window, so
    // it has to run first. The key filter is what lets the tests drive the form with real keys.
    void SetUp() override {
        FormsDeDatos::SetUp();
        RegistrarFormProcOrdenacion();
        widgets::FrameworkKeyFilter::Install();
    }
    // Undoes SetUp in reverse, taking the filter away before the base deletes the forms.
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        FormsDeDatos::TearDown();
    }
    // Called from the base SetUp, before the data modules connect, so the rows are there when a
    // form first reads.
    void PrepararBase() override {
        // Rows 1 to 3 are one list. Row 4 differs from them only by parameter set and row 5 only
        // by procedure, so ignoring either condition would bring in an extra row.
        const char* filas[] = {"(1, 'INF_VENTAS', 'P1', 1, 'Norte')", "(2, 'INF_VENTAS', 'P1', 2, 'Sur')",
                               "(3, 'INF_VENTAS', 'P1', 3, 'Este')", "(4, 'INF_VENTAS', 'P2', 1, 'Oeste')",
                               "(5, 'INF_COMPRAS', 'P1', 1, 'Centro')"};
        for (const char* fila : filas)
            Execute(std::string("insert into Z_PROC_ORDENACION (ID, NOMBRE_PROC, STRID_PARAMS, ORDEN, DESCRIPCION) "
                                "values ") + fila);
    }

    // Gives null when the form does not open or is of another class, so callers check it. The wait
    // keeps the event loop running, letting work the form has queued finish before the test looks
    // at it.
    TFormProcOrdenacion* AbrirOrdenacion(const std::string& params) {
        auto* form = Abrir<TFormProcOrdenacion>("TFormProcOrdenacion", params);
        if (form != nullptr) QTest::qWait(300);
        return form;
    }

    // Reads the rows in the order the dataset holds them, so a comparison checks the order as well
    // as the content.
    static std::vector<std::string> Descripciones(TFormProcOrdenacion& form) {
        std::vector<std::string> result;
        for (int row = 0; row < form.Cab.RowCount(); ++row)
            result.push_back(form.Cab.RowText(row, form.Cab.FieldByName("DESCRIPCION")));
        return result;
    }
};

TEST_F(FormProcOrdenacionTest, TheRowsOfOneProcedureAndParameterSet) {
    struct Caso {
        const char* params;
        std::vector<std::string> filas;
    };
    // The last four cases leave out the procedure, the set or both, or give an empty set. Each
    // expects no rows, not the rows that the remaining condition would select.
    for (const Caso& caso : {Caso{"NOMBRE_PROC=INF_VENTAS;STRID_PARAMS=P1", {"Norte", "Sur", "Este"}},
                             Caso{"NOMBRE_PROC=INF_VENTAS;STRID_PARAMS=P2", {"Oeste"}},
                             Caso{"NOMBRE_PROC=INF_VENTAS", {}}, Caso{"STRID_PARAMS=P1", {}},
                             Caso{"NOMBRE_PROC=INF_VENTAS;STRID_PARAMS=", {}}, Caso{"", {}}}) {
        SCOPED_TRACE(caso.params);
        TFormProcOrdenacion* form = AbrirOrdenacion(caso.params);
        ASSERT_NE(form, nullptr);
        // Separates a list that opened empty from one that never opened, which would also give no
        // descriptions.
        EXPECT_TRUE(form->Cab.Active());
        EXPECT_EQ(Descripciones(*form), caso.filas);
        // Closes this case's form before the next one opens. If an assertion stops the test
        // earlier, the base TearDown deletes it.
        delete form;
    }
}

TEST_F(FormProcOrdenacionTest, ANewOrderReReadsTheListOnTheSameRow) {
    TFormProcOrdenacion* form = AbrirOrdenacion("NOMBRE_PROC=INF_VENTAS;STRID_PARAMS=P1");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    grid::TZorDBGrid* grid = form->GridCabGeneral;
    grid->setFocus();
    // On "Norte", in its ORDEN column: 9 typed and posted with Enter.
    const int columna = grid->Model().ColumnOfField(form->Cab.FindField("ORDEN"));
    // A column that is not shown would give an invalid index, and the click below would land
    // nowhere useful.
    ASSERT_GE(columna, 0);
    // Row 0 is "Norte", whose ORDEN is 1. The click goes to the viewport because visualRect gives
    // viewport coordinates.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->Model().index(0, columna)).center());
    QApplication::processEvents();
    // The target is looked up again for each key, because typing can open a cell editor that takes
    // the focus from the grid.
    for (QChar character : QStringLiteral("9"))
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : grid, QString(character));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
    QApplication::processEvents();
    // The new number is above the 2 and 3 of the other rows, so "Norte" goes from first to last.
    EXPECT_EQ(Descripciones(*form), (std::vector<std::string>{"Sur", "Este", "Norte"}));
    // The cursor follows the record to its new place; staying at the first position would give
    // "Sur".
    EXPECT_EQ(form->Cab.FieldByName("DESCRIPCION").AsString(), "Norte");
    EXPECT_EQ(Value("select ORDEN from Z_PROC_ORDENACION where ID = 1"), form->Cab.FieldByName("ORDEN").AsString());
    // The exact number is left open: whether the typed 9 replaces the 1 or joins it, 9, 19 and 91
    // are all above 3.
    EXPECT_GT(form->Cab.FieldByName("ORDEN").AsInteger(), 3);
    // Only ORDEN is edited here.
    EXPECT_TRUE(form->Cab.FieldByName("DESCRIPCION").ReadOnly);
    EXPECT_FALSE(form->Cab.FieldByName("ORDEN").ReadOnly);
    GrabShot(form);
}

TEST_F(FormProcOrdenacionTest, InsertAndDeleteAreRefused) {
    TFormProcOrdenacion* form = AbrirOrdenacion("NOMBRE_PROC=INF_VENTAS;STRID_PARAMS=P1");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    form->GridCabGeneral->setFocus();
    QApplication::processEvents();
    // The prompter records an error message as "MsgError: " followed by its text.
    const std::string rechazo = std::string("MsgError: ") + TFormProcOrdenacion::kSoloOrden;
    // F3 inserts.
    QTest::keyClick(form->GridCabGeneral, Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(prompter_.Asked, std::vector<std::string>{rechazo});
    // The refused insert must not leave a half-made row open in the dataset.
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    // F4 deletes, once the user has said yes.
    prompter_.Asked.clear();
    // Queues the yes for the confirmation, since the refusal comes after it.
    prompter_.Queue(true);
    QTest::keyClick(form->GridCabGeneral, Qt::Key_F4);
    QApplication::processEvents();
    // Two prompts are expected: the question, then the refusal.
    ASSERT_EQ(prompter_.Asked.size(), 2u);
    EXPECT_EQ(prompter_.Asked.back(), rechazo);
    EXPECT_EQ(Descripciones(*form), (std::vector<std::string>{"Norte", "Sur", "Este"}));
    // Counts the whole table, so all five seeded rows are still stored, including those this form
    // does not show.
    EXPECT_EQ(Value("select count(*) from Z_PROC_ORDENACION"), "5");
}

}  // namespace
}  // namespace zor::test
