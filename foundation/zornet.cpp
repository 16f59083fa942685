/*
 * Answers two questions for the connection set-up: whether a port can be bound, and whether a host
 * name means this computer. The port functions find out by binding an IPv4 socket; IsFreePort
 * closes it again, while BindUdpPort hands it to the caller. IsLocalIP resolves the host and
 * compares each address, as text, with the loopback ranges and the interface list. The functions
 * share no state and report failures through their results and the trace.
 */
#include "foundation/zornet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "foundation/trace.h"
#include "platform/core/utf8.h"

namespace zor {

namespace {

// Gives an empty text for any family other than IPv4 and IPv6. The buffer has the IPv6 length,
// which also holds the shorter IPv4 form. An IPv6 scope is not part of the text.
std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                    sizeof text);
    else if (address->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                    sizeof text);
    return text;
}

bool IsLoopback(const sockaddr* address) {
    if (address->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    if (address->sa_family == AF_INET6)
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
    return false;
}

// The addresses of this computer's interfaces. Resolving the host name
// instead would miss them: Debian maps the name to 127.0.1.1.
std::vector<std::string> InterfaceAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    // On failure the list is empty, which leaves IsLocalIP with its loopback test alone.
    if (::getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs lists interfaces without an address too, with a null pointer here.
        if (entry->ifa_addr == nullptr) continue;
        std::string text = AddressText(entry->ifa_addr);
        // Entries of other families, such as link-layer addresses, have no text and are dropped.
        if (!text.empty()) addresses.push_back(std::move(text));
    }
    ::freeifaddrs(list);
    return addresses;
}

std::string HostName() {
    // gethostname need not terminate a name it cuts short; the zeroed last byte, kept out of the
    // size passed, does so.
    char name[256] = "";
    ::gethostname(name, sizeof name - 1);
    return name;
}

}  // namespace

bool IsFreePort(int port, int protocol) {
    ZTRACE(tlTrace, "IsFreePort(" + std::to_string(port) + ")...");
    bool free = false;
    if (protocol == kProtocolTcp || protocol == kProtocolUdp) {
        // A number outside the port range would be cut to its low 16 bits
        // and another port tested in its place.
        const bool inRange = port >= 0 && port <= 65535;
        // Stays -1 for a port out of range, so that neither bind nor close is called.
        int descriptor = -1;
        if (inRange)
            descriptor = ::socket(
                AF_INET, (protocol == kProtocolTcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        // The && skips bind when there is no socket, so errno below belongs to the call that
        // failed.
        free = descriptor >= 0 &&
               ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (!free) {
            const int code = inRange ? errno : EINVAL;
            ZTRACE(tlTrace, "IsFreePort bind error for port " + std::to_string(port) + " (" +
                                std::to_string(code) + "): " + std::strerror(code));
        }
        if (descriptor >= 0) ::close(descriptor);
    }
    ZTRACE(tlTrace, "...IsFreePort(" + std::to_string(port) + "): " + (free ? "1" : "0"));
    return free;
}

// The caller owns the descriptor returned and must close it. Port 0 is accepted and makes the
// system choose a free port.
int BindUdpPort(int port) {
    if (port < 0 || port > 65535) return -1;
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved at once, because the trace and close may change errno.
        const int code = errno;
        ZTRACE(tlTrace, "BindUdpPort(" + std::to_string(port) + ") (" + std::to_string(code) +
                            "): " + std::strerror(code));
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool IsLocalIP(std::string_view host) {
    ZTRACE(tlTrace, "IsLocalIP (" + std::string(host) + ")...");
    if (Utf8SameText(host, "localhost") || host == "127.0.0.1" || host == "::1") return true;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* resolved = nullptr;
    // The string copy gives the view a terminating zero. After a failure the pointer must be null,
    // so that the loop and the release below are skipped.
    if (::getaddrinfo(std::string(host).c_str(), nullptr, &hints, &resolved) != 0)
        resolved = nullptr;
    const std::vector<std::string> local = InterfaceAddresses();
    bool isLocal = false;
    std::string shown;
    for (const addrinfo* entry = resolved; entry != nullptr && !isLocal; entry = entry->ai_next) {
        const std::string text = AddressText(entry->ai_addr);
        if (shown.empty()) shown = text;
        isLocal = IsLoopback(entry->ai_addr) ||
                  std::find(local.begin(), local.end(), text) != local.end();
    }
    if (resolved != nullptr) ::freeaddrinfo(resolved);
    // Spares the joining of addresses and the host name lookup when nothing would be traced.
    if (TraceEnabled(tlTrace)) {
        std::string localText;
        for (const std::string& address : local)
            localText += (localText.empty() ? "" : ",") + address;
        Trace(tlTrace, "...IsLocalIP: Server-IP: " + shown + " / LocalName: " + HostName() + " = " +
                           localText);
    }
    return isLocal;
}

}  // namespace zor
