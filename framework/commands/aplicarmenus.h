#pragma once
// AplicarMenusForm puts the menu model onto a live form: the fixed root
// entries find the components the form declares (its menu bar, popup menus
// and buttons, by name), the missing items are added under them, shortcuts
// go to the actions (buttons show theirs in the caption), and each entry
// learns the controls that stand for it, so that a key can click them.
// (The kinds of component in Qt terms: menucomponents.h.)

#include <string>
#include <string_view>

class QAction;
class QObject;
class QWidget;

namespace zor {

class TZorAppMenus;
class TZorFormMenu;
class TZorFormMenuItem;

// The merged menu of the form's name and classes applied to the form, or
// null (a form without a name, or no menus for it). The model owns it; a
// later form of the same name reuses it and takes over its bindings.
TZorFormMenu* AplicarMenusForm(TZorAppMenus* model, QWidget* form);

// The entry a menu item was created for, or null for an item of the form's
// own (the registration leaves created items out).
TZorFormMenuItem* EntradaDeItem(const QAction* item);

// text without any "&".
std::string QuitarAmpersand(std::string_view text);
// True when text is "[...]"; the brackets are then removed.
bool QuitarCorchetes(std::string& text);

}  // namespace zor
