// LoopbackBrowser: plays the user's browser against the loopback sign-in listener in tests: opens a
// TCP connection to 127.0.0.1, sends raw bytes and reads the whole answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvin2::daemontest {

class LoopbackBrowser {
 public:
  explicit LoopbackBrowser(std::uint16_t port) : port_(port) {}

  // Sends `bytes`, then (with `finishSending`) shuts the sending side, and returns everything the
  // listener answered before closing. Nothing when the connection is refused.
  std::optional<std::string> exchange(std::string_view bytes, bool finishSending = false) const {
    const int fd = connectOrNothing();
    if (fd < 0) return std::nullopt;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (count <= 0) break;
      sent += static_cast<std::size_t>(count);
    }
    if (finishSending) ::shutdown(fd, SHUT_WR);
    std::string answer;
    char buffer[4096];
    for (;;) {
      const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return answer;
  }

  // A GET of `target` as a browser sends it.
  std::optional<std::string> get(std::string_view target) const {
    return exchange("GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n");
  }

  bool refusesConnections() const {
    const int fd = connectOrNothing();
    if (fd >= 0) ::close(fd);
    return fd < 0;
  }

 private:
  int connectOrNothing() const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  std::uint16_t port_;
};

// The status line of an HTTP answer ("HTTP/1.1 200 OK").
inline std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// The body of an HTTP answer (after the empty line).
inline std::string bodyOf(const std::string& answer) {
  const std::size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

}  // namespace orvin2::daemontest
