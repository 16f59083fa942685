// The menu model applied to live forms: fixed roots find the form's menu
// bar, popup menu and buttons, items are reused or created, shortcuts set
// or shown, and a key clicks the bound control through the framework's
// key handling.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "framework/commands/aplicarmenus.h"
#include "framework/commands/menucomponents.h"
#include "framework/commands/menukeys.h"
#include "framework/commands/zorappmenus.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/menudatabase.h"
#include "tests/support/tracecapture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using namespace zor::widgets;

// Stands in for the framework form root, a unit of its own: it keeps the
// applied menu and hands every key to it first, as the root's key handler
// does.
class TFormMenus : public QWidget, public IFormPhases, public IKeyPreview {
public:
    explicit TFormMenus(QWidget* owner) : QWidget(owner, Qt::Window) {
        auto* layout = new QVBoxLayout(this);
        bar = new QMenuBar(this);
        bar->setObjectName("MainMenu");
        archivo = bar->addMenu("&Archivo");
        archivo->menuAction()->setObjectName("Archivo");
        guardar = archivo->addAction("&Guardar");
        guardar->setObjectName("Guardar");
        QObject::connect(guardar, &QAction::triggered, this, [this] { ++guardados; });
        layout->setMenuBar(bar);
        popup = new QMenu(this);
        popup->setObjectName("PopupLineas");
        popup->addAction("Copiar")->setObjectName("Copiar");
        nombre = new QLineEdit(this);
        nombre->setObjectName("EdtNombre");
        layout->addWidget(nombre);
        buscar = new QPushButton("Buscar", this);
        buscar->setObjectName("BtnBuscar");
        QObject::connect(buscar, &QPushButton::clicked, this, [this] { ++busquedas; });
        layout->addWidget(buscar);
        resize(320, 120);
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
    QAction* guardar;
    QMenu* popup;
    QLineEdit* nombre;
    QPushButton* buscar;
    int guardados = 0;
    int busquedas = 0;
};

QStringList Texts(const QWidget* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    return texts;
}

class AplicarMenus : public MenuDatabase {
protected:
    void SetUp() override {
        MenuDatabase::SetUp();
        FrameworkKeyFilter::Install();
        if (!FormFactory::Instance().IsRegistered("TFormMenus"))
            FormFactory::Instance().Register<TFormMenus>("TFormMenus",
                                                         {"TFormMenus", "TZorFormBase", "TForm"});
        Execute(
            {"insert into Z_COMANDO (ID, COD_APLICACION, COMANDO_CRUDO) values (12, 'PDF', 'X=1')",
             "insert into Z_COMANDO (ID, COD_APLICACION, NOMBRE_TABLA) values (14, 'PDF', "
             "'SS_RESULTADO')"});
        AddForm("FORMMENUS", "TFormMenus");
        AddEntries({
            {"FORMMENUS", "MAINMENU", "", 0, "", "null", true, ""},
            {"FORMMENUS", "ARCHIVO", "MAINMENU", 0, "Archivo", "null", true, ""},
            {"FORMMENUS", "GUARDAR_BD", "ARCHIVO", 1, "&Guardar", "12", false, "Ctrl+G"},
            {"FORMMENUS", "LOTES", "ARCHIVO", 2, "&Lotes", "12", false, "F5"},
            {"FORMMENUS", "INFORMES", "MAINMENU", 3, "&Informes", "null", false, ""},
            {"FORMMENUS", "RESULTADOS", "INFORMES", 0, "&Resultados", "14", false, "Mayús+F6"},
            {"FORMMENUS", "POPUPLINEAS", "", 0, "", "null", true, ""},
            {"FORMMENUS", "NUEVA_LINEA", "POPUPLINEAS", 0, "Nueva línea", "12", false, ""},
            {"FORMMENUS", "BORRAR_LINEA", "POPUPLINEAS", 1, "Borrar línea", "12", false, "", false},
            {"FORMMENUS", "EDTNOMBRE", "POPUPLINEAS", 2, "Choca con un control", "12", false, ""},
            {"FORMMENUS", "BTNBUSCAR", "", 0, "", "null", true, "F3"},
        });
    }
    void TearDown() override {
        forms_.clear();
        MenuDatabase::TearDown();
    }

    TFormMenus* NewForm(TZorAppMenus& model) {
        auto* form =
            static_cast<TFormMenus*>(FormFactory::Instance().Create("TFormMenus", nullptr));
        forms_.emplace_back(form);
        form->menu = AplicarMenusForm(&model, form);
        return form;
    }

    static void Focus(TFormMenus* form) {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->nombre->setFocus();
    }

    std::vector<std::unique_ptr<QWidget>> forms_;
};

TEST_F(AplicarMenus, PutsTheModelOntoTheForm) {
    TZorAppMenus model(*db_);
    model.AsignarShortCuts = true;
    std::vector<std::string> commands;
    model.OnComando = [&](QObject* sender, const std::string& text) {
        commands.push_back(sender->objectName().toStdString() + ":" + text);
    };
    TraceCapture trace(tlWarning);
    QAction* guardar = nullptr;
    TFormMenus* form = nullptr;
    {
        std::unique_ptr<QWidget> plain(new QWidget);
        EXPECT_EQ(AplicarMenusForm(&model, plain.get()), nullptr) << "a form without a name";
        form = NewForm(model);
        guardar = form->guardar;
    }
    ASSERT_NE(form->menu, nullptr);
    EXPECT_EQ(form->objectName(), "FormMenus");

    // The caption finds the form's own item: no second one, its shortcut
    // set, its handler kept. The created item comes at the end.
    EXPECT_EQ(Texts(form->archivo), (QStringList{"&Guardar", "&Lotes"}));
    EXPECT_EQ(form->archivo->actions().first(), guardar);
    EXPECT_EQ(guardar->shortcut(), QKeySequence("Ctrl+G"));
    QAction* lotes = form->archivo->actions().last();
    EXPECT_EQ(lotes->objectName(), "LOTES");
    EXPECT_EQ(lotes->shortcut(), QKeySequence("F5"));
    EXPECT_EQ(EntradaDeItem(lotes), form->menu->GetItemByCode("LOTES"));
    EXPECT_EQ(EntradaDeItem(guardar), nullptr) << "the form's own item";
    // A heading with a surviving child becomes a submenu of the bar.
    EXPECT_EQ(Texts(form->bar), (QStringList{"&Archivo", "&Informes"}));
    QMenu* informes = form->bar->actions().last()->menu();
    ASSERT_NE(informes, nullptr);
    EXPECT_EQ(Texts(informes), QStringList{"&Resultados"});
    EXPECT_EQ(ClaseDeComponente(informes), ClaseComponente::Ninguna)
        << "a submenu, not a popup of the form";
    EXPECT_EQ(informes->actions().first()->shortcut(), QKeySequence("Shift+F6"));
    // The popup named like the root, in another case, gets the visible
    // children; a name the form already uses is refused with a trace.
    EXPECT_EQ(Texts(form->popup), (QStringList{"Copiar", "Nueva línea"}));
    EXPECT_TRUE(trace.Contains("el menú EDTNOMBRE no se crea"));
    // A button shows its shortcut.
    EXPECT_EQ(form->buscar->text(), "Buscar (F3)");

    // Keys reach the bound controls once each; a created item runs its
    // command.
    Focus(form);
    QTest::keyClick(form->nombre, Qt::Key_F3);
    QTest::keyClick(form->nombre, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(form->nombre, Qt::Key_F5);
    QTest::keyClick(form->nombre, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(form->busquedas, 1);
    EXPECT_EQ(form->guardados, 1);
    EXPECT_EQ(commands,
              (std::vector<std::string>{"LOTES:ID_COMANDO=12", "RESULTADOS:ID_COMANDO=14"}));
    EXPECT_EQ(form->nombre->text(), "") << "no key went on to the edit";
    // A hidden button is not clicked.
    form->buscar->hide();
    QTest::keyClick(form->nombre, Qt::Key_F3);
    EXPECT_EQ(form->busquedas, 1);
    form->buscar->show();

    GrabShot(form);
    form->archivo->popup(form->mapToGlobal(QPoint(0, 20)));
    GrabShot(form->archivo, "archivo");
    form->archivo->hide();
    informes->popup(form->mapToGlobal(QPoint(60, 20)));
    GrabShot(informes, "informes");
    informes->hide();
    form->popup->popup(form->mapToGlobal(QPoint(20, 40)));
    GrabShot(form->popup, "popup");
    form->popup->hide();
}

TEST_F(AplicarMenus, ASecondFormOfTheNameReusesTheMergedMenu) {
    TZorAppMenus model(*db_);
    model.AsignarShortCuts = true;
    TFormMenus* first = NewForm(model);
    TFormMenus* second =
        static_cast<TFormMenus*>(FormFactory::Instance().Create("TFormMenus", nullptr));
    forms_.emplace_back(second);
    // Two forms of one name: the factory would number the second.
    second->setObjectName(first->objectName());
    second->menu = AplicarMenusForm(&model, second);
    EXPECT_EQ(second->menu, first->menu);
    TZorFormMenuItem* button = second->menu->GetItemByCode("BTNBUSCAR");
    ASSERT_EQ(button->ControlsCount(), 1);
    EXPECT_EQ(button->GetControl(0), second->buscar);
    EXPECT_EQ(second->buscar->text(), "Buscar (F3)");
    EXPECT_EQ(Texts(second->archivo), (QStringList{"&Guardar", "&Lotes"}));

    Focus(second);
    QTest::keyClick(second->nombre, Qt::Key_F3);
    EXPECT_EQ(second->busquedas, 1);
    EXPECT_EQ(first->busquedas, 0);
}

TEST_F(AplicarMenus, WithoutShortCutsItemsAreMadeButNothingIsBound) {
    TZorAppMenus model(*db_);
    TFormMenus* form = NewForm(model);
    EXPECT_EQ(Texts(form->archivo), (QStringList{"&Guardar", "&Lotes"}));
    EXPECT_TRUE(form->archivo->actions().last()->shortcut().isEmpty());
    EXPECT_EQ(form->buscar->text(), "Buscar");
    EXPECT_EQ(form->menu->GetItemByCode("BTNBUSCAR")->ControlsCount(), 0);
    Focus(form);
    QTest::keyClick(form->nombre, Qt::Key_F3);
    EXPECT_EQ(form->busquedas, 0);
}

// A form can outlive the data module whose model made its items; a click
// then must not reach the freed model (ASan reports it if it does).
TEST_F(AplicarMenus, AnItemClickedAfterItsModelIsGoneDoesNothing) {
    int commands = 0;
    TFormMenus* form = nullptr;
    {
        TZorAppMenus model(*db_);
        model.OnComando = [&](QObject*, const std::string&) { ++commands; };
        form = NewForm(model);
        form->archivo->actions().last()->trigger();  // LOTES, made from the model
        EXPECT_EQ(commands, 1);
    }
    form->archivo->actions().last()->trigger();
    EXPECT_EQ(commands, 1);
}

TEST(QuitarCorchetes, RemovesOnlyAPairAroundTheWholeText) {
    struct Case {
        std::string text;
        bool removed;
        std::string after;
    };
    for (const Case& c : {Case{"[ARCHIVO]", true, "ARCHIVO"}, Case{"[]", true, ""},
                          Case{"[A", false, "[A"}, Case{"A]", false, "A]"}, Case{"", false, ""}}) {
        std::string text = c.text;
        EXPECT_EQ(QuitarCorchetes(text), c.removed) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
    EXPECT_EQ(QuitarAmpersand("&Guardar && salir"), "Guardar  salir");
}

}  // namespace
}  // namespace zor::test
