/*
 * Builds data-bound controls on a form's page: each is created as a child of the page, named, and
 * tied to its data source and field before it is handed back. The page owns them through Qt's
 * parent link, so callers do not delete them.
 */
#include "framework/controls/controlespagina.h"

#include <QRect>
#include <QToolButton>  // complete for the edit's button pointer

#include "framework/controls/zordbedit.h"
#include "framework/controls/zordbmemo.h"
#include "framework/controls/zorlabel.h"
#include "platform/widgets/docklayout.h"

namespace zor {

TZorDBEdit* NuevoEditConEtiqueta(QWidget* page, const char* name, DataSource& source, const char* field,
                                 const QRect& geometry) {
    auto* edit = new TZorDBEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDataSource(&source);
    edit->SetDataField(field);
    edit->setGeometry(geometry);
    auto* label = new TZorLabel(page);
    label->SetZorDBEdit(edit);
    label->SetDBEditCaption("FieldName");
    return edit;
}

TZorDBMemo* NuevoMemoCliente(QWidget* page, const char* name, DataSource& source, const char* field) {
    // A page that already has a dock layout keeps it; without one, the Client alignment set below
    // would have no layout to apply it.
    if (widgets::DockLayoutOf(page) == nullptr) new widgets::DockLayout(page);
    auto* memo = new TZorDBMemo(page);
    memo->setObjectName(QString::fromLatin1(name));
    memo->SetDataSource(&source);
    memo->SetDataField(field);
    widgets::SetAlign(memo, widgets::Align::Client);
    return memo;
}

}  // namespace zor
