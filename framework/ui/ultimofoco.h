#pragma once
// The control a window's actions work on while a menu or a tool bar holds
// the keyboard. Opening a menu bar from the keyboard (Alt and a letter)
// gives it the focus, and a tool button may take it too: the window's
// focus widget is then the menu bar, not the field or grid the user was
// in. The last focused control outside menus and tool bars is kept per
// window, so that an item chosen from the keyboard finds it.

class QWidget;

namespace zor {

// The widget is a menu bar, a menu or a tool bar, or lies in one.
bool EsMenuOBarra(const QWidget* widget);

// Starts watching the application's focus (once; later calls do nothing).
void SeguirUltimoFoco();

// The last control of the window that had the focus outside its menus and
// tool bars; null when none is known or it was freed.
QWidget* UltimoFoco(QWidget* window);

}  // namespace zor
