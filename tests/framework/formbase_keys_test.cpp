// The key rule of the database-bound form, driven by real key presses
// through the framework's key filter: which keys stay with the focused
// control, which become Tab and which run a generic action of the main data
// module. Also the rule that only the main window and two start-up dialogs
// may live without a database data module.

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/zorappopt.h"
#include "framework/base/accionesgenericas.h"
#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/datamodules/unitdmprincipal.h"
#include "framework/grid/zordbgrid.h"
#include "framework/tree/zordbtreeview.h"
#include "framework/ui/unitformbase.h"
#include "platform/core/exception.h"
#include "platform/data/datasource.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "tests/framework/accionesgrabadas.h"
#include "tests/framework/gridtestdata.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

using widgets::VK_F1;

// F2 is the search's shortcut.
const std::vector<ZorAction> kAccionesDeTeclas{{"DBBuscar", static_cast<widgets::TShortCut>(VK_F1 + 1)}};

// One control of each kind the rule tells apart.
class TFormTeclas : public TFormBase {
public:
    // The order of creation is also the tab order, since Qt chains widgets as they are made. The
    // table test relies on it: Tab from the plain edit must land on dbMemo, so a control created
    // between the two would break it.
    explicit TFormTeclas(QWidget* owner) : TFormBase(owner) {
        setWindowTitle("Teclas del formulario");
        auto* layout = new QFormLayout(this);
        dbEdit = new TZorDBEdit(this);
        edit = new QLineEdit(this);
        dbMemo = new TZorDBMemo(this);
        memo = new QPlainTextEdit(this);
        grid = new grid::TZorDBGrid(this);
        boton = new QPushButton("Aceptar", this);
        arbol = new tree::TZorDBTreeView(this);
        arbol->setFixedHeight(50);
        dbEdit->setFixedHeight(edit->sizeHint().height());
        dbMemo->setFixedHeight(50);
        memo->setFixedHeight(50);
        grid->setFixedHeight(70);
        layout->addRow("Campo del diccionario:", dbEdit);
        layout->addRow("Texto libre:", edit);
        layout->addRow("Observaciones:", dbMemo);
        layout->addRow("Notas:", memo);
        layout->addRow("Líneas:", grid);
        layout->addRow("Familias:", arbol);
        layout->addRow("", boton);
        resize(420, 400);
    }
    // What the form decided about the last key.
    widgets::KeyDisposition FormKeyDown(QWidget* focus, widgets::TShortCut key, const QKeyEvent& event) override {
        Decision = TFormBase::FormKeyDown(focus, key, event);
        return Decision;
    }
    widgets::KeyDisposition Decision = widgets::KeyDisposition::Pass;
    TZorDBEdit* dbEdit;
    QLineEdit* edit;
    TZorDBMemo* dbMemo;
    QPlainTextEdit* memo;
    grid::TZorDBGrid* grid;
    QPushButton* boton;
    tree::TZorDBTreeView* arbol;
};

// Adds nothing to the base form. Registered under two names, it lets the last test show that the
// same class is refused under one name and accepted under the other.
class TFormSinModulo : public TFormBase {
public:
    using TFormBase::TFormBase;
};

// Called from the fixture's SetUp as well as from the last test, so the same names are registered
// again in one run.
void Registrar() {
    auto& factory = widgets::FormFactory::Instance();
    factory.Register<TFormTeclas>("TFormTeclas", {"TFormTeclas", "TFormBase", "TZorFormBase", "TForm"});
    factory.Register<TFormSinModulo>("TFormSinModulo", {"TFormSinModulo", "TFormBase", "TZorFormBase", "TForm"});
    factory.Register<TFormSinModulo>("TDlgAbrirBD", {"TDlgAbrirBD", "TFormBase", "TZorFormBase", "TForm"});
}

class FormBaseKeys : public ::testing::Test {
protected:
    // The order matters. The options must exist before the data module that receives a pointer to
    // them, and the form gets its data module before it is shown and can receive keys. Creating
    // the form without one works here because no main window is set. The wait at the end is needed
    // because keyboard focus depends on the window being active.
    void SetUp() override {
        Registrar();
        opciones_ = TZorOption::CreateRoot<TZorAppOpt>("CONFIG", "zorvoprueba", &TZorAppOpt::StaticClass(), ".spx");
        TEntornoDM entorno;
        entorno.Opciones = opciones_.get();
        principal_ = std::make_unique<AccionesGrabadas>(entorno, kAccionesDeTeclas);
        widgets::FrameworkKeyFilter::Install();
        form_ = static_cast<TFormTeclas*>(widgets::FormFactory::Instance().Create("TFormTeclas", nullptr));
        form_->SetDMPrincipal(principal_.get());
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
    }
    // The form is deleted first, while the key filter and the data module it was given are still
    // there; the data module goes later, with the fixture's members.
    void TearDown() override {
        delete form_;
        widgets::FrameworkKeyFilter::Uninstall();
    }

    // Declared before principal_, so destroyed after it: members go in reverse order, and the data
    // module was handed a raw pointer to these options.
    OptionPtr<TZorAppOpt> opciones_;
    std::unique_ptr<AccionesGrabadas> principal_;
    TFormTeclas* form_ = nullptr;
};

// Markers for the expected column of the table. Any other text there is taken as the name of an
// action, so no action may be called "stays" or "Tab".
constexpr const char* kQueda = "stays";
constexpr const char* kTab = "Tab";

// Runs one key press per row and checks two things: which actions ran in the data module and what
// the form decided. A row passes as kept (no action, Pass), as Tab (no action, Tab, focus on the
// next control) or as an action (exactly that one, Consumed, focus unmoved). To cover a new key,
// add a row; a new control also needs an entry in the map below.
TEST_F(FormBaseKeys, KeyRuleTable) {
    // The state is applied to the plain edit alone; rows for the other controls carry Vacio as a
    // filler.
    enum Estado { Vacio, CursorAlFinal, CursorAlPrincipio, TodoSeleccionado };
    struct Case {
        // Must match a key of the controls map below, or at() throws and the test ends there.
        const char* control;
        Qt::Key key;
        Qt::KeyboardModifiers shift;
        Estado estado;
        const char* expected;  // kQueda, kTab or the action run
    } cases[] = {
        {"dbEdit", Qt::Key_Return, Qt::NoModifier, Vacio, kQueda},
        {"dbEdit", Qt::Key_Return, Qt::ControlModifier, Vacio, "DBOjear"},
        {"dbEdit", Qt::Key_Escape, Qt::NoModifier, Vacio, "DBEscape"},
        {"dbEdit", Qt::Key_PageUp, Qt::NoModifier, Vacio, kQueda},
        {"dbEdit", Qt::Key_PageDown, Qt::ShiftModifier, Vacio, kQueda},
        {"dbEdit", Qt::Key_PageUp, Qt::ControlModifier, Vacio, "NavCtrlPgUp"},
        {"dbEdit", Qt::Key_PageDown, Qt::ControlModifier, Vacio, "NavCtrlPgDown"},
        {"dbEdit", Qt::Key_Down, Qt::NoModifier, Vacio, kQueda},
        {"dbEdit", Qt::Key_F2, Qt::NoModifier, Vacio, kQueda},
        {"dbEdit", Qt::Key_Left, Qt::ControlModifier, Vacio, "NavIzquierda"},
        {"edit", Qt::Key_Return, Qt::NoModifier, CursorAlFinal, kTab},
        {"edit", Qt::Key_Return, Qt::ControlModifier, CursorAlFinal, "DBOjear"},
        {"edit", Qt::Key_Escape, Qt::NoModifier, CursorAlFinal, "DBEscape"},
        {"edit", Qt::Key_PageUp, Qt::NoModifier, CursorAlFinal, "DBAnterior"},
        {"edit", Qt::Key_PageDown, Qt::NoModifier, CursorAlFinal, "DBSiguiente"},
        {"edit", Qt::Key_PageDown, Qt::ShiftModifier, CursorAlFinal, kQueda},
        {"edit", Qt::Key_PageUp, Qt::ControlModifier, CursorAlFinal, "NavCtrlPgUp"},
        {"edit", Qt::Key_PageDown, Qt::ControlModifier, CursorAlFinal, "NavCtrlPgDown"},
        {"edit", Qt::Key_Right, Qt::NoModifier, CursorAlFinal, kQueda},
        {"edit", Qt::Key_Right, Qt::NoModifier, TodoSeleccionado, kQueda},
        {"edit", Qt::Key_Left, Qt::NoModifier, CursorAlPrincipio, kQueda},
        {"edit", Qt::Key_Left, Qt::NoModifier, TodoSeleccionado, "NavIzquierda"},
        {"edit", Qt::Key_Right, Qt::NoModifier, Vacio, "NavDerecha"},
        {"edit", Qt::Key_Left, Qt::NoModifier, Vacio, "NavIzquierda"},
        {"edit", Qt::Key_Up, Qt::NoModifier, CursorAlFinal, "NavArriba"},
        {"edit", Qt::Key_Down, Qt::NoModifier, CursorAlFinal, "NavAbajo"},
        {"edit", Qt::Key_F2, Qt::NoModifier, CursorAlFinal, "DBBuscar"},
        {"dbMemo", Qt::Key_Return, Qt::NoModifier, Vacio, kQueda},
        {"dbMemo", Qt::Key_Return, Qt::ControlModifier, Vacio, "DBOjear"},
        {"dbMemo", Qt::Key_PageDown, Qt::NoModifier, Vacio, kQueda},
        {"dbMemo", Qt::Key_F2, Qt::NoModifier, Vacio, kQueda},
        {"dbMemo", Qt::Key_Escape, Qt::NoModifier, Vacio, "DBEscape"},
        {"memo", Qt::Key_Return, Qt::NoModifier, Vacio, kQueda},
        {"memo", Qt::Key_Up, Qt::NoModifier, Vacio, kQueda},
        {"memo", Qt::Key_F2, Qt::NoModifier, Vacio, "DBBuscar"},
        {"memo", Qt::Key_Return, Qt::ControlModifier, Vacio, "DBOjear"},
        {"grid", Qt::Key_Return, Qt::NoModifier, Vacio, kQueda},
        {"grid", Qt::Key_Return, Qt::ControlModifier, Vacio, kQueda},
        {"grid", Qt::Key_PageDown, Qt::NoModifier, Vacio, kQueda},
        {"grid", Qt::Key_PageDown, Qt::ControlModifier, Vacio, "NavCtrlPgDown"},
        {"grid", Qt::Key_F2, Qt::NoModifier, Vacio, "DBBuscar"},
        {"grid", Qt::Key_Escape, Qt::NoModifier, Vacio, "DBEscape"},
        {"arbol", Qt::Key_Down, Qt::NoModifier, Vacio, kQueda},
        {"arbol", Qt::Key_Home, Qt::NoModifier, Vacio, kQueda},
        {"arbol", Qt::Key_PageDown, Qt::NoModifier, Vacio, kQueda},
        {"arbol", Qt::Key_PageDown, Qt::ControlModifier, Vacio, "NavCtrlPgDown"},
        {"arbol", Qt::Key_Down, Qt::ControlModifier, Vacio, "NavAbajo"},
        {"arbol", Qt::Key_Return, Qt::ControlModifier, Vacio, "DBOjear"},
        {"arbol", Qt::Key_Escape, Qt::NoModifier, Vacio, "DBEscape"},
        {"arbol", Qt::Key_F2, Qt::NoModifier, Vacio, "DBBuscar"},
        {"boton", Qt::Key_Return, Qt::NoModifier, Vacio, kQueda},
        {"boton", Qt::Key_Return, Qt::ControlModifier, Vacio, "DBOjear"},
        {"boton", Qt::Key_PageDown, Qt::NoModifier, Vacio, "DBSiguiente"},
        {"boton", Qt::Key_Right, Qt::NoModifier, Vacio, "NavDerecha"},
    };
    // The data-aware edit is a composite, so its inner edit is listed: that is the widget that
    // takes the focus and that the keys are sent to.
    const std::map<std::string, QWidget*> controls{
        {"dbEdit", form_->dbEdit->Edit()}, {"edit", form_->edit}, {"dbMemo", form_->dbMemo},
        {"memo", form_->memo},             {"grid", form_->grid}, {"boton", form_->boton},
        {"arbol", form_->arbol}};
    for (const Case& c : cases) {
        // Names the row in a failure message, since the checks below share the same lines for the
        // whole table.
        SCOPED_TRACE(std::string(c.control) + " key " + std::to_string(c.key) + " mods " +
                     std::to_string(c.shift.toInt()) + " state " + std::to_string(c.estado));
        QWidget* control = controls.at(c.control);
        // Done for each row, because the text, cursor and selection left by the previous one would
        // otherwise carry over.
        form_->edit->setText(c.estado == Vacio ? "" : "Juan");
        // "Juan" has four characters, so position 4 is just after the last one. Right is expected
        // to stay with the control even there, while in an empty edit it runs NavDerecha.
        if (c.estado == CursorAlFinal) form_->edit->setCursorPosition(4);
        if (c.estado == CursorAlPrincipio) form_->edit->setCursorPosition(0);
        // Selecting everything puts the cursor at the end, yet Left is expected to run
        // NavIzquierda, whereas with the cursor at position 0 and nothing selected it stays.
        if (c.estado == TodoSeleccionado) form_->edit->selectAll();
        // Comes after the state is set up; a plain setFocus does not select the text of a
        // QLineEdit, as arriving by Tab would, so the cursor stays where the row put it.
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        // Cleared after the focus change, so that just what the key press runs is counted.
        principal_->Ejecutadas.clear();
        QTest::keyClick(control, c.key, c.shift);
        // Made a std::string so that the comparisons below look at the text and not at the
        // addresses of the literals.
        const std::string expected = c.expected;
        // The data-aware edit moves on by itself on some keys it keeps,
        // so the focus tells only the form's own moves apart.
        if (expected == kQueda) {
            EXPECT_TRUE(principal_->Ejecutadas.empty());
            EXPECT_EQ(form_->Decision, widgets::KeyDisposition::Pass);
        } else if (expected == kTab) {
            EXPECT_TRUE(principal_->Ejecutadas.empty());
            EXPECT_EQ(form_->Decision, widgets::KeyDisposition::Tab);
            EXPECT_EQ(QApplication::focusWidget(), form_->dbMemo);
        } else {
            // Compares the whole list, so an action that ran twice, or a second one beside it,
            // fails too.
            EXPECT_EQ(principal_->Ejecutadas, std::vector<std::string>{expected});
            EXPECT_EQ(form_->Decision, widgets::KeyDisposition::Consumed);
            EXPECT_EQ(QApplication::focusWidget(), control);
        }
    }
    form_->edit->setText("Juan Pérez");
    GrabShot(form_);
}

// The table shows that the form leaves Return alone in a memo; this shows that the key then really
// arrives and does its work.
TEST_F(FormBaseKeys, EnterInAMemoBreaksTheLine) {
    form_->memo->setFocus();
    QTest::keyClicks(form_->memo, "uno");
    QTest::keyClick(form_->memo, Qt::Key_Return);
    QTest::keyClicks(form_->memo, "dos");
    EXPECT_EQ(form_->memo->toPlainText().toStdString(), "uno\ndos");
}

// The grid's shown cell editor stands for the grid in the form's rule: the
// keys the grid keeps reach it from the editor and the focus stays in it.
TEST_F(FormBaseKeys, TheGridsShownEditorKeepsTheGridsKeys) {
    // The data and its source are locals while the grid belongs to the fixture, which is why the
    // grid is detached from them at the end of the test.
    MemoryData data;
    FillPeople(data, 5);
    DataSource source;
    source.SetDataSet(&data);
    form_->grid->SetDataSource(&source);
    form_->grid->setFocus();
    // The focus was given to the grid but lands on the cell editor inside it, so the editor is
    // fetched from the application.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, form_->grid) << "the editor is shown";
    ASSERT_TRUE(form_->grid->isAncestorOf(editor));
    principal_->Ejecutadas.clear();
    // The target is asked for again at each key, since moving to another record may change which
    // widget holds the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(data.RecNo(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    // The size of a page depends on how many rows fit, so the check is just that it went beyond
    // record 2.
    EXPECT_GT(data.RecNo(), 2) << "the grid's page, not the form's next record";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Covers Down, PageDown and Return together, as the list was last cleared before the first of
    // them.
    EXPECT_TRUE(principal_->Ejecutadas.empty());
    EXPECT_TRUE(form_->grid->isAncestorOf(QApplication::focusWidget())) << "Enter does not leave the grid";
    GrabShot(form_);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(principal_->Ejecutadas, std::vector<std::string>{"DBBuscar"}) << "the form's own keys still work";
    form_->grid->SetDataSource(nullptr);
}

// Needs no fixture: no key is pressed, so it registers the forms itself and works on the factory
// and the main window setting alone.
TEST(FormBaseDataModule, OnlyTheMainWindowAndTheStartUpDialogsLiveWithoutOne) {
    Registrar();
    // No main window: nothing to compare with, a form may be made.
    delete widgets::FormFactory::Instance().Create("TFormSinModulo", nullptr);
    QWidget principal;
    SetFormPrincipal(&principal);
    // With a main window set, creation must throw. If it returns a form instead, that form is
    // deleted and the failure recorded.
    try {
        delete widgets::FormFactory::Instance().Create("TFormSinModulo", nullptr);
        ADD_FAILURE() << "made without a data module";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), kSinDataModule);
    }
    // The same class as the one just refused, with the main window still set: the registered name
    // makes the difference.
    delete widgets::FormFactory::Instance().Create("TDlgAbrirBD", nullptr);
    // The main window is a local of this test, so the global setting is cleared before it goes.
    // Tests that run later also create their forms before giving them a data module, which the
    // rule would refuse.
    SetFormPrincipal(nullptr);
}

}  // namespace
}  // namespace zor::test
