#pragma once
// The kinds of component the menu model and the form registration know, in
// Qt terms: a main menu is a QMenuBar; a popup menu a QMenu that is no
// other menu's submenu; a menu item a QAction (named by its objectName, or
// by its submenu's when it has none); a button a QAbstractButton. Actions
// carry a shortcut; buttons show theirs in the caption.

#include <QList>

#include <string>

class QAction;
class QMenu;
class QObject;

namespace zor {

enum class ClaseComponente { Ninguna, MainMenu, PopupMenu, MenuItem, Boton };

ClaseComponente ClaseDeComponente(const QObject* component);

// A main menu, a popup menu or a button: what a form declares and a fixed
// root entry can stand for.
bool EsComponenteRaiz(const QObject* component);

// The items under a main menu, a popup menu or a menu item, in order.
QList<QAction*> ItemsDe(const QObject* parent);

// Marks a menu made to hold the items of an existing item (through
// QAction::setMenu): Qt does not tie such a menu to the item, and it must
// not pass for a popup menu of the form.
void MarcarSubmenu(QMenu* menu);

// The name a menu item goes by: its own, else its submenu's.
std::string NombreDeItem(const QAction* item);

}  // namespace zor
