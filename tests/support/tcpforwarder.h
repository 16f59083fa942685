#pragma once
// A TCP forwarder on 127.0.0.1 between a client and a server of this
// machine: every connection made to its port is passed on, bytes both ways,
// to the target port. Stop cuts the network as a pulled cable or a failed
// router would for the client: the listening socket and every connection
// close. Start listens again on the same port, so the client's connection
// text stays good.

#include <atomic>
#include <thread>

namespace zor::test {

class TcpForwarder {
public:
    // Listens at once on a free port.
    explicit TcpForwarder(int targetPort);
    ~TcpForwarder();
    TcpForwarder(const TcpForwarder&) = delete;
    TcpForwarder& operator=(const TcpForwarder&) = delete;

    int Port() const { return port_; }
    bool Running() const { return thread_.joinable(); }
    void Start();
    void Stop();

private:
    void Run(int listening, int wake);

    int targetPort_;
    int port_ = 0;
    int wakeWrite_ = -1;
    std::thread thread_;
};

}  // namespace zor::test
