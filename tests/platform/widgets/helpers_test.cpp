// Colours, the cursor guard, the idle hook and the prompter.

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/core/exception.h"
#include "platform/widgets/cursorguard.h"
#include "platform/widgets/idlehook.h"
#include "platform/widgets/prompter.h"
#include "platform/widgets/tcolor.h"

using namespace zor::widgets;

namespace {

// Runs a real event loop for a while: the idle hook fires only where the
// loop blocks, which QTest::qWait's polling never does.
void RunLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(TColor, BgrValuesMarkersAndSystemColours) {
    // The low byte is red and the high byte blue: 0x00CCCCFF splits into blue CC, green CC and red
    // FF, the reverse of QColor's argument order.
    EXPECT_EQ(TColorToQColor(0x00CCCCFF), QColor(0xFF, 0xCC, 0xCC));  // light red
    EXPECT_EQ(TColorToQColor(0x00FF0000), QColor(0, 0, 0xFF));       // blue
    // The two markers stand for no concrete colour, so they give an invalid QColor that callers
    // can test for, not black.
    EXPECT_FALSE(TColorToQColor(clDefault).isValid());
    EXPECT_FALSE(TColorToQColor(clNone).isValid());
    QPalette palette;
    // System colours are looked up in the palette passed in: clBtnFace reads the Button role and
    // clWindow the Base role. Two different colours would expose swapped roles.
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    EXPECT_EQ(TColorToQColor(clBtnFace, palette), QColor(1, 2, 3));
    EXPECT_EQ(TColorToQColor(clWindow, palette), QColor(4, 5, 6));
    EXPECT_EQ(QColorToTColor(QColor(0xFF, 0xCC, 0xCC)), 0x00CCCCFF);
}

TEST(OverrideCursor, TheCursorComesBackWhateverHappens) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        OverrideCursor hourglass;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw zor::Exception("x");
    } catch (const zor::Exception&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Qt keeps override cursors on a stack. With two pushed, a single restore would leave the
    // first one active, so the null check proves that the whole stack was emptied.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    ClearOverrideCursors();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(IdleHook, RunsOnceWhenDirtyAndNeverFeedsItself) {
    // The work repaints a visible label, which wakes the loop again; that
    // wake-up must not run the work a second time.
    QLabel caption("Lotes");
    caption.show();
    int runs = 0;
    IdleHook hook([&] { caption.setText(QString("Lotes (%1)").arg(++runs)); });
    RunLoop(50);
    EXPECT_EQ(runs, 0);
    hook.MarkDirty();
    RunLoop(100);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(caption.text(), "Lotes (1)");
    // Two marks before the loop next goes idle merge into one run: the count goes from 1 to 2, not
    // 3.
    hook.MarkDirty();
    hook.MarkDirty();
    RunLoop(100);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(hook.Runs(), 2);
}

TEST(IdleHook, AnExceptionInTheWorkIsReportedNotRaised) {
    IdleHook hook([] { throw zor::Exception("Fallo en reposo"); });
    hook.MarkDirty();
    RunLoop(30);
    // A run that throws still counts and still clears the dirty mark, so failing work is not
    // retried at each idle moment.
    EXPECT_EQ(hook.Runs(), 1);
    EXPECT_FALSE(hook.Dirty());
}

TEST(ScriptedPrompter, AnswersInOrderAndRefusesSurprises) {
    // Without a prompter in place the lookup throws. The ScriptedPrompter below serves only for
    // the length of its block, as the same check after it shows.
    EXPECT_THROW(CurrentPrompter(), zor::Exception);
    {
        ScriptedPrompter prompter;
        prompter.Queue(true);
        prompter.Queue(std::optional<std::string>("/tmp/lotes.xls"));
        prompter.Queue(std::optional<QDate>(QDate(2026, 12, 12)));
        FileRequest export_;
        export_.caption = "Exportar";
        export_.filter = "*.xls";
        FileRequest open;
        open.caption = "Abrir";
        EXPECT_TRUE(CurrentPrompter().MsgSiNo("¿Borrar el lote?"));
        EXPECT_EQ(CurrentPrompter().SaveFileName(export_), "/tmp/lotes.xls");
        // MsgInfo needs no answer and takes none from the queue, so the date queued third is still
        // there for PickDate.
        CurrentPrompter().MsgInfo("Hecho");
        EXPECT_EQ(CurrentPrompter().PickDate(QDate()), QDate(2026, 12, 12));
        EXPECT_THROW(CurrentPrompter().MsgSiNo("¿Otra?"), zor::Exception);
        prompter.Queue(std::optional<QColor>(QColor(Qt::red)));
        EXPECT_THROW(CurrentPrompter().OpenFileName(open), zor::Exception);  // wrong kind queued
        // Both calls that threw are listed too: a question is recorded even when the queue is
        // empty or holds an answer of another kind.
        EXPECT_EQ(prompter.Asked,
                  (std::vector<std::string>{"MsgSiNo: ¿Borrar el lote?", "SaveFileName: Exportar", "MsgInfo: Hecho",
                                            "PickDate", "MsgSiNo: ¿Otra?", "OpenFileName: Abrir"}));
    }
    EXPECT_THROW(CurrentPrompter(), zor::Exception);
}

}  // namespace
