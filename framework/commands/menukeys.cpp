#include "menukeys.h"

#include <QAbstractButton>
#include <QAction>

#include "zorappmenus.h"

namespace zor {

bool PulsarControl(QObject* control) {
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->trigger();
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->click();
        return true;
    }
    return false;
}

bool PulsarShortCutMenu(TZorFormMenu* menu, widgets::TShortCut shortCut, bool toForm, bool toMenu) {
    if (menu == nullptr || shortCut == 0) return false;
    QObject* control = toForm ? menu->ControlDeShortCut(shortCut, true) : nullptr;
    if (control == nullptr && toMenu) control = menu->ControlDeShortCut(shortCut, false);
    return PulsarControl(control);
}

}  // namespace zor
