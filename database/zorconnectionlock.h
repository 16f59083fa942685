#pragma once
// The process-wide lock of the connection objects: it serialises every
// open, every close and every read of a connection id, over all connection
// objects of the process. It is held across the attach (network I/O), and
// it is not re-entrant: nothing called under it may take it again.

namespace zor {

class ConnectionLockGuard {
public:
    ConnectionLockGuard();
    ~ConnectionLockGuard();
    ConnectionLockGuard(const ConnectionLockGuard&) = delete;
    ConnectionLockGuard& operator=(const ConnectionLockGuard&) = delete;
};

// For tests: the most holders ever seen inside the lock at once (1 when it
// does its job), and whether another thread could take it now.
int ConnectionLockPeakHolders();
bool ConnectionLockIsFree();

}  // namespace zor
