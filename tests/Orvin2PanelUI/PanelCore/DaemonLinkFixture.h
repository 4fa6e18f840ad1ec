// The panel's daemon client on a Qt event loop, on virtual time, against helpers over real sockets:
// the kit's helper-side server with scripted product commands (where the real server's behaviour
// matters: its handshake checks, cancellation, state), or a scripted helper that answers frames as
// the test says (late answers, refusals, hang-ups and the faults a real server never commits).
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/Support/QtEventLoopDriver.h"
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/PanelWire/PanelDaemonState.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"

namespace orvin2::linktest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using varda::panelkit::PanelCapabilities;
using varda::panelkit::PanelCodec;
using varda::panelkit::PanelFrame;
using varda::panelkit::PanelOpcode;

inline constexpr const char* kLinkLogSubsystem = "com.example.daemon-link.tests";

// What a client coroutine ended with, filled on the event loop.
template <typename T>
struct Outcome {
  bool done = false;
  std::optional<T> value;
};

template <typename T>
QCoro::Task<void> collectInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
  outcome->value = co_await std::move(task);
  outcome->done = true;
}

template <typename T>
std::shared_ptr<Outcome<T>> collect(QCoro::Task<T> task) {
  auto outcome = std::make_shared<Outcome<T>>();
  collectInto(std::move(task), outcome);
  return outcome;
}

inline QCoro::Task<void> markDone(QCoro::Task<void> task, std::shared_ptr<bool> done) {
  co_await std::move(task);
  *done = true;
}

inline std::shared_ptr<bool> collect(QCoro::Task<void> task) {
  auto done = std::make_shared<bool>(false);
  markDone(std::move(task), done);
  return done;
}

// Every event of a run stream, in order, once it has ended.
template <typename Event>
QCoro::Task<void> drainInto(varda::panelkit::PanelClientChannel<Event> stream,
                            std::shared_ptr<Outcome<std::vector<Event>>> events) {
  std::vector<Event> seen;
  while (auto event = co_await stream.next()) seen.push_back(std::move(*event));
  events->value = std::move(seen);
  events->done = true;
}

template <typename Event>
std::shared_ptr<Outcome<std::vector<Event>>> drain(varda::panelkit::PanelClientChannel<Event> stream) {
  auto events = std::make_shared<Outcome<std::vector<Event>>>();
  drainInto(std::move(stream), events);
  return events;
}

inline PanelFrame acknowledgement(std::uint64_t requestId, std::string build,
                                  PanelCapabilities capabilities = PanelCapabilities(7)) {
  return PanelCodec::frame(PanelOpcode::helloAck, requestId,
                           varda::panelkit::PanelHelloAck{capabilities, std::move(build)});
}

// A helper that speaks the wire as the test scripts it. It accepts one connection after another;
// the hello is answered with `build` (or, without one, not at all), and every later frame is handed
// to the script, whose frames are written back. The test may also write or hang up at any time.
class ScriptedHelper {
 public:
  using Script = std::function<std::vector<PanelFrame>(const PanelFrame&)>;

  ScriptedHelper(const fs::path& socket, std::optional<std::string> build, Script script = {},
                 PanelCapabilities capabilities = PanelCapabilities(7))
      : listening_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)),
        build_(std::move(build)),
        capabilities_(capabilities),
        script_(std::move(script)) {
    fs::create_directories(socket.parent_path());
    fs::remove(socket);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket.c_str());
    if (::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listening_, 8) != 0) {
      throw std::runtime_error("cannot listen");
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedHelper() {
    stopping_ = true;
    ::shutdown(listening_, SHUT_RDWR);
    hangUp();
    thread_.join();
    ::close(listening_);
  }

  // Writes `frames` on the current connection.
  void push(const std::vector<PanelFrame>& frames) {
    for (const PanelFrame& frame : frames) pushBytes(frame.encoded());
  }
  void pushBytes(const platform::Data& bytes) {
    std::lock_guard lock(mutex_);
    if (connection_ >= 0) (void)::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Closes the current connection from the helper's side.
  void hangUp() {
    std::lock_guard lock(mutex_);
    if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
  }

  // Every frame received, hellos included, in order.
  std::vector<PanelFrame> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::vector<PanelFrame> receivedWith(PanelOpcode opcode) const {
    std::vector<PanelFrame> matching;
    for (const PanelFrame& frame : received()) {
      if (frame.opcode == opcode) matching.push_back(frame);
    }
    return matching;
  }
  int connectionsEnded() const { return ended_; }

 private:
  void serve() {
    while (!stopping_) {
      const int connection = ::accept(listening_, nullptr, nullptr);
      if (connection < 0) return;
      {
        std::lock_guard lock(mutex_);
        connection_ = connection;
      }
      converse(connection);
      {
        std::lock_guard lock(mutex_);
        connection_ = -1;
      }
      ::close(connection);
      ++ended_;
    }
  }

  void converse(int connection) {
    varda::panelkit::PanelFrameReassembler frames;
    std::uint8_t buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
      if (n <= 0) return;
      std::vector<PanelFrame> cut;
      try {
        cut = frames.append(std::span(buffer, static_cast<std::size_t>(n)));
      } catch (const std::exception&) {
        return;
      }
      for (const PanelFrame& frame : cut) {
        {
          std::lock_guard lock(mutex_);
          received_.push_back(frame);
        }
        if (frame.opcode == PanelOpcode::hello) {
          if (build_) push({acknowledgement(frame.requestId, *build_, capabilities_)});
          continue;
        }
        if (script_) push(script_(frame));
      }
    }
  }

  int listening_;
  std::optional<std::string> build_;
  PanelCapabilities capabilities_;
  Script script_;
  mutable std::mutex mutex_;
  int connection_ = -1;
  std::vector<PanelFrame> received_;
  std::atomic<int> ended_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// The kit's helper-side server, admitting this product's hello, with the test's product commands,
// publishing state (so it offers all four capabilities) and answering the state request with
// `state`.
class KitHelper {
 public:
  using Commands = std::map<PanelOpcode, varda::panelkit::PanelClosureRouter::Command>;

  KitHelper(const varda::panelkit::PanelPaths& paths, std::string build, Commands commands,
            PanelDaemonState state = {}, std::int64_t maximumConnections = 8) {
    commands[Orvin2Wire::opcode(Orvin2Command::readState)] = [state](const varda::panelkit::PanelDaemonRequest&) {
      return PanelCodec::encode(state);
    };
    auto router = std::make_shared<Router>(
        std::make_shared<varda::panelkit::PanelClosureRouter>(std::move(commands), [](std::uint64_t) {}, [] {}));
    auto listener = std::make_unique<varda::panelkit::UnixSocketListener>(paths, ::getuid(), 1'048'576);
    varda::panelkit::PanelDaemonConfiguration configuration(
        PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown, 8,
        1'048'576, std::move(build), maximumConnections);
    server_ = std::make_unique<varda::panelkit::PanelDaemonServer>(
        std::move(listener), std::move(configuration), router, Orvin2Wire::bundleIdentifier(), clock_);
    loop_ = std::thread([this] { server_->run(); });
  }
  ~KitHelper() {
    server_->stop();
    loop_.join();
  }

 private:
  class Router final : public varda::panelkit::PanelStatePublishingRouter {
   public:
    explicit Router(std::shared_ptr<varda::panelkit::PanelClosureRouter> commands) : commands_(std::move(commands)) {}
    platform::Data route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                         const Progress& progress, std::stop_token stop) override {
      return commands_->route(opcode, requestId, payload, progress, stop);
    }
    void cancel(std::uint64_t requestId) noexcept override { commands_->cancel(requestId); }
    void shutdownWhenIdle() noexcept override { commands_->shutdownWhenIdle(); }
    void attach(varda::panelkit::PanelStatePublisher) noexcept override {}

   private:
    std::shared_ptr<varda::panelkit::PanelClosureRouter> commands_;
  };

  platform::SteadyClock clock_;
  std::unique_ptr<varda::panelkit::PanelDaemonServer> server_;
  std::thread loop_;
};

class DaemonLinkTest : public ::testing::Test {
 protected:
  DaemonLinkTest()
      : paths_("com.example.link" + std::to_string(++serial()), "Orvin Extension.app", "orvin2-panel-daemon",
               "orvin2-link.sock") {}

  ~DaemonLinkTest() override {
    client_.reset();
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
  }

  static int& serial() {
    static int count = 0;
    return count;
  }

  fs::path socket() const { return paths_.socketURL(); }

  // A launcher that runs `start` (counted) as the helper's start.
  std::function<PanelDaemonClient::HelperStart(PanelDaemonClient::Shutdown)> launcher(std::function<pid_t()> start) {
    return [this, start = std::move(start)](PanelDaemonClient::Shutdown) -> PanelDaemonClient::HelperStart {
      return [this, start] {
        ++starts_;
        return start();
      };
    };
  }
  // A launcher whose start fails.
  std::function<PanelDaemonClient::HelperStart(PanelDaemonClient::Shutdown)> failingLauncher() {
    return launcher([]() -> pid_t { throw std::runtime_error("the helper app is missing"); });
  }

  PanelDaemonClient::Configuration configuration(
      std::function<PanelDaemonClient::HelperStart(PanelDaemonClient::Shutdown)> makeLauncher) const {
    return PanelDaemonClient::Configuration{
        .paths = paths_,
        .product = Orvin2Wire::bundleIdentifier(),
        .logSubsystem = kLinkLogSubsystem,
        .additionalSourceBundles = {},
        .makeLauncher = std::move(makeLauncher),
        .expectedPeerUser = ::geteuid(),
        .processIdentifier = static_cast<std::int32_t>(::getpid()),
    };
  }

  PanelDaemonClient& makeClient(PanelDaemonClient::Configuration configuration) {
    client_ = std::make_shared<PanelDaemonClient>(std::move(configuration), clock_);
    client_->setLog([this](const std::string& line) { notes_.push_back(line); });
    return *client_;
  }
  PanelDaemonClient& makeClient() { return makeClient(configuration(failingLauncher())); }

  // Connects the client (to whichever helper listens), failing the test when it cannot.
  void connect() {
    auto done = collect(client_->ensureRunning());
    drive([&] { return *done; });
    ASSERT_TRUE(client_->isConnected()) << "status " << static_cast<int>(client_->status().kind);
  }

  // Runs the event loop until `done` holds; see testsupport::driveQtEventLoop.
  void drive(const std::function<bool()>& done, platform::Clock::Duration step = {}) {
    testsupport::driveQtEventLoop(clock_, done, step);
  }
  // Lets the event loop run for a moment of real time, for "nothing more happens" checks.
  void settle() {
    const auto until = std::chrono::steady_clock::now() + 50ms;
    while (std::chrono::steady_clock::now() < until) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      std::this_thread::sleep_for(200us);
    }
  }

  platform::VirtualClock clock_;
  varda::panelkit::PanelPaths paths_;
  std::shared_ptr<PanelDaemonClient> client_;
  std::vector<std::string> notes_;
  std::atomic<int> starts_{0};
};

}  // namespace orvin2::linktest
