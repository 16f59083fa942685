#include "controlesadmin.h"

#include <QToolButton>

#include "docklayout.h"
#include "zordbedit.h"
#include "zordbgrid.h"
#include "zordbmemo.h"
#include "zorlabel.h"

namespace zor {

namespace {

void ConDisposicion(QWidget* page) {
    if (widgets::DockLayoutOf(page) == nullptr) new widgets::DockLayout(page);
}

}  // namespace

TZorDBEdit* EditAdmin(QWidget* page, const char* name, DataSource& source, const char* field, int top, int width) {
    auto* edit = new TZorDBEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDataSource(&source);
    edit->SetDataField(field);
    edit->setGeometry(kColumnaEditsAdmin, top, width, kAlturaEditAdmin);
    auto* label = new TZorLabel(page);
    label->SetZorDBEdit(edit);
    label->SetDBEditCaption("FieldName");
    return edit;
}

grid::TZorDBGrid* GridAdmin(QWidget* page, const char* name, DataSource& source) {
    ConDisposicion(page);
    auto* grid = new grid::TZorDBGrid(page);
    grid->setObjectName(QString::fromLatin1(name));
    widgets::SetAlign(grid, widgets::Align::Client);
    grid->SetDataSource(&source);
    return grid;
}

TZorDBMemo* MemoAdmin(QWidget* page, const char* name, DataSource& source, const char* field) {
    ConDisposicion(page);
    auto* memo = new TZorDBMemo(page);
    memo->setObjectName(QString::fromLatin1(name));
    memo->SetDataSource(&source);
    memo->SetDataField(field);
    widgets::SetAlign(memo, widgets::Align::Client);
    return memo;
}

}  // namespace zor
