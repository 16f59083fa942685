// Docking geometry, run-time alignment switches, the splitter, pages
// without layouts and the numeric tab order.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/taborder.h"
#include "tests/widgets-support/guitest.h"

using namespace zor::widgets;

namespace {

// Widgets are built by hand, shown, and compared with exact rectangles, so the tests fix the
// docking rules as well as the results. This helper makes a framed label of a given size and then
// aligns it; the parent owns it, and the side it docks to decides which half of the size survives:
// the height for top and bottom, the width for left and right. Tests that rely on Qt's own layout
// requests process events before checking, while those that skip it show that a change takes
// effect at once. The later tests use pages and line edits without docking.
QWidget* Child(QWidget* parent, Align align, int width, int height, const char* name) {
    auto* w = new QLabel(name, parent);
    w->setObjectName(name);
    w->setFrameShape(QFrame::Box);
    w->setAlignment(Qt::AlignCenter);
    w->resize(width, height);
    SetAlign(w, align);
    return w;
}

// A 400 x 300 panel with one child for each role except right, named after its side and thickness.
// The children belong to the panel and go with it, so the pointers hold as long as the struct
// does.
struct Panel {
    DockPanel panel;
    QWidget* top30;
    QWidget* top40;
    QWidget* left100;
    QWidget* client;
    QWidget* bottom20;

    Panel() {
        panel.resize(400, 300);
        top30 = Child(&panel, Align::Top, 50, 30, "top30");
        top40 = Child(&panel, Align::Top, 50, 40, "top40");
        left100 = Child(&panel, Align::Left, 100, 50, "left100");
        client = Child(&panel, Align::Client, 50, 50, "client");
        bottom20 = Child(&panel, Align::Bottom, 50, 20, "bottom20");
        panel.show();
        // Laying out by hand gives the final rectangles right away, without waiting for the event
        // loop.
        panel.Layout()->Realign();
    }
};

TEST(DockLayout, ChildrenDockInCreationOrderToExactRectangles) {
    Panel p;
    // Top and bottom take the full width before left takes its height, although left100 is created
    // before bottom20: 300 - 30 - 40 - 20 = 210. The client gets what is left, 400 - 100 = 300
    // wide.
    struct Row {
        QWidget* widget;
        QRect expected;
    } rows[] = {
        {p.top30, QRect(0, 0, 400, 30)},     {p.top40, QRect(0, 30, 400, 40)},
        {p.left100, QRect(0, 70, 100, 210)}, {p.client, QRect(100, 70, 300, 210)},
        {p.bottom20, QRect(0, 280, 400, 20)},
    };
    for (const Row& row : rows) EXPECT_EQ(row.widget->geometry(), row.expected) << row.widget->objectName().toStdString();
    zor::test::GrabShot(&p.panel);
}

TEST(DockLayout, AHiddenChildTakesNoRoom) {
    Panel p;
    p.top40->hide();
    QApplication::processEvents();  // Qt's own layout request
    // Without top40 the left child starts at 30 and is 300 - 30 - 20 = 250 high.
    EXPECT_EQ(p.left100->geometry(), QRect(0, 30, 100, 250));
    EXPECT_EQ(p.client->geometry(), QRect(100, 30, 300, 250));
    p.top40->show();
    QApplication::processEvents();
    EXPECT_EQ(p.client->geometry(), QRect(100, 70, 300, 210));
}

TEST(DockLayout, SwitchingAlignmentAtRunTimeReLaysOutAtOnce) {
    Panel p;
    // Hiding the old client leaves top40 as the one visible child with that alignment. No events
    // are processed in this test, so SetAlign itself must lay out again.
    p.client->hide();
    SetAlign(p.top40, Align::Client);
    EXPECT_EQ(p.top40->geometry(), QRect(100, 30, 300, 250));
    EXPECT_EQ(p.left100->geometry(), QRect(0, 30, 100, 250));
    SetAlign(p.left100, Align::Right);
    // On the right the child keeps its width of 100 and starts at 400 - 100 = 300, and the client
    // moves over to the left edge.
    EXPECT_EQ(p.left100->geometry(), QRect(300, 30, 100, 250));
    EXPECT_EQ(p.top40->geometry(), QRect(0, 30, 300, 250));
}

TEST(DockLayout, UnalignedChildrenKeepTheirGeometryAndResizingFollows) {
    Panel p;
    QWidget* free = Child(&p.panel, Align::None, 60, 20, "free");
    free->move(150, 100);
    // A child added to a parent that is already on screen stays hidden until it is shown.
    free->show();
    p.panel.resize(500, 400);
    QApplication::processEvents();
    EXPECT_EQ(free->geometry(), QRect(150, 100, 60, 20));
    // The extra 100 pixels each way go to the client: 500 - 100 = 400 wide and 400 - 70 - 20 = 310
    // high.
    EXPECT_EQ(p.client->geometry(), QRect(100, 70, 400, 310));
    EXPECT_EQ(p.bottom20->geometry(), QRect(0, 380, 500, 20));
}

TEST(DockSplitter, DraggingResizesTheNeighbourAndStopsAtTheMinimum) {
    DockPanel panel;
    panel.resize(400, 300);
    QWidget* left = Child(&panel, Align::Left, 100, 50, "left");
    // A splitter docks to the same side as the child created before it, lands next to that child
    // and resizes it.
    auto* splitter = new DockSplitter(&panel, Align::Left);
    QWidget* client = Child(&panel, Align::Client, 50, 50, "client");
    QWidget* bottom = Child(&panel, Align::Bottom, 50, 60, "bottom");
    auto* bottomSplitter = new DockSplitter(&panel, Align::Bottom);
    panel.show();
    panel.Layout()->Realign();
    // The height is what the bottom panel and its own splitter leave: 300 - 60 - 5 = 235.
    ASSERT_EQ(splitter->geometry(), QRect(100, 0, 5, 235));
    EXPECT_EQ(splitter->Neighbour(), left);
    EXPECT_EQ(bottomSplitter->Neighbour(), bottom);

    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 20));
    QTest::mouseMove(splitter, QPoint(52, 20));
    // Mouse points are relative to the splitter, which has already moved 50 pixels with the drag,
    // so the same spot on the screen is now 52 - 50 = 2.
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(52 - 50, 20));
    EXPECT_EQ(left->width(), 150);
    EXPECT_EQ(client->geometry().left(), 155);

    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 20));
    // The drag asks for 150 - 402 pixels, far below zero, and the width stops at 10.
    QTest::mouseMove(splitter, QPoint(-400, 20));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_EQ(left->width(), 10);
    EXPECT_EQ(client->geometry().left(), 15);

    // A bottom splitter: dragging up makes the panel below taller.
    QTest::mousePress(bottomSplitter, Qt::LeftButton, {}, QPoint(20, 2));
    // From 2 to -38 is 40 pixels up, so the height grows from 60 to 100 and the top edge moves
    // from 240 to 200.
    QTest::mouseMove(bottomSplitter, QPoint(20, -38));
    QTest::mouseRelease(bottomSplitter, Qt::LeftButton, {}, QPoint(20, 2));
    EXPECT_EQ(bottom->geometry(), QRect(0, 200, 400, 100));
    zor::test::GrabShot(&panel);
}

TEST(PageControl, PagesKeepAbsolutePositionsTabsHideAndCaptionsFindPages) {
    PageControl pages;
    pages.resize(420, 200);
    QWidget* general = pages.AddPage("General", "TSCabGeneral");
    QWidget* notes = pages.AddPage("Observaciones", "TSCabObs");
    QWidget* hidden = pages.AddPage("Oculta", "TSOculta");
    // No layout may sit on a page, or it could move the controls placed by setGeometry below.
    EXPECT_EQ(general->layout(), nullptr);
    auto* label = new QLabel("Código", general);
    label->setGeometry(6, 6, 120, 20);
    auto* edit = new QLineEdit(general);
    edit->setGeometry(129, 4, 120, 20);
    auto* label2 = new QLabel("Descripción", general);
    label2->setGeometry(6, 30, 120, 20);
    auto* edit2 = new QLineEdit("Envío mensual de facturas", general);
    edit2->setGeometry(129, 28, 250, 20);
    pages.SetTabVisible(hidden, false);
    pages.show();
    QApplication::processEvents();

    EXPECT_EQ(edit->geometry(), QRect(129, 4, 120, 20));
    EXPECT_EQ(pages.PageByCaption("Observaciones"), notes);
    // Captions are matched with case, and an unknown one gives null.
    EXPECT_EQ(pages.PageByCaption("observaciones"), nullptr);
    EXPECT_FALSE(pages.TabVisible(hidden));
    EXPECT_TRUE(pages.TabVisible(general));
    // A page with a hidden tab still counts.
    EXPECT_EQ(pages.PageCount(), 3);
    EXPECT_EQ(pages.ActivePage(), general);
    pages.SetActivePage(notes);
    EXPECT_EQ(pages.ActivePage(), notes);
    pages.SetActivePage(general);
    zor::test::GrabShot(&pages);
}

TEST(PageControl, APageWhoseTabIsHiddenStillShowsWhenActive) {
    // Forms hide the tab of a lone page and switch pages by code; the
    // page's controls must stay on screen.
    PageControl pages;
    pages.resize(300, 150);
    QWidget* lone = pages.AddPage("General", "TSLinGeneral");
    auto* edit = new QLineEdit(lone);
    edit->setGeometry(10, 10, 120, 20);
    pages.SetTabVisible(lone, false);
    pages.show();
    QApplication::processEvents();
    EXPECT_EQ(pages.ActivePage(), lone);
    EXPECT_TRUE(edit->isVisible());

    QWidget* second = pages.AddPage("Otra", "TSOtra");
    pages.SetTabVisible(second, false);
    pages.SetActivePage(second);
    QApplication::processEvents();
    EXPECT_EQ(pages.ActivePage(), second);
    EXPECT_TRUE(second->isVisible());
    // Switching pages must also take the first page's controls off the screen.
    EXPECT_FALSE(edit->isVisible());
    pages.SetActivePage(lone);
    QApplication::processEvents();
    EXPECT_TRUE(edit->isVisible());
}

TEST(TabOrder, NumbersOrderTheFocusChainAndDefaultToCreationOrder) {
    QWidget form;
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    auto* c = new QLineEdit(&form);
    EXPECT_EQ(TabOrder(a), 0);
    EXPECT_EQ(TabOrder(c), 2);
    // Together these calls leave c at 0, a at 1 and b at 2, which differs from the creation order
    // a, b, c.
    SetTabOrder(c, 0);
    SetTabOrder(a, 1);
    SetTabOrder(b, 2);
    EXPECT_EQ(SortedByTabOrder(&form), (std::vector<QWidget*>{c, a, b}));
    form.show();
    // Keyboard focus needs an active window; without one focusWidget would not report the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), a);
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b);

    SetTag(b, 42);
    EXPECT_EQ(Tag(b), 42);
    EXPECT_EQ(Tag(a), 0);
}

}  // namespace
