#pragma once
// The foundation's GUI hand-over over Qt's event loop: a task posted from
// any thread runs on the thread of the context object, queued, and never
// makes the poster wait. A blocking hand-over would deadlock with the join
// of the listener thread while the GUI thread destroys its owner.

#include <QObject>

#include "foundation/guiexecutor.h"

namespace zor {

class QtGuiExecutor final : public GuiExecutor {
public:
    // The context must outlive every thread that posts: its owner joins
    // them before it goes. Tasks still queued when the context is destroyed
    // are dropped by Qt with the context's pending events.
    explicit QtGuiExecutor(QObject* context) : context_(context) {}

    void Post(std::function<void()> task) override;

private:
    QObject* const context_;
};

}  // namespace zor
