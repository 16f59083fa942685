/*
 * Creates the controls of the administration pages, fixing the column and height of the edits and
 * making a grid fill its page.
 */
#include "framework/admin/controlesadmin.h"

#include <QRect>
#include <QToolButton>

#include "framework/controls/controlespagina.h"
#include "framework/grid/zordbgrid.h"
#include "platform/widgets/docklayout.h"

namespace zor {

// The label gets the 129 pixels at the left: top 34 and width 360 give the rectangle (129, 34,
// 360, 21).
TZorDBEdit* EditAdmin(QWidget* page, const char* name, DataSource& source, const char* field, int top, int width) {
    return NuevoEditConEtiqueta(page, name, source, field, QRect(kColumnaEditsAdmin, top, width, kAlturaEditAdmin));
}

grid::TZorDBGrid* GridAdmin(QWidget* page, const char* name, DataSource& source) {
    // A page has one layout, so an existing one is reused.
    if (widgets::DockLayoutOf(page) == nullptr) new widgets::DockLayout(page);
    auto* grid = new grid::TZorDBGrid(page);
    grid->setObjectName(QString::fromLatin1(name));
    widgets::SetAlign(grid, widgets::Align::Client);
    grid->SetDataSource(&source);
    return grid;
}

TZorDBMemo* MemoAdmin(QWidget* page, const char* name, DataSource& source, const char* field) {
    return NuevoMemoCliente(page, name, source, field);
}

}  // namespace zor
