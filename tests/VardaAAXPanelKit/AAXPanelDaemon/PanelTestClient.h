// PanelTestClient: a panel's end of one connection to a helper-side server in tests: a real Unix
// socket, frames written whole and read back through the kit's reassembler. Reading never blocks;
// `pump` drives the server between attempts (for a server on a virtual clock: advance the clock).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit::testing {

class PanelTestClient {
 public:
  PanelTestClient(const std::filesystem::path& socketPath, std::function<void()> pump,
                  std::string productBundle) : pump_(std::move(pump)), productBundle_(std::move(productBundle)) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("socket failed");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      throw std::runtime_error("connect failed: " + std::string(std::strerror(errno)));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  ~PanelTestClient() { close(); }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  void sendBytes(const platform::Data& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        pump_();
        continue;
      }
      if (n <= 0) throw std::runtime_error("send failed");
      sent += static_cast<std::size_t>(n);
    }
  }
  void send(const PanelFrame& frame) { sendBytes(frame.encoded()); }
  void send(const std::vector<PanelFrame>& frames) {
    platform::Data bytes;
    for (const PanelFrame& frame : frames) {
      const platform::Data one = frame.encoded();
      bytes.insert(bytes.end(), one.begin(), one.end());
    }
    sendBytes(bytes);
  }

  static PanelFrame helloFrame(std::uint64_t requestId, PanelCapabilities capabilities, std::string bundle,
                               std::int32_t pid = ::getpid(), std::string magic = std::string(PanelWire::helloMagic)) {
    const PanelHello hello{std::move(magic),
                           PanelWire::protocolVersion,
                           std::string(PanelWire::kitVersion),
                           *PanelBundleIdentifier::make(bundle),
                           pid,
                           capabilities};
    return PanelCodec::frame(PanelOpcode::hello, requestId, hello);
  }

  // Sends a hello and returns the capabilities the helper acknowledged.
  PanelCapabilities handshake(PanelCapabilities capabilities = PanelCapabilities::all) {
    send(helloFrame(1, capabilities, productBundle_));
    const PanelFrame ack = next();
    EXPECT_EQ(ack.opcode, PanelOpcode::helloAck);
    return PanelCodec::decode<PanelHelloAck>(ack.payload).negotiatedCapabilities;
  }

  // The next frame from the helper, pumping the server until it arrives. Fails the test when the
  // connection ends first or nothing comes within a generous number of turns.
  PanelFrame next() {
    for (int turn = 0; turn < kTurns; ++turn) {
      const bool open = readAvailable();
      if (!received_.empty()) {
        PanelFrame frame = std::move(received_.front());
        received_.pop_front();
        return frame;
      }
      if (!open) {
        ADD_FAILURE() << "the helper closed the connection";
        return {};
      }
      pumpOnce();
    }
    ADD_FAILURE() << "no frame arrived";
    return {};
  }

  // Pumps until the helper closes this connection; returns false (and fails) when it never does.
  // Frames still arriving are collected and must be checked by the caller with next().
  bool waitForClose() {
    for (int turn = 0; turn < kTurns; ++turn) {
      if (!readAvailable()) return true;
      pumpOnce();
    }
    ADD_FAILURE() << "the helper kept the connection open";
    return false;
  }

  // Whether the helper has written bytes this client has not read yet; reads nothing.
  bool hasBytesWaiting() const {
    std::uint8_t byte = 0;
    return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
  }

  // Frames received and not yet taken with next().
  std::size_t unreadFrameCount() const { return received_.size(); }

  // Pumps a few turns and reports whether anything arrived (a frame, or the end of the stream).
  bool receivedAnythingAfter(int turns) {
    for (int turn = 0; turn < turns; ++turn) pumpOnce();
    if (!readAvailable()) return true;
    return !received_.empty();
  }

  // Checks the next frame is an error with this request id and code, and returns its message.
  std::string expectError(std::uint64_t requestId, std::string_view code) {
    const PanelFrame frame = next();
    EXPECT_EQ(frame.opcode, PanelOpcode::error);
    EXPECT_EQ(frame.requestId, requestId);
    EXPECT_EQ(frame.flags.rawValue, 0x07);
    if (frame.opcode != PanelOpcode::error) return {};
    const auto body = PanelCodec::decode<PanelErrorFrame>(frame.payload);
    EXPECT_EQ(body.code(), code);
    return body.message();
  }

  // Pings and expects the matching pong as the very next frame: proves nothing else was queued.
  void expectOnlyPongNext(std::uint64_t requestId) {
    send(PanelCodec::frame(PanelOpcode::ping, requestId));
    const PanelFrame pong = next();
    EXPECT_EQ(pong.opcode, PanelOpcode::pong);
    EXPECT_EQ(pong.requestId, requestId);
  }

 private:
  static constexpr int kTurns = 200'000;

  void pumpOnce() {
    pump_();
    std::this_thread::yield();
  }

  // Reads what is readable now; false once the helper has closed the stream.
  bool readAvailable() {
    if (ended_) return false;
    std::uint8_t buffer[65536];
    while (true) {
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n > 0) {
        for (PanelFrame& frame :
             reassembler_.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)))) {
          received_.push_back(std::move(frame));
        }
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (n < 0 && errno == EINTR) continue;
      ended_ = true;  // closed or reset by the helper
      return false;
    }
  }

  int fd_ = -1;
  bool ended_ = false;
  std::function<void()> pump_;
  std::string productBundle_;
  PanelFrameReassembler reassembler_;
  std::deque<PanelFrame> received_;
};

}  // namespace varda::panelkit::testing
