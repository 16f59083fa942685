#include "platform/widgets/oneshottimer.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "platform/widgets/guard.h"

namespace zor::widgets {

namespace {

class QtOneShotTimer : public OneShotTimer {
public:
    QtOneShotTimer(QObject* owner, int intervalMs, std::function<void()> onTimeout)
        : timer_(new QTimer(owner)) {
        timer_->setSingleShot(true);
        timer_->setInterval(intervalMs);
        QObject::connect(timer_, &QTimer::timeout, timer_,
                         [callback = std::move(onTimeout)] { GuardedOwnWork(callback); });
    }
    ~QtOneShotTimer() override { delete timer_.data(); }

    void StartIfIdle() override {
        if (timer_ && !timer_->isActive()) timer_->start();
    }
    void Restart() override {
        if (timer_) timer_->start();
    }
    void Stop() override {
        if (timer_) timer_->stop();
    }
    bool IsActive() const override { return timer_ && timer_->isActive(); }
    int Interval() const override { return timer_ ? timer_->interval() : 0; }

private:
    QPointer<QTimer> timer_;
};

class QtTimerSource : public TimerSource {
public:
    std::unique_ptr<OneShotTimer> Create(QObject* owner, int intervalMs,
                                         std::function<void()> onTimeout) override {
        return std::make_unique<QtOneShotTimer>(owner, intervalMs, std::move(onTimeout));
    }
};

}  // namespace

TimerSource& QtTimers() {
    static QtTimerSource source;
    return source;
}

class FakeClock::Timer : public OneShotTimer {
public:
    Timer(FakeClock& clock, int intervalMs, std::function<void()> onTimeout)
        : clock_(&clock), interval_(intervalMs), onTimeout_(std::move(onTimeout)) {
        clock_->timers_.push_back(this);
    }
    ~Timer() override {
        if (clock_) std::erase(clock_->timers_, this);
    }
    void StartIfIdle() override {
        if (!active_) Restart();
    }
    void Restart() override {
        active_ = true;
        deadline_ = clock_->now_ + interval_;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    int Interval() const override { return interval_; }

    FakeClock* clock_;
    int interval_;
    std::function<void()> onTimeout_;
    bool active_ = false;
    int64_t deadline_ = 0;
};

FakeClock::FakeClock() = default;

FakeClock::~FakeClock() {
    for (Timer* timer : timers_) timer->clock_ = nullptr;
}

std::unique_ptr<OneShotTimer> FakeClock::Create(QObject*, int intervalMs, std::function<void()> onTimeout) {
    return std::make_unique<Timer>(*this, intervalMs, std::move(onTimeout));
}

void FakeClock::Advance(int64_t ms) {
    const int64_t end = now_ + ms;
    for (;;) {
        // The next timer due up to the end; a callback may start or stop
        // others, so the search starts over after each.
        Timer* next = nullptr;
        for (Timer* timer : timers_) {
            if (timer->active_ && timer->deadline_ <= end && (next == nullptr || timer->deadline_ < next->deadline_)) {
                next = timer;
            }
        }
        if (next == nullptr) break;
        now_ = std::max(now_, next->deadline_);
        next->active_ = false;
        // A copy: the callback may destroy its own timer.
        std::function<void()> callback = next->onTimeout_;
        GuardedOwnWork(callback);
    }
    now_ = end;
}

}  // namespace zor::widgets
