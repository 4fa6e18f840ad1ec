// PTSLPortProbe: whether Pro Tools' scripting service accepts connections, by a plain TCP connect.
//
// The session manager's default readiness check after a launch and in the give-up line of its
// session wait. Nothing is sent: the socket is connected and closed at once. The connect is a
// blocking one on the loopback address, which fails at once when nothing listens.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvin2 {

// Whether an IPv4 TCP connect to `host` (a dotted IPv4 address) and `port` succeeds. False when the
// socket cannot be opened, the address is not a dotted IPv4 address, or the connection fails.
bool tcpPortAcceptsConnections(std::string_view host, std::uint16_t port);

// tcpPortAcceptsConnections for the scripting endpoint: 127.0.0.1 and PTSL_PORT (default 31416).
bool ptslPortAcceptsConnections();

}  // namespace orvin2
