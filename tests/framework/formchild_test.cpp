// The data-entry form base on the demo company's database: its menu and
// tool bar run the main data module's generic actions (by key, by click),
// the main window's group-4 menu is merged in, "&Registro" only shows with
// wired items, the status bar shows the focused field, and the additional
// menus of the dictionary run their statements on the current record.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/zordatasource.h"
#include "database/zoribdataset.h"
#include "framework/base/accionesgenericas.h"
#include "framework/base/zorvoutilswin.h"
#include "framework/controls/zordbedit.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/forms/menuadicional.h"
#include "platform/core/exception.h"
#include "platform/data/memorydata.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/accionesgrabadas.h"
#include "tests/framework/formsfixture.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// The batches as a designed form declares them: the header dataset on
// SS_LOTE, opened after construction.
class TFormLotesPrueba : public TFormCabLinDet {
public:
    explicit TFormLotesPrueba(QWidget* owner) : TFormCabLinDet(owner) {
        Titulo = "Lotes";
        Cab.SetSelectSQL("select * from SS_LOTE order by CODIGO");
    }
};

// A form whose "Calcular" does something.
class TFormCalculo : public TFormLotesPrueba {
public:
    explicit TFormCalculo(QWidget* owner) : TFormLotesPrueba(owner) {
        // Wiring a handler is what brings Calcular1, and with it the whole "&Registro" menu, into
        // view; the plain batches form leaves both hidden. The handler captures this, so it must
        // not outlive the form.
        AsignarOnClick(Calcular1, [this] { ++calculos; });
    }
    int calculos = 0;
};

// The batches with the plans read beside them, shown by no data source.
class TFormLotesConPlanes : public TFormLotesPrueba {
public:
    // Planes is a reference member, so it has to be bound here in the initializer list; Componente
    // creates the dataset and this class never deletes it.
    explicit TFormLotesConPlanes(QWidget* owner)
        : TFormLotesPrueba(owner), Planes(Componente<TZorIBDataSet>()) {
        Planes.Name = "Planes";
        // The plans read in the form's own transaction, so it has to be set before DoAbrirDatasets
        // opens them.
        Planes.SetTransaction(&IBT());
        Planes.SetSelectSQL("select * from SS_PLAN_CAB order by CODIGO");
    }
    TZorIBDataSet& Planes;

protected:
    // The base opens its own datasets first, then the plans follow through the form's
    // AbrirDataSet. The additional-menus test relies on Planes being active by the time Abrir
    // returns.
    void DoAbrirDatasets() override {
        TFormLotesPrueba::DoAbrirDatasets();
        AbrirDataSet(Planes);
    }
};

// A form whose timers run on a clock the test moves.
class TFormReloj : public TFormLotesPrueba {
public:
    using TFormLotesPrueba::TFormLotesPrueba;
    // Public so that a test can move time with Advance; it must live as long as the form, whose
    // timers hang on it.
    widgets::FakeClock reloj;

protected:
    // A virtual call made while the base constructor runs does not reach this override, so the
    // form must ask for its timer source only after construction for the fake clock to be used.
    widgets::TimerSource& Temporizadores() override { return reloj; }
};

class FormChild : public FormsDeDatos {
protected:
    void SetUp() override {
        FormsDeDatos::SetUp();
        widgets::FormFactory& factory = widgets::FormFactory::Instance();
        // The factory is a singleton that outlives each test, while SetUp runs before each one.
        // The four classes are registered together, so checking the first name is enough; a class
        // added here must stay inside this block.
        if (!factory.IsRegistered("TFormLotesPrueba")) {
            // The list names the class and its ancestors, from the most derived down to TForm. The
            // three other test forms leave TFormLotesPrueba out of theirs, although they derive
            // from it.
            factory.Register<TFormLotesPrueba>(
                "TFormLotesPrueba", {"TFormLotesPrueba", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
            factory.Register<TFormReloj>(
                "TFormReloj", {"TFormReloj", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
            factory.Register<TFormLotesConPlanes>("TFormLotesConPlanes",
                                                  {"TFormLotesConPlanes", "TFormCabLinDet", "TFormChild", "TFormBase",
                                                   "TZorFormBase", "TForm"});
            factory.Register<TFormCalculo>(
                "TFormCalculo", {"TFormCalculo", "TFormCabLinDet", "TFormChild", "TFormBase", "TZorFormBase", "TForm"});
        }
        // The filter is installed for the whole test and taken out again in TearDown, after the
        // base fixture has finished, so it is still in place while the base tears down.
        widgets::FrameworkKeyFilter::Install();
    }
    void TearDown() override {
        FormsDeDatos::TearDown();
        widgets::FrameworkKeyFilter::Uninstall();
    }
    // Additional menus of the batches' dictionary, one per line.
    void MenusDeLotes(const std::string& lines) {
        // This is an update, so it changes nothing unless the dictionary already has that row for
        // SS_LOTE. The text goes into a quoted SQL literal: a quote inside it must come doubled.
        // Call it before Abrir, since the form builds its menus when it opens.
        Execute("update Z_DIC_TABLAS_EXT set MENU_ADICIONAL = '" + lines +
                "' where NOMBRE_TABLA = 'SS_LOTE' and COD_FORM = ''");
    }
};

// Checks the static face of the form first (items, menu order, tool bar, status panels) and only
// then shows it and drives it. The generic actions go to a recorder, so no record is inserted or
// deleted; the test compares just the names and their order.
TEST_F(FormChild, MenuToolBarAndKeysRunTheGenericActions) {
    auto* form = Abrir("TFormLotesPrueba", "");
    ASSERT_NE(form, nullptr);
    AccionesGrabadas acciones(Entorno());
    form->SetDMPrincipal(&acciones);

    struct Item {
        const char* name;
        const char* caption;
        const char* keys;
        bool visible;
    };
    // Columns are object name, caption, shortcut and visibility. An empty shortcut means that the
    // item has none, and four items (Abrir1, Guardar1, Guardarcomo1 and Opciones1) exist but stay
    // hidden.
    const Item items[] = {
        {"Nuevo1", "Insertar", "F3", true},          {"Nuevohijo1", "Insertar hijo", "Shift+F3", true},
        {"Lista1", "Lista", "F5", true},             {"Borrar2", "Borrar", "F4", true},
        {"Abrir1", "Abrir", "", false},              {"Guardar1", "Guardar", "", false},
        {"Guardarcomo1", "Guardar como", "", false}, {"Exportar1", "Exportar", "", true},
        {"Importar1", "Importar", "", true},         {"Opciones1", "&Opciones", "", false},
        {"Preliminar1", "&Preliminar", "", true},    {"Imprimir1", "&Imprimir", "", true},
        {"Cerrar1", "Cerrar", "", true},             {"Copiar1", "Copiar", "Ctrl+C", true},
        {"Cortar1", "Cortar", "Ctrl+X", true},       {"Pegar1", "Pegar", "Ctrl+V", true},
        {"RelacionCampo", "Ojear", "F6", true},      {"Ficha1", "Ficha", "Shift+F6", true},
        {"Buscar1", "Buscar", "", true},             {"Filtrar1", "Filtrar", "F7", true},
        {"Filtrorapido1", "Filtro rápido", "", true}, {"Mostrartodo1", "Mostrar todo", "Ctrl+Shift+F7", true},
        {"Ordenarasc1", "Ordenar asc.", "Shift+F8", true}, {"Ordenardesc1", "Ordenar desc.", "Ctrl+Shift+F8", true},
        {"Restablecerorden1", "Restablecer orden", "", true}, {"Columnas1", "Columnas", "", true},
        {"Copiaranterior1", "Copiar anterior", "F8", true}, {"Zoom1", "Info. registro", "Ctrl+F8", true},
        {"Totales1", "Totales", "", true},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* action = form->ItemMenu(item.name);
        // A fatal check, because the lines below dereference the action; the trace above tells
        // which item was missing.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), item.caption);
        // PortableText gives the same key names, such as "Ctrl+Shift+F7", whatever the language of
        // the desktop; the native format would vary.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText).toStdString(), item.keys);
        EXPECT_EQ(action->isVisible(), item.visible);
    }
    EXPECT_EQ(form->ItemMenu("Mostrartodo1")->statusTip(), "Restablecer filtros");

    // The menus and their groups; the main window's group 4 comes last.
    std::vector<std::string> menus;
    // Each menu becomes "text:group", with " (oculto)" added when hidden, so one comparison covers
    // order, group and visibility. "Lote:3" stands after "&Ventana:4", which leaves "&Ventana" at
    // index 3, the position used further down.
    for (QAction* top : form->ChildMenu->actions())
        menus.push_back(top->text().toStdString() + ":" + std::to_string(GroupIndexOf(top)) +
                        (top->isVisible() ? "" : " (oculto)"));
    // "Lote" is the demo dictionary's additional menu of the batches.
    EXPECT_EQ(menus, (std::vector<std::string>{"&Archivo:0", "&Editar:1", "&Registro:1 (oculto)", "&Ventana:4",
                                               "Lote:3"}));

    // The bar is flattened to captions, with "|" for a separator, so a button that changes group
    // fails the comparison as surely as one that is missing.
    std::vector<std::string> barra;
    for (QAction* action : form->ToolBarChild->actions())
        barra.push_back(action->isSeparator() ? "|" : action->text().toStdString());
    EXPECT_EQ(barra, (std::vector<std::string>{"Insertar", "Borrar", "|", "Ojear", "Ficha", "Filtrar", "Mostrar todo",
                                               "|", "Ordenar asc.", "Ordenar desc.", "&Preliminar", "&Imprimir", "|",
                                               "Lista"}));
    EXPECT_EQ(form->StatusBar->findChildren<QLabel*>().size(), 3);
    // With the form not shown yet and no field focused, PonerTitulo has nothing to write: the
    // field panel and the mode panel are both empty.
    form->PonerTitulo();
    EXPECT_EQ(form->TextoPanel(0), "");
    EXPECT_EQ(form->TextoPanel(1), "");

    Mostrar(form);
    // Nothing on the form takes the focus: the keys go to the window.
    QWidget* foco = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form;
    // Three keys and one click cover both routes: F3 gives DBInsertar, Ctrl+Shift+F7
    // DBMostrarTodo, Shift+F8 DBOrdenarASC, and the Borrar2 button DBBorrar. The modifiers matter,
    // as F7 and F8 alone belong to other items.
    QTest::keyClick(foco, Qt::Key_F3);
    QTest::keyClick(foco, Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(foco, Qt::Key_F8, Qt::ShiftModifier);
    QTest::mouseClick(form->ToolBarChild->widgetForAction(form->ItemMenu("Borrar2")), Qt::LeftButton);
    EXPECT_EQ(acciones.Ejecutadas,
              (std::vector<std::string>{"DBInsertar", "DBMostrarTodo", "DBOrdenarASC", "DBBorrar"}));

    // The copy of the main window's item runs the main window's handler.
    QAction* ventana = form->ChildMenu->actions()[3];
    ASSERT_NE(ventana->menu(), nullptr);
    ventana->menu()->actions().first()->trigger();
    EXPECT_EQ(cascadas_, 1);
    GrabShot(form);
    // The recorder is a local that dies when the test body ends, while the form lives on, so the
    // form has to let go of the pointer first.
    form->SetDMPrincipal(nullptr);
}

// A QToolBar that is too narrow hides the buttons that do not fit and offers them in an extension
// popup. So the check looks at the visibility of each button's widget, since the action itself
// stays visible either way.
TEST_F(FormChild, TheWholeToolBarShowsAtTheFormsFirstSize) {
    for (const char* clase : {"TFormLotesPrueba", "TFormCalculo"}) {
        SCOPED_TRACE(clase);
        auto* form = Abrir(clase, "");
        ASSERT_NE(form, nullptr);
        Mostrar(form);
        for (QAction* action : form->ToolBarChild->actions()) {
            // Separators have no button to check, so they are passed over.
            if (action->isSeparator()) continue;
            QWidget* boton = form->ToolBarChild->widgetForAction(action);
            ASSERT_NE(boton, nullptr) << action->text().toStdString();
            EXPECT_TRUE(boton->isVisible()) << action->text().toStdString() << " hidden in the overflow";
        }
        GrabShot(form, clase);
        // The form goes before the next class is opened, so each one is measured alone at its own
        // first size.
        delete form;
    }
}

// Only Calcular1 has a handler in TFormCalculo. That is enough to show the menu, but it does not
// bring in its neighbour Confirmar1, which has none.
TEST_F(FormChild, RegistroShowsOnlyWithAWiredItem) {
    auto* calculo = Abrir("TFormCalculo", "");
    ASSERT_NE(calculo, nullptr);
    EXPECT_TRUE(calculo->Registro1->menuAction()->isVisible());
    EXPECT_TRUE(calculo->Calcular1->isVisible());
    EXPECT_FALSE(calculo->Confirmar1->isVisible());
    Mostrar(calculo);
    // F10 is the shortcut of Calcular1: one press must run the wired handler exactly once, which
    // the form's counter tells.
    QTest::keyClick(calculo, Qt::Key_F10);
    EXPECT_EQ(static_cast<TFormCalculo*>(calculo)->calculos, 1);
}

// The generated edit of the field.
TZorDBEdit* EditDe(QWidget& form, const std::string& campo) {
    // Looks through all descendants of the form and returns the first edit bound to that field
    // name, compared exactly. Callers must check for nullptr, the result when no such edit was
    // generated.
    for (QWidget* control : form.findChildren<QWidget*>())
        if (auto* edit = dynamic_cast<TZorDBEdit*>(control); edit != nullptr && edit->GetDataField() == campo)
            return edit;
    return nullptr;
}

// Records, with each generic action, the control it would work on.
class AccionesConFoco : public AccionesGrabadas {
public:
    using AccionesGrabadas::AccionesGrabadas;
    // The focused control is asked for while the action runs, which is the moment a menu or a
    // button could have taken the focus away. An entry reads "DBFiltrar en" plus the control's
    // object name, or "(nada)" when there is none. Returning true reports the action as done.
    bool EjecutarAccion(const std::string& name) override {
        QWidget* control = GetControlEnfocado(nullptr);
        Ejecutadas.push_back(name + " en " + (control != nullptr ? control->objectName().toStdString() : "(nada)"));
        return true;
    }
};

// Opens the form's menu with Alt and its letter, as the keyboard reaches
// the window, then walks down to the item and presses Enter. On a real X
// server the menu bar holds the keyboard while its menu is open, so it is
// given it before the item is chosen.
void ElegirConTeclado(QWidget* form, QMenuBar* barra, Qt::Key letra, QAction* item) {
    // The key goes to the window handle and not to a widget, so Qt itself picks the receiver and
    // resolves the Alt mnemonic, as with a real key press.
    QTest::keyClick(form->windowHandle(), letra, Qt::AltModifier);
    QMenu* menu = nullptr;
    // The popup may appear some events later, so this waits for it; the lambda also stores it in
    // menu, which is still null if the wait runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    barra->setFocus(Qt::MenuBarFocusReason);
    // Makes sure the hard case is really set up: at this point the form's focus is on the menu
    // bar, not on the field the action must work on.
    ASSERT_EQ(form->focusWidget(), barra);
    // The limit of 40 keeps the loop finite when the item cannot be reached, since Down wraps
    // round at the end of a menu. The assertion after it then fails with the item's caption.
    for (int step = 0; step < 40 && menu->activeAction() != item; ++step) QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), item) << item->text().toStdString();
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
}

// Walks both menus item by item and requires each action to find the NOMBRE edit as its control,
// although the menu bar had the focus when it was chosen.
TEST_F(FormChild, EveryMenuItemChosenFromTheKeyboardWorksOnTheFocusedField) {
    // Set before Abrir, because switching the test mode closes the open forms.
    principal_->SetModoPrueba(true);
    auto* form = Abrir("TFormCabLinDet", "NOMBRE_TABLA=SS_LOTE");
    ASSERT_NE(form, nullptr);
    AccionesConFoco acciones(Entorno());
    form->SetDMPrincipal(&acciones);
    Mostrar(form);
    // The batches open in the list view: the field is on the record view.
    form->SetModoLista(false);
    TZorDBEdit* nombre = EditDe(*form, "NOMBRE");
    ASSERT_NE(nombre, nullptr);
    ASSERT_TRUE(nombre->Edit()->isVisible());
    nombre->Edit()->setFocus();
    QApplication::processEvents();
    // The expected tail of each recorded entry. The action's name differs from item to item, so
    // only this part is compared.
    const std::string enNombre = " en " + nombre->objectName().toStdString();

    struct Menu {
        QMenu* menu;
        Qt::Key letra;
    };
    // Counts the items really chosen; without it the test would pass on empty menus.
    int elegidos = 0;
    for (const Menu& m : {Menu{form->Archivo1, Qt::Key_A}, Menu{form->Editar1, Qt::Key_E}}) {
        for (QAction* item : m.menu->actions()) {
            // Leaves out what cannot be chosen (separators, hidden or disabled items), what opens
            // a submenu, and Cerrar1, which would close the form under test.
            if (item->isSeparator() || !item->isVisible() || !item->isEnabled() || item->menu() != nullptr ||
                item == form->ItemMenu("Cerrar1"))
                continue;
            SCOPED_TRACE(item->text().toStdString());
            // Emptied for each item, so that a single entry afterwards proves this item ran one
            // action and no more.
            acciones.Ejecutadas.clear();
            ElegirConTeclado(form, form->ChildMenu, m.letra, item);
            // A failed assertion inside ElegirConTeclado returns from that helper only. This check
            // then stops the test, because front() on an empty vector is undefined.
            ASSERT_EQ(acciones.Ejecutadas.size(), 1u);
            // Cuts the entry from " en " onwards: with an entry for DBFiltrar, the action's name
            // drops out and the control's name remains.
            EXPECT_EQ(acciones.Ejecutadas.front().substr(acciones.Ejecutadas.front().find(" en ")), enNombre);
            ++elegidos;
        }
    }
    EXPECT_GE(elegidos, 20);
    EXPECT_TRUE(nombre->Edit()->hasFocus()) << "the field gets the keyboard back";

    // A tool button that took the keyboard works on the field too.
    QWidget* boton = form->ToolBarChild->widgetForAction(form->ItemMenu("Filtrar1"));
    ASSERT_NE(boton, nullptr);
    // The field gets the focus first and the button second, so the field is the last data control
    // left. Space then presses the focused button, and the action must still report the field.
    nombre->Edit()->setFocus();
    boton->setFocus();
    acciones.Ejecutadas.clear();
    QTest::keyClick(boton, Qt::Key_Space);
    EXPECT_EQ(acciones.Ejecutadas, std::vector<std::string>{"DBFiltrar" + enNombre});
}

// The fake clock makes the limit exact: after 4999 ms the timer is still pending, and the next
// millisecond completes 5000 and fires it. Ten more seconds show that it does not start again.
TEST_F(FormChild, RefreshTimerFiresOnceAfterFiveSeconds) {
    auto* form = Abrir<TFormReloj>("TFormReloj", "");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->TimRefrescoActivo());
    form->reloj.Advance(4999);
    EXPECT_TRUE(form->TimRefrescoActivo());
    form->reloj.Advance(1);
    EXPECT_FALSE(form->TimRefrescoActivo());
    form->reloj.Advance(10000);
    EXPECT_FALSE(form->TimRefrescoActivo());
}

TEST_F(FormChild, StatusPanelShowsTheFocusedField) {
    // The test mode closes the open forms: set before opening.
    principal_->SetModoPrueba(true);
    auto* form = Abrir("TFormCabLinDet", "NOMBRE_TABLA=SS_LOTE");
    ASSERT_NE(form, nullptr);
    Mostrar(form);
    TZorDBEdit* nombre = EditDe(*form, "NOMBRE");
    ASSERT_NE(nombre, nullptr);
    nombre->Edit()->setFocus();
    QApplication::processEvents();
    // The form was opened with just a table name, so its dataset is a generated one; the first in
    // the list is the one behind the batches.
    DataSet& lotes = *form->DataSetsGenerados().front();
    Field& campo = lotes.FieldByName("NOMBRE");
    // The label is read from the field instead of being written here, so the expected texts follow
    // the dictionary's caption.
    const std::string etiqueta = campo.DisplayLabel();

    form->PonerTitulo();
    EXPECT_EQ(form->TextoPanel(0).toStdString(), etiqueta + ": Ventas semanales a clientes");
    EXPECT_EQ(form->TextoPanel(1), "PRUEBAS");

    // A field takes a new value only while its dataset is being edited, so Edit has to come before
    // the assignments below. Cancel at the end drops them all, and nothing is posted.
    lotes.Edit();
    campo.SetAsString(std::string(90, 'x'));
    form->PonerTitulo();
    const std::string largo = etiqueta + ": " + std::string(90, 'x');
    // The limit of 80 applies to label and value together. With 90 letters the text is too long
    // whatever the label, so the first 80 characters stay and "[...]" is added, 85 in all.
    EXPECT_EQ(form->TextoPanel(0).toStdString(), largo.substr(0, 80) + "[...]");
    campo.SetAsString("Ñandú " + std::string(80, 'a'));
    form->PonerTitulo();
    // Characters, not bytes.
    EXPECT_EQ(form->TextoPanel(0).size(), 85);
    // A null value is shown as "<nulo>", which keeps it apart from an empty text.
    campo.Clear();
    form->PonerTitulo();
    EXPECT_EQ(form->TextoPanel(0).toStdString(), etiqueta + ": <nulo>");
    // What the user types shows at once, before the field has it.
    QTest::keyClicks(nombre->Edit(), "Lote de prueba");
    form->PonerTitulo();
    EXPECT_EQ(form->TextoPanel(0).toStdString(), etiqueta + ": Lote de prueba");
    lotes.Cancel();

    // The third panel has its own setter, so a progress text stands beside the field and the mode
    // without replacing them.
    form->PonerTextoEstado("Cargando...");
    EXPECT_EQ(form->TextoPanel(2), "Cargando...");
    form->PonerTitulo();
    GrabShot(form);
}

TEST_F(FormChild, AdditionalMenusRunOnTheCurrentRecord) {
    // Each line is a menu path, "=" and a statement; the backslash, doubled only for C++, parts
    // the menu from the item. A :NAME parameter is filled from the current record's field of that
    // name. The last line has no statement and must give no item, hence four menus out of five
    // lines.
    MenusDeLotes(
        "Lote\\Número de tareas=select count(*) as TAREAS from SS_TAREA where COD_LOTE = :CODIGO\n"
        "Lote\\Plan=select COD_PLAN, MAX_NRO_SUSPENDIDO from SS_LOTE where CODIGO = :CODIGO\n"
        "Lote\\Sin campo=select cast(:NO_EXISTE as varchar(10)) as VALOR from rdb$database\n"
        "Lote\\Tocar=update SS_LOTE set NOMBRE = NOMBRE where CODIGO = :CODIGO\n"
        "Sin sentencia=");
    auto* form = Abrir("TFormLotesPrueba", "");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MenusAdicionales().size(), 4u);
    // The four items share the "Lote" prefix, so they must end up under one top-level menu and not
    // under four of the same name.
    int lotes = 0;
    for (QAction* top : form->ChildMenu->actions()) lotes += top->text() == "Lote" ? 1 : 0;
    EXPECT_EQ(lotes, 1);
    QAction* lote = form->ChildMenu->actions().last();
    ASSERT_EQ(lote->text(), "Lote");
    ASSERT_NE(lote->menu(), nullptr);
    const QList<QAction*> items = lote->menu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(form->ItemMenu("Sin sentencia"), nullptr);

    // Puts the form on batch 1 before any item runs: :CODIGO takes its value from this record, and
    // the expected texts below are those of batch 1.
    form->Cab.Locate("CODIGO", {Variant("1")});
    // The expected count comes from a direct query, so the test holds if the demo company's tasks
    // change.
    const std::string tareas = Value("select count(*) from SS_TAREA where COD_LOTE = '1'");
    // Each item asks before running, so one answer is queued per trigger. The first item runs
    // twice: yes gives the question and the result, no gives the question alone.
    prompter_.Queue(true);
    items[0]->trigger();
    prompter_.Queue(false);
    items[0]->trigger();
    prompter_.Queue(true);
    items[1]->trigger();
    prompter_.Queue(true);
    items[2]->trigger();
    prompter_.Queue(true);
    items[3]->trigger();
    // Nine messages come from five triggers, as the refused one adds only its question. "Plan"
    // selects two columns but reports just COD_PLAN. "Sin campo", whose parameter matches no
    // field, and "Tocar", an update with no rows to show, both end in "Listo".
    EXPECT_EQ(prompter_.Asked,
              (std::vector<std::string>{"MsgSiNo: ¿Ejecutar Número de tareas?", "MsgInfo: TAREAS: " + tareas,
                                        "MsgSiNo: ¿Ejecutar Número de tareas?", "MsgSiNo: ¿Ejecutar Plan?",
                                        "MsgInfo: COD_PLAN: 1", "MsgSiNo: ¿Ejecutar Sin campo?", "MsgInfo: Listo",
                                        "MsgSiNo: ¿Ejecutar Tocar?", "MsgInfo: Listo"}));
    Mostrar(form);
    GrabShot(form);
}

TEST_F(FormChild, AdditionalMenusComeFromEveryActiveDataSet) {
    // Inserted before the form opens, so the plans' menu is there when the form gathers the menus
    // of its datasets.
    Execute("insert into Z_DIC_TABLAS_EXT (NOMBRE_TABLA, MENU_ADICIONAL) values ('SS_PLAN_CAB', "
            "'Planes\\Lotes del plan=select count(*) as LOTES from SS_LOTE where COD_PLAN = :CODIGO')");
    auto* form = dynamic_cast<TFormLotesConPlanes*>(Abrir("TFormLotesConPlanes", ""));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Planes.Active());
    QAction* item = nullptr;
    int dePlanes = 0;
    // Menus are told apart by the address of their dataset, not by caption, so the batches' own
    // "Lote" menu is not counted.
    for (const auto& menu : form->MenusAdicionales())
        if (menu->GetDataSet() == &form->Planes) {
            ++dePlanes;
            item = menu->Item();
        }
    ASSERT_EQ(dePlanes, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().toStdString(), "Lotes del plan");
    prompter_.Queue(true);
    item->trigger();
    // Both datasets have a CODIGO, so this proves which record feeds the parameter: the count must
    // be that of the current plan, not of the current batch. Nothing moves Planes after the
    // trigger, so reading it here still gives the same plan.
    const std::string lotes =
        Value("select count(*) from SS_LOTE where COD_PLAN = '" + form->Planes.FieldByName("CODIGO").AsString() + "'");
    EXPECT_EQ(prompter_.Asked,
              (std::vector<std::string>{"MsgSiNo: ¿Ejecutar Lotes del plan?", "MsgInfo: LOTES: " + lotes}));
}

// Needs no fixture or database: the callback stands for the execution and merely counts its calls,
// and a memory dataset stands for the table.
TEST(MenuAdicional, NeedsEveryArgumentAndForgetsAFreedDataSet) {
    QAction item("Contar", nullptr);
    int runs = 0;
    const TMenuAdicional::TEjecutar contar = [&](DataSet&, const std::string&) {
        ++runs;
        return std::string("Hecho");
    };
    auto dataSet = std::make_unique<MemoryData>();
    // Each round leaves out one of the four arguments: 0 the action, 1 the dataset, 2 the
    // statement, 3 the callback. All must be refused with the same message.
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        try {
            TMenuAdicional menu(missing == 0 ? nullptr : &item, missing == 1 ? nullptr : dataSet.get(),
                                missing == 2 ? "" : "select 1 from rdb$database",
                                missing == 3 ? TMenuAdicional::TEjecutar() : contar);
            // Reached only if the constructor accepted the incomplete arguments.
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), "TMenuAdicional.Create error interno: uno de los parámetros es vacío o nulo.");
        }
    }
    TMenuAdicional menu(&item, dataSet.get(), "select 1 from rdb$database", contar);
    EXPECT_EQ(menu.Ejecutar(), "Hecho");
    // Frees the dataset while the menu still refers to it. The menu must then give nullptr and an
    // empty result without calling the callback, so runs stays at 1 from the call before.
    dataSet.reset();
    EXPECT_EQ(menu.GetDataSet(), nullptr);
    EXPECT_EQ(menu.Ejecutar(), "");
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace zor::test
