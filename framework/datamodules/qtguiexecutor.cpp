#include "framework/datamodules/qtguiexecutor.h"

#include <QMetaObject>

#include "platform/widgets/guard.h"

namespace zor {

void QtGuiExecutor::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(
        context_, [task = std::move(task)] { widgets::Guarded(task); }, Qt::QueuedConnection);
}

}  // namespace zor
