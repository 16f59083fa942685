// The category tree and the filter panel's pieces: where a tree may stand,
// the dictionary's plain and bracketed tree settings over the embedded
// demo database, stored sizes, the filter applied once 300 ms after the
// last of quick moves, and the per-user switch in the database registry.

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "database/zordatasource.h"
#include "database/zoribfieldprops.h"
#include "database/zoribtable.h"
#include "database/zorleedicint.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/arbolcategorias.h"
#include "framework/tree/zordbtreeview.h"
#include "platform/data/datasource.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/oneshottimer.h"
#include "tests/database/schemafixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::tree;
using namespace zor::test;

namespace {

// Values below 1 give 10, while 1 itself is kept although it is smaller than 10. The rule is
// therefore a replacement for unusable sizes and not a minimum of 10. With no stored value the
// second argument, 150 here, comes back unchanged.
TEST(ArbolCategorias, StoredSizes) {
    EXPECT_EQ(TamanoGuardado(std::nullopt, 150), 150) << "missing: the current size";
    EXPECT_EQ(TamanoGuardado(0, 150), 10);
    EXPECT_EQ(TamanoGuardado(-4, 150), 10);
    EXPECT_EQ(TamanoGuardado(1, 150), 1);
    EXPECT_EQ(TamanoGuardado(220, 150), 220);
}

// The fake clock moves when Advance is called, so the delay is checked to the millisecond without
// real waiting. The owner, the clock and the counter are declared before the filter, so they
// outlive it and the callback's reference to the counter stays valid.
TEST(ArbolCategorias, FiveQuickMovesFilterOnceAfterTheLast) {
    QObject owner;
    widgets::FakeClock clock;
    int applied = 0;
    FiltroDiferido filtro(&owner, clock, [&] { ++applied; });
    for (int move = 0; move < 5; ++move) {
        filtro.Movido();
        // The moves fall at 0, 100, 200, 300 and 400 ms and the loop ends at 500. A count that ran
        // on from the first move would have expired at 300, inside the loop, and left applied at
        // 1.
        clock.Advance(100);
    }
    EXPECT_EQ(applied, 0) << "each move starts the count again";
    // The loop already let 100 ms pass after the last move, so 199 more make 299, one short of the
    // delay. The next single millisecond completes the 300.
    clock.Advance(199);
    EXPECT_EQ(applied, 0);
    clock.Advance(1);
    EXPECT_EQ(applied, 1) << "300 ms after the last move";
    // A further second adds no call: the delay fires once and waits for another move instead of
    // repeating.
    clock.Advance(1000);
    EXPECT_EQ(applied, 1);
}

// The numeric suffix of the form's name is dropped, so "FormLote_2" and "FormLote" lead to the
// same key and several open copies of a form share one set of stored settings.
TEST(ArbolCategorias, RegistryKeyOfAForm) {
    EXPECT_EQ(ClaveRegistroFormulario("PDF", "FormLote_2"), "PDF\\Formularios\\FormLote");
    EXPECT_EQ(ClaveRegistroFormulario("PDF", "FormLote"), "PDF\\Formularios\\FormLote");
}

// Each test gets a FAMILIA table of four rows whose codes spell out the hierarchy: "01|01" and
// "01|02" belong under "01", and "02" stands alone. A test that wants a tree first calls
// Dictionary with the setting, then Grid to open the table, then CrearArbolCategorias.
class CategoryTree : public Schema {
protected:
    void SetUp() override {
        Schema::SetUp();
        // The tests store different TREE_VIEW settings for the same table name, so dictionary
        // values remembered from an earlier test must not reach the next one.
        ResetLeeDicIntCache();
        transaction_.SetDefaultDatabase(&database_);
        Execute("create table FAMILIA (CODIGO varchar(40) not null primary key, NOMBRE varchar(40))");
        // The name repeats the whole code, as in "Familia 01|02", which lets a label check tell
        // which part came from the key and which from NOMBRE.
        for (const char* code : {"01", "01|01", "01|02", "02"})
            Execute("insert into FAMILIA values (?, ?)", {Variant(code), Variant(std::string("Familia ") + code)});
    }
    // The order matters: the table reads through transaction_, so it is closed before the commit,
    // and the base class tears down last because the steps above still use its database. The
    // commit is skipped when no transaction is running.
    void TearDown() override {
        table_.Close();
        if (transaction_.Active()) transaction_.Commit();
        Schema::TearDown();
    }
    // Has to run before the tree is requested, since the tree's shape is taken from this row.
    void Dictionary(const char* treeView) {
        Execute("insert into Z_DIC_TABLAS (NOMBRE, DESCRIPCION, TREE_VIEW) values ('FAMILIA', 'Familias', ?)",
                {Variant(treeView)});
    }
    // A grid on a docking panel (or on the given parent), showing FAMILIA.
    grid::TZorDBGrid* Grid(QWidget* parent) {
        // The parent owns the grid. In these tests the parent is a local of the test body, so the
        // grid is destroyed before TearDown closes the table it shows.
        auto* grid = new grid::TZorDBGrid(parent);
        // The tree derives its own name from this one by putting "TV" in front, and the stored
        // width is looked up as "TVGridFamilias.Width". Changing the name here breaks both checks.
        grid->setObjectName("GridFamilias");
        widgets::SetAlign(grid, widgets::Align::Client);
        // Database, transaction and table name must all be set before Open, which needs them to
        // run its query.
        table_.SetDatabase(&database_);
        table_.SetTransaction(&transaction_);
        table_.SetTableName("FAMILIA");
        table_.Open();
        source_.SetDataSet(&table_);
        grid->SetDataSource(&source_);
        return grid;
    }

    // Members are destroyed in reverse order: the data source goes before the table it points to,
    // and the table before its transaction.
    FbTransaction transaction_;
    TZorIBTable table_;
    DataSource source_;
};

TEST_F(CategoryTree, PlainSettingPutsTheTreeLeftOfTheGrid) {
    Dictionary("|\\NOMBRE");
    widgets::DockPanel panel;
    panel.resize(600, 260);
    grid::TZorDBGrid* grid = Grid(&panel);
    OpcionesArbol opciones;
    // Answers 0 for the tree's width and nothing for other names. The 0 then goes through the rule
    // tested in StoredSizes and comes out as 10.
    opciones.LeerTamano = [](const std::string& name) {
        return name == "TVGridFamilias.Width" ? std::optional<int>(0) : std::nullopt;
    };
    TZorDBTreeView* tree = CrearArbolCategorias(grid, opciones);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->objectName(), "TVGridFamilias");
    EXPECT_EQ(tree->width(), 10) << "a stored width below 1 becomes 10";
    tree->resize(200, tree->height());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(widgets::AlignOf(tree), widgets::Align::Left);
    // QRect::right() is the last column inside the rectangle, so a tree 200 wide at x = 0 has
    // right() 199 and the grid may start at 200. The strict comparison thus allows touching but no
    // overlap.
    EXPECT_LT(tree->geometry().right(), grid->geometry().left());
    // The setting names the separator and the label field but not the key; CODIGO is the table's
    // primary key.
    EXPECT_EQ(tree->KeyFieldName, "CODIGO");
    EXPECT_TRUE(tree->RefFieldName.empty());
    EXPECT_EQ(tree->NodeSeparator, '|');
    EXPECT_EQ(tree->LabelFieldName, "NOMBRE");
    // Four rows give two roots, because "01|01" and "01|02" are nested under "01".
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    // The node is found by its full key, but its text starts with the last part of the key alone,
    // "02", followed by the whole NOMBRE.
    EXPECT_EQ(tree->FindNodeByKey(Variant("01|02"))->text(0).toStdString(), "02 - Familia 01|02");
    // Asked again, the same tree is bound again.
    EXPECT_EQ(CrearArbolCategorias(grid, opciones), tree);
    // findChildren searches at every depth, so a second tree nested anywhere in the panel would be
    // counted too.
    EXPECT_EQ(panel.findChildren<TZorDBTreeView*>().size(), 1);
    GrabShot(&panel);
}

// With the separator in brackets the tree replaces the grid: it takes the Client alignment and the
// grid is hidden, where the plain setting shows both side by side.
TEST_F(CategoryTree, BracketedSettingPutsTheTreeInTheGridsPlace) {
    Dictionary("[|] NOMBRE");
    widgets::DockPanel panel;
    panel.resize(400, 260);
    grid::TZorDBGrid* grid = Grid(&panel);
    TZorDBTreeView* tree = CrearArbolCategorias(grid, {});
    ASSERT_NE(tree, nullptr);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(widgets::AlignOf(tree), widgets::Align::Client);
    // The comparison uses the panel's actual rectangle and not 400 x 260, so it holds even if the
    // window system changes the size on showing.
    EXPECT_EQ(tree->geometry(), panel.rect());
    GrabShot(&panel);
}

// The dictionary holds a valid setting here, so the null result comes from the parent's type and
// not from a missing definition.
TEST_F(CategoryTree, NoPanelNoTreeAndNoDefinitionHidesIt) {
    Dictionary("|\\NOMBRE");
    QWidget plain;
    grid::TZorDBGrid* grid = Grid(&plain);
    EXPECT_EQ(CrearArbolCategorias(grid, {}), nullptr) << "a plain widget is no panel";
    EXPECT_TRUE(plain.findChildren<TZorDBTreeView*>().isEmpty());
    EXPECT_FALSE(AdmiteArbolYPanel(grid));
}

// The stored switch has three states: no value until something is saved, then false or true. A
// caller can therefore tell "switched off" from "not decided yet", which a plain bool would merge.
TEST_F(CategoryTree, SwitchInTheRegistry) {
    const std::string key = ClaveRegistroFormulario("PDF", "FormFamilias_1");
    EXPECT_FALSE(LeerMostrarArbolCategorias(key, transaction_).has_value());
    GuardarMostrarArbolCategorias(key, false, transaction_);
    EXPECT_EQ(LeerMostrarArbolCategorias(key, transaction_), std::optional<bool>(false));
    GuardarMostrarArbolCategorias(key, true, transaction_);
    EXPECT_EQ(LeerMostrarArbolCategorias(key, transaction_), std::optional<bool>(true));
}

// The filter on ARTICULO is built from the current row of FAMGRUPO. The three articles are chosen
// so that each condition removes a different one: for family '01' and group 'G1', A2 fails on the
// family and A3 on the group, leaving A1.
TEST_F(CategoryTree, LookupFilterPairsFieldsAndSkipsANullCode) {
    Execute("create table ARTICULO (CODIGO varchar(10) not null primary key, FAMILIA varchar(40), "
            "GRUPO varchar(10))");
    Execute("insert into ARTICULO values ('A1', '01', 'G1')");
    Execute("insert into ARTICULO values ('A2', '02', 'G1')");
    Execute("insert into ARTICULO values ('A3', '01', 'G2')");
    // Lookup rows: a family of a group, and a group without family.
    Execute("create table FAMGRUPO (ID integer not null primary key, CODIGO varchar(40), GRUPO varchar(10))");
    Execute("insert into FAMGRUPO values (1, '01', 'G1')");
    Execute("insert into FAMGRUPO values (2, null, 'G1')");
    TZorIBTable articulos;
    articulos.SetDatabase(&database_);
    articulos.SetTransaction(&transaction_);
    articulos.SetTableName("ARTICULO");
    articulos.Open();
    TZorDataSource fuente;
    fuente.SetDataSet(&articulos);
    TZorIBTable grupos;
    grupos.SetDatabase(&database_);
    grupos.SetTransaction(&transaction_);
    grupos.SetTableName("FAMGRUPO");
    grupos.Open();
    // The table's fields are made again at every opening, and so at every
    // filter: the field is asked for each time.
    const auto familia = [&]() -> Field& { return articulos.FieldByName("FAMILIA"); };
    const auto ojear = [&](const char* campo, const char* datos, const char* excluir) {
        // A cast to a reference throws std::bad_cast when the field is not a lookup field, so a
        // wrong field type ends the test here.
        auto& props = dynamic_cast<TZorLookupProps&>(familia());
        props.OjearCampo = campo;
        props.OjearDatos = datos;
        props.OjearExcluir = excluir;
    };
    const auto codigos = [&] {
        std::vector<std::string> values;
        for (int row = 0; row < articulos.RowCount(); ++row)
            values.push_back(articulos.RowText(row, articulos.FieldByName("CODIGO")));
        return values;
    };

    ojear("CODIGO", "GRUPO", "GRUPO");
    AplicarFiltroLookup(fuente, familia(), grupos);
    EXPECT_EQ(codigos(), std::vector<std::string>{"A1"}) << "the paired field and the code";
    // Moves to the row with a null CODIGO. Comparing FAMILIA with null would match no article, so
    // that condition is left out and GRUPO = 'G1' alone keeps A1 and A2.
    grupos.Next();
    // The first filter reopened the table and replaced the FAMILIA field, so the properties set on
    // the old one are gone and must be given again.
    ojear("CODIGO", "GRUPO", "GRUPO");
    AplicarFiltroLookup(fuente, familia(), grupos);
    EXPECT_EQ(codigos(), (std::vector<std::string>{"A1", "A2"})) << "a null code: the paired field only";

    // Lists of different lengths, or no code field: nothing changes.
    fuente.ClearFiltros();
    // Names are paired by position, and two against three leaves one without a partner. The whole
    // filter is then dropped, including the pairs that would match.
    ojear("CODIGO", "GRUPO;CODIGO", "GRUPO;ID;CODIGO");
    AplicarFiltroLookup(fuente, familia(), grupos);
    EXPECT_EQ(fuente.Filtros().Count(), 0);
    // Both lists have two names this time, so the empty code field is the sole reason for adding
    // no filter.
    ojear("", "GRUPO;CODIGO", "GRUPO;ID");
    AplicarFiltroLookup(fuente, familia(), grupos);
    EXPECT_EQ(fuente.Filtros().Count(), 0);
    EXPECT_EQ(codigos().size(), 3u);
    grupos.Close();
    articulos.Close();
}

}  // namespace
