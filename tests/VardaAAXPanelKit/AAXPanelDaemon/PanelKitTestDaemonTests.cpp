// Whole-process tests of the daemon entry: the test helper program is started as a real child in
// temporary XDG folders and driven over its socket by a panel built on the kit's frames.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/PanelKitTestDaemon.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/UnixSocketTestSupport.h"
#include "tests/Support/ChildProcess.h"

extern char** environ;

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using Clock = std::chrono::steady_clock;
using Code = PanelDaemonErrorCode;

// Only bounds a hung test; nothing waits for it to pass.
constexpr std::chrono::seconds kDeadline{60};

// The test helper program started as a child process, its standard error sent to a file.
class HelperProcess : public testsupport::ChildProcess {
 public:
  explicit HelperProcess(const fs::path& stderrFile) : ChildProcess(PANEL_KIT_TEST_DAEMON, {}, stderrFile) {}
};

// A panel's end of one connection: blocking writes, reads bounded by the test deadline.
class Panel {
 public:
  explicit Panel(int fd) : fd_(fd) {}
  ~Panel() {
    if (fd_ >= 0) ::close(fd_);
  }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  void send(const PanelFrame& frame) { writeAll(fd_, frame.encoded()); }

  // The next frame, or nothing when the helper closed the connection (or the deadline passed).
  std::optional<PanelFrame> next() {
    const auto deadline = Clock::now() + kDeadline;
    while (received_.empty()) {
      if (ended_ || Clock::now() >= deadline) return std::nullopt;
      pollfd entry{fd_, POLLIN, 0};
      if (::poll(&entry, 1, 1000) <= 0) continue;
      std::uint8_t buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ended_ = true;
        continue;
      }
      for (PanelFrame& frame :
           reassembler_.append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)))) {
        received_.push_back(std::move(frame));
      }
    }
    PanelFrame frame = std::move(received_.front());
    received_.pop_front();
    return frame;
  }

  // The next frame that is not a state frame; the state frames passed over are kept in states().
  std::optional<PanelFrame> nextReply() {
    while (true) {
      std::optional<PanelFrame> frame = next();
      if (!frame || frame->opcode != PanelOpcode::state) return frame;
      states_.push_back(frame->payload);
    }
  }

  // Reads on until the last state the helper published is `state`; false when any other frame
  // comes first or the connection ends.
  bool awaitState(const platform::Data& state) {
    while (states_.empty() || states_.back() != state) {
      std::optional<PanelFrame> frame = next();
      if (!frame || frame->opcode != PanelOpcode::state) return false;
      states_.push_back(frame->payload);
    }
    return true;
  }

  const std::vector<platform::Data>& states() const { return states_; }

 private:
  int fd_;
  bool ended_ = false;
  PanelFrameReassembler reassembler_;
  std::deque<PanelFrame> received_;
  std::vector<platform::Data> states_;
};

platform::Data bytesOf(const std::string& text) { return platform::Data(text.begin(), text.end()); }

class PanelKitTestDaemonTest : public ::testing::Test {
 protected:
  PanelPaths paths_ = PanelPaths::from(testDaemonPackaging());
  TemporaryXdgFolders folders_;

  std::string stderrOf(const std::string& name) {
    std::ifstream in(folders_.base() / name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Connects once the helper listens; fails (nullopt) when it ended first or never listened.
  std::optional<int> connectWhenListening(HelperProcess& helper) {
    const auto deadline = Clock::now() + kDeadline;
    while (Clock::now() < deadline && helper.isRunning()) {
      if (fs::exists(fs::symlink_status(paths_.socketURL()))) {
        try {
          return connectClient(paths_.socketURL());
        } catch (const std::exception&) {
          // bound but not yet listening
        }
      }
      ::poll(nullptr, 0, 5);
    }
    return std::nullopt;
  }

  static PanelFrame hello(std::uint64_t requestId) {
    const PanelHello body{std::string(PanelWire::helloMagic),
                          PanelWire::protocolVersion,
                          std::string(PanelWire::kitVersion),
                          *PanelBundleIdentifier::make(kTestDaemonProduct),
                          ::getpid(),
                          PanelCapabilities::all};
    return PanelCodec::frame(PanelOpcode::hello, requestId, body);
  }

  static void expectError(const std::optional<PanelFrame>& frame, std::uint64_t requestId, std::string_view code) {
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->opcode, PanelOpcode::error);
    EXPECT_EQ(frame->requestId, requestId);
    EXPECT_EQ(PanelCodec::decode<PanelErrorFrame>(frame->payload).code(), code);
  }
};

TEST_F(PanelKitTestDaemonTest, ServesARunRefusesABusyOneCancelsAndShutsDownCleanly) {
  HelperProcess helper(folders_.base() / "helper.err");
  const std::optional<int> fd = connectWhenListening(helper);
  ASSERT_TRUE(fd.has_value()) << "the helper never listened; stderr: " << stderrOf("helper.err");
  Panel panel(*fd);

  // Handshake: state subscription is offered because the helper publishes state.
  panel.send(hello(1));
  const std::optional<PanelFrame> ack = panel.next();
  ASSERT_TRUE(ack.has_value());
  ASSERT_EQ(ack->opcode, PanelOpcode::helloAck);
  const auto ackBody = PanelCodec::decode<PanelHelloAck>(ack->payload);
  EXPECT_TRUE(ackBody.negotiatedCapabilities.contains(PanelCapabilities::stateSubscription));
  EXPECT_TRUE(ackBody.negotiatedCapabilities.contains(PanelCapabilities::cancellation));

  panel.send(PanelCodec::frame(PanelOpcode::stateSubscribe, 2));
  const std::optional<PanelFrame> subscribed = panel.nextReply();
  ASSERT_TRUE(subscribed.has_value());
  EXPECT_EQ(subscribed->opcode, PanelOpcode::result);
  EXPECT_EQ(subscribed->requestId, 2u);

  // A run to its end: monotonic progress, then exactly one result.
  panel.send(PanelFrame(kRunOpcode, 3, platform::Data{kRunToEnd}));
  std::uint64_t lastCompleted = 0;
  std::size_t progressFrames = 0;
  std::optional<PanelFrame> ending;
  while (true) {
    std::optional<PanelFrame> frame = panel.nextReply();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->requestId, 3u);
    if (frame->opcode != PanelOpcode::progress) {
      ending = std::move(frame);
      break;
    }
    const auto progress = PanelCodec::decode<PanelProgress>(frame->payload);
    EXPECT_GE(progress.completed, lastCompleted);
    EXPECT_EQ(progress.total, kRunSteps);
    lastCompleted = progress.completed;
    ++progressFrames;
  }
  EXPECT_EQ(progressFrames, kRunSteps);
  EXPECT_EQ(lastCompleted, kRunSteps);
  ASSERT_EQ(ending->opcode, PanelOpcode::result);
  EXPECT_EQ(ending->payload, bytesOf(kRunResult));

  // A run that holds the slot; a second one meanwhile is refused as busy.
  panel.send(PanelFrame(kRunOpcode, 4, platform::Data{kRunUntilCancelled}));
  const std::optional<PanelFrame> started = panel.nextReply();
  ASSERT_TRUE(started.has_value());
  ASSERT_EQ(started->opcode, PanelOpcode::progress);
  EXPECT_EQ(started->requestId, 4u);
  panel.send(PanelFrame(kRunOpcode, 5, platform::Data{kRunToEnd}));
  expectError(panel.nextReply(), 5, kBusyCode);

  // Cancelling it is answered by exactly one "cancelled" error: a ping sent afterwards is answered
  // next, with nothing more for the cancelled request in between.
  panel.send(PanelCodec::frame(PanelOpcode::cancel, 4));
  expectError(panel.nextReply(), 4, Code::cancelled);
  panel.send(PanelCodec::frame(PanelOpcode::ping, 6));
  const std::optional<PanelFrame> pong = panel.nextReply();
  ASSERT_TRUE(pong.has_value());
  EXPECT_EQ(pong->opcode, PanelOpcode::pong);
  EXPECT_EQ(pong->requestId, 6u);
  // The cancelled run gives its slot up once its work has seen the cancellation, and the helper
  // publishes that. A panel that shut the helper down before then would not see it: the asking
  // connection closes as soon as its output is written, whatever still runs for it.
  EXPECT_TRUE(panel.awaitState(platform::Data{kStateIdle}));

  // Shutdown: the helper drains, closes the connection and exits with 0, leaving no socket file and
  // a free lock.
  panel.send(PanelCodec::frame(PanelOpcode::shutdown, 7));
  while (std::optional<PanelFrame> frame = panel.nextReply()) {
    EXPECT_NE(frame->requestId, 4u) << "a frame for the cancelled request after its error";
  }
  EXPECT_EQ(helper.waitForExit(), 0) << stderrOf("helper.err");
  EXPECT_FALSE(fs::exists(fs::symlink_status(paths_.socketURL())));
  const int lock = ::open(paths_.lockURL().c_str(), O_RDWR | O_CLOEXEC);
  if (lock >= 0) {
    EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
    ::close(lock);
  }

  // The helper published its state to the subscribed panel: running at some point, idle last.
  ASSERT_FALSE(panel.states().empty());
  EXPECT_NE(std::find(panel.states().begin(), panel.states().end(), platform::Data{kStateRunning}),
            panel.states().end());
  EXPECT_EQ(panel.states().back(), platform::Data{kStateIdle});
  EXPECT_EQ(stderrOf("helper.err"), "");
}

TEST_F(PanelKitTestDaemonTest, SecondHelperWhileTheFirstServesExitsWithOneLineOnStandardError) {
  HelperProcess first(folders_.base() / "first.err");
  const std::optional<int> fd = connectWhenListening(first);
  ASSERT_TRUE(fd.has_value()) << "the first helper never listened; stderr: " << stderrOf("first.err");
  Panel panel(*fd);

  HelperProcess second(folders_.base() / "second.err");
  EXPECT_EQ(second.waitForExit(), 1);
  const std::string error = stderrOf("second.err");
  EXPECT_EQ(error.rfind("panel-kit-test-daemon: ", 0), 0u) << error;
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.back(), '\n');
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_GT(error.size(), std::string("panel-kit-test-daemon: \n").size()) << "no reason given";

  // The first helper still serves, and its socket is untouched.
  panel.send(hello(1));
  const std::optional<PanelFrame> ack = panel.next();
  ASSERT_TRUE(ack.has_value());
  EXPECT_EQ(ack->opcode, PanelOpcode::helloAck);
  panel.send(PanelCodec::frame(PanelOpcode::shutdown, 2));
  while (panel.next()) {
  }
  EXPECT_EQ(first.waitForExit(), 0) << stderrOf("first.err");
  EXPECT_FALSE(fs::exists(fs::symlink_status(paths_.socketURL())));
}

}  // namespace
}  // namespace varda::panelkit
