#include "platform/widgets/cursorguard.h"

#include <QCursor>
#include <QGuiApplication>

namespace zor::widgets {

OverrideCursor::OverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); }

OverrideCursor::~OverrideCursor() { QGuiApplication::restoreOverrideCursor(); }

void ClearOverrideCursors() {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

}  // namespace zor::widgets
