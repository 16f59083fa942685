/*
 * Moves the keyboard focus around a form, finds the control or field in use, measures containers,
 * scrolls and closes forms, by walking Qt's widget tree. The arrow moves reduce a form's
 * components to one through ControlMasCercano, while Enter and the first-field search go by tab
 * order. Two notions of visibility run through the code: a widget's own hidden flag, and the
 * effective state CanFocus asks for, which is false on a page that is not showing. A page
 * therefore has to be activated before a control on it can take the focus.
 */
#include "framework/base/zorvoutilswin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/trace.h"
#include "framework/base/componentnames.h"
#include "framework/base/ultimofoco.h"
#include "platform/core/exception.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/widgets/dataawarecontrol.h"
#include "platform/widgets/docklayout.h"
#include "platform/widgets/formevents.h"
#include "platform/widgets/formfactory.h"
#include "platform/widgets/pagecontrol.h"
#include "platform/widgets/taborder.h"

namespace zor {

using widgets::Align;
using widgets::AlignOf;
using widgets::PageControl;

namespace {

std::string NameOf(const QObject* object) { return object->objectName().toStdString(); }

// The toolkit's own Visible and Enabled flags, not Qt's effective state.
bool Visible(const QWidget* widget) { return !widget->isHidden(); }
bool Enabled(const QWidget* widget) { return !widget->testAttribute(Qt::WA_Disabled); }

PageControl* AsPageControl(QWidget* widget) { return dynamic_cast<PageControl*>(widget); }

// The control's child widgets, windows left out.
std::vector<QWidget*> ChildControls(const QWidget* parent) {
    std::vector<QWidget*> result;
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType()) continue;
        auto* widget = static_cast<QWidget*>(child);
        if (!widget->isWindow()) result.push_back(widget);
    }
    return result;
}

// The control a widget belongs to: a composite (spin box, edit with button)
// for its inner edit, which Qt gives the focus in its place.
QWidget* OuterControl(QWidget* widget) {
    // Climbs as long as the parent names this widget as its focus proxy, so nested composites
    // resolve to the outermost one. The window test comes first because a top-level widget may
    // have no parent.
    while (widget != nullptr && !widget->isWindow() && widget->parentWidget()->focusProxy() == widget) {
        widget = widget->parentWidget();
    }
    return widget;
}

bool MovesTo(QWidget* target) {
    if (target == nullptr) return false;
    target->setFocus(Qt::OtherFocusReason);
    SelectText(target);
    return true;
}

// Runs the form's components through ControlMasCercano, carrying the best so far from call to
// call. The starting control needs no exclusion: its distance from itself is 0, and a candidate
// must lie ahead by more than that.
bool Navegar(QWidget* control, bool horiz, bool fwd) {
    control = OuterControl(control);
    QWidget* form = GetParentTForm(control);
    if (form == nullptr) return false;
    QWidget* best = nullptr;
    for (QObject* component : FormComponents(form)) {
        if (!component->isWidgetType()) continue;
        auto* candidate = static_cast<QWidget*>(component);
        // A composite is the candidate, not its inner edit.
        if (OuterControl(candidate) != candidate || !Focusable(candidate)) continue;
        best = ControlMasCercano(horiz, fwd, control, candidate, best);
    }
    return MovesTo(best);
}

// Step 2 of EnfocarPrimerControl: a control that may take the first focus.
bool MayTakeFirstFocus(const QWidget* widget) {
    // Page controls and pages pass without a tab stop because EnfocarPrimerControl has to descend
    // through them. Another container without one is passed over together with what it holds.
    bool kind = IsTabSheet(widget) || dynamic_cast<const PageControl*>(widget) != nullptr || TabStop(widget);
    return kind && CanFocus(widget);
}

// A page fills its page control's page area; Qt sizes only the page shown.
QSize OwnSize(const QWidget* widget) {
    return IsTabSheet(widget) ? widget->parentWidget()->size() : widget->size();
}

// One direction of MostrarEnScrollBox: start is the control's edge in the
// visible area, extent its size, client the visible size. A control larger
// than the area shows its start.
void ScrollIntoView(QScrollBar& bar, int start, int extent, int client) {
    // With a visible size of 200, a control at 180 with extent 40 ends at 220, so the bar moves by
    // 20. One at 50 with extent 300 has its end taken as 250 instead of 350: the bar moves by 50
    // and the control's start lands on the edge.
    int end = start + extent;
    if (start < 0) {
        bar.setValue(bar.value() + start);
    } else if (client < end) {
        if (client < extent) end = start + client;
        bar.setValue(bar.value() + end - client);
    }
}

std::string PositionText(QPoint point) { return std::to_string(point.x()) + "/" + std::to_string(point.y()); }

std::string ScrollPositions(const QScrollArea* area) {
    return std::to_string(area->verticalScrollBar()->value()) + "/" +
           std::to_string(area->horizontalScrollBar()->value());
}

}  // namespace

bool IsTabSheet(const QWidget* widget) { return PageControlOfSheet(widget) != nullptr; }

// Qt puts a stacked widget between a page and its page control, hence the two steps up. That
// ancestry alone is not enough: indexOf confirms that the widget is a page now.
PageControl* PageControlOfSheet(const QWidget* sheet) {
    if (sheet == nullptr) return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(sheet->parentWidget());
    if (stack == nullptr) return nullptr;
    auto* pages = AsPageControl(stack->parentWidget());
    if (pages == nullptr || pages->indexOf(const_cast<QWidget*>(sheet)) < 0) return nullptr;
    return pages;
}

// Steps over the stack between a page and its page control. A window has no parent control even
// when Qt gives it a parent widget, so a climb ends at the form.
QWidget* ParentControl(const QWidget* widget) {
    if (widget == nullptr || widget->isWindow()) return nullptr;
    if (PageControl* pages = PageControlOfSheet(widget)) return pages;
    return widget->parentWidget();
}

bool TabStop(const QWidget* widget) {
    bool own = (widget->focusPolicy() & Qt::TabFocus) != 0;
    return WinControlCompat(widget, QVariant(own), "TabStop").toBool();
}

// Asks for the effective state, so a hidden or disabled ancestor is enough to refuse. This keeps
// the arrow moves and Enter off pages that are not showing.
bool CanFocus(const QWidget* widget) { return widget->isVisible() && widget->isEnabled(); }

bool Focusable(const QWidget* widget) { return !widget->isWindow() && TabStop(widget) && CanFocus(widget); }

void SelectText(QWidget* widget) {
    if (widget != nullptr && widget->focusProxy() != nullptr) widget = widget->focusProxy();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

// Compares top left corners in screen coordinates, so that controls under different parents can be
// ranked. Best must be null or a control ahead of cur, as an earlier call returned it; its
// direction is not tested again. A sibling of cur ahead of it beats any control under another
// parent, however near.
QWidget* ControlMasCercano(bool horiz, bool fwd, QWidget* cur, QWidget* cand, QWidget* best) {
    if (cur == nullptr || cand == nullptr) return best;
    const QPoint p = cur->mapToGlobal(QPoint(0, 0));
    const QPoint q = cand->mapToGlobal(QPoint(0, 0));
    auto along = [&](QPoint at) {
        if (horiz) return fwd ? at.x() - p.x() : p.x() - at.x();
        return fwd ? at.y() - p.y() : p.y() - at.y();
    };
    int d = along(q);
    if (best == nullptr) return d > 0 ? cand : nullptr;

    const QWidget* parent = ParentControl(cur);
    bool candSameParent = ParentControl(cand) == parent;
    bool bestSameParent = ParentControl(best) == parent;
    if (candSameParent && d > 0 && !bestSameParent) return cand;
    if (!candSameParent && bestSameParent) return best;

    const QPoint b = best->mapToGlobal(QPoint(0, 0));
    // A sibling that is level or behind gets past the parent rules and drops out here. Beyond this
    // line both controls are siblings of cur, or neither is.
    if (d <= 0) return best;
    // A control beside the path of the move ranks after every one on it.
    constexpr int kOffPath = 30000;
    // Whether the other control shares part of the band cur sweeps along the move. Touching
    // counts: with cur at y 50 and 20 high, a control at y 70 is on the path of a horizontal move,
    // one at y 71 is not.
    auto overlaps = [&](QPoint at, const QWidget* other) {
        if (horiz) return !(p.y() + cur->height() < at.y() || at.y() + other->height() < p.y());
        return !(p.x() + cur->width() < at.x() || at.x() + other->width() < p.x());
    };
    if (!overlaps(q, cand)) d += kOffPath;
    // Moving right from (100, 50) with a height of 20, a control at (200, 52) scores 100 and one
    // at (150, 200) scores 50 + 30000 = 30050, so the farther one wins.
    int db = along(b) + (overlaps(b, best) ? 0 : kOffPath);
    if (d < db) return cand;
    if (d > db) return best;
    // On equal scores the smaller sideways offset decides. If that ties too, best stays, which
    // favours the component met first.
    auto across = [&](QPoint at) { return horiz ? std::abs(at.y() - p.y()) : std::abs(at.x() - p.x()); };
    return across(b) > across(q) ? cand : best;
}

bool NavegarAbajo(QWidget* control) { return Navegar(control, false, true); }
bool NavegarArriba(QWidget* control) { return Navegar(control, false, false); }
bool NavegarDerecha(QWidget* control) { return Navegar(control, true, true); }
bool NavegarIzquierda(QWidget* control) { return Navegar(control, true, false); }

// Picks the lowest tab order above the control's own among the children of the same parent: from
// 1, with siblings at 4 and 3, it goes to 3. A sibling sharing the control's order is not reached,
// and there is no wrap to the start.
bool NavegarIntro(QWidget* control) {
    control = OuterControl(control);
    if (control == nullptr || control->isWindow() || control->parentWidget() == nullptr) return false;
    const int order = widgets::TabOrder(control);
    QWidget* next = nullptr;
    int nextOrder = 0;
    for (QWidget* sibling : ChildControls(control->parentWidget())) {
        if (!Focusable(sibling)) continue;
        int siblingOrder = widgets::TabOrder(sibling);
        if (siblingOrder > order && (next == nullptr || siblingOrder < nextOrder)) {
            next = sibling;
            nextOrder = siblingOrder;
        }
    }
    return MovesTo(next);
}

// Searches depth first, so the container itself is the answer only when nothing inside it
// qualifies. It tests the widgets' own flags instead of CanFocus and so can find a field on a page
// that is not showing, which SetFocusVisible then brings up.
QWidget* PrimerCampo(QWidget* container) {
    if (container == nullptr) return nullptr;
    ZTRACE(tlTrace, "PrimerCampo(" + NameOf(container) + "[" + container->metaObject()->className() + "](" +
                        std::to_string(widgets::TabOrder(container)) + ")");
    QWidget* result = nullptr;
    if (PageControl* pages = AsPageControl(container)) {
        // Pages are entered without a look at their hidden flag, since Qt hides those not showing.
        // The first page that yields a field ends the search.
        for (int i = 0; i < pages->PageCount() && result == nullptr; ++i) result = PrimerCampo(pages->Page(i));
    } else {
        for (QWidget* child : widgets::SortedByTabOrder(container)) {
            if (child->isWindow() || !Visible(child) || !Enabled(child) || widgets::TabOrder(child) < 0) continue;
            result = PrimerCampo(child);
            if (result != nullptr) break;
        }
    }
    if (result == nullptr && Visible(container) && Enabled(container) && TabStop(container)) result = container;
    return result;
}

bool EnfocarPrimerCampo(QWidget* control) {
    if (control == nullptr) return false;
    QWidget* field = PrimerCampo(GetParentTForm(control));
    if (field == nullptr) return false;
    // Called right after an insert: a field that cannot take the focus yet
    // must not turn the insert into an error.
    try {
        SetFocusVisible(field);
    } catch (const std::exception& e) {
        ZTRACE(tlTrace, std::string("EnfocarPrimerCampo: ") + e.what());
    }
    SelectText(field);
    return true;
}

bool EnfocarPrimerControl(QWidget* control) {
    if (control == nullptr) return false;
    QWidget* form = control->window();
    if (form != nullptr && !form->isVisible()) return false;
    if (!MayTakeFirstFocus(control)) return false;
    if (PageControl* pages = AsPageControl(control)) {
        for (int i = 0; i < pages->PageCount(); ++i) {
            QWidget* page = pages->Page(i);
            if (!pages->TabVisible(page)) continue;
            // Activation comes before the recursion, because MayTakeFirstFocus refuses a page that
            // is not visible. If the page still cannot take the focus, the page control gets it
            // and later pages are not tried.
            pages->SetActivePage(page);
            if (!EnfocarPrimerControl(page)) control->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else {
        QWidget* best = nullptr;
        for (QWidget* child : ChildControls(control)) {
            if (!MayTakeFirstFocus(child)) continue;
            const QRect c = child->geometry();
            bool better = best == nullptr;
            if (!better) {
                const QRect b = best->geometry();
                // Left goes before height: a child from 10 to 60 beats one starting at 100 even
                // when it lies lower. If they overlap horizontally, as 20 to 120 and 10 to 110 do,
                // the one with the smaller top wins.
                bool whollyLeft = c.left() + c.width() < b.left();
                bool overlapAndHigher =
                    c.left() < b.left() + b.width() && b.left() < c.left() + c.width() && c.top() < b.top();
                better = whollyLeft || overlapAndHigher;
            }
            if (better) best = child;
        }
        if (best != nullptr && EnfocarPrimerControl(best)) return true;
    }
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

void SetFocusVisible(QWidget* control) {
    if (control == nullptr) return;
    ZTRACE(tlTrace, "SetFocusVisible " + NameOf(control));
    // A page is not tested for visibility, since being hidden is normal while another page shows:
    // it is activated, and the climb goes on from its page control. The focus is set after the
    // climb, when the pages above the control are showing.
    for (QWidget* y = control; y != nullptr && !y->isWindow();) {
        PageControl* pages = PageControlOfSheet(y);
        if (pages == nullptr && !Visible(y)) return;
        if (pages != nullptr) {
            ZTRACE(tlTrace, "...activar página " + NameOf(y));
            pages->SetActivePage(y);
            y = pages;
        } else {
            y = y->parentWidget();
        }
    }
    control->setFocus(Qt::OtherFocusReason);
    SelectText(control);
}

// The value is both the answer for a missing property and the type of the result. With a bool true
// as value, an int property of 0 comes back as false, so callers can read the result without
// checking its type.
QVariant WinControlCompat(const QObject* control, const QVariant& value, const char* name) {
    if (control == nullptr) return value;
    QVariant result = control->property(name);
    if (!result.isValid()) return value;
    if (result.metaType() != value.metaType()) {
        QVariant converted = result;
        if (!converted.convert(value.metaType())) {
            throw Exception("Error interno en WinControlCompat(" + NameOf(control) + "[" +
                            control->metaObject()->className() + "]," + name + "): [" +
                            value.toString().toStdString() + "]<>[" + result.toString().toStdString() + "]");
        }
        result = converted;
    }
    return result;
}

QWidget* GetParentTForm(QObject* control) {
    for (QObject* object = control; object != nullptr; object = object->parent()) {
        if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow()) return static_cast<QWidget*>(object);
    }
    return nullptr;
}

QWidget* FormPorClase(const std::string& className) {
    for (QWidget* form : widgets::FormRegistry::Instance().ScreenOrder()) {
        if (widgets::FormFactory::ClassNameOf(form) == className) return form;
    }
    return nullptr;
}

// While a menu or tool bar of the form holds the keyboard, the control
// last focused before it.
QWidget* GetControlEnfocado(QWidget* form) {
    // The window is settled in order: the argument, the form running a menu item, the active
    // window, the last one used. The visibility test applies to the last two; the first two are
    // taken as they are.
    if (form == nullptr) form = VentanaEnAccion();
    if (form == nullptr) {
        form = QApplication::activeWindow();
        // A menu (open, or closing as its item runs) stands for the window
        // it belongs to; no active window at all, for the last one used.
        while (form != nullptr && EsMenuOBarra(form) && form->parentWidget() != nullptr)
            form = form->parentWidget()->window();
        if (form == nullptr || EsMenuOBarra(form)) form = UltimaVentana();
        if (form != nullptr && !form->isVisible()) form = nullptr;
    }
    if (form == nullptr) return nullptr;
    QWidget* active = form->focusWidget();
    // A menu bar or tool bar holding the keyboard: the control the user was in.
    if (active == nullptr || EsMenuOBarra(active)) active = UltimoFoco(form);
    if (active != nullptr) {
        // An in-place editor stands for its grid or list; the inner edit of
        // a composite control (edit with button, spin box) for the control.
        QWidget* view = nullptr;
        // Starts at the parent, so a grid that has the focus itself is not matched here and goes
        // through OuterControl instead. The nearest item view wins.
        for (QWidget* up = active->parentWidget(); up != nullptr && view == nullptr && up != form;
             up = up->parentWidget()) {
            view = qobject_cast<QAbstractItemView*>(up);
        }
        active = view != nullptr ? view : OuterControl(active);
    }
    // From a page control the search goes on in its active page, then one level down to a
    // client-aligned child. That child is returned without a further descent.
    if (PageControl* pages = AsPageControl(active)) active = pages->ActivePage();
    if (active != nullptr && (IsTabSheet(active) || dynamic_cast<widgets::DockPanel*>(active) != nullptr)) {
        for (QWidget* child : ChildControls(active)) {
            if (AlignOf(child) == Align::Client && Visible(child)) return child;
        }
    }
    return active;
}

Field* CampoEnfocado(QWidget* form) {
    QWidget* active = GetControlEnfocado(form);
    widgets::IDataAwareControl* aware = widgets::DataAwareOf(active);
    if (aware == nullptr) return nullptr;
    // The control's own field goes first. The lookup by name serves a control that has a data set
    // and a field name but gives no field; CampoDeControl has no such second step.
    if (Field* field = aware->GetField()) return field;
    DataSource* source = aware->GetDataSource();
    if (source != nullptr && source->GetDataSet() != nullptr && !aware->GetDataField().empty()) {
        return &source->GetDataSet()->FieldByName(aware->GetDataField());
    }
    return nullptr;
}

Field* CampoDeControl(QObject* control) {
    widgets::IDataAwareControl* aware = widgets::DataAwareOf(control);
    return aware != nullptr ? aware->GetField() : nullptr;
}

// Climbs through ParentControl. Qt hides the pages not showing, so a control on one of them counts
// as not visible here even when its own flag says shown.
bool ControlVisible(const QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return true;
    auto* widget = static_cast<const QWidget*>(object);
    if (!Visible(widget)) return false;
    return widget->isWindow() || ControlVisible(ParentControl(widget));
}

// Adds up what the children need. Take a stretched container with a top bar 30 high needing a
// width of 200, a left panel 80 wide needing a height of 100 and a client child needing 150 by 60:
// the width is max(80 + 150, 200) = 230 and the height 30 + max(60, 100) = 130. A hidden page is
// still measured, other hidden controls need 0 by 0.
std::pair<int, int> CalcularTamanoContenedor(QWidget* control, bool keep) {
    if (control == nullptr || (!Visible(control) && !IsTabSheet(control))) return {0, 0};
    int w = 0;
    int h = 0;
    const Align align = AlignOf(control);
    PageControl* pages = AsPageControl(control);
    if (align != Align::None) {
        std::vector<QWidget*> measured;
        if (pages != nullptr) {
            for (int i = 0; i < pages->PageCount(); ++i) measured.push_back(pages->Page(i));
        } else if (qobject_cast<QAbstractItemView*>(control) == nullptr) {
            measured = ChildControls(control);
        }
        int cw = 0, ch = 0, lw = 0, lh = 0, tw = 0, th = 0, fr = 0, fb = 0;
        for (QWidget* child : measured) {
            bool sheet = IsTabSheet(child);
            if (!Visible(child) && !sheet) continue;
            auto [childW, childH] = CalcularTamanoContenedor(child, false);
            switch (sheet ? Align::Client : AlignOf(child)) {
            case Align::Client:
                cw = std::max(cw, childW);
                ch = std::max(ch, childH);
                break;
            case Align::Left:
            case Align::Right:
                // Side panels stand next to each other, so their widths add up and the largest
                // height counts. Top and bottom ones do the reverse.
                lw += OwnSize(child).width();
                lh = std::max(lh, childH);
                break;
            case Align::Top:
            case Align::Bottom:
                tw = std::max(tw, childW);
                th += OwnSize(child).height();
                break;
            case Align::None:
                fr = std::max(fr, child->x() + childW);
                fb = std::max(fb, child->y() + childH);
                break;
            }
        }
        w = std::max({lw + cw, tw, fr});
        h = std::max(th + std::max(ch, lh), fb);
    }
    if (pages != nullptr && pages->PageCount() > 0) {
        const QSize first = OwnSize(pages->Page(0));
        if (first.width() > 0 && first.height() <= 0) {
            if (w > 0) w += pages->width() - first.width();
            if (h > 0) h += pages->height() - first.height();
        } else if (h > 0) {
            h += 30;  // the row of tabs
        }
    }
    if (!keep) {
        const QSize own = OwnSize(control);
        // A dimension the alignment does not stretch takes the control's own size: a Top panel
        // keeps its measured width but has its own height, and an unaligned control has both.
        if (align == Align::None || align == Align::Top || align == Align::Bottom) h = own.height();
        if (align == Align::None || align == Align::Left || align == Align::Right) w = own.width();
    }
    if (control->minimumWidth() > w) w = control->minimumWidth();
    if (control->minimumHeight() > h) h = control->minimumHeight();
    return {w, h};
}

void MostrarEnScrollBox(QWidget* control) {
    if (control == nullptr || control->isWindow() || control->parentWidget() == nullptr) return;
    QWidget* parent = control->parentWidget();
    const QPoint screen = parent->mapToGlobal(control->pos());
    ZTRACE(tlTrace, "ClientToScreen " + NameOf(parent) + ": " + PositionText(control->pos()) + " -> " +
                        PositionText(screen));
    for (QWidget* up = parent; up != nullptr && !up->isWindow(); up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area == nullptr || area->widget() == nullptr || !area->widget()->isAncestorOf(control)) continue;
        ZTRACE(tlTrace, "Scrollbars pos antes   (v/h): " + ScrollPositions(area));
        // Where the control lies in the visible part of the content. Qt's
        // ensureWidgetVisible would aim at an edit's cursor, not the edit.
        const QPoint inContent = control->mapTo(area->widget(), QPoint(0, 0));
        QScrollBar* horizontal = area->horizontalScrollBar();
        QScrollBar* vertical = area->verticalScrollBar();
        // The position in the content does not change with scrolling. Less the bar's value it is
        // the place in the viewport, negative when the control starts before the visible part.
        ScrollIntoView(*horizontal, inContent.x() - horizontal->value(), control->width(), area->viewport()->width());
        ScrollIntoView(*vertical, inContent.y() - vertical->value(), control->height(), area->viewport()->height());
        ZTRACE(tlTrace, "Scrollbars pos despues (v/h): " + ScrollPositions(area));
        return;
    }
}

bool CerrarFormsSecundarios(const QWidget* mainForm) {
    widgets::FormRegistry& registry = widgets::FormRegistry::Instance();
    for (;;) {
        // Taken anew each round, as is the list of forms, because closing one form can remove
        // others.
        const int count = registry.Count();
        QWidget* closing = nullptr;
        for (QWidget* form : registry.ScreenOrder()) {
            if (form != mainForm && form->isVisible()) {
                closing = form;
                break;
            }
        }
        if (closing == nullptr) return true;
        // Forms of this class are asked by a posted event, which processEvents below delivers. The
        // pointer is not used after that, since the form may be gone.
        if (widgets::FormFactory::Instance().InheritsFrom(closing, "TZorFormBase")) {
            widgets::PostFormEvent(closing, new widgets::FormEvent(widgets::UWM_FORM_CERRAR));
        } else {
            closing->close();
        }
        QCoreApplication::processEvents();
        // processEvents can leave deferred deletes pending. They are sent here so that a form
        // closed through deleteLater is gone before the registry is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // An unchanged count is read as a refusal. Going on would pick the same form again and the
        // loop would not end.
        if (registry.Count() == count) return false;
    }
}

}  // namespace zor
