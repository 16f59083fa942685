#pragma once
// Ports and addresses for the connection set-up: whether a port is free to
// listen on, and whether the database server is this computer.

#include <string>
#include <string_view>

namespace zor {

inline constexpr int kProtocolTcp = 6;
inline constexpr int kProtocolUdp = 17;

// Whether a socket of the protocol (6 TCP, 17 UDP; any other: false) can be
// bound to the port on all local addresses. The socket is released at once.
bool IsFreePort(int port, int protocol);

// A UDP socket bound to the port on all local addresses (close-on-exec),
// or -1 when the port is taken or out of range. Choosing a port with this
// and keeping the socket leaves no gap in which another program could take
// it, as testing with IsFreePort and binding later does.
int BindUdpPort(int port);

// "localhost" (any case), "127.0.0.1" and "::1" at once; otherwise whether
// an address the host resolves to is a loopback address or one of this
// computer's interface addresses. A host that does not resolve is not local.
bool IsLocalIP(std::string_view host);

}  // namespace zor
