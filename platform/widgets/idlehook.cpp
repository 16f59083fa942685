#include "platform/widgets/idlehook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include "platform/widgets/guard.h"

namespace zor::widgets {

IdleHook::IdleHook(std::function<void()> work) : work_(std::move(work)) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    connection_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { AboutToBlock(); });
}

IdleHook::~IdleHook() { QObject::disconnect(connection_); }

void IdleHook::AboutToBlock() {
    if (!dirty_) return;
    // Cleared first: work that marks dirty again runs at the next idle, not now.
    dirty_ = false;
    ++runs_;
    Guarded(work_);
}

}  // namespace zor::widgets
