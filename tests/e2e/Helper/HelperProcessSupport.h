// Support for the helper's whole-process tests: the helper started as a real child process in the
// test's temporary XDG folders, and a panel's end of a connection to it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "tests/Support/ChildProcess.h"

extern char** environ;

namespace orvin2::e2e {

namespace fs = std::filesystem;

// Only bounds a hung test; nothing waits for it to pass.
inline constexpr std::chrono::seconds kDeadline{60};

// A 16-bit mono PCM WAV file of `samples` at `rate`.
inline void writeMonoWav(const fs::path& file, std::uint32_t rate, const std::vector<std::int16_t>& samples) {
  const auto le = [](std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::ofstream out(file, std::ios::binary);
  out << "RIFF";
  le(out, 36 + dataBytes, 4);
  out << "WAVEfmt ";
  le(out, 16, 4);
  le(out, 1, 2);  // PCM
  le(out, 1, 2);  // mono
  le(out, rate, 4);
  le(out, rate * 2, 4);
  le(out, 2, 2);
  le(out, 16, 2);
  out << "data";
  le(out, dataBytes, 4);
  for (const std::int16_t sample : samples) le(out, static_cast<std::uint16_t>(sample), 2);
}

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testsupport::ChildProcess;

// A panel's end of one connection: blocking writes, reads that wait on the socket (bounded by the
// test deadline).
class PanelConnection {
 public:
  explicit PanelConnection(int fd) : fd_(fd) {}
  ~PanelConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  PanelConnection(const PanelConnection&) = delete;
  PanelConnection& operator=(const PanelConnection&) = delete;

  // Connects once the helper listens at `socket`; nothing when the helper ended first or never
  // listened. Polls the socket file between attempts, as a panel starting its helper does.
  static std::optional<int> connectWhenListening(ChildProcess& helper, const fs::path& socket) {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < deadline && helper.isRunning()) {
      if (const std::optional<int> fd = tryConnect(socket)) return fd;
      ::poll(nullptr, 0, 5);
    }
    return std::nullopt;
  }

  static std::optional<int> tryConnect(const fs::path& socket) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd);
      return std::nullopt;
    }
    return fd;
  }

  void send(const varda::panelkit::PanelFrame& frame) {
    const platform::Data bytes = frame.encoded();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("send failed");
      sent += static_cast<std::size_t>(n);
    }
  }

  // Whether the helper still holds this connection open, looked at without waiting (what it has
  // sent stays unread).
  bool isOpen() const {
    if (ended_) return false;
    std::uint8_t byte = 0;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
  }

  // The next frame; nothing when the helper closed the connection (or the deadline passed).
  std::optional<varda::panelkit::PanelFrame> next() {
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (received_.empty()) {
      if (ended_ || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      pollfd entry{fd_, POLLIN, 0};
      if (::poll(&entry, 1, 1000) <= 0) continue;
      std::uint8_t buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended_ = true;
        continue;
      }
      for (varda::panelkit::PanelFrame& frame :
           reassembler_.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)))) {
        received_.push_back(std::move(frame));
      }
    }
    varda::panelkit::PanelFrame frame = std::move(received_.front());
    received_.pop_front();
    return frame;
  }

 private:
  int fd_;
  bool ended_ = false;
  varda::panelkit::PanelFrameReassembler reassembler_;
  std::deque<varda::panelkit::PanelFrame> received_;
};

}  // namespace orvin2::e2e
