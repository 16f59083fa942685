#pragma once
// A key pressed in a form, looked up in the form's applied menu: first
// among the entries whose shortcut their control had (when the key may go
// to the form), then among those the database gave (when it may go to the
// menus). The framework form's key handler calls it before the generic
// actions.

#include "platform/widgets/keycodes.h"

class QMenuBar;
class QObject;

namespace zor {

class TZorFormMenu;

// Clicks the visible control bound to the key (a checkable one toggles);
// true when one was found.
bool PulsarShortCutMenu(TZorFormMenu* menu, widgets::TShortCut shortCut, bool toForm, bool toMenu);

// Clicks the first visible and enabled item of the form's own main menu
// (at any depth, under visible items) whose shortcut is the key; true when
// one was found.
bool PulsarShortCutMenuPrincipal(QMenuBar* menu, widgets::TShortCut shortCut);

// Clicks a bound control as the key handler does: an action triggers, a
// button clicks.
bool PulsarControl(QObject* control);

}  // namespace zor
