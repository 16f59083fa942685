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

// While a form runs an item of its own menu, the form the generic actions
// work in, whatever window the system calls active as the menu closes.
class VentanaDeAccion {
public:
    explicit VentanaDeAccion(QWidget* window);
    ~VentanaDeAccion();
    VentanaDeAccion(const VentanaDeAccion&) = delete;
    VentanaDeAccion& operator=(const VentanaDeAccion&) = delete;

private:
    QWidget* anterior_;
};
QWidget* VentanaEnAccion();

// The window of the last control that had the focus outside menus: on a
// desktop, the active window is the menu while it is open and may be none
// for a moment after it closes, when its item runs.
QWidget* UltimaVentana();

}  // namespace zor
