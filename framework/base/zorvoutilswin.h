#pragma once
// The routines every form and control uses to move the focus (arrow keys,
// Enter, first field), to find the control or field the user is working on,
// to measure containers, to scroll a control into view and to close the
// secondary windows. Plain functions over widget trees; no state.
//
// The toolkit's notions in Qt terms: a form is a window (isWindow); a
// control's Visible and Enabled are its own flags (!isHidden, not
// WA_Disabled); a control's parent skips the containers Qt puts between a
// page control and its pages; a tab sheet is a page of a PageControl;
// TabStop is a "TabStop" property when the widget has one, else its focus
// policy taking Tab.

#include <QVariant>

#include <utility>

class QObject;
class QWidget;

#include <string>

namespace zor::widgets {
class PageControl;
}

namespace zor {

class Field;

// The better of Cand and Best for a move of the focus from Cur: Horiz for
// left/right, Fwd for right/down.
QWidget* ControlMasCercano(bool horiz, bool fwd, QWidget* cur, QWidget* cand, QWidget* best);

// Move the focus to the nearest focusable control of the form in the
// direction, selecting an edit's text; false when there is none.
bool NavegarAbajo(QWidget* control);
bool NavegarArriba(QWidget* control);
bool NavegarDerecha(QWidget* control);
bool NavegarIzquierda(QWidget* control);

// Moves the focus to the sibling next in tab order; false at the last one.
bool NavegarIntro(QWidget* control);

// The first field of the container in tab order, or null.
QWidget* PrimerCampo(QWidget* container);
// Focuses the first field of the control's form; false without one.
bool EnfocarPrimerCampo(QWidget* control);
// Focuses the focusable control nearest the top left inside the container.
bool EnfocarPrimerControl(QWidget* control);
// Activates the pages the control lies on and focuses it; does nothing
// when it lies inside a hidden container.
void SetFocusVisible(QWidget* control);

// The object's property name converted to the type of value; value when the
// object has no such property. Raises when the conversion fails.
QVariant WinControlCompat(const QObject* control, const QVariant& value, const char* name);

// The window the control lies in (the control itself when it is one).
QWidget* GetParentTForm(QObject* control);
// The first form in screen order made under exactly that class name.
QWidget* FormPorClase(const std::string& className);

// The control with the focus in the form (the active window when null),
// resolved: an in-place editor gives its grid or list, a page control its
// active page, a panel or page its visible client-aligned child.
QWidget* GetControlEnfocado(QWidget* form);
// The dataset field of the focused control, or null.
Field* CampoEnfocado(QWidget* form);
// The dataset field a data-aware control shows, or null.
Field* CampoDeControl(QObject* control);

// Whether the object and every container above it is visible (true for
// null and for objects that are no widget, such as menu actions).
bool ControlVisible(const QObject* object);

// The width and height the container needs for its visible children; with
// keep false a dimension the control does not stretch in is its own.
std::pair<int, int> CalcularTamanoContenedor(QWidget* control, bool keep);

// Scrolls the nearest scroll area above the control so that it is in view.
void MostrarEnScrollBox(QWidget* control);

// Closes every visible form of the registry but the main form, one at a
// time; false when a form asked to close stays. The application's main form
// is given by the caller, which owns it.
bool CerrarFormsSecundarios(const QWidget* mainForm);

// What the routines above share with the forms.
bool IsTabSheet(const QWidget* widget);
widgets::PageControl* PageControlOfSheet(const QWidget* sheet);
// The control's parent as the toolkit saw it (a page's is its page control).
QWidget* ParentControl(const QWidget* widget);
bool TabStop(const QWidget* widget);
bool CanFocus(const QWidget* widget);
// TabStop and CanFocus.
bool Focusable(const QWidget* widget);
// Selects all the text of an edit; anything else is left alone.
void SelectText(QWidget* widget);

}  // namespace zor
