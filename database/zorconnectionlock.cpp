#include "database/zorconnectionlock.h"

#include <atomic>
#include <mutex>

namespace zor {

namespace {

// Never destroyed: a connection object freed during static destruction
// must still find it.
std::mutex& Lock() {
    static std::mutex& lock = *new std::mutex;
    return lock;
}

std::atomic<int> holders{0};
std::atomic<int> peakHolders{0};

}  // namespace

ConnectionLockGuard::ConnectionLockGuard() {
    Lock().lock();
    const int now = ++holders;
    int peak = peakHolders.load();
    while (now > peak && !peakHolders.compare_exchange_weak(peak, now)) {
    }
}

ConnectionLockGuard::~ConnectionLockGuard() {
    --holders;
    Lock().unlock();
}

int ConnectionLockPeakHolders() {
    return peakHolders.load();
}

bool ConnectionLockIsFree() {
    if (!Lock().try_lock()) return false;
    Lock().unlock();
    return true;
}

}  // namespace zor
