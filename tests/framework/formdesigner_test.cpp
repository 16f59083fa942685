// The form-definitions editor on the demo company's database: the code a
// new definition's type and name give, the three levels following the
// header and the tables, and the header fields that wait for the record to
// be left before posting.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zoribtextfields.h"
#include "framework/admin/unitformdesigner.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Checks how a definition's code is built, then opens the editor and drives it through its menu
// action, keys and focus changes. The fixture seeds rows in PrepararBase; AbrirDesigner opens the
// form and leaves it in record view, and IrA moves the header from there. Results are read from
// the form's datasets and memos, and from the database where posting matters. The dependent levels
// are filled after a move, so the tests wait before reading them. Inserts and edits begun to test
// the code are cancelled before the next step.
TEST(GenerarCodigo, TypeAndNameFoldedToPlainUpperCase) {
    struct Caso {
        const char* base;
        const char* codigo;
    };
    // The third case shows the whole folding: "Año  2024 €\t!" loses its spaces, tab and euro
    // sign, the ñ becomes N, and the digits and "!" stay, giving "ANO2024!". An empty text gives
    // an empty code.
    for (const Caso& caso : {Caso{"FACTFacturas de venta", "FACTFACTURASDEVENTA"}, Caso{"Ñoño", "NONO"},
                             Caso{"Año  2024 €\t!", "ANO2024!"}, Caso{"Güe Éxito", "GUEEXITO"}, Caso{"", ""}}) {
        SCOPED_TRACE(caso.base);
        EXPECT_EQ(TFormDesigner::GenerarCodigo(caso.base), caso.codigo);
    }
}

class FormDesignerTest : public FormsDeDatos {
protected:
    // The base fixture comes up first and goes down last, so the key filter is installed and
    // removed while it is in place. The form class has to be registered before AbrirDesigner runs
    // the menu action.
    void SetUp() override {
        FormsDeDatos::SetUp();
        RegistrarFormDesigner();
        widgets::FrameworkKeyFilter::Install();
    }
    void TearDown() override {
        widgets::FrameworkKeyFilter::Uninstall();
        FormsDeDatos::TearDown();
    }
    // Two forms of the program, with their tabs, tables and fields, and a
    // form of another application.
    void PrepararBase() override {
        // FACT is the type the insertion test types, and so the start of the code it expects.
        Execute("insert into Z_FORM_TIPO (CODIGO, NOMBRE) values ('FACT', 'Facturas')");
        for (const char* fila : {"('PDF', 'F1', 'Uno', 'CABLINDET')", "('PDF', 'F2', 'Dos', 'FORMULARIO')",
                                 "('OTRA', 'F9', 'Ajena', null)"})
            Execute(std::string("insert into Z_FORM (COD_APLICACION, CODIGO, NOMBRE, COD_FORM_TIPO) values ") + fila);
        for (const char* fila : {"('PDF', 'F1', 'P1', 'Datos')", "('PDF', 'F1', 'P2', 'Notas')", "('PDF', 'F2', 'P3', 'Todo')"})
            Execute(std::string("insert into Z_FORM_PESTANA (COD_APLICACION, COD_FORM, CODIGO, ETIQUETA) values ") + fila);
        // T1 and T2 hold different texts, so the content of a memo tells which table is current.
        // T3 holds none.
        for (const char* fila : {"('PDF', 'F1', 'T1', 'select 1 from RDB$DATABASE', 'imprimir T1')",
                                 "('PDF', 'F1', 'T2', 'select 2 from RDB$DATABASE', 'imprimir T2')",
                                 "('PDF', 'F2', 'T3', null, null)"})
            Execute(std::string("insert into Z_FORM_TABLA (COD_APLICACION, COD_FORM, CODIGO, SQL, SQL_PRINT) values ") +
                    fila);
        // Two fields for T1, one for T2 and none for T3: a detail still showing the previous table
        // would fail the comparison.
        for (const char* fila : {"('PDF', 'F1', 'T1', 'C1')", "('PDF', 'F1', 'T1', 'C2')", "('PDF', 'F1', 'T2', 'C3')"})
            Execute(std::string("insert into Z_FORM_CAMPO (COD_APLICACION, COD_FORM, COD_TABLA, NOMBRE_CAMPO) values ") +
                    fila);
    }

    // Opens the editor by its menu action and finds it by name in the registry. Gives null when
    // the action is missing, the menu does not run it, or no form of this class has that name, so
    // callers assert on the result before using it.
    TFormDesigner* AbrirDesigner() {
        QAction* item = ventana_->findChild<QAction*>("Disenadorformularios");
        if (item == nullptr || !ventana_->EjecutarMenu(item)) return nullptr;
        auto* form = dynamic_cast<TFormDesigner*>(widgets::FormRegistry::Instance().FindByName("FormDesigner"));
        if (form != nullptr) {
            // Once the form is made it shows the list; the record view, as
            // Enter on the list gives it.
            QTest::qWait(800);
            form->SetModoLista(false);
            // qWait keeps the event loop running meanwhile, so work the form has put off can be
            // done; a plain sleep would hold it up.
            QTest::qWait(800);
        }
        return form;
    }

    // ASSERT_TRUE needs a function returning void, and a failure leaves just this helper: the
    // calling test goes on.
    static void IrA(TFormDesigner& form, const std::string& codigo) {
        ASSERT_TRUE(form.Cab.Locate("CODIGO", Variant(codigo))) << codigo;
        QTest::qWait(800);
    }

    // Reads the rows by index instead of stepping through them with Next, and sorts the values so
    // that the expected lists do not depend on the order of the query. An empty dataset gives an
    // empty list.
    static std::vector<std::string> Columna(DataSet& dataSet, const char* field) {
        std::vector<std::string> values;
        for (int row = 0; row < dataSet.RowCount(); ++row) values.push_back(dataSet.RowText(row, dataSet.FieldByName(field)));
        std::sort(values.begin(), values.end());
        return values;
    }
};

TEST_F(FormDesignerTest, TheThreeLevelsFollowTheScroll) {
    TFormDesigner* form = AbrirDesigner();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->Cab.Locate("CODIGO", Variant(std::string("F9")))) << "another application's form";
    IrA(*form, "F1");
    EXPECT_EQ(form->CodigoActual(), "F1");
    EXPECT_EQ(Columna(form->Lin, "CODIGO"), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(Columna(form->LinTabla, "CODIGO"), (std::vector<std::string>{"T1", "T2"}));
    // The table is chosen by name, so the fields expected next do not depend on which table comes
    // first.
    ASSERT_TRUE(form->LinTabla.Locate("CODIGO", Variant(std::string("T1"))));
    QTest::qWait(800);
    EXPECT_EQ(Columna(form->Det, "NOMBRE_CAMPO"), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(form->PCDet->ActivePage(), form->TSDetSQL[5]) << "SQL Print first";
    // Page and memo 5 hold SQL_PRINT and memo 0 holds SQL, as the T2 check below shows.
    EXPECT_EQ(form->MemoSQL[5]->toPlainText().toStdString(), "imprimir T1");
    Mostrar(form);
    GrabShot(form, "f1");
    // The pages are switched for the pictures; no later check depends on which one is active.
    for (QWidget* page : {form->TSCabDescripcion}) {
        form->PCCab->SetActivePage(page);
        GrabShot(form, page->objectName());
    }
    form->PCCab->SetActivePage(form->TSCabGeneral);
    form->PCLin->SetActivePage(form->TSLinTabla);
    form->PCDet->SetActivePage(form->TSDetGeneral);
    GrabShot(form, "tablas");

    // The header stays on F1 here, so this move tests the step from table to fields by itself.
    ASSERT_TRUE(form->LinTabla.Locate("CODIGO", Variant(std::string("T2"))));
    QTest::qWait(800);
    EXPECT_EQ(Columna(form->Det, "NOMBRE_CAMPO"), (std::vector<std::string>{"C3"}));
    EXPECT_EQ(form->MemoSQL[0]->toPlainText().toStdString(), "select 2 from RDB$DATABASE");

    IrA(*form, "F2");
    EXPECT_EQ(form->CodigoActual(), "F2");
    EXPECT_EQ(Columna(form->Lin, "CODIGO"), (std::vector<std::string>{"P3"}));
    EXPECT_EQ(Columna(form->LinTabla, "CODIGO"), (std::vector<std::string>{"T3"}));
    // T3 has no fields: the C3 of the previous table must be gone.
    EXPECT_TRUE(form->Det.IsEmpty());

    // No code matches NADA, so the header is left without rows. Saving the current code then has
    // to give an empty one and not keep "F2".
    form->DSCab.AddFiltro("CODIGO", "=NADA");
    form->GuardarCodigoActual();
    EXPECT_EQ(form->CodigoActual(), "");
}

TEST_F(FormDesignerTest, TypeAndNameGiveTheCodeWhileInserting) {
    TFormDesigner* form = AbrirDesigner();
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    form->EdtCabNOMBRE->Edit()->setFocus();
    QApplication::processEvents();
    // F3 inserts a form definition.
    QTest::keyClick(form->EdtCabNOMBRE->Edit(), Qt::Key_F3);
    ASSERT_EQ(form->Cab.State(), DataSetState::Insert);
    form->EdtCabCOD_FORM_TIPO->Edit()->setFocus();
    QTest::keyClicks(form->EdtCabCOD_FORM_TIPO->Edit(), "FACT");
    form->EdtCabNOMBRE->Edit()->setFocus();
    Teclear(form->EdtCabNOMBRE->Edit(), "Facturas de venta");
    // The code is checked once the focus has left the name: "FACT" and "Facturas de venta" give
    // FACTFACTURASDEVENTA.
    form->EdtCabTITULO_PATRON->Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->CodigoActual(), "FACTFACTURASDEVENTA");
    // The computed code stays the form's: the new row's CODIGO is typed.
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "");
    GrabShot(form, "insertando");
    form->Cab.Cancel();

    // Second insert, this time with no type: the code comes from the name alone, "Ñoño" giving
    // NONO.
    form->EdtCabNOMBRE->Edit()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(form->EdtCabNOMBRE->Edit(), Qt::Key_F3);
    ASSERT_EQ(form->Cab.State(), DataSetState::Insert);
    // The insert puts the focus on the first field: the user clicks the name.
    QTest::mouseClick(form->EdtCabNOMBRE->Edit(), Qt::LeftButton);
    Teclear(form->EdtCabNOMBRE->Edit(), "Ñoño");
    form->EdtCabTITULO_PATRON->Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->CodigoActual(), "NONO");
    form->Cab.Cancel();

    // Editing an existing definition computes nothing.
    IrA(*form, "F1");
    form->EdtCabNOMBRE->Edit()->setFocus();
    Teclear(form->EdtCabNOMBRE->Edit(), "x");
    form->EdtCabCOD_FORM_TIPO->Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->CodigoActual(), "F1");
    // Drops the typed name, so the row of F1 stays as it was seeded.
    form->Cab.Cancel();
}

TEST_F(FormDesignerTest, TheHeadersCodeTypeAndNameWaitToBePosted) {
    TFormDesigner* form = AbrirDesigner();
    ASSERT_NE(form, nullptr);
    for (const char* name : {"CODIGO", "COD_FORM_TIPO", "NOMBRE"}) {
        // The cast is needed to reach DelayPost. Being a pointer cast it gives null for a field of
        // another class, which the assertion reports by name.
        auto* field = dynamic_cast<TZorIBStringField*>(&form->Cab.FieldByName(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->DelayPost) << name;
    }
    auto* titulo = dynamic_cast<TZorIBStringField*>(&form->Cab.FieldByName("TITULO_PATRON"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_FALSE(titulo->DelayPost);
    IrA(*form, "F1");
    Mostrar(form);
    form->EdtCabNOMBRE->Edit()->setFocus();
    QApplication::processEvents();
    // End puts the caret after the text, so the typing adds to it: "Uno" becomes "Uno bis".
    QTest::keyClick(form->EdtCabNOMBRE->Edit(), Qt::Key_End);
    QTest::keyClicks(form->EdtCabNOMBRE->Edit(), " bis");
    // Leaving the name for another header field posts nothing.
    form->EdtCabCOD_FORM_TIPO->Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->Cab.State(), DataSetState::Edit);
    EXPECT_EQ(Value("select NOMBRE from Z_FORM where COD_APLICACION = 'PDF' and CODIGO = 'F1'"), "Uno");
    // A field without the delay posts the record when it is left.
    form->EdtCabTITULO_PATRON->Edit()->setFocus();
    Teclear(form->EdtCabTITULO_PATRON->Edit(), "Patrón");
    // Leaving the title posts the whole record, so the name held back until now is written along
    // with it.
    form->EdtCabCODIGO->Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Rows("select NOMBRE, TITULO_PATRON from Z_FORM where COD_APLICACION = 'PDF' and CODIGO = 'F1'"),
              (std::vector<Row>{{"Uno bis", "Patrón"}}));
}

}  // namespace
}  // namespace zor::test
