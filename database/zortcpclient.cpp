#include "database/zortcpclient.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/core/exception.h"

namespace zor {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket to become writable (connected or failed) and tells
// whether the connection was made.
bool FinishConnect(int socket, Clock::time_point deadline) {
    pollfd wait{socket, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, MillisecondsLeft(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

TcpClient::~TcpClient() {
    Disconnect();
}

void TcpClient::Disconnect() noexcept {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

bool TcpClient::Connect(const std::string& host, int port, std::chrono::milliseconds timeout) {
    Disconnect();
    const Clock::time_point deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    for (const addrinfo* address = found; address; address = address->ai_next) {
        const int candidate =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                     address->ai_protocol);
        if (candidate < 0) continue;
        const bool connected = ::connect(candidate, address->ai_addr, address->ai_addrlen) == 0 ||
                               (errno == EINPROGRESS && FinishConnect(candidate, deadline));
        if (connected) {
            socket_ = candidate;
            return true;
        }
        ::close(candidate);
        if (MillisecondsLeft(deadline) == 0) break;
    }
    return false;
}

void TcpClient::Send(std::string_view bytes) {
    if (socket_ < 0) throw Exception("TcpClient: not connected");
    while (!bytes.empty()) {
        const ssize_t written = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{socket_, POLLOUT, 0};
            ::poll(&wait, 1, 1000);
            continue;
        }
        if (written <= 0) throw Exception(std::string("TcpClient: ") + std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

TcpClient::Answer TcpClient::ReceiveUntil(char terminator, std::chrono::milliseconds timeout,
                                          std::size_t maxBytes) {
    Answer answer;
    if (socket_ < 0) return answer;
    const Clock::time_point deadline = Clock::now() + timeout;
    char block[256];
    for (;;) {
        pollfd wait{socket_, POLLIN, 0};
        const int ready = ::poll(&wait, 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return answer;
        // A peer that keeps sending never lets the wait time out.
        if (Clock::now() >= deadline) return answer;
        const ssize_t count = ::recv(socket_, block, sizeof block, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count < 0) throw Exception(std::string("TcpClient: ") + std::strerror(errno));
        if (count == 0) return answer;
        const std::string_view arrived(block, static_cast<std::size_t>(count));
        const std::size_t room = maxBytes - answer.bytes.size();
        const std::size_t end = arrived.find(terminator);
        if (end != std::string_view::npos && end <= room) {
            answer.bytes.append(arrived.substr(0, end));
            answer.complete = true;
            return answer;
        }
        answer.bytes.append(arrived.substr(0, std::min(arrived.size(), room)));
        // More than maxBytes without the terminator: no answer, a flood.
        if (arrived.size() > room) return answer;
    }
}

}  // namespace zor
