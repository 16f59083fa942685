#include "foundation/zornet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zor::test {
namespace {

// A socket bound to a free port on all addresses, held for the test.
class HeldPort {
public:
    explicit HeldPort(int type) : descriptor_(::socket(AF_INET, type, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~HeldPort() { ::close(descriptor_); }
    int Port() const { return port_; }

private:
    int descriptor_;
    int port_ = 0;
};

TEST(IsFreePort, BusyPortsAndUnknownProtocols) {
    int port = 0;
    {
        HeldPort udp(SOCK_DGRAM);
        port = udp.Port();
        ASSERT_GT(port, 0);
        EXPECT_FALSE(IsFreePort(port, kProtocolUdp));
    }
    EXPECT_TRUE(IsFreePort(port, kProtocolUdp));
    EXPECT_FALSE(IsFreePort(port, 99));
    HeldPort tcp(SOCK_STREAM);
    EXPECT_FALSE(IsFreePort(tcp.Port(), kProtocolTcp));
}

// A port number beyond 65535 is no port: it must not be tested as the free
// port its low 16 bits name.
TEST(IsFreePort, NumbersOutsideThePortRangeAreNotFree) {
    int port = 0;
    {
        HeldPort udp(SOCK_DGRAM);
        port = udp.Port();
    }
    ASSERT_TRUE(IsFreePort(port, kProtocolUdp));
    EXPECT_FALSE(IsFreePort(port + 65536, kProtocolUdp));
    EXPECT_FALSE(IsFreePort(port - 65536, kProtocolUdp));
}

// A non-loopback address of this machine's interfaces, if it has one.
std::string InterfaceAddress() {
    ifaddrs* list = nullptr;
    std::string found;
    if (::getifaddrs(&list) != 0) return found;
    for (ifaddrs* entry = list; entry != nullptr && found.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        const auto* address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
        if ((ntohl(address->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN];
        found = ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    }
    ::freeifaddrs(list);
    return found;
}

TEST(IsLocalIP, NumericAddresses) {
    struct Case {
        std::string host;
        bool local;
    };
    const Case cases[] = {
        {"localhost", true},    {"LocalHost", true},    {"127.0.0.1", true},
        {"::1", true},          {"127.0.1.1", true},  // what Debian resolves the host name to
        {"203.0.113.7", false}, {"2001:db8::1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsLocalIP(c.host), c.local) << c.host;
    const std::string own = InterfaceAddress();
    // A machine with no network has only loopback addresses, covered above.
    if (!own.empty()) {
        EXPECT_TRUE(IsLocalIP(own)) << own;
    }
}

}  // namespace
}  // namespace zor::test
