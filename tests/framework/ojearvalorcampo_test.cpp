// The value picker by the field's class on the demo company's database:
// which fields get a calendar, the popup text editor, the colour dialog, a
// picture file or nothing, what they write, how the lookup form's modality
// follows the calling form's, the typed text and the pre-selected codes,
// and the list of "Lista".

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "framework/controls/unitzordlgsimpletextbox.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbedit.h"
#include "framework/forms/unitformchild.h"
#include "framework/lookup/ojearvalorcampo.h"
#include "platform/core/datetime.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/modal.h"
#include "tests/framework/dialogscript.h"
#include "tests/framework/ojeofixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Records the colour the dialog would open on.
class PrompterColores : public widgets::ScriptedPrompter {
public:
    // Notes the starting colour before handing over to the scripted answer, so a test can check
    // what the dialog would open on as well as what comes back from it.
    std::optional<QColor> PickColor(const QColor& initial) override {
        Iniciales.push_back(initial);
        return ScriptedPrompter::PickColor(initial);
    }
    std::vector<QColor> Iniciales;
};

// A record form that is not a header/lines/detail form: "Lista" opens a
// list of the edit's data.
class TFormFicha : public TFormChild {
public:
    // Datos and DS are references, so both have to be bound to their new components in the
    // initialiser list; the body then only configures them and puts the edit on NOMBRE.
    explicit TFormFicha(QWidget* owner)
        : TFormChild(owner), Datos(Componente<TZorIBDataSet>()), DS(Componente<TZorDataSource>()) {
        Datos.SetTransaction(&IBT());
        Datos.SetSelectSQL("select * from ELEMENTO order by CODIGO");
        // With an insert statement in place, the refused insert in the list test cannot be put
        // down to a missing one.
        Datos.InsertSQL = "insert into ELEMENTO (CODIGO, NOMBRE) values (:CODIGO, :NOMBRE)";
        DS.SetDataSet(&Datos);
        Edt = new TZorDBEdit(PanelCenter);
        Edt->setObjectName("EdtNOMBRE");
        Edt->SetDataSource(&DS);
        Edt->SetDataField("NOMBRE");
        Edt->setGeometry(10, 10, 200, 24);
    }
    TZorIBDataSet& Datos;
    TZorDataSource& DS;
    TZorDBEdit* Edt;
};

using Picker = Ojeo;

TEST_F(Picker, ListOfTheActiveSourceRefusesInsertsAndHasNoListOfItsOwn) {
    // AbrirForm finds the form by its class name, so the class is registered before it is asked
    // for.
    widgets::FormFactory::Instance().Register<TFormFicha>(
        "TFormFicha", {"TFormFicha", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
    auto* form = dynamic_cast<TFormFicha*>(AbrirForm(ventana_.data(), "TFormFicha", 0, ""));
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    // The action names no control, so the edit has to hold the focus for "DBLista" to work on its
    // data.
    form->Edt->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(principal_->EjecutarAccion("DBLista"));
    QPointer<TFormSelTab> lista = Lookup();
    ASSERT_FALSE(lista.isNull());
    // The list shows the form's own source and not a copy, which is why the state of the form's
    // Datos tells below whether an insert got through.
    EXPECT_EQ(lista->GridSel->GetDataSource(), &form->DS);
    EXPECT_FALSE(lista->ItemMenu("Lista1")->isEnabled());
    EXPECT_TRUE(lista->GridSel->DisableInsert);
    Mostrar(lista);
    // The keyboard goes to the list's grid first, so that "DBInsertar" is tried on the list and
    // not on the edit of the form behind it.
    lista->GridSel->setFocus();
    QApplication::processEvents();
    GrabShot(lista);
    EXPECT_FALSE(principal_->EjecutarAccion("DBInsertar"));
    EXPECT_EQ(form->Datos.State(), DataSetState::Browse);
    lista->Cancelar();
    Procesar();
    EXPECT_TRUE(lista.isNull());
    EXPECT_TRUE(form->isVisible());
}

// Each case focuses a control, queues the answer if there is one, calls the picker and compares
// its result with the questions asked and the editors shown. The focused control counts as well as
// the field: TEXTO60 opens the editor from the grid and nothing from the check box.
TEST_F(Picker, DispatchByFieldClass) {
    enum class Control { Rejilla, Casilla };
    struct Caso {
        const char* campo;
        Control control;
        // Two levels of empty: std::nullopt queues nothing because no question is expected, while
        // an answer that holds an empty optional is a dialog closed without a choice. The picker
        // still returns true for the latter, as MOMENTO and FOTO show.
        std::optional<widgets::ScriptedPrompter::Answer> respuesta;
        bool resultado;
        std::vector<std::string> preguntas;
        int editores;
    };
    const QColor rojo(255, 0, 0);
    // The pairs mark the limits by column size: 60 characters open the text editor and 59 do not;
    // COLOR_FONDO, with 8, gets the colour dialog and COLOR_LARGO, with 9, gets nothing.
    const Caso casos[] = {
        {"HORA", Control::Rejilla, std::nullopt, false, {}, 0},
        {"FECHA", Control::Rejilla, std::optional<QDate>(QDate(2026, 3, 2)), true, {"PickDate"}, 0},
        {"MOMENTO", Control::Rejilla, std::optional<QDate>(), true, {"PickDate"}, 0},
        {"TEXTO60", Control::Rejilla, std::nullopt, true, {}, 1},
        {"TEXTO59", Control::Rejilla, std::nullopt, false, {}, 0},
        {"TEXTO60", Control::Casilla, std::nullopt, false, {}, 0},
        {"ACTIVO", Control::Casilla, std::nullopt, false, {}, 0},
        {"COLOR_FONDO", Control::Rejilla, std::optional<QColor>(rojo), true, {"PickColor"}, 0},
        {"COLOR_LARGO", Control::Rejilla, std::nullopt, false, {}, 0},
        {"FOTO", Control::Rejilla, std::optional<std::string>(), true, {"OpenFileName: Abrir imagen"}, 0},
    };
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    auto* grid = new grid::TZorDBGrid(form->PanelCenter);
    widgets::SetAlign(grid, widgets::Align::Client);
    grid->SetDataSource(&form->DSCab);
    auto* casilla = new TZorDBCheckBox(form->PanelTop);
    casilla->SetDataSource(&form->DSCab);
    casilla->SetDataField("ACTIVO");
    casilla->show();
    grid->show();
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.campo);
        // A new prompter for each case, so that the colours and questions of one do not count in
        // the next.
        PrompterColores prompter;
        if (caso.respuesta) prompter.Queue(*caso.respuesta);
        Field& field = form->Cab.FieldByName(caso.campo);
        if (caso.control == Control::Rejilla) {
            grid->setFocus();
            // The field's index doubles as the column index, which holds while the grid shows the
            // fields in the data set's order.
            grid->SetSelectedIndex(field.Index());
        } else {
            casilla->setFocus();
        }
        QApplication::processEvents();
        // The script must exist before the picker is called, because the editor opens and is
        // answered during that call. Escape closes it, so the true expected for TEXTO60 means the
        // field was attended to, not that its text changed.
        DialogScript<TZorDlgSimpleTextBox> editor({[](TZorDlgSimpleTextBox& box) {
            GrabShot(&box, "editor");
            QTest::keyClick(&box, Qt::Key_Escape);
        }});
        EXPECT_EQ(OjearValorCampo(form, &field, false), caso.resultado);
        EXPECT_EQ(prompter.Asked, caso.preguntas);
        EXPECT_EQ(editor.Shown(), caso.editores);
        // Red is the low byte of the code: the stored 00ff0000 opens the dialog on blue, and the
        // red chosen is written as 000000ff.
        if (std::string(caso.campo) == "COLOR_FONDO") {
            ASSERT_EQ(prompter.Iniciales.size(), 1u);
            EXPECT_EQ(prompter.Iniciales[0], QColor(0, 0, 255)) << "opens on the stored blue";
            EXPECT_EQ(Guardado("COLOR_FONDO"), "000000ff");
        }
        if (std::string(caso.campo) == "FECHA") {
            EXPECT_EQ(form->Cab.State(), DataSetState::Browse) << "posted";
            EXPECT_EQ(field.AsDateTime(), EncodeDate(2026, 3, 2));
        }
    }
}

TEST(ColourCode, TextAndBack) {
    EXPECT_EQ(TextoColor(0x0000ff), "000000ff");
    EXPECT_EQ(TextoColor(0xff0000), "00ff0000");
    int32_t color = -1;
    EXPECT_TRUE(LeerTextoColor("00ff0000", color));
    EXPECT_EQ(color, 0xff0000);
    // In turn: no text, no hexadecimal digits at the start, a bad tail after six good digits, a
    // sign, and nine digits where the code has eight.
    for (const char* wrong : {"", "azul", "00ff00zz", "-1", "123456789"}) {
        // Set again for each text, so that a failed read which had written part of a number would
        // show.
        color = 7;
        EXPECT_FALSE(LeerTextoColor(wrong, color)) << wrong;
        EXPECT_EQ(color, 7) << "left alone";
    }
}

// A field with OnSeleccion gets its handler called in place of the lookup form, hence no lookup at
// the end. Tag is -1 while the filter is asked for; the string field is back at 0 on the next
// call, the integer field is not.
TEST_F(Picker, SelectionHandlerSeesTheFilterMark) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    std::vector<int> vistos;
    auto& codigo = dynamic_cast<TZorIBStringField&>(form->Cab.FieldByName("CODIGO"));
    auto& numero = dynamic_cast<TZorIntegerField&>(form->Cab.FieldByName("NUMERO"));
    codigo.OnSeleccion = [&](Field&) { vistos.push_back(codigo.Tag); };
    numero.OnSeleccion = [&](Field&) { vistos.push_back(numero.Tag); };
    EXPECT_TRUE(OjearValorCampo(form, &codigo, true));
    EXPECT_TRUE(OjearValorCampo(form, &codigo, false));
    EXPECT_TRUE(OjearValorCampo(form, &numero, true));
    EXPECT_TRUE(OjearValorCampo(form, &numero, false));
    EXPECT_EQ(vistos, (std::vector<int>{-1, 0, -1, -1})) << "the integer field keeps the mark";
    EXPECT_EQ(Lookup(), nullptr);
}

TEST_F(Picker, ModalCallerGetsAModalLookupFreedOnReturn) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");
    QPointer<TFormSelTab> visto;
    DialogScript<TFormSelTab> eleccion({[&](TFormSelTab& lookup) {
        visto = &lookup;
        EXPECT_TRUE(widgets::IsShownModally(&lookup));
        Ir(lookup, "CODIGO", Variant("C"));
        GrabShot(&lookup, "modal");
        lookup.Aceptar();
    }});
    bool resultado = false;
    bool liberado = false;
    // Queued before ShowModal, so it runs inside the modal loop, when the form already counts as
    // shown modally.
    QTimer::singleShot(0, form, [&] {
        resultado = OjearValorCampo(form, &codigo, false);
        // Taken before the modal loop ends and before Procesar, which would run pending deletes
        // and hide a lookup freed too late.
        liberado = visto.isNull() && eleccion.Shown() == 1;
        // Ends the ShowModal below, which would otherwise not return.
        widgets::SetModalResult(form, widgets::mrOk);
    });
    widgets::ShowModal(form);
    EXPECT_TRUE(resultado);
    EXPECT_TRUE(liberado) << "freed before the picker returned";
    Procesar();
    EXPECT_EQ(Guardado("CODIGO"), "C");
}

TEST_F(Picker, BorderedCallerIsHiddenUntilTheLookupCloses) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    QPointer<TFormSelTab> lookup = Lookup();
    ASSERT_FALSE(lookup.isNull());
    EXPECT_FALSE(widgets::IsShownModally(lookup));
    EXPECT_TRUE(lookup->isVisible());
    EXPECT_FALSE(form->isVisible());
    lookup->Cancelar();
    // The close and the caller's return may be queued, so the events run before the form is looked
    // at.
    Procesar();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Picker, BorderlessCallerGetsAModalLookupAlsoForIntegers) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    form->hide();
    form->setWindowFlag(Qt::FramelessWindowHint);
    // Changing a window flag hides the widget in Qt, so the form has to be shown again.
    Mostrar(form);
    struct Caso {
        const char* campo;
        const char* tabla;
        Variant codigo;
        const char* guardado;
    };
    const Caso casos[] = {
        {"CODIGO", "ELEMENTO", Variant("D"), "D"},
        {"NUMERO", "CIFRA", Variant(9), "9"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.campo);
        Field& field = form->Cab.FieldByName(caso.campo);
        // The string and integer fields are different classes, so the lookup properties are
        // reached through the base they share; the cast throws if a field lacks it.
        dynamic_cast<TZorLookupProps&>(field).SetOjearTabla(caso.tabla);
        dynamic_cast<TZorLookupProps&>(field).OjearCampo = "CODIGO";
        QPointer<TFormSelTab> visto;
        DialogScript<TFormSelTab> eleccion({[&](TFormSelTab& lookup) {
            visto = &lookup;
            EXPECT_TRUE(widgets::IsShownModally(&lookup));
            Ir(lookup, "CODIGO", caso.codigo);
            lookup.Aceptar();
        }});
        EXPECT_TRUE(OjearValorCampo(form, &field, false));
        EXPECT_EQ(eleccion.Shown(), 1);
        EXPECT_TRUE(visto.isNull()) << "shown and freed";
        EXPECT_EQ(Lookup(), nullptr);
        // The chosen code may reach the database through a deferred post, so the queue runs before
        // the stored value is read.
        Procesar();
        EXPECT_EQ(Guardado(caso.campo), caso.guardado);
    }
}

TEST_F(Picker, StoredCodesArePreselected) {
    struct Caso {
        const char* valor;
        const char* ruta;
        std::vector<std::string> seleccion;
    };
    // Without a path separator each item is a code. With "/" each item is a path and its last step
    // is selected: X/Y;X/W gives Y and W but not X. X/Q fails because X has no child Q.
    const Caso casos[] = {
        {"X;;Z;NINGUNO;W", "", {"W", "X", "Z"}},  // the empty item and the unknown code are skipped
        {"X/Y;X/W", "/", {"W", "Y"}},
        {"X/Q", "/", {}},                          // a broken path selects nothing
    };
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.valor);
        form->Cab.Edit();
        form->Cab.FieldByName("CODIGOS").SetAsString(caso.valor);
        form->Cab.Post();
        TZorIBStringField& codigos = Campo(*form, "CODIGOS", "NODO");
        codigos.OjearMultiSelDelim = ";";
        codigos.OjearMultiMultiSelDelim = caso.ruta;
        ASSERT_TRUE(OjearValorCampo(form, &codigos, false));
        TFormSelTab* lookup = Lookup();
        ASSERT_NE(lookup, nullptr);
        std::vector<std::string> elegidos;
        DataSet& datos = Datos(*lookup);
        for (const Bookmark row : lookup->GridSel->SelectedRows()) {
            datos.GotoBookmark(row);
            elegidos.push_back(datos.FieldByName("CODIGO").AsString());
        }
        // The order of the selected rows is not under test, so the codes are sorted to match the
        // expected lists.
        std::sort(elegidos.begin(), elegidos.end());
        EXPECT_EQ(elegidos, caso.seleccion);
        lookup->Cancelar();
        Procesar();
    }
}

TEST_F(Picker, LocateByPath) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigos = Campo(*form, "CODIGOS", "NODO");
    DataSet* datos = nullptr;
    TZorDataSource* fuente = nullptr;
    ASSERT_TRUE(codigos.PrepararOjear(datos, fuente, false, PedirValorParametro));
    // X is a root with ID 1, and Y is the row whose PADRE is 1. Each step is looked for among the
    // children of the one before.
    EXPECT_TRUE(LocalizarValor(*datos, "X/Y", "CODIGO", "ID", "PADRE", "/"));
    EXPECT_EQ(datos->FieldByName("NOMBRE").AsString(), "I griega");
    EXPECT_TRUE(LocalizarValor(*datos, "X//Y/Z/", "CODIGO", "ID", "PADRE", "/")) << "empty steps skipped";
    EXPECT_EQ(datos->FieldByName("CODIGO").AsString(), "Z");
    EXPECT_FALSE(LocalizarValor(*datos, "Y/Z", "CODIGO", "ID", "PADRE", "/")) << "Y is no root";
    EXPECT_FALSE(LocalizarValor(*datos, "X/Z", "CODIGO", "ID", "PADRE", "/")) << "Z is no child of X";
    // W hangs from X, so as a path of one step it would fail like Y/Z; with no key, parent or
    // separator given, the tree plays no part.
    EXPECT_TRUE(LocalizarValor(*datos, "W", "CODIGO", "", "", "")) << "a plain locate";
    EXPECT_EQ(datos->FieldByName("ID").AsInteger(), 4);
}

TEST_F(Picker, TypedTextFiltersTheLookup) {
    TFormDestino* form = AbrirDestino();
    ASSERT_NE(form, nullptr);
    TZorIBStringField& codigo = Campo(*form, "CODIGO", "ELEMENTO");
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false, "C"));
    TFormSelTab* lookup = Lookup();
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(Datos(*lookup).RowCount(), 1);
    // Closed and deleted before asking again, so that Lookup() can only find the second form.
    lookup->Cancelar();
    Procesar();
    // Asked again without typing: the filter goes.
    ASSERT_TRUE(OjearValorCampo(form, &codigo, false));
    ASSERT_NE(Lookup(), nullptr);
    // Four is the whole of ELEMENTO, the rows marked in NO_F6 included.
    EXPECT_EQ(Datos(*Lookup()).RowCount(), 4);
    Lookup()->Cancelar();
    Procesar();
}

}  // namespace
}  // namespace zor::test
