#pragma once
// One-shot timers with the two policies the forms need, behind an interface
// so that tests count firings on a fake clock instead of waiting:
// StartIfIdle leaves a running timer alone (the dataset levels open 300 ms
// after the *first* scroll), Restart starts the count again (the filter
// panel applies its filter 300 ms after the *last* move). QTimer::start()
// alone always restarts, which is right only for the second.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zor::widgets {

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Starts the timer unless it runs already.
    virtual void StartIfIdle() = 0;
    // Starts the timer, or starts its count again when it runs.
    virtual void Restart() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    virtual int Interval() const = 0;
};

// Makes timers; the forms take one, so tests can hand them a fake clock.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    // The callback runs guarded, as the program's own work (OwnWork), once
    // per expiry, after the timer has stopped. The timer dies with the owner when the owner goes first.
    virtual std::unique_ptr<OneShotTimer> Create(QObject* owner, int intervalMs,
                                                 std::function<void()> onTimeout) = 0;
};

// Timers over QTimer.
TimerSource& QtTimers();

// A clock the test moves by hand; its timers fire, in deadline order,
// only inside Advance.
class FakeClock : public TimerSource {
public:
    FakeClock();
    ~FakeClock() override;

    std::unique_ptr<OneShotTimer> Create(QObject* owner, int intervalMs,
                                         std::function<void()> onTimeout) override;
    void Advance(int64_t ms);
    int64_t Now() const { return now_; }

private:
    class Timer;
    friend class Timer;
    std::vector<Timer*> timers_;
    int64_t now_ = 0;
};

}  // namespace zor::widgets
