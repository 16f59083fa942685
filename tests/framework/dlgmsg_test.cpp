// The dialog base and the message dialogs, answered with real key presses
// through the framework's key filter while the dialog runs modally.

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/controls/zorbuttons.h"
#include "framework/dialogs/unitdlgmsg.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/keyfilter.h"
#include "platform/widgets/modal.h"
#include "tests/widgets-support/guitest.h"

namespace zor::test {
namespace {

// Checks which keys answer, cancel or leave open the message boxes, and that long texts scroll and
// a memo keeps its Enter key. Since a box blocks its caller until it closes, each modal test
// queues its key presses on a zero timer first and then opens the box, whose own event loop runs
// the timer. The queued code finds the box by searching the visible top-level widgets, so one box
// must be gone before the next is opened. The fixture installs the key filter and sets the shared
// letter pause to zero around each test.
TDlgMsg* DialogoAbierto() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<TDlgMsg*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
    return nullptr;
}

// Once the dialog is up: a picture of it, then the key.
void Responder(Qt::Key key, const QString& shot = {}) {
    // Must be called before the dialog opens. The captures are copies because the lambda runs
    // after this function has returned.
    QTimer::singleShot(0, [key, shot] {
        TDlgMsg* dialog = DialogoAbierto();
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        if (!shot.isEmpty()) GrabShot(dialog, shot);
        // Keys go to the focused child, as in real typing, and to the dialog itself when nothing
        // has focus.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : dialog, key);
    });
}

// The answers by letter come at once here: the first instant in which a
// dialog drops letters is none.
class DlgMsg : public ::testing::Test {
protected:
    void SetUp() override {
        widgets::FrameworkKeyFilter::Install();
        // The pause is static and so outlives the test; its old value is kept here for TearDown to
        // put back.
        pausa_ = TDlgMsg::PausaLetras;
        TDlgMsg::PausaLetras = 0;
    }
    void TearDown() override {
        TDlgMsg::PausaLetras = pausa_;
        widgets::FrameworkKeyFilter::Uninstall();
    }

private:
    int pausa_ = 0;
};

TEST_F(DlgMsg, MsgSiNoAnswers) {
    const struct {
        Qt::Key key;
        bool answer;
    } cases[] = {{Qt::Key_Escape, false}, {Qt::Key_S, true},      {Qt::Key_N, false},
                 {Qt::Key_Return, true},  {Qt::Key_Space, true}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Responder(c.key, first ? "pregunta" : QString());
        first = false;
        EXPECT_EQ(MsgSiNo("¿Desea enviar ahora los 12 informes pendientes por correo electrónico?"), c.answer);
        // A box still visible here could be picked up by the next round's search and receive its
        // key.
        EXPECT_EQ(DialogoAbierto(), nullptr);
    }
}

TEST_F(DlgMsg, InfoAndErrorHaveNoCancelButtonYetNCancels) {
    Responder(Qt::Key_Return, "informacion");
    MsgInfo("Se han enviado 12 informes.");
    Responder(Qt::Key_Escape, "error");
    MsgError("No se ha podido conectar con el servidor de correo smtp.empresa.es.");

    // The guarded pointer turns null if the dialog is destroyed on closing, which makes the final
    // delete harmless.
    QPointer<TDlgMsg> dialog(static_cast<TDlgMsg*>(widgets::FormFactory::Instance().Create("TDlgMsg", nullptr)));
    dialog->LblMsg->setText("Aviso");
    dialog->SetTipoMensaje(TDlgMsg::kInformacion);
    // Queued ahead of the N key, so the button is checked while the dialog is still up; after
    // closing, any child would count as not visible.
    QTimer::singleShot(0, [&dialog] { EXPECT_FALSE(dialog->BtnCancelar->isVisible()); });
    Responder(Qt::Key_N);
    EXPECT_EQ(widgets::ShowModal(dialog), widgets::mrCancel);
    delete dialog.data();
}

// A fast typist's next letters reach the error box that just showed: none
// of them closes it, the mnemonic's "t" included; Enter does.
TEST_F(DlgMsg, LettersTypedAsTheBoxShowsDoNotCloseIt) {
    TDlgMsg::PausaLetras = 60 * 60 * 1000;  // the whole test is the first instant
    bool visibleAfterLetters = false;
    QTimer::singleShot(0, [&] {
        QPointer<TDlgMsg> dialog = DialogoAbierto();
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        for (Qt::Key key : {Qt::Key_T, Qt::Key_N, Qt::Key_S, Qt::Key_Space, Qt::Key_L}) {
            // Stops at the first letter that closes the box, so no further key is sent to a hidden
            // or destroyed dialog.
            if (dialog.isNull() || !dialog->isVisible()) break;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr ? focus : dialog.data(), key);
        }
        // Lets pending events run before the check, so a close that was only queued also counts.
        QApplication::processEvents();
        visibleAfterLetters = !dialog.isNull() && DialogoAbierto() == dialog;
        if (!visibleAfterLetters) return;
        GrabShot(dialog, "letras");
        QWidget* focus = QApplication::focusWidget();
        // Without this Enter the box would stay open and MsgError below would not return.
        QTest::keyClick(focus != nullptr ? focus : dialog.data(), Qt::Key_Return);
    });
    MsgError("No se ha podido grabar: el registro ya no existe.");
    EXPECT_TRUE(visibleAfterLetters);
    EXPECT_EQ(DialogoAbierto(), nullptr) << "Enter closes it";

    // A question asked in that instant does not take the "s" as its answer.
    QTimer::singleShot(0, [] {
        TDlgMsg* dialog = DialogoAbierto();
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : dialog;
        QTest::keyClick(focus, Qt::Key_S);
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    // The result tells which key answered: S would give true, Escape gives false.
    EXPECT_FALSE(MsgSiNo("¿Borrar el lote 3?"));
}

TEST_F(DlgMsg, ALongTextScrolls) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Línea " + std::to_string(i) + " del informe de errores del envío.\n";
    QTimer::singleShot(0, [] {
        TDlgMsg* dialog = DialogoAbierto();
        ASSERT_NE(dialog, nullptr);
        // Handles pending layout events first, so that the scroll range read next reflects the 40
        // lines.
        QApplication::processEvents();
        EXPECT_GT(dialog->SBCenter->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(dialog->LblMsg->alignment() & Qt::AlignTop, Qt::AlignTop);
    });
    // Queued after the scroll check, which therefore sees the box before Enter closes it.
    Responder(Qt::Key_Return, "largo");
    MsgInfo(text);
}

TEST_F(DlgMsg, EnterInAMemoOfADialogBreaksTheLine) {
    auto* dialog = static_cast<TDlgBase*>(widgets::FormFactory::Instance().Create("TDlgBase", nullptr));
    auto* memo = new QPlainTextEdit(dialog->PanelCenter);
    (new QVBoxLayout(dialog->PanelCenter))->addWidget(memo);
    // Shown without a modal loop, so the keys can be sent directly instead of through a timer.
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    memo->setFocus();
    QTest::keyClicks(memo, "Primera");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "Segunda");
    EXPECT_EQ(memo->toPlainText().toStdString(), "Primera\nSegunda");
    EXPECT_TRUE(dialog->isVisible());
    GrabShot(dialog);
    delete dialog;
}

}  // namespace
}  // namespace zor::test
