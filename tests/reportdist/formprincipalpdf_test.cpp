// The program's main window: its own items, which form each opens (the
// forms of later work stand in as registered doubles), the tables it maps
// to forms, and the form it hands back.

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widgets/formfactory.h"
#include "reportdist/unitformprincipalpdf.h"
#include "tests/reportdist/testforms.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Both tests start here. The factory is one instance for the whole process, so the real window is
// registered only if its name is still free, while the doubles are registered on each call. The
// window is created without an owner, so the test that asks for it must delete it.
TFormPrincipalPdf* AbrirPrincipalPdf() {
    if (!widgets::FormFactory::Instance().IsRegistered("TFormPrincipalPdf")) RegistrarFormPrincipalPdf();
    RegistrarFormsDePrueba();
    return static_cast<TFormPrincipalPdf*>(widgets::FormFactory::Instance().Create("TFormPrincipalPdf", nullptr));
}

// Null when no form has that instance name, and also when the widget found is not a TZorFormBase.
TZorFormBase* Abierto(const char* name) {
    return dynamic_cast<TZorFormBase*>(widgets::FormRegistry::Instance().FindByName(name));
}

TEST(FormPrincipalPdf, ItemsOpenTheirForms) {
    TFormPrincipalPdf* form = AbrirPrincipalPdf();
    struct Caso {
        const char* item;
        const char* abierto;  // the instance name the form gets; null: none
        const char* params;
    };
    const Caso casos[] = {
        {"Opciones", "FormOpciones", ""},
        {"Tiposdetareas", "FormCabLinDet", "NOMBRE_TABLA=SS_TIPO_TAREA;TIPO_FORM=REJILLA"},
        {"Lotes", "FormLote", ""},
        {"ListasDest", "FormListaDest", ""},
        {"Planificaciones", "FormSSPlan", ""},
        {"Resultados", nullptr, ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.item);
        // findChild matches the action's object name, not its caption, and searches nested
        // children too.
        QAction* item = form->findChild<QAction*>(caso.item);
        ASSERT_NE(item, nullptr);
        const bool abrio = form->EjecutarMenu(item);
        EXPECT_EQ(abrio, caso.abierto != nullptr);
        if (caso.abierto == nullptr) continue;
        TZorFormBase* abierto = Abierto(caso.abierto);
        ASSERT_NE(abierto, nullptr);
        EXPECT_EQ(abierto->Code(), caso.params);
        EXPECT_EQ(abierto->parentWidget(), form);
        // Deleted within its own round, so a later lookup by name cannot find a form left from an
        // earlier item.
        delete abierto;
    }
    EXPECT_FALSE(form->findChild<QAction*>("Resultados")->isVisible());
    // actions() also returns hidden actions, so "Resultados" still ends the list though it was
    // just found invisible. The vectors compare in order, so moving a menu item fails here.
    std::vector<std::string> formularios;
    for (QAction* action : form->Formularios()->actions()) formularios.push_back(action->objectName().toStdString());
    EXPECT_EQ(formularios, (std::vector<std::string>{"ListasDest", "Planificaciones", "MenuItem1", "Lotes", "Resultados"}));
    form->resize(520, 160);
    form->show();
    GrabShot(form);
    delete form;
}

TEST(FormPrincipalPdf, TablesOpenTheirFormsCaseSensitively) {
    TFormPrincipalPdf* form = AbrirPrincipalPdf();
    struct Caso {
        const char* table;
        const char* abierto;
    };
    // "ss_lote" differs from the first row only in case and must open nothing; "SS_TAREA" is a
    // table without a form here.
    for (const Caso& caso : {Caso{"SS_LOTE", "FormLote"}, Caso{"SS_LISTA_DEST", "FormListaDest"},
                             Caso{"SS_PLAN_CAB", "FormSSPlan"}, Caso{"ss_lote", nullptr},
                             Caso{"SS_TAREA", nullptr}}) {
        SCOPED_TRACE(caso.table);
        // The filter splits at its first "=": "ID_LOTE==7" becomes the name ID_LOTE and the value
        // "=7", operator included. The 3 comes back as the form's Id().
        QWidget* abierto = form->AbrirFormTabla(form, caso.table, "ID_LOTE==7", 3, false, "", "");
        if (caso.abierto == nullptr) {
            EXPECT_EQ(abierto, nullptr);
            continue;
        }
        ASSERT_NE(abierto, nullptr);
        EXPECT_EQ(abierto, Abierto(caso.abierto));
        EXPECT_EQ(static_cast<TZorFormBase*>(abierto)->Id(), 3);
        EXPECT_EQ(static_cast<TZorFormBase*>(abierto)->Parametros().Values("ID_LOTE"), "=7");
        delete abierto;
    }
    delete form;
}

}  // namespace
}  // namespace zor::test
