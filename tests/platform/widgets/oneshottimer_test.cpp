// The two timer policies, counted exactly on the fake clock, and once each
// in real time with generous margins.

#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/widgets/guard.h"
#include "platform/widgets/oneshottimer.h"

using namespace zor::widgets;

namespace {

TEST(OneShotTimer, StartIfIdleKeepsTheFirstDeadline) {
    FakeClock clock;
    std::vector<int64_t> fired;
    auto timer = clock.Create(nullptr, 300, [&] { fired.push_back(clock.Now()); });
    timer->StartIfIdle();  // at 0
    clock.Advance(100);
    timer->StartIfIdle();  // at 100: no restart
    clock.Advance(100);
    timer->StartIfIdle();  // at 200
    clock.Advance(99);
    EXPECT_TRUE(fired.empty());
    clock.Advance(301);
    EXPECT_EQ(fired, (std::vector<int64_t>{300}));
    EXPECT_FALSE(timer->IsActive());
}

TEST(OneShotTimer, RestartFiresOnceAfterTheLastCall) {
    FakeClock clock;
    std::vector<int64_t> fired;
    auto timer = clock.Create(nullptr, 300, [&] { fired.push_back(clock.Now()); });
    for (int i = 0; i < 3; ++i) {
        timer->Restart();
        clock.Advance(100);
    }
    clock.Advance(1000);
    EXPECT_EQ(fired, (std::vector<int64_t>{500}));
}

TEST(OneShotTimer, TimersFireInDeadlineOrderAndMayStartEachOther) {
    FakeClock clock;
    std::vector<std::string> fired;
    std::unique_ptr<OneShotTimer> level1;
    auto level0 = clock.Create(nullptr, 300, [&] {
        fired.push_back("0@" + std::to_string(clock.Now()));
        level1->StartIfIdle();  // the next level follows 300 ms later
    });
    level1 = clock.Create(nullptr, 300, [&] { fired.push_back("1@" + std::to_string(clock.Now())); });
    level0->StartIfIdle();
    clock.Advance(1000);
    EXPECT_EQ(fired, (std::vector<std::string>{"0@300", "1@600"}));
    level0->StartIfIdle();
    level0->Stop();
    clock.Advance(1000);
    EXPECT_EQ(fired.size(), 2u);
}

TEST(OneShotTimer, RealTimePoliciesWithGenerousMargins) {
    QObject owner;
    QElapsedTimer elapsed;
    qint64 idleFiredAt = -1, restartFiredAt = -1;
    int idleCount = 0, restartCount = 0;
    auto idle = QtTimers().Create(&owner, 300, [&] { ++idleCount; idleFiredAt = elapsed.elapsed(); });
    auto debounce = QtTimers().Create(&owner, 300, [&] { ++restartCount; restartFiredAt = elapsed.elapsed(); });
    elapsed.start();
    for (int i = 0; i < 3; ++i) {
        idle->StartIfIdle();
        debounce->Restart();
        QTest::qWait(100);
    }
    QTest::qWait(700);
    EXPECT_EQ(idleCount, 1);
    EXPECT_EQ(restartCount, 1);
    // The first fires about 300 ms after the first call, not after the last
    // (which would be about 500); the second about 300 ms after the last.
    EXPECT_LT(idleFiredAt, 450);
    EXPECT_GE(restartFiredAt, 450);
}

TEST(OneShotTimer, ATimerDiesWithItsOwner) {
    auto* owner = new QObject;
    int fired = 0;
    auto timer = QtTimers().Create(owner, 10, [&] { ++fired; });
    timer->StartIfIdle();
    delete owner;
    EXPECT_FALSE(timer->IsActive());
    timer->Restart();  // harmless on a timer whose owner has gone
    QTest::qWait(50);
    EXPECT_EQ(fired, 0);
}

// A timer's failure reaches the sink as the program's own work, on the
// fake clock and on a real timer; a guard of its own is not.
TEST(OneShotTimer, AFailureReachesTheSinkAsTheProgramsOwnWork) {
    std::vector<bool> ownWork;
    ExceptionSink previous = SetExceptionSink([&](std::exception_ptr) { ownWork.push_back(InOwnWork()); });
    const auto fails = [] { throw std::runtime_error("sin conexión"); };
    FakeClock clock;
    auto fake = clock.Create(nullptr, 300, fails);
    fake->StartIfIdle();
    clock.Advance(300);
    QObject owner;
    auto real = QtTimers().Create(&owner, 0, fails);
    real->StartIfIdle();
    QTest::qWaitFor([&] { return !real->IsActive() && ownWork.size() == 2; }, 1000);
    Guarded(fails);
    SetExceptionSink(previous);
    EXPECT_EQ(ownWork, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(InOwnWork());
}

}  // namespace
