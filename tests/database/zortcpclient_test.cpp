// The access service's TCP client against peers on 127.0.0.1.

#include "database/zortcpclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace zor::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A peer that answers every connection with bytes and never the
// terminator, for at most ten seconds.
class StreamingPeer {
public:
    StreamingPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Port 0, left by the zero initialisation, lets the system pick a free one; getsockname
        // then writes it back into address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("StreamingPeer: cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        // The socket already listens, so a client can connect before the thread reaches accept4.
        thread_ = std::thread([this] { Serve(); });
    }
    ~StreamingPeer() {
        // Set before the join, as it ends the sending loop; the listener is closed once its thread
        // is done.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    int Port() const { return port_; }

private:
    void Serve() {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        // One 'x' and 63 zero bytes, so the ';' the test waits for never comes.
        const char bytes[64] = {'x'};
        const auto until = Clock::now() + 10s;
        // MSG_NOSIGNAL makes a send to a closed connection fail and end the loop, where SIGPIPE
        // would kill the test process.
        while (!stop_ && Clock::now() < until)
            if (::send(client, bytes, sizeof bytes, MSG_NOSIGNAL) < 0) break;
        ::close(client);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(TcpClient, APeerThatNeverSendsTheTerminatorIsReadOnlyUntilTheTimeRunsOut) {
    StreamingPeer peer;
    TcpClient client;
    ASSERT_TRUE(client.Connect("127.0.0.1", peer.Port(), 2500ms));
    const auto start = Clock::now();
    const TcpClient::Answer received = client.ReceiveUntil(';', 300ms, 1u << 30);
    // A wait restarted by each arriving block would last until the peer stops at ten seconds; 3 s
    // tells that from one limit of 300 ms.
    EXPECT_LT(Clock::now() - start, 3s);
    EXPECT_FALSE(received.bytes.empty());
    EXPECT_FALSE(received.complete);
}

}  // namespace
}  // namespace zor::test
