#pragma once
// The GUI thread as the foundation's workers see it, run by the test: tasks
// handed over wait in a queue until the test runs them. A RunSync whose stop
// is requested before the test takes its task gives up, as the real one must.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "guiexecutor.h"

namespace zor::test {

class FakeGuiThread : public GuiExecutor {
public:
    bool RunSync(const std::function<void()>& task, std::stop_token stop) override {
        auto entry = std::make_shared<Entry>(Entry{task, false, false});
        std::unique_lock guard(mutex_);
        tasks_.push_back(entry);
        changed_.notify_all();
        changed_.wait(guard, stop, [&] { return entry->done; });
        if (entry->done) return true;
        // Stopped: drop the task unless the test already runs it.
        if (!entry->taken) {
            std::erase(tasks_, entry);
            return false;
        }
        changed_.wait(guard, [&] { return entry->done; });
        return true;
    }

    void Post(std::function<void()> task) override {
        std::lock_guard guard(mutex_);
        tasks_.push_back(std::make_shared<Entry>(Entry{std::move(task), false, false}));
        changed_.notify_all();
    }

    // Runs the oldest task; false when none came within the guard time (a
    // hang guard, not a measurement).
    bool RunNext(std::chrono::milliseconds guardTime = std::chrono::seconds(10)) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock guard(mutex_);
            if (!changed_.wait_for(guard, guardTime, [&] { return !tasks_.empty(); })) return false;
            entry = tasks_.front();
            tasks_.pop_front();
            entry->taken = true;
        }
        entry->task();
        std::lock_guard guard(mutex_);
        entry->done = true;
        changed_.notify_all();
        return true;
    }

    // Waits until a task is handed over, without running it.
    bool WaitPending(std::chrono::milliseconds guardTime = std::chrono::seconds(10)) {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, guardTime, [&] { return !tasks_.empty(); });
    }

    std::size_t Pending() {
        std::lock_guard guard(mutex_);
        return tasks_.size();
    }

private:
    struct Entry {
        std::function<void()> task;
        bool taken;
        bool done;
    };
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::deque<std::shared_ptr<Entry>> tasks_;
};

}  // namespace zor::test
