#pragma once
// How a worker thread of the foundation gets work done on the GUI thread.
// The form framework implements it over its event loop; the foundation knows
// no GUI toolkit.

#include <functional>
#include <stop_token>

namespace zor {

class GuiExecutor {
public:
    virtual ~GuiExecutor() = default;

    // Runs task on the GUI thread and waits until it has returned; true when
    // it ran. When stop is requested before the GUI thread takes the task,
    // the task is dropped and the call returns false at once: the GUI thread
    // may be the one stopping the caller and waiting for it, so waiting on
    // would deadlock. A task already running is waited for.
    virtual bool RunSync(const std::function<void()>& task, std::stop_token stop) = 0;

    // Queues task for the GUI thread and returns at once.
    virtual void Post(std::function<void()> task) = 0;
};

}  // namespace zor
