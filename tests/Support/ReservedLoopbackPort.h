// ReservedLoopbackPort: a loopback TCP port kept for one test while this lives, for a server that
// comes up on a known port later (a stand-in launched after its client exists) or for a port that
// refuses.
//
// The port stays bound, never listening, with address reuse on. So, while this lives:
//   - a connection to it is refused until a server of the test's listens on it;
//   - no other socket is handed it: a bind to port 0 anywhere on the machine skips it, and a bind
//     to it without address reuse fails, so a test running beside this one cannot take it;
//   - a server that binds it with address reuse (SO_REUSEADDR, as gRPC, Qt and the workstation
//     stand-in do) serves on it, as often as it starts, and the reservation takes it back when it
//     stops.
// Keep it alive until the last server meant for the port has stopped. A port found free and let go
// before its server binds it can be taken in between by any test running in parallel.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace testsupport {

class ReservedLoopbackPort {
 public:
  ReservedLoopbackPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (fd_ < 0) throw std::runtime_error("no socket to reserve a loopback port with");
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd_);
      throw std::runtime_error("no loopback port to reserve");
    }
    port_ = ntohs(address.sin_port);
  }
  ~ReservedLoopbackPort() { ::close(fd_); }
  ReservedLoopbackPort(const ReservedLoopbackPort&) = delete;
  ReservedLoopbackPort& operator=(const ReservedLoopbackPort&) = delete;

  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

}  // namespace testsupport
