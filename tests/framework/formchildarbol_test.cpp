// The category tree and the filter panel inside data-entry forms, on the
// demo company's database with a small catalogue: families coded as a
// hierarchy (01, 01|01, ...) and articles filed under them. A grid of the
// families gets its tree when its dataset opens (beside it or in its
// place, as the dictionary says); the articles' list gets the families
// above it, and picking one filters the list when the real timer runs out
// after the last quick move. Stored sizes below 1 become 10, and what the
// user leaves is kept for the next opening.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "database/zorleedicint.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/panelfiltro.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/placementstore.h"
#include "tests/framework/accionesgrabadas.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// A global, because the factory builds the forms with nothing but their owner, which leaves no way
// to hand them a path. SetUp must fill it before any form is opened.
std::string opcionesArbol;

// Forms of this file keep their sizes in the test's own options file.
template <class Base>
class ConOpciones : public Base {
public:
    using Base::Base;
    // Read on each call, so a form always uses the file of the test that is running.
    std::string FicheroOpciones() const override { return opcionesArbol; }
};

// The families shown by a grid of the record view, and by a grid that
// stands on a plain widget, where nothing can be docked beside it.
class TFormFamilias : public ConOpciones<TFormCabLinDet> {
public:
    explicit TFormFamilias(QWidget* owner) : ConOpciones<TFormCabLinDet>(owner) {
        Titulo = "Familias";
        Cab.SetSelectSQL("select CODIGO, NOMBRE from FAMILIA order by CODIGO");
        rejilla = new grid::TZorDBGrid(TSCabGeneral);
        // The object name matters: the tree made for this grid is called "TV" plus the name, and
        // its stored width is "TVGridFamilias.Width".
        rejilla->setObjectName("GridFamilias");
        rejilla->SetDataSource(&DSCab);
        widgets::SetAlign(rejilla, widgets::Align::Client);
        suelta = new QWidget(TSCabGeneral);
        suelta->hide();
        suelta->setObjectName("Suelta");
        // From here on grid is the local pointer; before "::" the compiler still finds the
        // namespace, as lookup there ignores variables.
        auto* grid = new grid::TZorDBGrid(suelta);
        grid->setObjectName("GridSuelta");
        // Both grids share one data source, so the same opening reaches both, and only the place
        // where they stand can make the difference in the test.
        grid->SetDataSource(&DSCab);
        sueltaGrid = grid;
    }
    // Plain pointers for the tests to reach the widgets; the Qt parents own them and delete them
    // with the form.
    grid::TZorDBGrid* rejilla;
    QWidget* suelta;
    grid::TZorDBGrid* sueltaGrid;
};

// The articles in the list view; their filter field is the family.
class TFormArticulos : public ConOpciones<TFormCabLinDet> {
public:
    explicit TFormArticulos(QWidget* owner) : ConOpciones<TFormCabLinDet>(owner) {
        Titulo = "Artículos";
        Cab.SetSelectSQL("select CODIGO, NOMBRE, FAMILIA from ARTICULO order by CODIGO");
    }
    // Counts each time the list is filtered and then lets the base do the real work, so the timer
    // test can tell one filtering from several.
    void AplicarFiltroLookup(TZorDataSource& source, Field& filterField, DataSet& lookup) override {
        ++filtros;
        TFormCabLinDet::AplicarFiltroLookup(source, filterField, lookup);
    }
    int filtros = 0;
};

class FormChildArbol : public FormsDeDatos {
protected:
    void SetUp() override {
        // Dictionary reads are cached beyond a single test, so settings left by the previous one
        // must go before this one opens a form.
        ResetLeeDicIntCache();
        widgets::FrameworkKeyFilter::Install();
        opcionesArbol = (TestHome() + "/opciones.xml").toStdString();
        QFile file(QString::fromStdString(opcionesArbol));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Starts each test with an options file that has a root and no sizes, so a form opens at
        // its default sizes unless the test stores others.
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG/>\n");
        file.close();
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        // The type cannot be deduced from the arguments, so the lambda is called below through its
        // templated operator(). Names already known are skipped, because the factory outlives the
        // single test.
        const auto registrar = [&]<class T>(const char* name) {
            if (factory.IsRegistered(name)) return;
            factory.Register<T>(name, {name, "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        };
        registrar.template operator()<TFormFamilias>("TFormFamilias");
        registrar.template operator()<TFormArticulos>("TFormArticulos");
    }
    void TearDown() override {
        FormsDeDatos::TearDown();
        widgets::FrameworkKeyFilter::Uninstall();
    }
    void PrepararBase() override {
        Execute("create table FAMILIA (CODIGO varchar(20) not null primary key, NOMBRE varchar(40))");
        Execute("create table ARTICULO (CODIGO varchar(10) not null primary key, NOMBRE varchar(40), "
                "FAMILIA varchar(20))");
        // The bar splits a code into levels: "01|02" is a child of "01". That gives three top
        // families (01, 02 and 03) with three children among them.
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{
                 {"01", "Tornillería"},
                 {"01|01", "Tornillos"},
                 {"01|02", "Tuercas"},
                 {"02", "Herramientas"},
                 {"02|01", "Llaves"},
                 {"03", "Pinturas"}})
            Execute(std::string("insert into FAMILIA values ('") + code + "', '" + name + "')");
        // A1 and A5 share family 01|01 and A4 is alone in 03, the two lists the filter test
        // expects.
        Execute("insert into ARTICULO values ('A1', 'Tornillo M6', '01|01')");
        Execute("insert into ARTICULO values ('A2', 'Tuerca M6', '01|02')");
        Execute("insert into ARTICULO values ('A3', 'Llave inglesa', '02|01')");
        Execute("insert into ARTICULO values ('A4', 'Pintura blanca', '03')");
        Execute("insert into ARTICULO values ('A5', 'Tornillo M8', '01|01')");
        // TREE_VIEW is what gives the families a tree. The value stored is a bar, one backslash
        // and the field name; the second backslash is only C++ escaping.
        Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION, TREE_VIEW) values ('FAMILIA', 'Familias', "
                "'|\\NOMBRE')");
        // CAMPO_FILTRAR names the field that filters the articles. It works together with
        // OJEAR_TABLA further down, which ties that field to the FAMILIA table whose rows the
        // panel shows.
        Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION, CAMPO_FILTRAR) values ('ARTICULO', 'Artículos', "
                "'FAMILIA')");
        Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('FAMILIA', 'CODIGO', "
                "'Código')");
        Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('FAMILIA', 'NOMBRE', "
                "'Familia')");
        Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('ARTICULO', 'CODIGO', "
                "'Código')");
        Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA) values ('ARTICULO', 'NOMBRE', "
                "'Artículo')");
        Execute("insert into Z_DIC_CAMPOS (NOMBRE_TABLA, NOMBRE_CAMPO, ETIQUETA, OJEAR_TABLA) values "
                "('ARTICULO', 'FAMILIA', 'Familia', 'FAMILIA')");
    }

    // Opens, shows and then runs the pending events, so that focus and layout have settled before
    // a test measures anything. A form that could not be opened comes back as nullptr.
    template <class T>
    T* AbrirYMostrar(const char* className) {
        auto* form = Abrir<T>(className, "");
        if (form == nullptr) return nullptr;
        Mostrar(form);
        QApplication::processEvents();
        return form;
    }
    // Each call uses a fresh store on the file, apart from any form's own. Store a size before
    // opening the form that is to read it.
    static void GuardarTamano(const std::string& root, const std::string& name, int value) {
        widgets::PlacementStore(opcionesArbol).SaveValue(root, name, value);
    }
    static std::optional<int> TamanoGuardado(const std::string& root, const std::string& name) {
        return widgets::PlacementStore(opcionesArbol).LoadValue(root, name);
    }
    // Closes the form as the user does, which keeps its sizes, and lets it
    // go.
    static void Cerrar(QWidget* form) {
        // The pointer turns null by itself if closing already deletes the form, and deleting null
        // does nothing, so the form is freed once in either case.
        QPointer<QWidget> closing(form);
        closing->close();
        QApplication::processEvents();
        delete closing.data();
    }
    // Sends the key to whatever has the focus, so the caller must have put it on a widget first.
    static void Tecla(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
    // Gives nullptr both when no child has the name and when the child is of another class.
    template <class T = QWidget>
    static T* Hijo(QWidget* form, const char* name) {
        return dynamic_cast<T*>(form->findChild<QWidget*>(name));
    }
};

// One setting puts the tree beside the grid, the other in its place. Each round changes the
// dictionary, opens the form afresh and closes it again.
TEST_F(FormChildArbol, PlainAndBracketedSettingsPlaceTheTreeOfAGrid) {
    struct Caso {
        const char* setting;
        bool besideTheGrid;
    };
    for (const Caso& caso : {Caso{"|\\NOMBRE", true}, Caso{"[|] NOMBRE", false}}) {
        SCOPED_TRACE(caso.setting);
        Execute(std::string("update Z_DIC_TABLAS set TREE_VIEW = '") + caso.setting + "' where NOMBRE = 'FAMILIA'");
        // The dictionary row was changed behind the cache, so without this the second round would
        // still see the first setting.
        ResetLeeDicIntCache();
        // Stored again in each round, because closing the form at the end of the first one saves
        // the width it was given there.
        GuardarTamano("FormFamilias", "TVGridFamilias.Width", 0);
        auto* form = AbrirYMostrar<TFormFamilias>("TFormFamilias");
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->RaizPropiedades(), "FormFamilias");
        auto* tree = Hijo<tree::TZorDBTreeView>(form, "TVGridFamilias");
        ASSERT_NE(tree, nullptr) << "the grid's dataset opened: its tree is made";
        EXPECT_EQ(tree->parentWidget(), form->rejilla->parentWidget());
        EXPECT_EQ(tree->GetDataSource(), &form->DSCab);
        // Six families, but only 01, 02 and 03 have no parent.
        EXPECT_EQ(tree->topLevelItemCount(), 3);
        // A node shows the last part of its code and the name: key "01|02" gives "02 - Tuercas".
        EXPECT_EQ(tree->FindNodeByKey(Variant("01|02"))->text(0).toStdString(), "02 - Tuercas");
        EXPECT_TRUE(tree->isVisible());
        if (caso.besideTheGrid) {
            EXPECT_EQ(tree->width(), 10) << "a stored width below 1 becomes 10";
            EXPECT_TRUE(form->rejilla->isVisible());
            EXPECT_EQ(widgets::AlignOf(tree), widgets::Align::Left);
            // Ten pixels are too few for the picture, so the tree is widened. A resize alone does
            // not move the neighbour, hence the explicit Realign before comparing the edges.
            tree->resize(180, tree->height());
            widgets::DockLayoutOf(tree->parentWidget())->Realign();
            QApplication::processEvents();
            EXPECT_LT(tree->geometry().right(), form->rejilla->geometry().left());
            GrabShot(form, "junto");
        } else {
            // In place of the grid, the tree takes the whole client area and the stored width
            // plays no part.
            EXPECT_FALSE(form->rejilla->isVisible());
            EXPECT_EQ(widgets::AlignOf(tree), widgets::Align::Client);
            EXPECT_EQ(tree->geometry(), tree->parentWidget()->rect());
            GrabShot(form, "en-lugar");
        }
        // A grid on a plain widget gets neither tree nor filter panel.
        EXPECT_TRUE(form->suelta->findChildren<tree::TZorDBTreeView*>().isEmpty());
        // Asked for directly, so the missing panel is due to the plain parent widget and not to
        // nobody having requested it.
        form->CrearPanelFiltro(form->sueltaGrid);
        EXPECT_EQ(form->suelta->findChild<QWidget*>("PanelFiltroGridSuelta"), nullptr);
        Cerrar(form);
    }
}

// "Insertar hijo" makes sense only on a tree, so it shows while the tree has the focus and hides
// when the grid takes it.
TEST_F(FormChildArbol, TheTreeWidthIsKeptAndInsertarHijoFollowsItsFocus) {
    auto* form = AbrirYMostrar<TFormFamilias>("TFormFamilias");
    ASSERT_NE(form, nullptr);
    auto* tree = Hijo<tree::TZorDBTreeView>(form, "TVGridFamilias");
    ASSERT_NE(tree, nullptr);
    QAction* nuevoHijo = form->ItemMenu("Nuevohijo1");
    tree->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(nuevoHijo->isVisible());
    form->rejilla->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(nuevoHijo->isVisible());
    // Closing writes the width to the options file; the second opening must then read back the
    // same 170.
    tree->resize(170, tree->height());
    Cerrar(form);
    EXPECT_EQ(TamanoGuardado("FormFamilias", "TVGridFamilias.Width"), std::optional<int>(170));

    form = AbrirYMostrar<TFormFamilias>("TFormFamilias");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Hijo(form, "TVGridFamilias")->width(), 170);
}

TEST_F(FormChildArbol, TheFamiliesAboveTheListFilterItOnceAfterTheLastQuickMove) {
    auto* form = AbrirYMostrar<TFormArticulos>("TFormArticulos");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->GetModoLista());
    // Names are built from the grid's: "PanelFiltro" and "GridFiltro" plus "GridLista", and "TV"
    // before the filter grid's name for its tree.
    QWidget* panel = Hijo(form, "PanelFiltroGridLista");
    auto* filtro = Hijo<grid::TZorDBGrid>(form, "GridFiltroGridLista");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(filtro, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(panel->geometry().bottom(), form->GridLista->geometry().top());
    // The families have a tree: it stands beside their grid, read-only.
    auto* tree = Hijo<tree::TZorDBTreeView>(panel, "TVGridFiltroGridLista");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(tree->ReadOnly());
    EXPECT_TRUE(filtro->isVisible());
    // The first article's family, and the list shows that family's articles.
    EXPECT_EQ(filtro->GetDataSet()->FieldByName("CODIGO").AsString(), "01|01");
    // Of the five articles only A1 and A5 belong to family 01|01, so the list is already filtered
    // on opening.
    EXPECT_EQ(Columna(form->Cab, "CODIGO"), (std::vector<std::string>{"A1", "A5"}));

    // Five quick moves on the real timer: the list is filtered once, by
    // the row of the last move.
    filtro->setFocus();
    QApplication::processEvents();
    // Moves from 01|01 up to 01. The wait and the pause after it let any pending filtering finish,
    // so the count taken next is a steady starting point.
    Tecla(Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->filtros > 0; }, 5000));
    QTest::qWait(400);
    const int antes = form->filtros;
    // From 01 the five moves pass 01|01, 01|02, 02 and 02|01 and end on 03. The 60 ms between them
    // must stay below the timer's delay, or the list would be filtered on the way.
    for (int move = 0; move < 5; ++move) {
        Tecla(Qt::Key_Down);
        QTest::qWait(60);
    }
    EXPECT_EQ(filtro->GetDataSet()->FieldByName("CODIGO").AsString(), "03");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->filtros > antes; }, 5000));
    // Waits on after the first filtering, so a second, late one would still be counted and break
    // the comparison with antes + 1.
    QTest::qWait(700);
    EXPECT_EQ(form->filtros, antes + 1);
    EXPECT_EQ(Columna(form->Cab, "CODIGO"), std::vector<std::string>{"A4"});
    GrabShot(form);
}

TEST_F(FormChildArbol, StoredSizesBelowOneBecomeTenAndTheUsersSizesAreKept) {
    // One negative size and one zero, stored before the form opens; both must come back as 10.
    GuardarTamano("FormArticulos", "PanelFiltroGridLista.Height", -3);
    GuardarTamano("FormArticulos", "TVGridFiltroGridLista.Width", 0);
    auto* form = AbrirYMostrar<TFormArticulos>("TFormArticulos");
    ASSERT_NE(form, nullptr);
    QWidget* panel = Hijo(form, "PanelFiltroGridLista");
    QWidget* tree = Hijo(form, "TVGridFiltroGridLista");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(panel->height(), 10);
    EXPECT_EQ(tree->width(), 10);
    // Height and width are set by hand as a user would leave them. They must reach the file on
    // closing and return unchanged on the next opening, since 140 and 210 are not below 1.
    panel->resize(panel->width(), 140);
    tree->resize(210, tree->height());
    Cerrar(form);
    EXPECT_EQ(TamanoGuardado("FormArticulos", "PanelFiltroGridLista.Height"), std::optional<int>(140));
    EXPECT_EQ(TamanoGuardado("FormArticulos", "TVGridFiltroGridLista.Width"), std::optional<int>(210));

    form = AbrirYMostrar<TFormArticulos>("TFormArticulos");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Hijo(form, "PanelFiltroGridLista")->height(), 140);
    EXPECT_EQ(Hijo(form, "TVGridFiltroGridLista")->width(), 210);
}

}  // namespace
}  // namespace zor::test
