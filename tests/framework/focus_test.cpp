// The first field of a form, focusing through pages, and what the focus
// routines refuse to do.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "framework/base/zorvoutilswin.h"
#include "platform/core/exception.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/taborder.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::widgets;

namespace {

QLineEdit* Edit(const char* name, QWidget* parent, QRect geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

// A form with outer pages "General" (a label, and a hidden panel with an
// edit) and "Detalle" (two edits, the lower first in tab order, and inner
// pages "Importes" / "Notas" with an edit on "Notas").
struct PagedForm {
    QWidget form;
    PageControl* outer;
    QWidget* general;
    QWidget* detalle;
    QWidget* hiddenPanel;
    QLineEdit* hiddenEdit;
    QLineEdit* precio;
    QLineEdit* codigo;
    PageControl* inner;
    QWidget* notas;
    QLineEdit* nota;

    PagedForm() {
        form.setObjectName("FormFicha");
        form.setWindowTitle("Ficha de artículo");
        form.resize(460, 320);
        outer = new PageControl(&form);
        outer->setObjectName("PCFicha");
        outer->setGeometry(8, 8, 444, 304);
        general = outer->AddPage("General", "TSGeneral");
        (new QLabel("Sin campos en esta página", general))->setGeometry(10, 10, 300, 20);
        hiddenPanel = new QWidget(general);
        hiddenPanel->setObjectName("PanelOculto");
        hiddenPanel->setGeometry(10, 40, 300, 60);
        hiddenEdit = Edit("EOculto", hiddenPanel, QRect(10, 10, 120, 22));
        hiddenPanel->hide();
        detalle = outer->AddPage("Detalle", "TSDetalle");
        (new QLabel("Precio:", detalle))->setGeometry(10, 14, 60, 20);
        (new QLabel("Código:", detalle))->setGeometry(10, 44, 60, 20);
        precio = Edit("EPrecio", detalle, QRect(80, 10, 120, 22));
        codigo = Edit("ECodigo", detalle, QRect(80, 40, 120, 22));
        SetTabOrder(codigo, 0);
        SetTabOrder(precio, 1);
        inner = new PageControl(detalle);
        inner->setObjectName("PCInterior");
        inner->setGeometry(10, 80, 400, 160);
        (new QLabel("Importes", inner->AddPage("Importes", "TSImportes")))->setGeometry(10, 10, 100, 20);
        notas = inner->AddPage("Notas", "TSNotas");
        nota = Edit("ENota", notas, QRect(10, 10, 300, 22));
        nota->setText("Entrega urgente");
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
};

TEST(FocusRoutines, FirstFieldAndFocusThroughInactivePages) {
    PagedForm f;
    ASSERT_EQ(f.outer->ActivePage(), f.general);

    // The first page offers nothing (a label, a hidden panel): the second
    // page's field first in tab order.
    EXPECT_EQ(PrimerCampo(&f.form), f.codigo);
    EXPECT_EQ(PrimerCampo(f.general), nullptr);

    // Focusing it brings its page to the front.
    EXPECT_TRUE(EnfocarPrimerCampo(f.nota));
    EXPECT_EQ(f.outer->ActivePage(), f.detalle);
    EXPECT_EQ(QApplication::focusWidget(), f.codigo);

    // Back to the first page; an edit two inactive pages deep.
    f.outer->SetActivePage(f.general);
    ASSERT_EQ(f.inner->ActivePage(), f.inner->Page(0));
    SetFocusVisible(f.nota);
    EXPECT_EQ(f.outer->ActivePage(), f.detalle);
    EXPECT_EQ(f.inner->ActivePage(), f.notas);
    EXPECT_EQ(QApplication::focusWidget(), f.nota);
    EXPECT_EQ(f.nota->selectedText(), "Entrega urgente");
    zor::test::GrabShot(&f.form);

    // Inside a hidden panel: nothing happens, not even a page change.
    f.outer->SetActivePage(f.general);
    f.codigo->setFocus();
    SetFocusVisible(f.hiddenEdit);
    EXPECT_EQ(f.outer->ActivePage(), f.general);
    EXPECT_EQ(f.form.focusWidget(), f.codigo);
}

TEST(FocusRoutines, FirstControlIsTheTopLeftOfTheFirstVisibleTab) {
    PagedForm f;
    f.outer->SetTabVisible(f.general, false);
    // The page control: its first page with a visible tab, then that page's
    // top-left control (precio above codigo, whatever the tab order).
    EXPECT_TRUE(EnfocarPrimerControl(f.outer));
    EXPECT_EQ(f.outer->ActivePage(), f.detalle);
    EXPECT_EQ(QApplication::focusWidget(), f.precio);

    // A control of a hidden form, and a control that cannot take the
    // focus, are refused.
    QWidget hidden;
    auto* edit = new QLineEdit(&hidden);
    EXPECT_FALSE(EnfocarPrimerControl(edit));
    f.precio->setEnabled(false);
    EXPECT_FALSE(EnfocarPrimerControl(f.precio));
    EXPECT_FALSE(EnfocarPrimerCampo(nullptr));
}

TEST(FocusRoutines, TabStopIsReadThroughThePublishedProperty) {
    QWidget form;
    form.setObjectName("FormX");
    auto* edit = Edit("EFecha", &form, QRect(0, 0, 80, 22));
    EXPECT_TRUE(TabStop(edit));
    edit->setProperty("TabStop", 0);
    EXPECT_FALSE(TabStop(edit));
    EXPECT_EQ(WinControlCompat(edit, QVariant(7), "NoExiste"), QVariant(7));
    EXPECT_EQ(WinControlCompat(nullptr, QVariant(7), "TabStop"), QVariant(7));
    EXPECT_EQ(WinControlCompat(edit, QVariant(QString()), "TabStop"), QVariant(QString("0")));
    edit->setProperty("TabStop", QVariant::fromValue(QRect(1, 2, 3, 4)));
    try {
        WinControlCompat(edit, QVariant(true), "TabStop");
        ADD_FAILURE() << "a value that cannot become the type asked for must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message().rfind("Error interno en WinControlCompat(EFecha[QLineEdit],TabStop): [true]<>[", 0), 0u)
            << e.Message();
    }
}

TEST(FocusRoutines, ControlVisibleLooksAtEveryContainerAbove) {
    PagedForm f;
    EXPECT_TRUE(ControlVisible(nullptr));
    QAction menuItem("Salir");
    EXPECT_TRUE(ControlVisible(&menuItem));
    EXPECT_FALSE(ControlVisible(f.hiddenEdit));
    EXPECT_TRUE(ControlVisible(f.hiddenPanel->parentWidget()));
    EXPECT_FALSE(ControlVisible(f.codigo));  // its page is not the active one
    f.outer->SetActivePage(f.detalle);
    EXPECT_TRUE(ControlVisible(f.codigo));
}

TEST(FocusRoutines, FocusedControlResolvesPagesAndClientPanels) {
    PagedForm f;
    f.outer->SetActivePage(f.detalle);
    f.precio->setFocus();
    EXPECT_EQ(GetControlEnfocado(&f.form), f.precio);
    EXPECT_EQ(GetControlEnfocado(nullptr), f.precio);
    EXPECT_EQ(CampoEnfocado(&f.form), nullptr);  // not data-aware
    EXPECT_EQ(GetParentTForm(f.nota), &f.form);
    EXPECT_EQ(GetParentTForm(nullptr), nullptr);
}

}  // namespace

namespace {

TEST(FocusRoutines, InPlaceEditorsAndCompositesStandForTheirControl) {
    QWidget form;
    form.resize(300, 200);
    auto* table = new QTableWidget(3, 2, &form);
    table->setGeometry(0, 0, 300, 120);
    auto* spin = new QSpinBox(&form);
    spin->setGeometry(0, 130, 80, 22);
    auto* panel = new DockPanel(&form);
    panel->setGeometry(100, 130, 200, 60);
    auto* client = new QLineEdit(panel);
    SetAlign(client, Align::Client);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    table->setItem(1, 1, new QTableWidgetItem("x"));
    table->setCurrentCell(1, 1);
    table->editItem(table->item(1, 1));
    ASSERT_NE(QApplication::focusWidget(), table);  // the in-place editor has it
    EXPECT_EQ(GetControlEnfocado(&form), table);
    spin->setFocus();
    EXPECT_EQ(GetControlEnfocado(&form), spin);
    panel->setFocus();
    EXPECT_EQ(GetControlEnfocado(&form), client);
}

TEST(FocusRoutines, ScrollsTheControlIntoTheScrollAreaOnly) {
    QWidget form;
    form.resize(300, 200);
    auto* area = new QScrollArea(&form);
    area->setGeometry(0, 0, 200, 150);
    auto* content = new QWidget;
    content->resize(600, 900);
    auto* far = new QLineEdit(content);
    far->setGeometry(450, 700, 100, 22);
    area->setWidget(content);
    auto* direct = new QLineEdit(&form);
    direct->setGeometry(210, 10, 80, 22);
    form.show();

    MostrarEnScrollBox(direct);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    MostrarEnScrollBox(far);
    const QRect shown(far->mapTo(area->viewport(), QPoint(0, 0)), far->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown))
        << shown.x() << "," << shown.y() << " in " << area->viewport()->width() << "x" << area->viewport()->height();
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    // Right and bottom edges just inside: the least scrolling that shows it.
    EXPECT_EQ(shown.right() + 1, area->viewport()->width());
    EXPECT_EQ(shown.bottom() + 1, area->viewport()->height());
    // Back to a control above and left of the visible part.
    auto* near = new QLineEdit(content);
    near->setGeometry(0, 0, 100, 22);
    near->show();
    MostrarEnScrollBox(near);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

}  // namespace
