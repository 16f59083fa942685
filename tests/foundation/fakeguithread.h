#pragma once
// The GUI thread as the foundation's workers see it, run by the test: tasks
// posted wait in a queue until the test runs them.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "foundation/guiexecutor.h"

namespace zor::test {

class FakeGuiThread : public GuiExecutor {
public:
    void Post(std::function<void()> task) override {
        std::lock_guard guard(mutex_);
        tasks_.push_back(std::move(task));
        changed_.notify_all();
    }

    // Runs the oldest task; false when none came within the guard time (a
    // hang guard, not a measurement).
    bool RunNext(std::chrono::milliseconds guardTime = std::chrono::seconds(10)) {
        std::function<void()> task;
        {
            std::unique_lock guard(mutex_);
            if (!changed_.wait_for(guard, guardTime, [&] { return !tasks_.empty(); })) return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }

    // Waits until a task is posted, without running it.
    bool WaitPending(std::chrono::milliseconds guardTime = std::chrono::seconds(10)) {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, guardTime, [&] { return !tasks_.empty(); });
    }

    std::size_t Pending() {
        std::lock_guard guard(mutex_);
        return tasks_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace zor::test
