#include "reportdist/controlesficha.h"

#include <QPalette>
#include <QPushButton>
#include <QRect>

#include "framework/controls/controlespagina.h"
#include "framework/controls/zorbuttons.h"
#include "framework/controls/zordbcheckbox.h"
#include "framework/controls/zordbmemo.h"

namespace zor {

TZorDBEdit* NuevoEdit(QWidget* page, const char* name, DataSource& source, const char* field, int left, int top,
                      int width) {
    return NuevoEditConEtiqueta(page, name, source, field, QRect(left, top, width, kAlturaEdit));
}

TZorDBCheckBox* NuevoCheck(QWidget* page, const char* name, DataSource& source, const char* field,
                           const char* caption, int left, int top) {
    auto* check = new TZorDBCheckBox(page);
    check->setObjectName(QString::fromLatin1(name));
    check->setText(QString::fromUtf8(caption));
    check->SetValueChecked("S");
    check->SetValueUnchecked("N");
    check->SetDataSource(&source);
    check->SetDataField(field);
    check->move(left, top);
    check->adjustSize();
    return check;
}

TZorDBMemo* NuevoMemo(QWidget* page, const char* name, DataSource& source, const char* field) {
    return NuevoMemoCliente(page, name, source, field);
}

QPushButton* NuevoBoton(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* button = new TZorBitBtn(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 100, 25);
    return button;
}

void MemoSoloLectura(TZorDBMemo& memo, bool soloLectura) {
    memo.SetReadOnly(soloLectura);
    QPalette palette = memo.parentWidget() != nullptr ? memo.parentWidget()->palette() : memo.palette();
    if (soloLectura) palette.setColor(QPalette::Base, palette.color(QPalette::Inactive, QPalette::Window));
    memo.setPalette(palette);
}

}  // namespace zor
