// The lookup form on the demo company's database: what it writes into the
// target field when it closes (the chosen code, a list of codes, the path
// of a code in a tree), the rows it refuses, Cancel, the selection handler,
// when the target is posted, and Enter on the grid's first column.

#include <QTest>
#include <gtest/gtest.h>

#include "framework/lookup/ojearvalorcampo.h"
#include "framework/lookup/unitformsel.h"
#include "platform/widgets/modal.h"
#include "tests/framework/ojeofixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using FormSel = Ojeo;

// The lookup is moved to another row before it is cancelled, so a value wrongly copied would be
// seen in the field, in the dataset's state or in the stored row.
TEST_F(FormSel, CancelWritesNothingAndPostsNothing) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    // The lookup frees itself after closing, so it is held in a QPointer that turns null; a plain
    // pointer would dangle.
    QPointer<TFormSelTab> lookup = Lookup();
    ASSERT_FALSE(lookup.isNull());
    EXPECT_EQ(Datos(*lookup).FieldByName("CODIGO").AsString(), "A") << "opens on the current value";
    EXPECT_FALSE(form->isVisible()) << "the caller is hidden while the lookup is open";
    GrabShot(lookup);
    Ir(*lookup, "CODIGO", Variant("C"));
    lookup->Cancelar();
    // Runs the queued events, among them the deferred delete of the lookup, without which the next
    // check would still find it.
    Procesar();
    EXPECT_TRUE(lookup.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(codigo.AsString(), "A");
    // Browse shows that the target was not left in edit, a state the user would otherwise have to
    // post or cancel.
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Guardado("CODIGO"), "A");
}

TEST_F(FormSel, RowsMarkedNoF6AreRefusedOthersReturned) {
    struct Caso {
        const char* tabla;
        const char* codigo;
        bool rechazado;
    };
    const Caso casos[] = {
        {"ELEMENTO", "B", true},     // NO_F6 = "S"
        {"ELEMENTO", "C", false},    // "s": only "S" refuses
        {"ELEMENTO", "D", false},    // NO_F6 "N" wins over S_NO_F6 "S"
        {"ELEMENTO_S", "E", true},   // no NO_F6: S_NO_F6 = "S"
        {"ELEMENTO_S", "F", false},
    };
    // One target form serves all the cases, so what an accepted case writes is the starting value
    // of the next.
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tabla) + " " + caso.codigo);
        TZorIBStringField& codigo = Campo(*form, "CODIGO", caso.tabla);
        // Taken anew each time because the value moves on: B is refused with "A" in the field, C
        // and D are then written, and E is refused with "D" in it.
        const std::string antes = codigo.AsString();
        // Empties the record of prompts, so that an error from an earlier case is not counted in
        // this one.
        prompter_.Asked.clear();
        ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
        QPointer<TFormSelTab> lookup = Lookup();
        ASSERT_FALSE(lookup.isNull());
        Ir(*lookup, "CODIGO", Variant(caso.codigo));
        lookup->Aceptar();
        Procesar();
        if (caso.rechazado) {
            EXPECT_EQ(prompter_.Asked, std::vector<std::string>{std::string("MsgError: ") + kElementoNoSeleccionable});
            ASSERT_FALSE(lookup.isNull()) << "the lookup stays open";
            EXPECT_TRUE(lookup->isVisible());
            if (std::string(caso.codigo) == "B") GrabShot(lookup, "rechazado");
            EXPECT_EQ(codigo.AsString(), antes);
            // A refused lookup stays open and has to be closed by hand before the next case opens
            // its own.
            lookup->Cancelar();
            Procesar();
            EXPECT_TRUE(lookup.isNull());
        } else {
            EXPECT_EQ(prompter_.Asked, std::vector<std::string>{});
            EXPECT_TRUE(lookup.isNull());
            EXPECT_EQ(codigo.AsString(), caso.codigo);
            EXPECT_EQ(Guardado("CODIGO"), caso.codigo);
        }
    }
}

TEST_F(FormSel, ResultFieldIsOjearCampoOrElseTheFirstField) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    // Looking up ELEMENTO by NOMBRE returns the name.
    TZorIBStringField& codigo = Campo(*form, "CODIGOS", "ELEMENTO", "NOMBRE");
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    ASSERT_NE(Lookup(), nullptr);
    // The row is located by its code although the lookup returns NOMBRE: row C gives "Gamma".
    Ir(*Lookup(), "CODIGO", Variant("C"));
    Lookup()->Aceptar();
    Procesar();
    EXPECT_EQ(Guardado("CODIGOS"), "Gamma");
    // A name the lookup does not have: its first field, the code.
    codigo.OjearCampo = "NO_EXISTE";
    // The unknown field name does not stop the lookup from opening; it shows in what is returned.
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    ASSERT_NE(Lookup(), nullptr);
    Ir(*Lookup(), "CODIGO", Variant("D"));
    Lookup()->Aceptar();
    Procesar();
    EXPECT_EQ(Guardado("CODIGOS"), "D");
}

TEST_F(FormSel, SeveralRowsJoinedAndTreePathsFromTheRoot) {
    struct Caso {
        const char* multi;
        const char* ruta;
        std::vector<const char*> elegidos;
        const char* esperado;
    };
    // The first text joins the chosen rows and the second joins the steps of a path. Z lies under
    // Y and Y under X, giving "X/Y/Z"; W lies directly under X. With both set, the paths are built
    // first and then joined: "X/Y/Z;X/W".
    const Caso casos[] = {
        {";", "", {"X", "Y", "Z"}, "X;Y;Z"},
        {";", "", {}, ""},
        {"", "/", {"Z"}, "X/Y/Z"},
        {";", "/", {"Z", "W"}, "X/Y/Z;X/W"},
    };
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.esperado);
        TZorIBStringField& codigos = Campo(*form, "CODIGOS", "NODO");
        codigos.OjearMultiSelDelim = caso.multi;
        codigos.OjearMultiMultiSelDelim = caso.ruta;
        ASSERT_TRUE(OjearValorCampo(form, &codigos, false));
        TFormSelTab* lookup = Lookup();
        ASSERT_NE(lookup, nullptr);
        // A row delimiter is what turns on multiple selection; a path delimiter alone leaves the
        // grid choosing one row.
        EXPECT_EQ(lookup->GridSel->MultiSelect, *caso.multi != '\0');
        // Drops whatever the lookup selected when it opened, so the result comes from this case's
        // rows alone.
        lookup->GridSel->ClearSelectedRows();
        for (const char* code : caso.elegidos) {
            Ir(*lookup, "CODIGO", Variant(code));
            // With single selection the current row is the choice, so moving to it is enough.
            if (*caso.multi != '\0') lookup->GridSel->SelectRow(Datos(*lookup).GetBookmark(), true);
        }
        if (std::string(caso.esperado) == "X/Y/Z;X/W") GrabShot(lookup, "arbol");
        lookup->Aceptar();
        Procesar();
        EXPECT_EQ(Lookup(), nullptr);
        EXPECT_EQ(codigos.AsString(), caso.esperado);
        // An empty choice is stored as null, not as an empty text. The second case proves that it
        // really is written, because the first left "X;Y;Z" in the same field.
        EXPECT_EQ(Guardado("CODIGOS"), *caso.esperado ? caso.esperado : "<null>");
    }
}

TEST_F(FormSel, ACyclicParentChainStopsWithAnError) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigos = Campo(*form, "CODIGOS", "NODO");
    // Asking for a path makes the lookup climb from parent to parent, which is what meets the
    // cycle.
    codigos.OjearMultiMultiSelDelim = "/";
    ASSERT_TRUE(OjearValorCampo(form, &codigos, false));
    QPointer<TFormSelTab> lookup = Lookup();
    ASSERT_FALSE(lookup.isNull());
    // The parent of P is Q and the parent of Q is P, so the climb comes back to its start and must
    // stop, not run forever.
    Ir(*lookup, "CODIGO", Variant("P"));
    prompter_.Asked.clear();
    lookup->Aceptar();
    Procesar();
    // The category tree beside the grid reports the cycle on its own as it
    // follows the walk; the walk's error comes last.
    ASSERT_FALSE(prompter_.Asked.empty());
    EXPECT_EQ(prompter_.Asked.back(), "MsgError: La jerarquía es circular: \"P\" es antecesor de sí mismo (P/Q/P).");
    EXPECT_FALSE(lookup.isNull()) << "the lookup stays open";
    // The error comes before anything is written, so the target keeps its null.
    EXPECT_EQ(Guardado("CODIGOS"), "<null>");
    lookup->Cancelar();
    Procesar();
}

TEST_F(FormSel, SelectionHandlerGetsTheResultFieldAndTheTargetIsStillPosted) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");
    std::vector<std::string> recibidos;
    // The handler receives the lookup's own result field, not the target; recording name and value
    // shows which field and row it was.
    codigo.OnSeleccionOk = [&](Field& result) { recibidos.push_back(result.FieldName() + "=" + result.AsString()); };
    // Leaves an unsaved change to another field, so there is something to post even though the
    // lookup copies nothing.
    form->Cab.Edit();
    form->Cab.FieldByName("NUMERO").SetAsInteger(42);
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    ASSERT_NE(Lookup(), nullptr);
    Ir(*Lookup(), "CODIGO", Variant("D"));
    Lookup()->Aceptar();
    Procesar();
    EXPECT_EQ(recibidos, std::vector<std::string>{"CODIGO=D"});
    EXPECT_EQ(codigo.AsString(), "A") << "nothing copied";
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse) << "posted all the same";
    // The pending 42 reaching the database proves the post, since CODIGO itself does not change.
    EXPECT_EQ(Guardado("NUMERO"), "42");
}

TEST_F(FormSel, AFormOwnedLookupPostsOnlyOnceItIsGoneOtherwiseAtOnce) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    QPointer<TFormSelTab> lookup = Lookup();
    ASSERT_FALSE(lookup.isNull());
    Ir(*lookup, "CODIGO", Variant("D"));
    // Accepting writes the value and queues the deletion. The checks before Procesar look at the
    // moment between the two.
    lookup->Aceptar();
    ASSERT_FALSE(lookup.isNull()) << "freed from the queue";
    EXPECT_EQ(codigo.AsString(), "D");
    // The value is already in the field but not yet saved; the post waits until Procesar has let
    // the lookup go.
    EXPECT_EQ(form->Cab.State(), DataSetState::Edit) << "the owner posts after the lookup is gone";
    Procesar();
    EXPECT_TRUE(lookup.isNull());
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse);
    EXPECT_EQ(Guardado("CODIGO"), "D");

    // Without an owner form the close posts.
    DataSet* datos = nullptr;
    TZorDataSource* fuente = nullptr;
    // Does by hand what OjearValorCampo does for a form: fills in the dataset and source to look
    // up in. PedirValorParametro is passed for parameters that need a value.
    ASSERT_TRUE(codigo.PrepararOjear(datos, fuente, false, PedirValorParametro));
    TFormSelTab* sinDueno = TFormSelTab::CreateSel(nullptr, fuente);
    QPointer<TFormSelTab> vivo(sinDueno);
    // Without OjearValorCampo nobody else tells the lookup where to write, so this has to come
    // before it is accepted.
    sinDueno->SetCampoDestino(&codigo);
    sinDueno->show();
    Ir(*sinDueno, "CODIGO", Variant("C"));
    sinDueno->Aceptar();
    // Checked before Procesar on purpose: the post must have happened inside Aceptar, not from the
    // queue.
    EXPECT_EQ(form->Cab.State(), DataSetState::Browse) << "posted during the close";
    EXPECT_EQ(Guardado("CODIGO"), "C");
    Procesar();
    EXPECT_TRUE(vivo.isNull());
}

TEST_F(FormSel, EnterAcceptsOnTheFirstColumnOnly) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    QPointer<TFormSelTab> lookup = Lookup();
    ASSERT_FALSE(lookup.isNull());
    // The keys below go to the application's focus widget, which is null while no window is
    // active.
    Mostrar(lookup);
    grid::TZorDBGrid* grid = lookup->GridSel;
    grid->setFocus();
    // Stands on C while the field holds "A", so an accept that should not happen would change the
    // field.
    Ir(*lookup, "CODIGO", Variant("C"));
    // Second column: the grid's own Enter.
    grid->SetSelectedIndex(1);
    // The open lookup and the unchanged "A" below show that this Enter was not taken as an accept.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Procesar();
    ASSERT_FALSE(lookup.isNull());
    EXPECT_EQ(codigo.AsString(), "A");
    // First column while inserting: no accept.
    Datos(*lookup).Insert();
    // Back on the column that accepts, so the insert in progress is the one thing left to prevent
    // it.
    grid->SetSelectedIndex(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Procesar();
    ASSERT_FALSE(lookup.isNull());
    // Drops the new row and returns the dataset to browsing, which the last case needs.
    Datos(*lookup).Cancel();
    // First column, browsing: accepted.
    Ir(*lookup, "CODIGO", Variant("C"));
    grid->SetSelectedIndex(0);
    // The earlier keys may have moved the focus inside the lookup, so it is given back to the grid
    // before the final Enter.
    grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Procesar();
    EXPECT_TRUE(lookup.isNull());
    EXPECT_EQ(Guardado("CODIGO"), "C");
}

}  // namespace
}  // namespace zor::test
