// Key codes to and from Qt and text, and the application filter that gives
// every key to the framework form before widgets and actions.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/exception.h"
#include "platform/widgets/guard.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/keyfilter.h"

using namespace zor::widgets;

namespace {

// Each row must survive every direction: Qt to code and back, code to text in both languages, and
// either text to the same code. Only keys with a one-to-one mapping fit here; keypad Enter shares
// its code with Return and is tested separately.
TEST(KeyCodes, QtKeysRoundTripThroughShortCutCodes) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TShortCut code;
        const char* english;
        const char* spanish;
    } cases[] = {
        {Qt::Key_F3, Qt::NoModifier, 0x72, "F3", "F3"},
        {Qt::Key_F3, Qt::ShiftModifier, scShift | 0x72, "Shift+F3", "Mayús+F3"},
        {Qt::Key_F7, Qt::ControlModifier | Qt::ShiftModifier, scShift | scCtrl | 0x76, "Shift+Ctrl+F7", "Mayús+Ctrl+F7"},
        {Qt::Key_PageDown, Qt::ControlModifier, scCtrl | VK_NEXT, "Ctrl+PgDn", "Ctrl+AvPág"},
        {Qt::Key_Return, Qt::ControlModifier, scCtrl | VK_RETURN, "Ctrl+Enter", "Ctrl+Intro"},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, "Esc", "Esc"},
        {Qt::Key_C, Qt::ControlModifier, scCtrl | 'C', "Ctrl+C", "Ctrl+C"},
        {Qt::Key_Delete, Qt::AltModifier, scAlt | VK_DELETE, "Alt+Del", "Alt+Supr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(ShortCutFromQt(c.key, c.modifiers), c.code);
        EXPECT_EQ(ShortCutToQt(c.code), QKeyCombination(c.modifiers, c.key));
        EXPECT_EQ(ShortCutToText(c.code, ShortCutLanguage::English), c.english);
        EXPECT_EQ(ShortCutToText(c.code, ShortCutLanguage::Spanish), c.spanish);
        EXPECT_EQ(TextToShortCut(c.english), c.code);
        EXPECT_EQ(TextToShortCut(c.spanish), c.code);
    }
}

TEST(KeyCodes, KeypadIsMaskedAndBacktabIsShiftTab) {
    // Keypad Enter and the main Return give one code, so a shortcut on Enter answers to both keys.
    // Likewise the keypad's 5 becomes the plain digit.
    EXPECT_EQ(ShortCutFromQt(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier), scCtrl | VK_RETURN);
    EXPECT_EQ(ShortCutFromQt(Qt::Key_5, Qt::KeypadModifier), '5');
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, which has to be folded back into Tab
    // plus Shift.
    EXPECT_EQ(ShortCutFromQt(Qt::Key_Backtab, Qt::ShiftModifier), scShift | VK_TAB);
    QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(ShortCutFromKeyEvent(keypadEnter), ShortCutFromQt(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(ShortCutFromQt(Qt::Key_unknown, Qt::NoModifier), 0);
}

TEST(KeyCodes, StoredTextsInEitherLanguageAndAnyCase) {
    struct Case {
        const char* text;
        TShortCut code;
    } cases[] = {
        {"Ctrl+F7", scCtrl | 0x76},        {"Shift+F8", scShift | 0x77},
        {"Mayús+F8", scShift | 0x77},      {"MAYUS+f8", scShift | 0x77},
        {"Control+Mayús+F8", scCtrl | scShift | 0x77}, {"ctrl+return", scCtrl | VK_RETURN},
        {"F12", 0x7B},                      {"Ctrl++", scCtrl | VK_OEM_PLUS},
        {"", 0},                            {"Ctrl+", 0},
        {"F25", 0},                         {"Hiper+F3", 0},
    };
    // Case and the accent of Mayús do not matter. In "Ctrl++" the last plus is the key itself,
    // while "Ctrl+" names no key and gives 0. An unknown part spoils the whole text: "Hiper+F3"
    // gives 0, not a bare F3.
    for (const Case& c : cases) EXPECT_EQ(TextToShortCut(c.text), c.code) << c.text;
}

// A framework form that records what its key preview saw and decides by
// a table, as FormKeyDown does.
class PreviewForm : public QWidget, public IKeyPreview {
public:
    // The fields are created in the order Tab visits them, which the Enter test relies on to get
    // from edit to second. The action claims F3 as a shortcut, so that it competes with
    // FormKeyDown for the same key.
    PreviewForm() {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        second = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        layout->addWidget(edit);
        layout->addWidget(second);
        layout->addWidget(memo);
        action = new QAction("Insertar", this);
        action->setShortcut(QKeySequence(Qt::Key_F3));
        addAction(action);
        QObject::connect(action, &QAction::triggered, [this] { ++actionTriggered; });
    }
    // The key is recorded before any decision, so seen also holds keys that are consumed or whose
    // handling throws.
    KeyDisposition FormKeyDown(QWidget* focus, TShortCut key, const QKeyEvent&) override {
        seen.push_back(key);
        focusSeen = focus;
        // VK_F1 + n - 1 is the code of function key n: for F3, 0x70 + 2 = 0x72.
        if (key == VK_F1 + 3 - 1) return KeyDisposition::Consumed;  // F3: insert
        if (key == VK_F1 + 9 - 1) throw zor::Exception("Fallo en la tecla");
        // The memo is left out because Enter has to insert a line break there; in the other fields
        // it moves the focus on.
        if (key == VK_RETURN && focus != memo) return KeyDisposition::Tab;
        return KeyDisposition::Pass;
    }
    QLineEdit* edit;
    QLineEdit* second;
    QPlainTextEdit* memo;
    QAction* action;
    int actionTriggered = 0;
    std::vector<TShortCut> seen;
    QWidget* focusSeen = nullptr;
};

class KeyFilter : public testing::Test {
protected:
    // The window must be active before the focus is set, or QApplication::focusWidget() would not
    // report the field. If the wait fails, the test body is skipped but TearDown still removes the
    // filter.
    void SetUp() override {
        FrameworkKeyFilter::Install();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.edit->setFocus();
    }
    void TearDown() override { FrameworkKeyFilter::Uninstall(); }
    PreviewForm form;
};

TEST_F(KeyFilter, TheFormSeesF3FirstAndTheActionNeverFires) {
    QTest::keyClick(form.edit, Qt::Key_F3);
    // Exactly one entry: the form is asked once per key press, and the release is not previewed.
    EXPECT_EQ(form.seen, (std::vector<TShortCut>{0x72}));
    EXPECT_EQ(form.focusSeen, form.edit);
    EXPECT_EQ(form.actionTriggered, 0);
}

TEST_F(KeyFilter, PassedKeysReachTheWidgetOnce) {
    QTest::keyClicks(form.edit, "ab");
    EXPECT_EQ(form.edit->text(), "ab");
    // The preview gets key codes, not characters: typing lower-case "ab" shows up as 'A' and 'B',
    // while the field itself receives the text as typed.
    EXPECT_EQ(form.seen, (std::vector<TShortCut>{'A', 'B'}));
    // F3 would be consumed by the form, so the shortcut moves to F4, which FormKeyDown passes.
    // Pass hands the key to the focused widget only, not to the shortcuts.
    form.action->setShortcut(QKeySequence(Qt::Key_F4));
    QTest::keyClick(form.edit, Qt::Key_F4);  // passed on, still no shortcut
    EXPECT_EQ(form.actionTriggered, 0);
}

TEST_F(KeyFilter, EnterBecomesTabWhereTheFormSaysSo) {
    QTest::keyClick(form.edit, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.second);
    form.memo->setFocus();
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.memo);
    // A single line break also shows that a passed Enter is delivered once; a second delivery
    // would leave two.
    EXPECT_EQ(form.memo->toPlainText(), "\n");
}

TEST_F(KeyFilter, AHandlerThatRaisesSwallowsTheKeyAndReportsIt) {
    std::vector<std::string> reported;
    // The sink is global and this one refers to a local vector, so the previous sink has to be
    // back before the test returns.
    ExceptionSink previous =
        SetExceptionSink([&](std::exception_ptr e) { reported.push_back(DescribeException(e).message); });
    QTest::keyClick(form.edit, Qt::Key_F9);
    SetExceptionSink(previous);
    EXPECT_EQ(reported, (std::vector<std::string>{"Fallo en la tecla"}));
}

// An open menu of a form takes its own keys: the item's letter chooses it,
// also when no control of the form has the focus (a main window of menus).
// (Alt with an underlined letter is left to Qt's shortcuts, which QTest's
// key clicks do not go through: the end-to-end run opens the menus so.)
TEST_F(KeyFilter, AnOpenMenuTakesTheLetterOfItsItem) {
    QMenu menu(&form);
    int chosen = 0;
    QObject::connect(menu.addAction("&Acerca de"), &QAction::triggered, [&] { ++chosen; });
    // With the focus cleared, only the open menu can take the letter.
    form.edit->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    menu.popup(form.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_A);
    EXPECT_EQ(chosen, 1);
    // Keys meant for an open menu skip the form's preview altogether, so FormKeyDown cannot
    // consume them first.
    EXPECT_TRUE(form.seen.empty());
}

// Alt with a letter or digit that no mnemonic takes never types into the
// field. (The mnemonics themselves fire as Qt's shortcuts, which QTest's key
// clicks do not go through: the end-to-end run opens the menus by them.)
TEST_F(KeyFilter, AltWithALetterThatIsNoMnemonicTypesNothing) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {Qt::Key_L, Qt::AltModifier},
        {Qt::Key_L, Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_7, Qt::AltModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // Text and focus are set anew for each row, so one failing combination does not spoil the
        // next.
        form.edit->setText("4");
        form.edit->setFocus();
        QTest::keyClick(form.edit, c.key, c.modifiers);
        EXPECT_EQ(form.edit->text(), "4");
    }
    // Plain letters still type.
    form.edit->setFocus();
    // setText leaves the cursor at the end, so the letter is appended: "4" becomes "4l". This
    // shows that the field was accepting input during the Alt cases.
    QTest::keyClick(form.edit, Qt::Key_L);
    EXPECT_EQ(form.edit->text(), "4l");
}

// This window does not implement IKeyPreview, so although the filter is installed, F3 takes Qt's
// usual path and fires the action. It is the counterpart of the F3 test on PreviewForm.
TEST(KeyFilterOutsideForms, WidgetsOfOtherWindowsAreLeftAlone) {
    FrameworkKeyFilter::Install();
    QWidget plain;
    auto* edit = new QLineEdit(&plain);
    auto* action = new QAction(&plain);
    action->setShortcut(QKeySequence(Qt::Key_F3));
    plain.addAction(action);
    int triggered = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(triggered, 1);
    FrameworkKeyFilter::Uninstall();
}

}  // namespace
