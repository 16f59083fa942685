// The header/lines/detail form's list view on the demo company's batches,
// driven by real keys and mouse clicks: a form with several records opens in
// the list, one record in the record view; Enter and a double click show the
// record (the lines follow it), Esc goes back to the list and, in the list,
// closes the form as accepted; a double click on an empty list accepts;
// inserting leaves the list. Beside it the filter panel of the list: the
// lookup table of the batches' filter field above the list, filtering it
// 300 ms after the last move, and its switch in the database registry.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zorleedicint.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/arbolcategorias.h"
#include "framework/tree/panelfiltro.h"
#include "platform/firebird/fbstatement.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/oneshottimer.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// The real generic actions, each run recorded by name: the list view is
// driven by the actions the keys ask for ("Cancelar", "Lista", "Insertar"...).
class AccionesLista : public TDMPrincipal {
public:
    using TDMPrincipal::TDMPrincipal;
    bool EjecutarAccion(const std::string& name) override {
        Ejecutadas.push_back(name);
        return TDMPrincipal::EjecutarAccion(name);
    }
    std::vector<std::string> Ejecutadas;
};

// The batches with their tasks, and two edits of the header as a designed
// form places them.
class TFormListaPrueba : public TFormCabLinDet {
public:
    explicit TFormListaPrueba(QWidget* owner) : TFormCabLinDet(owner) {
        Titulo = "Lotes";
        Cab.SetSelectSQL("select CODIGO, NOMBRE, COD_PLAN from SS_LOTE order by CODIGO");
        Cab.InsertSQL = "insert into SS_LOTE (CODIGO, NOMBRE, COD_PLAN) values (:CODIGO, :NOMBRE, :COD_PLAN)";
        Cab.ModifySQL = "update SS_LOTE set NOMBRE = :NOMBRE, COD_PLAN = :COD_PLAN where CODIGO = :OLD_CODIGO";
        Lin.SetSelectSQL("select COD_LOTE, NRO_LINEA, NOMBRE from SS_TAREA where COD_LOTE = :CODIGO");
            codigo = Edit("EdtCODIGO", "CODIGO", 10);
        nombre = Edit("EdtNOMBRE", "NOMBRE", 40);
    }
    void AplicarFiltroLookup(TZorDataSource& source, Field& filterField, DataSet& lookup) override {
        ++filtros;
        TFormCabLinDet::AplicarFiltroLookup(source, filterField, lookup);
    }
    TZorDBEdit* codigo;
    TZorDBEdit* nombre;
    int filtros = 0;
    // The clock of the form's timers: the tests that count the 300 ms
    // set a fake one.
    static inline widgets::TimerSource* reloj = nullptr;

protected:
    widgets::TimerSource& Temporizadores() override {
        return reloj != nullptr ? *reloj : TFormCabLinDet::Temporizadores();
    }

private:
    TZorDBEdit* Edit(const char* name, const char* field, int top) {
        auto* edit = new TZorDBEdit(TSCabGeneral);
        edit->setObjectName(name);
        edit->SetDataSource(&DSCab);
        edit->SetDataField(field);
        edit->setGeometry(10, top, 200, 24);
        return edit;
    }
};

// A header shown by a grid of the record view: the list is never shown.
class TFormRejillaCab : public TFormCabLinDet {
public:
    explicit TFormRejillaCab(QWidget* owner) : TFormCabLinDet(owner) {
        Cab.SetSelectSQL("select CODIGO, NOMBRE from SS_LOTE order by CODIGO");
        auto* grid = new grid::TZorDBGrid(TSCabGeneral);
        grid->setObjectName("GridCab");
        grid->SetDataSource(&DSCab);
    }
};

class FormCabLinDetLista : public FormsDeDatos {
protected:
    void SetUp() override {
        ResetLeeDicIntCache();
        widgets::FrameworkKeyFilter::Install();
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        const auto registrar = [&]<class T>(const char* name) {
            if (factory.IsRegistered(name)) return;
            factory.Register<T>(name, {name, "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        };
        registrar.template operator()<TFormListaPrueba>("TFormListaPrueba");
        registrar.template operator()<TFormRejillaCab>("TFormRejillaCab");
    }
    void TearDown() override {
        TFormListaPrueba::reloj = nullptr;
        FormsDeDatos::TearDown();
    }
    std::unique_ptr<TDMPrincipal> NuevoPrincipal() override { return CrearDMPrincipal<AccionesLista>(Entorno()); }
    AccionesLista& Acciones() { return static_cast<AccionesLista&>(*principal_); }

    // Opens, shows and lets the after-creation step run.
    TFormListaPrueba* AbrirLotes(const std::string& params = "") {
        auto* form = Abrir<TFormListaPrueba>("TFormListaPrueba", params);
        if (form == nullptr) return nullptr;
        Mostrar(form);
        QApplication::processEvents();
        return form;
    }
    static void Tecla(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QApplication::processEvents();
    }
    static QPoint Celda(grid::TZorDBGrid* grid, int row) {
        return grid->visualRect(grid->model()->index(row, grid->FirstVisibleColumn())).center();
    }
};

TEST_F(FormCabLinDetLista, SeveralRecordsOpenInTheListOneInTheRecordView) {
    TFormListaPrueba* form = AbrirLotes();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->GetModoLista());
    EXPECT_TRUE(form->GridLista->isVisible());
    EXPECT_FALSE(form->PanelCenter->isVisible());
    EXPECT_EQ(form->GridLista->GetDataSource(), &form->DSCab);
    EXPECT_EQ(form->GridLista->parentWidget(), form->PanelLista) << "the lone page's tab is hidden";
    EXPECT_FALSE(form->PCLista->isVisible());
    EXPECT_EQ(form->GridLista->geometry(), form->PanelLista->rect());
    EXPECT_EQ(QApplication::focusWidget() == form->GridLista ||
                  form->GridLista->isAncestorOf(QApplication::focusWidget()),
              true);
    EXPECT_EQ(form->Cab.RowCount(), 3);
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "1") << "the two moves come back";
    GrabShot(form);
    // The lines follow the opening, but not the moves in the list.
    QTest::qWait(500);
    ASSERT_TRUE(form->Lin.Active());
    form->Cab.Last();
    QTest::qWait(500);
    EXPECT_EQ(Columna(form->Lin, "COD_LOTE"), std::vector<std::string>{"1"});

    TFormListaPrueba* uno = AbrirLotes("CODIGO=2");
    ASSERT_NE(uno, nullptr);
    EXPECT_FALSE(uno->GetModoLista());
    EXPECT_TRUE(uno->PanelCenter->isVisible());
    EXPECT_EQ(Columna(uno->Cab, "CODIGO"), std::vector<std::string>{"2"});
}

TEST_F(FormCabLinDetLista, EnterShowsTheRecordAndEscGoesBackToTheList) {
    TFormListaPrueba* form = AbrirLotes();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GetModoLista());
    QTest::mouseClick(form->GridLista->viewport(), Qt::LeftButton, {}, Celda(form->GridLista, 2));
    QApplication::processEvents();
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "3");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(form->GetModoLista());
    EXPECT_TRUE(form->PanelCenter->isVisible());
    EXPECT_TRUE(form->codigo->isAncestorOf(QApplication::focusWidget())) << "the header's first field";
    EXPECT_EQ(form->codigo->Edit()->text(), "3");
    QTest::qWait(500);
    EXPECT_EQ(Columna(form->Lin, "NOMBRE"), std::vector<std::string>{"Facturas del mes"})
        << "the lines follow the record chosen in the list";
    GrabShot(form, "ficha");

    // PageUp in a header field neither moves the record nor reaches the
    // field.
    form->nombre->setFocus();
    Acciones().Ejecutadas.clear();
    Tecla(Qt::Key_PageUp);
    EXPECT_TRUE(Acciones().Ejecutadas.empty());
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "3");

    Tecla(Qt::Key_Escape);
    EXPECT_EQ(Acciones().Ejecutadas, std::vector<std::string>{"DBEscape"});
    EXPECT_TRUE(form->GetModoLista());
    EXPECT_EQ(form->Cab.FieldByName("CODIGO").AsString(), "3");

    // F5 (the action "Lista") toggles the view.
    Tecla(Qt::Key_F5);
    EXPECT_FALSE(form->GetModoLista());
    Tecla(Qt::Key_F5);
    EXPECT_TRUE(form->GetModoLista());
}

TEST_F(FormCabLinDetLista, EscInTheListClosesTheFormAsAccepted) {
    QPointer<TFormListaPrueba> form = AbrirLotes();
    ASSERT_FALSE(form.isNull());
    ASSERT_TRUE(form->GetModoLista());
    // Work of the form's own transaction, not yet committed: accepting
    // keeps it, cancelling would undo it.
    FbStatement update(form->Cab.Database(), &form->IBT());
    update.SetSQL("update SS_LOTE set NOMBRE = 'Aceptado' where CODIGO = '2'");
    update.ExecQuery();
    update.Close();
    Tecla(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '2'"), "Aceptado");
}

TEST_F(FormCabLinDetLista, DoubleClicksShowTheRecordOrCloseAnEmptyList) {
    QPointer<TFormListaPrueba> form = AbrirLotes();
    ASSERT_FALSE(form.isNull());
    ASSERT_TRUE(form->GetModoLista());
    QTest::mouseDClick(form->GridLista->viewport(), Qt::LeftButton, {}, Celda(form->GridLista, 1));
    QApplication::processEvents();
    EXPECT_FALSE(form->GetModoLista());
    EXPECT_EQ(form->codigo->Edit()->text(), "2");

    form->SetModoLista(true);
    ASSERT_TRUE(form->GetModoLista());
    form->DSCab.AddFiltro("CODIGO", "=99");
    ASSERT_TRUE(form->Cab.IsEmpty());
    // Enter on an empty list stays in the list.
    form->GridLista->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(form->GetModoLista());
    GrabShot(form, "vacia");
    QTest::mouseDClick(form->GridLista->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible()) << "an empty list accepts and closes";
}

TEST_F(FormCabLinDetLista, InsertingLeavesTheListWithTheNewRecord) {
    TFormListaPrueba* form = AbrirLotes();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GetModoLista());
    // An insert into the list's dataset, whoever makes it.
    form->Cab.Insert();
    EXPECT_FALSE(form->GetModoLista());
    EXPECT_EQ(form->Cab.State(), DataSetState::Insert);
    EXPECT_EQ(form->codigo->Edit()->text(), "");
    form->Cab.Cancel();

    // F3, the action "Insertar", from the list.
    form->SetModoLista(true);
    ASSERT_TRUE(form->GetModoLista());
    Tecla(Qt::Key_F3);
    EXPECT_EQ(Acciones().Ejecutadas.back(), "DBInsertar");
    EXPECT_FALSE(form->GetModoLista());
    EXPECT_EQ(form->Cab.State(), DataSetState::Insert);
    QTest::keyClicks(form->codigo->Edit(), "70");
    form->Cab.FieldByName("NOMBRE").SetAsString("Lote nuevo");
    form->Cab.Post();
    EXPECT_EQ(Value("select NOMBRE from SS_LOTE where CODIGO = '70'"), "Lote nuevo");
}

TEST_F(FormCabLinDetLista, AHeaderShownByAGridNeverGetsTheList) {
    QPointer<TFormCabLinDet> form = Abrir("TFormRejillaCab", "");
    ASSERT_FALSE(form.isNull());
    Mostrar(form);
    QApplication::processEvents();
    EXPECT_FALSE(form->GetModoLista());
    EXPECT_FALSE(form->MostrarLista());
    // OK is the plain accept at once.
    form->Aceptar();
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
}

// The batches' filter field is their plan: the plans fill the filter panel.
class FormListaFiltro : public FormCabLinDetLista {
protected:
    void PrepararBase() override {
        Execute("update Z_DIC_TABLAS set CAMPO_FILTRAR = 'COD_PLAN' where NOMBRE = 'SS_LOTE'");
    }
    static grid::TZorDBGrid* GridFiltro(TFormCabLinDet* form) {
        return dynamic_cast<grid::TZorDBGrid*>(form->findChild<QWidget*>("GridFiltroGridLista"));
    }
    static QWidget* PanelFiltro(TFormCabLinDet* form) { return form->findChild<QWidget*>("PanelFiltroGridLista"); }
};

TEST_F(FormListaFiltro, PicksInThePanelFilterTheListOnce300msAfterTheLast) {
    widgets::FakeClock reloj;
    TFormListaPrueba::reloj = &reloj;
    TFormListaPrueba* form = AbrirLotes();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GetModoLista());
    EXPECT_TRUE(form->ItemMenu("Opciones1")->isVisible());
    EXPECT_TRUE(form->ItemMenu("Archivo1N2")->isVisible());
    EXPECT_TRUE(form->ItemMenu("Arboldecategorias1")->isChecked()) << "no value in the registry: shown";
    QWidget* panel = PanelFiltro(form);
    grid::TZorDBGrid* filtro = GridFiltro(form);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(filtro, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(filtro->ReadOnly());
    EXPECT_LT(panel->geometry().bottom(), form->GridLista->geometry().top());
    EXPECT_TRUE(form->findChild<QWidget*>("SplitterFiltroGridLista")->isVisible());
    // The plan of the first batch, and the list shows its batches.
    EXPECT_EQ(filtro->GetDataSet()->FieldByName("CODIGO").AsString(), "1");
    EXPECT_EQ(Columna(form->Cab, "CODIGO"), std::vector<std::string>{"1"});
    GrabShot(form);

    // Five quick moves in the filter grid: one filter, 300 ms after the
    // last.
    QTest::mouseClick(filtro->viewport(), Qt::LeftButton, {}, Celda(filtro, 0));
    QApplication::processEvents();
    const int filtros = form->filtros;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
        Tecla(key);
        reloj.Advance(100);
    }
    EXPECT_EQ(filtro->GetDataSet()->FieldByName("CODIGO").AsString(), "2");
    EXPECT_EQ(form->filtros, filtros);
    reloj.Advance(199);
    EXPECT_EQ(form->filtros, filtros);
    reloj.Advance(1);
    EXPECT_EQ(form->filtros, filtros + 1);
    EXPECT_EQ(Columna(form->Cab, "CODIGO"), (std::vector<std::string>{"2", "3"}));
    reloj.Advance(1000);
    EXPECT_EQ(form->filtros, filtros + 1);
    GrabShot(form, "plan2");
}

TEST_F(FormListaFiltro, TheSwitchInTheRegistryHidesThePanel) {
    TFormListaPrueba* form = AbrirLotes();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(PanelFiltro(form)->isVisible());
    QAction* arbol = form->ItemMenu("Arboldecategorias1");
    const std::string clave = form->ClaveRegistro();
    EXPECT_EQ(clave, Modulo().CodAplicacion() + "\\Formularios\\" + form->objectName().toStdString());
    arbol->trigger();
    EXPECT_FALSE(arbol->isChecked());
    EXPECT_EQ(tree::LeerMostrarArbolCategorias(clave, form->IBT()), std::optional<bool>(false));
    EXPECT_TRUE(PanelFiltro(form)->isVisible()) << "the panel follows at the next list view";
    form->SetModoLista(false);
    form->SetModoLista(true);
    EXPECT_FALSE(PanelFiltro(form)->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("SplitterFiltroGridLista")->isVisible());
    EXPECT_EQ(form->Cab.RowCount(), 1) << "the last filter stays";
    // Esc in the list accepts: the switch is committed with the form's
    // work.
    form->GridLista->setFocus();
    Tecla(Qt::Key_Escape);

    TFormListaPrueba* otro = AbrirLotes();
    ASSERT_NE(otro, nullptr);
    ASSERT_TRUE(otro->GetModoLista());
    EXPECT_FALSE(otro->ItemMenu("Arboldecategorias1")->isChecked());
    EXPECT_EQ(PanelFiltro(otro), nullptr) << "never wanted, never made";
    EXPECT_EQ(otro->Cab.RowCount(), 3);
    otro->ItemMenu("Arboldecategorias1")->trigger();
    EXPECT_EQ(tree::LeerMostrarArbolCategorias(clave, otro->IBT()), std::optional<bool>(true));
    otro->SetModoLista(false);
    otro->SetModoLista(true);
    ASSERT_NE(PanelFiltro(otro), nullptr);
    EXPECT_TRUE(PanelFiltro(otro)->isVisible());
}

TEST_F(FormListaFiltro, AGridOutsideAPanelGetsNoFilterPanel) {
    TFormListaPrueba* form = AbrirLotes();
    ASSERT_NE(form, nullptr);
    QWidget plain;
    auto* grid = new grid::TZorDBGrid(&plain);
    grid->setObjectName("GridSuelta");
    grid->SetDataSource(&form->DSCab);
    form->CrearPanelFiltro(grid);
    EXPECT_TRUE(plain.findChildren<QWidget*>("PanelFiltroGridSuelta").isEmpty());
    EXPECT_FALSE(tree::AdmiteArbolYPanel(grid));
}

}  // namespace
}  // namespace zor::test
