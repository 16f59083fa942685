/*
 * Relays TCP connections over the loopback address with one background thread, which polls a pipe,
 * the listening socket and both sockets of every open connection. Start opens the listening socket
 * and the pipe on the caller's thread, so their failures throw there, then hands them to Run,
 * which closes them when its loop ends. Stop writes a byte to the pipe and joins the thread, so
 * the connections are closed once it returns. Start and Stop take no lock against each other.
 */
#include "tests/support/tcpforwarder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace zor::test {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("TcpForwarder: " + what + ": " + std::strerror(errno)); }

// Writes all of it; false when the other side is gone.
bool WriteAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error; without it SIGPIPE could end
        // the process.
        const ssize_t written = ::send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

TcpForwarder::TcpForwarder(int targetPort) : targetPort_(targetPort) { Start(); }

TcpForwarder::~TcpForwarder() { Stop(); }

void TcpForwarder::Start() {
    if (Running()) return;
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0) Fail("socket");
    // Lets a restart bind the same port while old connections linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // port_ is 0 the first time, so the kernel picks a free port; a restart asks for the one
    // stored below.
    sockaddr_in address = Loopback(port_);
    socklen_t length = sizeof address;
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listening, 16) != 0) {
        ::close(listening);
        Fail("bind or listen on " + std::to_string(port_));
    }
    ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ::close(listening);
        Fail("pipe");
    }
    wakeWrite_ = pipeEnds[1];
    thread_ = std::thread([this, listening, wake = pipeEnds[0]] { Run(listening, wake); });
}

void TcpForwarder::Stop() {
    if (!Running()) return;
    const char byte = 0;
    (void)::write(wakeWrite_, &byte, 1);
    thread_.join();
    ::close(wakeWrite_);
    wakeWrite_ = -1;
}

void TcpForwarder::Run(int listening, int wake) {
    // Pairs of sockets: the client's side at even places, the server's at
    // the odd place after it.
    std::vector<int> sockets;
    const auto closePair = [&](std::size_t pair) {
        ::close(sockets[pair]);
        ::close(sockets[pair + 1]);
        sockets.erase(sockets.begin() + static_cast<std::ptrdiff_t>(pair),
                      sockets.begin() + static_cast<std::ptrdiff_t>(pair + 2));
    };
    for (;;) {
        // Rebuilt on each pass, with the pipe and the listener first, so sockets[n] is watched[n +
        // 2].
        std::vector<pollfd> watched{{wake, POLLIN, 0}, {listening, POLLIN, 0}};
        for (int fd : sockets) watched.push_back({fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Tested before the sockets, so a stop drops bytes still waiting in them.
        if (watched[0].revents != 0) break;
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in target = Loopback(targetPort_);
                if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
                    sockets.push_back(client);
                    sockets.push_back(server);
                } else {
                    ::close(client);
                    if (server >= 0) ::close(server);
                }
            }
        }
        // Pairs whose side ended or failed close after the pass, the last
        // first, so the places of the others stay as they are meanwhile.
        std::vector<std::size_t> ended;
        // A pair accepted in this pass is not in watched yet; its turn comes with the next poll.
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (watched[i].revents == 0) continue;
            const std::size_t place = i - 2;
            // Places 4 and 5 both give pair 4, as 5 - 5 % 2 is 4.
            const std::size_t pair = place - place % 2;
            // Both sides may be ready in one pass; listing the pair twice would make closePair
            // close and erase sockets of another pair.
            if (!ended.empty() && ended.back() == pair) continue;
            char buffer[65536];
            const ssize_t read = ::recv(sockets[place], buffer, sizeof buffer, 0);
            // End of input on one side ends both directions; no half-open connection is kept.
            if (read <= 0 || !WriteAll(sockets[place % 2 == 0 ? place + 1 : place - 1], buffer, read))
                ended.push_back(pair);
        }
        for (auto pair = ended.rbegin(); pair != ended.rend(); ++pair) closePair(*pair);
    }
    for (int fd : sockets) ::close(fd);
    ::close(listening);
    ::close(wake);
}

}  // namespace zor::test
