#include "platform/widgets/keyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/widgets/guard.h"

namespace zor::widgets {

namespace {

FrameworkKeyFilter* installed = nullptr;

// Alt with a letter or a digit opens a menu of the menu bar or presses the
// button or label that underlines it: Qt's mnemonics, which fire as
// shortcuts, so they are left to Qt.
bool EsMnemonico(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int key = event.key();
    return modifiers == Qt::AltModifier &&
           ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9));
}

}  // namespace

IKeyPreview* KeyPreviewOf(QWidget* widget) {
    return widget ? dynamic_cast<IKeyPreview*>(widget->window()) : nullptr;
}

void FrameworkKeyFilter::Install() {
    if (installed != nullptr) return;
    installed = new FrameworkKeyFilter;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

void FrameworkKeyFilter::Uninstall() {
    delete installed;
    installed = nullptr;
}

bool FrameworkKeyFilter::Installed() { return installed != nullptr; }

bool FrameworkKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    if (!watched->isWidgetType() || inTab_) return false;
    // Both events travel up the parents when not accepted; only the first
    // delivery, to the focus widget (or to a window without one), counts.
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    if (widget != (focus ? focus : widget->window())) return false;
    IKeyPreview* form = KeyPreviewOf(widget);
    if (form == nullptr) return false;

    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride && EsMnemonico(*keyEvent)) return false;
    if (type == QEvent::ShortcutOverride) {
        // Accepted, the key is delivered as a key press instead of firing
        // a shortcut; the form decides on the press.
        event->accept();
        return true;
    }
    KeyDisposition disposition = KeyDisposition::Consumed;
    // A form's key handler that raises swallows the key; the error is shown.
    Guarded([&] { disposition = form->FormKeyDown(focus, ShortCutFromKeyEvent(*keyEvent), *keyEvent); });
    switch (disposition) {
        case KeyDisposition::Pass:
            // Alt with a letter that no mnemonic took arrives as a key
            // press: it is no text, so the field does not type the letter.
            return EsMnemonico(*keyEvent);
        case KeyDisposition::Consumed:
            return true;
        case KeyDisposition::Tab: {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            inTab_ = true;
            QCoreApplication::sendEvent(widget, &tab);
            inTab_ = false;
            return true;
        }
    }
    return true;
}

}  // namespace zor::widgets
