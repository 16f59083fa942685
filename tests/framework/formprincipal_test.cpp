// The main window: its menus and status bar, the dispatch of its items,
// the component-name rule, the caption services without a main module, and
// the parameter text of a related record, which must split back into the
// same values whatever they hold.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "condicionrelacionado.h"
#include "formfactory.h"
#include "guitest.h"
#include "unitformprincipal.h"
#include "zortokens.h"

namespace zor::test {
namespace {

// Stands in for the tool forms that later work builds: records that the
// dispatch opened it.
class TFormHerramientaPrueba : public TZorFormBase {
public:
    explicit TFormHerramientaPrueba(QWidget* owner) : TZorFormBase(owner) {}
};

TFormPrincipal* AbrirPrincipal() {
    static const bool registered = [] {
        auto& factory = widgets::FormFactory::Instance();
        factory.Register<TFormPrincipal>("TFormPrincipal",
                                         {"TFormPrincipal", "TFormBase", "TZorFormBase", "TForm"});
        factory.Register<TFormHerramientaPrueba>(
            "TFormDicInterno", {"TFormDicInterno", "TFormBase", "TZorFormBase", "TForm"});
        return true;
    }();
    (void)registered;
    return static_cast<TFormPrincipal*>(widgets::FormFactory::Instance().Create("TFormPrincipal", nullptr));
}

std::vector<std::string> Nombres(const QList<QAction*>& actions) {
    std::vector<std::string> names;
    for (QAction* action : actions) names.push_back(action->objectName().toStdString());
    return names;
}

TEST(FormPrincipal, MenusStatusBarAndHiddenItems) {
    TFormPrincipal* form = AbrirPrincipal();
    form->resize(500, 200);
    form->show();
    EXPECT_EQ(Nombres(form->MainMenu()->actions()),
              (std::vector<std::string>{"Archivo", "Configuracion", "Formularios", "Herramientas", "Ayuda"}));
    EXPECT_EQ(Nombres(form->Archivo()->actions()),
              (std::vector<std::string>{"Opciones", "ArchivoN1", "ArchivoN2", "Salir"}));
    EXPECT_FALSE(form->ArchivoN2()->isVisible());
    EXPECT_EQ(form->Archivo()->menuAction()->text(), "&Archivo");
    EXPECT_EQ(form->Configuracion()->menuAction()->text(), QString::fromUtf8("&Configuración"));
    EXPECT_EQ(form->Panel(0)->width(), 100);
    EXPECT_EQ(form->Panel(1)->width(), 100);
    EXPECT_EQ(form->Panel(2)->width(), 50);
    // No options user: the tools are hidden.
    EXPECT_FALSE(form->Herramientas()->menuAction()->isVisible());
    EXPECT_EQ(FormPrincipal(), form);
    GrabShot(form);
    delete form;
}

TEST(FormPrincipal, MismoComponenteByNameAndPrefixes) {
    TFormPrincipal* form = AbrirPrincipal();
    QAction* lotes = form->Formularios()->addAction("Lotes");
    lotes->setObjectName("Lotes");
    QPushButton boton;
    struct Caso {
        const char* name;
        bool same;
    };
    for (const Caso& caso : {Caso{"Lotes", true}, Caso{"LOTES", true}, Caso{"BtnLotes", true},
                             Caso{"PMLotes", true}, Caso{"LblLotes", true}, Caso{"XLotes", false},
                             Caso{"Lote", false}}) {
        boton.setObjectName(caso.name);
        EXPECT_EQ(form->MismoComponente(&boton, lotes), caso.same) << caso.name;
    }
    // The prefix belongs to the first component only.
    boton.setObjectName("Lotes");
    lotes->setObjectName("BtnLotes");
    EXPECT_FALSE(form->MismoComponente(&boton, lotes));
    EXPECT_FALSE(form->MismoComponente(nullptr, lotes));
    delete form;
}

TEST(FormPrincipal, ToolItemsOpenTheirFormsAndUnknownOnesRaise) {
    TFormPrincipal* form = AbrirPrincipal();
    QAction* diccionario = form->findChild<QAction*>("Diccionario");
    ASSERT_NE(diccionario, nullptr);
    EXPECT_TRUE(form->EjecutarMenu(diccionario));
    EXPECT_NE(widgets::FormRegistry::Instance().FindByName("FormDicInterno"), nullptr);
    // Opciones is the application's: nothing here.
    EXPECT_FALSE(form->EjecutarMenu(form->findChild<QAction*>("Opciones")));
    // A class no form was registered for.
    EXPECT_THROW(form->EjecutarMenu(form->findChild<QAction*>("Consultas")), widgets::EClassNotFound);
    EXPECT_EQ(form->AbrirFormTabla(form, "SS_LOTE", "", 0, false, "", ""), nullptr);
    EXPECT_FALSE(form->AbrirFormRelacionado(form, nullptr, "", 0, false));
    delete form;
}

TEST(FormPrincipal, CloseEndsTheEventLoop) {
    QPointer<TFormPrincipal> form = AbrirPrincipal();
    form->show();
    QTimer::singleShot(0, form, [form] { form->SalirClick(); });
    EXPECT_EQ(QApplication::exec(), 0);
    // A closed framework form frees itself.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    delete form.data();
}

// A condition built from values holding separators, equals signs and quotes
// splits, as a form's parameters do, into the same "=value" texts.
TEST(CondicionRelacionado, ValuesSplitBackUnchanged) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"CODIGO", "12"}, {"NOMBRE", "va;lue"}, {"CIUDAD", "=a=b"}, {"NOTA", "di \"hola\" y 'adiós'"},
        {"VACIO_NO", "x"}};
    std::string condicion;
    for (const auto& [name, value] : entries) condicion = AgregarCondicion(condicion, name, value);
    EXPECT_EQ(AgregarCondicion("", "CODIGO", "12"), "CODIGO==12");
    StringList list;
    StringToList(condicion, list,
                 StringToListOptions{.ClearFirst = true,
                                     .AllowDuplicates = false,
                                     .Delimiters = ";",
                                     .QuoteChars = "\"'",
                                     .NameValueDelim = '=',
                                     .Trim = true});
    ASSERT_EQ(list.Count(), static_cast<int>(entries.size())) << condicion;
    for (const auto& [name, value] : entries) EXPECT_EQ(list.Values(name), "=" + value) << condicion;
}

}  // namespace
}  // namespace zor::test
