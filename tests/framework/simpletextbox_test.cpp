// The popup text box: where it opens near the screen's edges, and the keys
// and the double click that close it, driven while it is shown modally.

#include "framework/controls/unitzordlgsimpletextbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "framework/controls/zordbedit.h"
#include "platform/widgets/modal.h"
#include "tests/framework/controlsfixture.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::widgets;

namespace {

// The expected corners follow from the 257x47 box on the 800x600 screen with one pixel left free:
// the largest left is 800 - 257 - 1 = 542 and the largest top is 600 - 47 - 1 = 552. A left of 543
// ends exactly at 800, which already counts as outside, so it moves back to 542.
TEST(SimpleTextBox, OpensInsideTheScreen) {
    const QSize box(257, 47);
    const QSize screen(800, 600);
    struct Case {
        QPoint wanted;
        QPoint placed;
        const char* why;
    } cases[] = {
        {{100, 100}, {100, 100}, "room enough: where asked"},
        {{700, 100}, {542, 100}, "right edge: one pixel inside"},
        {{543, 100}, {542, 100}, "reaching the edge exactly counts"},
        {{542, 552}, {542, 552}, "just inside both edges"},
        {{10, 580}, {10, 552}, "bottom edge"},
        {{-5, -9}, {0, 0}, "negative coordinates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PosicionCajaTexto(c.wanted, box, screen), c.placed);
    }
}

// Drives the box once it is shown.
void WhenShown(const std::function<void(TZorDlgSimpleTextBox&)>& act) {
    // The timer fires only once an event loop runs, here the box's own modal loop, so this must be
    // called before the box opens. The capture copies act, because a caller's temporary is gone by
    // then.
    QTimer::singleShot(0, [act] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = dynamic_cast<TZorDlgSimpleTextBox*>(top);
            // Other top-level windows, such as the test's form, and hidden boxes are passed over.
            if (box == nullptr || !box->isVisible()) continue;
            box->activateWindow();
            box->TextBox()->setFocus();
            act(*box);
            return;
        }
        ADD_FAILURE() << "no box shown";
    });
}

// Runs the box with the text and lets act drive it once it is shown.
struct Outcome {
    // The modal result, with the text and caret as the call left them.
    int result;
    std::string text;
    int caret;
};
Outcome RunBox(std::string text, int caret, int maxLength, const std::function<void(TZorDlgSimpleTextBox&)>& act) {
    // Queued first, since the next call returns only when act has closed the box.
    WhenShown(act);
    const int result = ZorSimpleTextBox(40, 30, text, false, caret, maxLength);
    return {result, text, caret};
}

TEST(SimpleTextBox, EnterAcceptsShiftEnterBreaksTheLineEscCancels) {
    Outcome accepted = RunBox("Hola", 4, 0, [](TZorDlgSimpleTextBox& box) {
        QTest::keyClicks(box.TextBox(), " mundo");
        QTest::keyClick(box.TextBox(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(box.TextBox(), "adios");
        // The picture is taken before Return closes the box.
        zor::test::GrabShot(&box);
        QTest::keyClick(box.TextBox(), Qt::Key_Return);
    });
    EXPECT_EQ(accepted.result, mrOk);
    EXPECT_EQ(accepted.text, "Hola mundo\nadios");
    // 10 characters of "Hola mundo", one line break and 5 of "adios" put the caret at 16.
    EXPECT_EQ(accepted.caret, 16);

    // The caret starts at 0, so the X lands before "Hola" and leaves the caret at 1.
    Outcome cancelled = RunBox("Hola", 0, 0, [](TZorDlgSimpleTextBox& box) {
        QTest::keyClicks(box.TextBox(), "X");
        QTest::keyClick(box.TextBox(), Qt::Key_Escape);
    });
    EXPECT_EQ(cancelled.result, mrCancel);
    EXPECT_EQ(cancelled.text, "XHola") << "the text comes back even when cancelled";
    EXPECT_EQ(cancelled.caret, 1);
}

TEST(SimpleTextBox, ADoubleClickAccepts) {
    Outcome outcome = RunBox("Texto", 2, 0, [](TZorDlgSimpleTextBox& box) {
        // A text edit gets its mouse events through its viewport, so the click goes there.
        QTest::mouseDClick(box.TextBox()->viewport(), Qt::LeftButton);
    });
    EXPECT_EQ(outcome.result, mrOk);
}

TEST(SimpleTextBox, MaxLengthStopsTheTextZeroDoesNot) {
    // Three of the five places are taken, so only "d" and "e" of the typed text fit.
    Outcome limited = RunBox("abc", 3, 5, [](TZorDlgSimpleTextBox& box) {
        QTest::keyClicks(box.TextBox(), "defg");
        QTest::keyClick(box.TextBox(), Qt::Key_Return);
    });
    EXPECT_EQ(limited.text, "abcde");
    Outcome free = RunBox("abc", 3, 0, [](TZorDlgSimpleTextBox& box) {
        QTest::keyClicks(box.TextBox(), "defg");
        QTest::keyClick(box.TextBox(), Qt::Key_Return);
    });
    EXPECT_EQ(free.text, "abcdefg");
}

TEST(SimpleTextBox, TheEditEditsALongTextOfItsField) {
    MemoryData articulos;
    zor::test::OpenArticulos(articulos, {{1, "Tornillo"}});
    DataSource source;
    source.SetDataSet(&articulos);
    // Declared after the data and its source, the form is destroyed before them, taking its child
    // edit along.
    zor::test::ControlForm form("Artículos");
    auto* nombre = new TZorDBEdit(&form);
    nombre->setGeometry(140, 40, 200, 20);
    nombre->SetDataSource(&source);
    nombre->SetDataField("NOMBRE");
    form.Show();
    nombre->Edit()->setFocus();
    // Position 8 is the end of "Tornillo", so the typed words are appended.
    nombre->Edit()->setCursorPosition(8);
    WhenShown([](TZorDlgSimpleTextBox& box) {
        EXPECT_EQ(box.TextBox()->textCursor().position(), 8) << "the caret comes along";
        QTest::keyClicks(box.TextBox(), " de acero inoxidable para exterior");
        QTest::keyClick(box.TextBox(), Qt::Key_Return);
    });
    nombre->EditarTextoLargo();
    // The text is cut at 30 characters, the last being the "p" of "para".
    EXPECT_EQ(nombre->Text(), "Tornillo de acero inoxidable p") << "the field's size limits the text";
    EXPECT_EQ(articulos.State(), DataSetState::Edit);
    nombre->GrabarRegistro();
    EXPECT_EQ(articulos.FieldByName("NOMBRE").AsString(), "Tornillo de acero inoxidable p");

    // Each call drives one box only, so the second opening needs its own.
    WhenShown([](TZorDlgSimpleTextBox& box) {
        QTest::keyClicks(box.TextBox(), "Notas largas");
        QTest::keyClick(box.TextBox(), Qt::Key_Return);
    });
    nombre->SetDataField("NOTAS");
    nombre->EditarTextoLargo();
    // Unlike NOMBRE above, the field is checked here without calling GrabarRegistro first.
    EXPECT_EQ(articulos.FieldByName("NOTAS").AsString(), "Notas largas") << "a memo field is written at once";
    EXPECT_EQ(articulos.State(), DataSetState::Edit);
}

}  // namespace
