// The way the per-database data module brings the database menus to the
// main window: the window registers its menus, the model is read, applied
// with shortcuts on, and a created item's command opens the form of the
// class the menus name. The data module is a unit of its own; its steps
// are written out here.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "framework/commands/aplicarmenus.h"
#include "framework/commands/menukeys.h"
#include "framework/commands/protocolizarformulario.h"
#include "framework/commands/zorappmenus.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/menudatabase.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using namespace zor::widgets;

// Stands in for the main window (a unit of its own): a menu bar with its
// Archivo menu, the key handling of every framework form.
class TFormPrincipalMenus : public QWidget, public IFormPhases, public IKeyPreview {
public:
    explicit TFormPrincipalMenus(QWidget* owner) : QWidget(owner, Qt::Window) {
        auto* layout = new QVBoxLayout(this);
        bar = new QMenuBar(this);
        bar->setObjectName("MainMenu");
        archivo = bar->addMenu("&Archivo");
        archivo->menuAction()->setObjectName("Archivo");
        archivo->addAction("&Salir")->setObjectName("Salir");
        layout->setMenuBar(bar);
        layout->addWidget(new QLabel("Distribución de informes", this));
        resize(360, 120);
    }
    void Loaded() override {}
    void FormCreate() override {}
    void AfterConstruction() override {}
    KeyDisposition FormKeyDown(QWidget*, TShortCut shortCut, const QKeyEvent&) override {
        return PulsarShortCutMenu(menu, shortCut, true, true) ? KeyDisposition::Consumed
                                                              : KeyDisposition::Pass;
    }

    TZorFormMenu* menu = nullptr;
    QMenuBar* bar;
    QMenu* archivo;
};

class TFormLoteMenus : public QWidget, public IFormPhases {
public:
    explicit TFormLoteMenus(QWidget* owner) : QWidget(owner, Qt::Window) {}
    void Loaded() override {}
    void FormCreate() override {}
    void AfterConstruction() override {}
};

class MenuPrincipal : public MenuDatabase {
protected:
    void SetUp() override {
        MenuDatabase::SetUp();
        FrameworkKeyFilter::Install();
        FormFactory& factory = FormFactory::Instance();
        if (!factory.IsRegistered("TFormPrincipalMenus")) {
            factory.Register<TFormPrincipalMenus>(
                "TFormPrincipalMenus",
                {"TFormPrincipalMenus", "TFormPrincipal", "TZorFormBase", "TForm"});
            factory.Register<TFormLoteMenus>("TFormLoteMenus",
                                             {"TFormLoteMenus", "TZorFormBase", "TForm"});
        }
    }
};

TEST_F(MenuPrincipal, TheDatabaseMenusOpenAFormOfTheirClass) {
    std::unique_ptr<QWidget> holder(FormFactory::Instance().Create("TFormPrincipalMenus", nullptr));
    auto* principal = static_cast<TFormPrincipalMenus*>(holder.get());
    TZorRegistroForms registro(*db_, "PDF", "1.0", principal);
    registro.ProtocolizarFormulario(principal);
    {
        // The batch form registers itself when it is first opened.
        std::unique_ptr<QWidget> lote(FormFactory::Instance().Create("TFormLoteMenus", nullptr));
        registro.ProtocolizarFormulario(lote.get());
    }
    // What the form-definitions editor would add: a command and its entry
    // under the main window's registered Archivo menu.
    Execute(
        {"insert into Z_COMANDO (ID, COD_APLICACION, COD_FORM) values (20, 'PDF', 'FORMLOTEMENUS')",
         "insert into Z_FORM_COMPONENT (COD_APLICACION, COD_FORM, CODIGO, NOMBRE, PERTENECE_A, "
         "ES_FIJO, "
         "ETIQUETA, ORDEN, ID_COMANDO, SHORTCUT) values ('PDF', 'FORMPRINCIPALMENUS', 'LOTES', "
         "'Lotes', "
         "'ARCHIVO', 'N', '&Lotes', 1, 20, 'Ctrl+L')"});

    TZorAppMenus model(*db_);
    model.AsignarShortCuts = true;
    std::vector<std::string> texts;
    QWidget* opened = nullptr;
    model.OnComando = [&](QObject*, const std::string& text) {
        texts.push_back(text);
        const TZorComando command(&model, text);
        const std::string className = model.ClasesForm.Values(command.Form());
        opened = FormFactory::Instance().Create(className, principal);
    };
    principal->menu = AplicarMenusForm(&model, principal);
    ASSERT_NE(principal->menu, nullptr);
    ASSERT_EQ(principal->archivo->actions().size(), 2);
    QAction* lotes = principal->archivo->actions().last();
    EXPECT_EQ(lotes->text(), "&Lotes");

    principal->show();
    principal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    principal->archivo->popup(principal->mapToGlobal(QPoint(0, 20)));
    GrabShot(principal->archivo, "archivo");
    principal->archivo->hide();
    QTest::keyClick(principal, Qt::Key_L, Qt::ControlModifier);

    EXPECT_EQ(texts, std::vector<std::string>{"ID_COMANDO=20"});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(FormFactory::ClassNameOf(opened), "TFormLoteMenus");
    EXPECT_EQ(opened->objectName(), "FormLoteMenus");
    GrabShot(principal);
}

}  // namespace
}  // namespace zor::test
