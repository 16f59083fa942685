// The substrate composed as a data-entry form will be: menu and tool bar
// above a docking base panel, header pages on top, lines as client, a
// splitter and the detail below, a status bar of three sections; the detail
// hidden and shown again at run time.

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/widgets-support/guitest.h"

using namespace zor::widgets;

namespace {

// Builds a whole form from nested docking panels and checks that the pieces share the height
// correctly. An ordinary box layout stacks menu, tool bar, base panel and status bar; inside the
// base panel a centre panel docks the header, the lines, the detail and its splitter. The struct
// owns the form, and the form owns the rest through Qt parents, so the pointers last as long as
// the struct. The test compares rectangles with the detail shown and then hidden.
struct Skeleton {
    QWidget form;
    DockPanel* panelBase;
    DockPanel* panelCab;
    DockPanel* panelLin;
    DockSplitter* splitterDet;
    DockPanel* panelDet;
    QLabel* status[3];

    Skeleton() {
        form.setWindowTitle("Lotes");
        form.resize(640, 480);
        auto* top = new QVBoxLayout(&form);
        // Without margins and spacing the base panel gets the full 640 pixels, which the expected
        // rectangles count on.
        top->setContentsMargins(0, 0, 0, 0);
        top->setSpacing(0);
        auto* menu = new QMenuBar(&form);
        menu->addMenu("&Registro")->addAction("Insertar");
        menu->addMenu("&Ver");
        top->setMenuBar(menu);
        auto* tools = new QToolBar(&form);
        tools->addAction("Insertar (F3)");
        tools->addAction("Borrar (F4)");
        top->addWidget(tools);
        panelBase = new DockPanel(&form);
        // The stretch gives the base panel all the height that the bars leave.
        top->addWidget(panelBase, 1);
        auto* bar = new QStatusBar(&form);
        for (int i = 0; i < 3; ++i) {
            status[i] = new QLabel(&form);
            status[i]->setFixedWidth(i == 0 ? 400 : i == 1 ? 100 : 50);
            bar->addWidget(status[i]);
        }
        status[0]->setText("Lote 2026/0042");
        status[1]->setText("Edición");
        top->addWidget(bar);

        auto* panelCenter = new DockPanel(panelBase, Align::Client);
        panelCab = new DockPanel(panelCenter);
        // Docked to the top, the panel keeps the height of 90; the width of 100 gives way to that
        // of the parent.
        panelCab->resize(100, 90);
        SetAlign(panelCab, Align::Top);
        auto* pcCab = new PageControl(panelCab);
        SetAlign(pcCab, Align::Client);
        QWidget* general = pcCab->AddPage("General", "TSCabGeneral");
        const char* labels[] = {"Código", "Descripción"};
        for (int i = 0; i < 2; ++i) {
            auto* label = new QLabel(labels[i], general);
            // Rows are 24 pixels apart: labels at 6 and 30, fields at 4 and 28.
            label->setGeometry(6, 6 + 24 * i, 120, 20);
            auto* edit = new QLineEdit(general);
            edit->setGeometry(129, 4 + 24 * i, i == 0 ? 120 : 300, 20);
        }
        pcCab->AddPage("Observaciones", "TSCabObs");

        panelLin = new DockPanel(panelCenter);
        SetAlign(panelLin, Align::Client);
        auto* pcLin = new PageControl(panelLin);
        SetAlign(pcLin, Align::Client);
        QWidget* lines = pcLin->AddPage("General", "TSLinGeneral");
        // The page stays active and visible without its tab.
        pcLin->SetTabVisible(lines, false);
        auto* grid = new QTableWidget(3, 3, lines);
        grid->setHorizontalHeaderLabels({"Línea", "Tarea", "Estado"});
        grid->verticalHeader()->hide();
        grid->setColumnWidth(1, 320);
        grid->setItem(0, 1, new QTableWidgetItem("Enviar facturas de diciembre"));
        SetAlign(grid, Align::Client);
        // A page comes without a layout, so the grid's alignment takes effect through the one
        // installed here.
        new DockLayout(lines);  // the grid fills its page

        panelDet = new DockPanel(panelCenter);
        panelDet->resize(100, 80);
        SetAlign(panelDet, Align::Bottom);
        // Created after the detail panel, so it docks directly above it and takes it as its
        // neighbour.
        splitterDet = new DockSplitter(panelCenter, Align::Bottom);
        auto* detail = new QLabel("Detalle de la tarea", panelDet);
        SetAlign(detail, Align::Client);
        form.show();
    }
};

TEST(FormSkeleton, HeaderLinesAndDetailDockAroundEachOther) {
    Skeleton s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.form));
    // The height of the bars depends on style and font, so the expected values start from the
    // measured height. At 400, the detail would begin at 320, the splitter at 315, and the lines
    // would span 90 to 315.
    const int height = s.panelBase->height();
    EXPECT_EQ(s.panelCab->geometry(), QRect(0, 0, 640, 90));
    EXPECT_EQ(s.panelDet->geometry(), QRect(0, height - 80, 640, 80));
    EXPECT_EQ(s.splitterDet->geometry(), QRect(0, height - 85, 640, 5));
    EXPECT_EQ(s.panelLin->geometry(), QRect(0, 90, 640, height - 90 - 85));
    EXPECT_EQ(s.splitterDet->Neighbour(), s.panelDet);
    EXPECT_EQ(s.status[0]->width(), 400);
    zor::test::GrabShot(&s.form);

    // Without the detail the lines reach the bottom.
    s.panelDet->hide();
    // The splitter is a docked child of its own; left visible, it would keep its 5 pixels.
    s.splitterDet->hide();
    // The parent is the centre panel, which the struct does not keep. Laying it out by hand spares
    // waiting for Qt's layout request.
    DockLayoutOf(s.panelLin->parentWidget())->Realign();
    EXPECT_EQ(s.panelLin->geometry(), QRect(0, 90, 640, height - 90));
    zor::test::GrabShot(&s.form, "sin-detalle");
}

}  // namespace
