// Arrow and Enter navigation driven by real key presses through the
// framework's key filter: the nearest control in the direction, the
// preference for the current control's own container, the ranking of
// controls beside the path, and Enter at the end of the tab order.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "framework/base/zorvoutilswin.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/taborder.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::widgets;

namespace {

// Stands in for the main data module's key actions (a later unit), which
// send the arrows and Enter of a form's edits to the navigation routines.
class NavForm : public QWidget, public IKeyPreview {
public:
    NavForm() { setObjectName("FormNavegacion"); }
    KeyDisposition FormKeyDown(QWidget* focus, TShortCut key, const QKeyEvent&) override {
        switch (key) {
        case VK_DOWN: answer = NavegarAbajo(focus); break;
        case VK_UP: answer = NavegarArriba(focus); break;
        case VK_RIGHT: answer = NavegarDerecha(focus); break;
        case VK_LEFT: answer = NavegarIzquierda(focus); break;
        case VK_RETURN: answer = NavegarIntro(focus); break;
        default: return KeyDisposition::Pass;
        }
        return KeyDisposition::Consumed;
    }
    std::optional<bool> answer;
};

class Navigation : public testing::Test {
protected:
    void SetUp() override {
        form.setWindowTitle("Navegación");
        form.resize(520, 340);
        auto* panelA = Panel("PanelA", QRect(0, 0, 200, 340));
        auto* panelB = Panel("PanelB", QRect(200, 0, 320, 340));
        // Panel A: a column a1, a2, a3 (far below), a4 right of a2, and a5
        // right of a1 level with it but further than a4.
        Edit("a1", panelA, QRect(10, 10, 100, 22), 0);
        Edit("a2", panelA, QRect(10, 40, 100, 22), 1)->setText("Juan");
        Edit("a3", panelA, QRect(10, 300, 100, 22), 2);
        Edit("a4", panelA, QRect(120, 40, 60, 22), 3);
        Edit("a5", panelA, QRect(150, 15, 40, 22), 4);
        // Panel B: b1; b4 and b2 at the same distance below it, b4 (made
        // first) further to the side; b3 beside the column.
        Edit("b1", panelB, QRect(10, 10, 100, 22), 0);
        Edit("b4", panelB, QRect(60, 100, 100, 22), 1);
        Edit("b2", panelB, QRect(10, 100, 100, 22), 2);
        Edit("b3", panelB, QRect(150, 45, 100, 22), 3);
        auto* label = new QLabel("Etiqueta", panelB);
        label->setGeometry(10, 150, 100, 22);
        FrameworkKeyFilter::Install();
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override { FrameworkKeyFilter::Uninstall(); }

    QWidget* Panel(const char* name, QRect geometry) {
        auto* panel = new QWidget(&form);
        panel->setObjectName(name);
        panel->setGeometry(geometry);
        return panel;
    }
    QLineEdit* Edit(const std::string& name, QWidget* parent, QRect geometry, int tabOrder) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromStdString(name));
        edit->setGeometry(geometry);
        edit->setPlaceholderText(edit->objectName());  // names them in the picture
        SetTabOrder(edit, tabOrder);
        edits[name] = edit;
        return edit;
    }

    NavForm form;
    std::map<std::string, QLineEdit*> edits;
};

TEST_F(Navigation, KeysMoveTheFocusToTheNearestControl) {
    struct Case {
        const char* from;
        Qt::Key key;
        const char* to;  // where the focus ends
        bool answer;
        const char* why;
    } cases[] = {
        {"a1", Qt::Key_Down, "a2", true, "nearest below in the column"},
        {"a2", Qt::Key_Down, "a3", true, "own container preferred over the nearer b3 and b2"},
        {"a1", Qt::Key_Right, "a5", true, "a4 is nearer but beside the path: +30000"},
        {"b1", Qt::Key_Down, "b2", true, "b4 at the same distance lies further to the side"},
        {"b2", Qt::Key_Up, "b1", true, "b3 is nearer above but beside the path"},
        {"b1", Qt::Key_Left, "a5", true, "nothing left in its container: the nearest in another"},
        {"a1", Qt::Key_Left, "a1", false, "nothing to the left: the focus stays"},
        {"a3", Qt::Key_Down, "a3", false, "nothing below"},
        {"a1", Qt::Key_Return, "a2", true, "Enter: next tab order among siblings"},
        {"a3", Qt::Key_Return, "a4", true, "Enter: next tab order, not the nearest"},
        {"a5", Qt::Key_Return, "a5", false, "Enter at the highest tab order"},
        {"b3", Qt::Key_Return, "b3", false, "Enter at the highest tab order in the other panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + ": " + c.why);
        edits[c.from]->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), edits[c.from]);
        form.answer.reset();
        QTest::keyClick(QApplication::focusWidget(), c.key);
        ASSERT_TRUE(form.answer.has_value()) << "the key did not reach the form";
        EXPECT_EQ(*form.answer, c.answer);
        EXPECT_EQ(QApplication::focusWidget(), edits[c.to]);
    }
    // Arriving in an edit selects its text, so typing replaces it.
    edits["a1"]->setFocus();
    QTest::keyClick(edits["a1"], Qt::Key_Down);
    EXPECT_EQ(edits["a2"]->selectedText(), "Juan");
    QTest::keyClicks(QApplication::focusWidget(), "Ana");
    EXPECT_EQ(edits["a2"]->text(), "Ana");
    zor::test::GrabShot(&form);
}

TEST_F(Navigation, ControlsThatCannotTakeTheFocusAreSkipped) {
    edits["a2"]->setEnabled(false);
    edits["a3"]->hide();
    edits["a1"]->setFocus();
    QTest::keyClick(edits["a1"], Qt::Key_Down);
    // a2 would have won; a5, beside the path, is all that is left.
    EXPECT_EQ(QApplication::focusWidget(), edits["a5"]);
    // A control that publishes TabStop false is left out as well.
    edits["b1"]->setProperty("TabStop", false);
    edits["b2"]->setFocus();
    QTest::keyClick(edits["b2"], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), edits["b3"]);
}

TEST(NavigationComposites, ASpinBoxIsOneControlWithItsInnerEdit) {
    NavForm form;
    form.resize(400, 200);
    auto* panelA = new QWidget(&form);
    panelA->setGeometry(0, 0, 200, 200);
    auto* panelB = new QWidget(&form);
    panelB->setGeometry(200, 0, 200, 200);
    auto* e1 = new QLineEdit(panelA);
    e1->setGeometry(10, 10, 100, 22);
    auto* s1 = new QSpinBox(panelA);
    s1->setGeometry(10, 60, 100, 22);
    s1->setValue(42);
    auto* e2 = new QLineEdit(panelA);
    e2->setGeometry(10, 150, 100, 22);
    auto* f1 = new QLineEdit(panelB);  // nearer below the spin box, another panel
    f1->setGeometry(10, 80, 100, 22);
    FrameworkKeyFilter::Install();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    e1->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(GetControlEnfocado(&form), s1);
    EXPECT_EQ(s1->value(), 42);  // the arrow moved the focus, it did not step the value
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), e2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(GetControlEnfocado(&form), s1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e2);
    FrameworkKeyFilter::Uninstall();
}

TEST(ControlMasCercano, WithoutCurrentOrCandidateTheBestStays) {
    QWidget form;
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    b->move(0, 50);
    EXPECT_EQ(ControlMasCercano(false, true, nullptr, b, a), a);
    EXPECT_EQ(ControlMasCercano(false, true, a, nullptr, b), b);
    EXPECT_EQ(ControlMasCercano(false, true, a, b, nullptr), b);
    EXPECT_EQ(ControlMasCercano(false, false, a, b, nullptr), nullptr);
    EXPECT_EQ(ControlMasCercano(false, true, a, a, nullptr), nullptr);
}

TEST(ControlMasCercano, ExactlyEqualOffsetsKeepTheFirstFound) {
    QWidget form;
    auto* cur = new QLineEdit(&form);
    cur->setGeometry(100, 0, 100, 20);
    auto* left = new QLineEdit(&form);
    left->setGeometry(60, 50, 100, 20);
    auto* right = new QLineEdit(&form);
    right->setGeometry(140, 50, 100, 20);
    EXPECT_EQ(ControlMasCercano(false, true, cur, right, left), left);
    EXPECT_EQ(ControlMasCercano(false, true, cur, left, right), right);
}

}  // namespace
