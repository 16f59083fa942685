#include "framework/commands/menucomponents.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zor {

namespace {
constexpr const char* kSubmenuProperty = "zorSubmenu";
}

void MarcarSubmenu(QMenu* menu) {
    menu->setProperty(kSubmenuProperty, true);
}

ClaseComponente ClaseDeComponente(const QObject* component) {
    if (qobject_cast<const QMenuBar*>(component) != nullptr) return ClaseComponente::MainMenu;
    if (const auto* menu = qobject_cast<const QMenu*>(component)) {
        // A submenu hangs from its parent's item: it is that item.
        const bool submenu = !menu->menuAction()->associatedObjects().isEmpty() ||
                             menu->property(kSubmenuProperty).toBool();
        return submenu ? ClaseComponente::Ninguna : ClaseComponente::PopupMenu;
    }
    if (qobject_cast<const QAction*>(component) != nullptr) return ClaseComponente::MenuItem;
    if (qobject_cast<const QAbstractButton*>(component) != nullptr) return ClaseComponente::Boton;
    return ClaseComponente::Ninguna;
}

bool EsComponenteRaiz(const QObject* component) {
    // Qt's own parts of a widget (the menu bar's extension button, say)
    // are named "qt_...": the form does not declare them.
    if (component == nullptr || component->objectName().startsWith("qt_")) return false;
    const ClaseComponente clase = ClaseDeComponente(component);
    return clase == ClaseComponente::MainMenu || clase == ClaseComponente::PopupMenu ||
           clase == ClaseComponente::Boton;
}

QList<QAction*> ItemsDe(const QObject* parent) {
    if (const auto* bar = qobject_cast<const QMenuBar*>(parent)) return bar->actions();
    if (const auto* menu = qobject_cast<const QMenu*>(parent)) return menu->actions();
    if (const auto* item = qobject_cast<const QAction*>(parent);
        item != nullptr && item->menu() != nullptr)
        return item->menu()->actions();
    return {};
}

std::string NombreDeItem(const QAction* item) {
    if (item == nullptr) return {};
    if (!item->objectName().isEmpty()) return item->objectName().toStdString();
    if (const QMenu* submenu = item->menu()) return submenu->objectName().toStdString();
    return {};
}

}  // namespace zor
