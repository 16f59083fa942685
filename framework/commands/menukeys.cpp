#include "framework/commands/menukeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "framework/commands/menucomponents.h"
#include "framework/commands/zorappmenus.h"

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

namespace {

QAction* ItemDeShortCut(const QObject* parent, widgets::TShortCut shortCut) {
    for (QAction* item : ItemsDe(parent)) {
        if (!item->isVisible() || !item->isEnabled() || item->isSeparator()) continue;
        const QKeySequence keys = item->shortcut();
        if (!keys.isEmpty() &&
            widgets::ShortCutFromQt(keys[0].key(), keys[0].keyboardModifiers()) == shortCut)
            return item;
        if (QAction* nested = ItemDeShortCut(item, shortCut)) return nested;
    }
    return nullptr;
}

}  // namespace

bool PulsarShortCutMenuPrincipal(QMenuBar* menu, widgets::TShortCut shortCut) {
    if (menu == nullptr || shortCut == 0) return false;
    QAction* item = ItemDeShortCut(menu, shortCut);
    if (item == nullptr) return false;
    item->trigger();
    return true;
}

bool PulsarShortCutMenu(TZorFormMenu* menu, widgets::TShortCut shortCut, bool toForm, bool toMenu) {
    if (menu == nullptr || shortCut == 0) return false;
    QObject* control = toForm ? menu->ControlDeShortCut(shortCut, true) : nullptr;
    if (control == nullptr && toMenu) control = menu->ControlDeShortCut(shortCut, false);
    return PulsarControl(control);
}

}  // namespace zor
