// The own modal loop: results, closing, nested use and a destroyed window.

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/widgets/modal.h"
#include "tests/widgets-support/guitest.h"

using namespace zor::widgets;

namespace {

// The buttons only set a result and never close the window themselves; ending the loop is left to
// SetModalResult.
class Dialog : public QWidget {
public:
    Dialog() : QWidget(nullptr, Qt::Window) {
        resize(240, 90);
        setWindowTitle("Confirmar");
        auto* yes = new QPushButton("Si", this);
        yes->setGeometry(40, 50, 75, 25);
        auto* no = new QPushButton("No", this);
        no->setGeometry(125, 50, 75, 25);
        QObject::connect(yes, &QPushButton::clicked, [this] { SetModalResult(this, mrYes); });
        QObject::connect(no, &QPushButton::clicked, [this] { SetModalResult(this, mrNo); });
        this->yes = yes;
    }
    bool refuseClose = false;
    QPushButton* yes;

protected:
    // A close event arrives already accepted, so only the refusal needs code.
    void closeEvent(QCloseEvent* event) override {
        if (refuseClose) event->ignore();
    }
};

TEST(ShowModal, TheResultSetByAButtonEndsTheLoop) {
    Dialog dialog;
    bool wasModal = false;
    // ShowModal blocks until there is a result, so whatever has to happen inside the loop is
    // queued beforehand.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &dialog && IsShownModally(&dialog);
        zor::test::GrabShot(&dialog);
        QTest::mouseClick(dialog.yes, Qt::LeftButton);
    });
    EXPECT_EQ(ShowModal(&dialog), mrYes);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(IsShownModally(&dialog));
    // The modality is put back as well; otherwise a later plain show() would still block the other
    // windows.
    EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
}

TEST(ShowModal, ClosingWithoutAResultIsCancel) {
    Dialog dialog;
    QTimer::singleShot(0, [&] { dialog.close(); });
    EXPECT_EQ(ShowModal(&dialog), mrCancel);
}

TEST(ShowModal, ARefusedCloseKeepsTheWindowAndClearsTheResult) {
    Dialog dialog;
    dialog.refuseClose = true;
    int afterRefusal = -1;
    // SetModalResult attempts the close before it returns. The refused attempt has already reset
    // the result to mrNone when it is read on the next line, and the second attempt then succeeds.
    QTimer::singleShot(0, [&] {
        SetModalResult(&dialog, mrOk);
        afterRefusal = GetModalResult(&dialog);
        dialog.refuseClose = false;
        SetModalResult(&dialog, mrOk);
    });
    EXPECT_EQ(ShowModal(&dialog), mrOk);
    EXPECT_EQ(afterRefusal, mrNone);
}

TEST(ShowModal, NestedLoopsAndAWindowDestroyedInside) {
    Dialog outer;
    auto* inner = new Dialog;
    int innerResult = -1;
    // The deletion is queued before ShowModal(inner) blocks, so it runs inside the inner loop.
    // That loop must notice the loss, return mrCancel and let the outer one carry on.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { delete inner; });
        innerResult = ShowModal(inner);
        SetModalResult(&outer, mrOk);
    });
    EXPECT_EQ(ShowModal(&outer), mrOk);
    EXPECT_EQ(innerResult, mrCancel);
}

// Opened with show(), the dialog has no loop to end, so it stays visible and keeps the result for
// GetModalResult.
TEST(ShowModal, SettingAResultOutsideTheLoopOnlyStoresIt) {
    Dialog dialog;
    dialog.show();
    SetModalResult(&dialog, mrOk);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(GetModalResult(&dialog), mrOk);
}

}  // namespace
