#pragma once
// The framework sees every key first. One application-wide event filter
// hands each key press to the framework form holding the focus widget before
// the widget, and before any QAction or QShortcut: Qt would otherwise fire a
// shortcut before the focused widget ever gets the key. QActions keep their
// shortcuts for display in menus only.

#include <QObject>

#include "platform/widgets/keycodes.h"

class QKeyEvent;
class QWidget;

namespace zor::widgets {

// What the form decided about a key.
enum class KeyDisposition {
    Pass,      // the key goes on to the focused control
    Consumed,  // "Key := 0"
    Tab,       // the key becomes Tab: the focus moves on in tab order
};

// A window that previews its keys (every framework form).
class IKeyPreview {
public:
    virtual ~IKeyPreview() = default;
    // focus is the focused widget (null when the window itself has the
    // focus); shortCut the key as a toolkit code (0 for keys it cannot hold,
    // which still arrive).
    virtual KeyDisposition FormKeyDown(QWidget* focus, TShortCut shortCut, const QKeyEvent& event) = 0;
};

// The previewing window around the widget, or null.
IKeyPreview* KeyPreviewOf(QWidget* widget);

class FrameworkKeyFilter : public QObject {
public:
    // Installs the filter on the application; one per application.
    static void Install();
    static void Uninstall();
    static bool Installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inTab_ = false;
};

// The filter installed for a scope (a program's run, from its first dialog
// to its last), unless it was installed already.
class FrameworkKeyFilterScope {
public:
    FrameworkKeyFilterScope() : mine_(!FrameworkKeyFilter::Installed()) { FrameworkKeyFilter::Install(); }
    ~FrameworkKeyFilterScope() {
        if (mine_) FrameworkKeyFilter::Uninstall();
    }
    FrameworkKeyFilterScope(const FrameworkKeyFilterScope&) = delete;
    FrameworkKeyFilterScope& operator=(const FrameworkKeyFilterScope&) = delete;

private:
    bool mine_;
};

}  // namespace zor::widgets
