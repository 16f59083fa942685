// The size a docked container needs for its visible children.

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>

#include "framework/base/zorvoutilswin.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/pagecontrol.h"
#include "tests/widgets-support/guitest.h"

using namespace zor;
using namespace zor::widgets;

namespace {

// Builds one form, then runs a table of cases on it. Each case gives a control, the keep flag and
// the width and height expected back.
TEST(CalcularTamanoContenedor, MeasuresDockedChildrenPagesAndOwnSize) {
    QWidget form;
    form.setWindowTitle("Medidas");
    form.resize(400, 400);
    auto* base = new DockPanel(&form);
    base->setGeometry(0, 0, 400, 400);

    // The header is 120 high while its visible rows need 30 + 40 = 70, so the two values of keep
    // give different heights.
    auto* header = new DockPanel(base, Align::Top);
    header->resize(400, 120);
    auto* first = new DockPanel(header, Align::Top);
    first->resize(400, 30);
    auto* second = new DockPanel(header, Align::Top);
    second->resize(400, 40);
    auto* hiddenRow = new DockPanel(header, Align::Top);
    hiddenRow->resize(400, 25);
    // Were the hidden row counted, the header would need 95 instead of 70.
    hiddenRow->hide();

    auto* side = new DockPanel(base, Align::Left);
    side->resize(90, 10);
    auto* free = new QLineEdit(side);  // aligned none: its right and bottom count
    // The edit ends at 5 + 70 = 75 across and 200 + 22 = 222 down, the size expected of the side
    // panel.
    free->setGeometry(5, 200, 70, 22);

    auto* pages = new PageControl(base);
    SetAlign(pages, Align::Client);
    QWidget* page = pages->AddPage("Datos", "TSDatos");
    (new QLineEdit(page))->setGeometry(10, 10, 120, 22);
    pages->AddPage("Notas", "TSNotas");

    form.show();
    // The layout has to be settled before the case table is built, because the table reads the
    // page's width and height at that moment.
    DockLayoutOf(base)->Realign();
    ASSERT_EQ(header->height(), 120);
    ASSERT_GT(page->height(), 0);

    using Size = std::pair<int, int>;
    struct Case {
        const char* what;
        QWidget* control;
        bool keep;
        Size expected;
    } cases[] = {
        {"top-aligned rows of 30 and 40, hidden row left out", header, true, {0, 70}},
        {"the same without keep: its own height", header, false, {0, 120}},
        {"a left panel: its own width, the free edit's bottom", side, true, {75, 222}},
        {"a page control: the page plus the row of tabs", pages, true, {page->width(), page->height() + 30}},
        {"a hidden panel", hiddenRow, true, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CalcularTamanoContenedor(c.control, c.keep), c.expected);
    }
    // A minimum size wins over what the children need.
    header->setMinimumWidth(250);
    // The width rises from 0 to 250, while the height stays at the 70 of the rows.
    EXPECT_EQ(CalcularTamanoContenedor(header, true), Size(250, 70));
    zor::test::GrabShot(&form);
}

}  // namespace
