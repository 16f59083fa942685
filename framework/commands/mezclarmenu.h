#pragma once
// Menus built at run time: a group of the main window's menu copied into a
// form's own main menu (the copies run the original items' handlers), and
// menu paths such as "Sub\Item" found or created under a menu.
//
// In Qt terms a main menu is a QMenuBar whose top-level items are its
// actions; an item with sub-items carries a QMenu. The toolkit's GroupIndex
// of a top-level item is the dynamic property "groupIndex" (0 when unset),
// and whether an item has a click handler is kept on the item too, so that
// a form can tell items that do something from items nothing is wired to.

#include <functional>
#include <string>

class QAction;
class QMenuBar;
class QObject;

namespace zor {

// "FindCreateMenu error: parámeter "root" es nulo o delimitador vacío."
extern const char* const kFindCreateMenuSinRaiz;

// The group a top-level menu item belongs to; 0 when none was given.
int GroupIndexOf(const QAction* item);
void SetGroupIndex(QAction* item, int groupIndex);

// Makes handler the item's click handler (run guarded, on the item's
// triggered signal) and marks the item as having one.
void AsignarOnClick(QAction* item, std::function<void()> handler);
// Whether a click on the item runs something: a handler given through
// AsignarOnClick, or a command of the menu model.
bool TieneOnClick(const QAction* item);

// Copies into destination the first consecutive run of the source's
// top-level items of the group, placed before destination's first item of
// a higher group (at the end when there is none). Missing menus do nothing.
void MezclarMenu(QMenuBar* destination, QMenuBar* source, int groupIndex);

// Makes copy a copy of original: name, caption, click handler (a click on
// the copy clicks the original), visibility, enabled state, shortcut,
// picture, and a copy of every sub-item, in order.
void CopiarMenuItem(QAction* copy, const QAction* original);

// The item at the end of the path under root (a QMenuBar, a QMenu or a
// QAction), creating the missing items as children of the window root lies
// in. Items are matched by caption with its first "&" removed; an item made
// directly under a main menu gets group 3. An empty path answers root (null
// for a menu root). A missing root, a root that is no menu, or a delimiter
// '\0' raises kFindCreateMenuSinRaiz.
QAction* FindCreateMenu(QObject* root, const std::string& path, char delimiter);

}  // namespace zor
