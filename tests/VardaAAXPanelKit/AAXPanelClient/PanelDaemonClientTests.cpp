// The kit's daemon client on a Qt event loop, against the kit's real helper-side server over real
// sockets (or a scripted helper where the server would never misbehave), on virtual time.
#include "VardaAAXPanelKit/AAXPanelClient/PanelDaemonClient.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelLingeringWorkers.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransportFactory.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestRegistryError.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/OneShotGate.h"
#include "tests/Support/TemporaryFolder.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ClientError = PanelDaemonClientError;
using RegistryError = PanelRequestRegistryError;

// Names the folder of the socket and the product the server is built for; client and helper meet
// only if both use the same one.
constexpr const char* kClientProduct = "com.example.kit-client";
constexpr const char* kClientLogSubsystem = "com.example.kit-client.tests";
// The test helper's commands: echo its payload; three progress steps and "done"; wait for the
// test's gate and answer "late"; report 0 of 1 and hold until cancelled.
constexpr PanelOpcode kEcho{0x20};
constexpr PanelOpcode kSteps{0x21};
constexpr PanelOpcode kGated{0x22};
constexpr PanelOpcode kHold{0x23};

platform::Data textBytes(std::string_view text) { return platform::Data(text.begin(), text.end()); }

// What a request (or any client coroutine) ended with, filled on the event loop.
template <typename T>
struct ClientOutcome {
  // Set last, after value or error, so whoever sees it true can read the finished outcome.
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;

  // The failure's text, for test output.
  std::string failureText() const {
    // Rethrowing is the way to look inside an exception_ptr; an exception not derived from
    // std::exception would leave this function.
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no failure";
  }

  // Gives nullopt both when nothing failed and when the failure has another type, so comparing the
  // result with an expected error fails in either case.
  template <typename E>
  std::optional<E> errorAs() const {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const E& e) {
      return e;
    } catch (...) {
    }
    return std::nullopt;
  }
};

// Catches everything, because nobody awaits this coroutine and an escaping exception would go
// unnoticed. The task and the shared outcome live in the coroutine's own frame.
template <typename T>
QCoro::Task<void> collectInto(QCoro::Task<T> task, std::shared_ptr<ClientOutcome<T>> outcome) {
  try {
    outcome->value = co_await std::move(task);
  } catch (...) {
    outcome->error = std::current_exception();
  }
  outcome->done = true;
}

// Stands in for a result of void, which std::optional cannot hold.
struct Nothing {};

QCoro::Task<void> collectVoidInto(QCoro::Task<void> task, std::shared_ptr<ClientOutcome<Nothing>> outcome) {
  try {
    co_await std::move(task);
    outcome->value = Nothing{};
  } catch (...) {
    outcome->error = std::current_exception();
  }
  outcome->done = true;
}

// Starts the task and returns at once. A QCoro coroutine runs straight away up to its first
// suspension and goes on after its task object is dropped, so the outcome may already be done on
// return or be filled later by the event loop.
template <typename T>
std::shared_ptr<ClientOutcome<T>> collect(QCoro::Task<T> task) {
  auto outcome = std::make_shared<ClientOutcome<T>>();
  collectInto(std::move(task), outcome);
  return outcome;
}

// A separate overload, since the template would need an outcome of type void.
std::shared_ptr<ClientOutcome<Nothing>> collect(QCoro::Task<void> task) {
  auto outcome = std::make_shared<ClientOutcome<Nothing>>();
  collectVoidInto(std::move(task), outcome);
  return outcome;
}

// Starts the helper the way a launcher would: counts the starts and runs the test's start routine.
class CountingHelperStart final : public PanelHelperStarting {
 public:
  explicit CountingHelperStart(std::function<bool()> start) : start_(std::move(start)) {}
  using PanelHelperStarting::installAndStart;
  // The using-declaration above keeps the base's stop-token overload visible, which this override
  // would otherwise hide.
  bool installAndStart() override {
    ++starts;
    // An empty routine counts as a failed start. Tests whose helper already listens pass nullptr,
    // so that an unexpected start shows up as an error.
    return start_ ? start_() : false;
  }
  // Atomic because the start runs on a worker while the test reads the count on its own thread.
  std::atomic<int> starts{0};

 private:
  std::function<bool()> start_;
};

// The closure router of the test commands, made a state publisher so that the helper offers state
// subscription.
class PublishingKitRouter final : public PanelStatePublishingRouter {
 public:
  explicit PublishingKitRouter(std::shared_ptr<PanelClosureRouter> commands) : commands_(std::move(commands)) {}

  platform::Data route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                       const Progress& progress, std::stop_token stop) override {
    return commands_->route(opcode, requestId, payload, progress, stop);
  }
  void cancel(std::uint64_t requestId) noexcept override { commands_->cancel(requestId); }
  void shutdownWhenIdle() noexcept override { commands_->shutdownWhenIdle(); }
  // The publisher is not kept: the tests publish through the server itself.
  void attach(PanelStatePublisher) noexcept override {}

 private:
  std::shared_ptr<PanelClosureRouter> commands_;
};

// The kit's helper-side server with the test commands, serving on a thread of its own.
class KitHelper {
 public:
  KitHelper(const fs::path& root, const PanelPaths& paths, bool publishesState = false) {
    // The commands run on the server's side and refer to this object's gate and flags, which is
    // why the flags are atomic.
    std::map<PanelOpcode, PanelClosureRouter::Command> commands;
    commands[kEcho] = [](const PanelDaemonRequest& request) { return request.payload; };
    commands[kSteps] = [](const PanelDaemonRequest& request) {
      // Reports 1 of 3, 2 of 3 and 3 of 3 before the answer is returned.
      for (std::uint64_t step = 1; step <= 3; ++step) request.report(step, 3);
      return textBytes("done");
    };
    commands[kGated] = [this](const PanelDaemonRequest&) {
      gatedStarted = true;
      // Neither a time-out nor a cancellation ends this wait, only the gate; that is how a test
      // gets an answer that comes too late.
      gate.waitIgnoringStop();
      return textBytes("late");
    };
    commands[kHold] = [this](const PanelDaemonRequest& request) -> platform::Data {
      // Tells the client that the command is running; the cancellation test takes this report as
      // its cue.
      request.report(0, 1);
      // Nobody opens this gate, so the wait ends only through the stop token, as a
      // CancellationError. The flag records it, and rethrowing lets the server see the command as
      // cancelled.
      testsupport::OneShotGate never;
      try {
        never.wait(request.stop);
      } catch (const platform::CancellationError&) {
        holdStopped = true;
        throw;
      }
      return {};
    };
    auto commandRouter = std::make_shared<PanelClosureRouter>(std::move(commands), [](std::uint64_t) {}, [] {});
    std::shared_ptr<PanelDaemonRouter> router = commandRouter;
    // Only the type of the router differs. The configuration below names three capabilities either
    // way; the fourth, state subscription, is offered when the router is a publisher.
    if (publishesState) router = std::make_shared<PublishingKitRouter>(commandRouter);
    auto listener = std::make_unique<UnixSocketListener>(paths, ::getuid(), 1'048'576, root / "data", root / "run",
                                                         ::getuid(), nullptr);
    PanelDaemonConfiguration configuration(
        PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown, 8,
        1'048'576, "1.4.0", 8);
    server_ = std::make_unique<PanelDaemonServer>(std::move(listener), std::move(configuration), router,
                                                  *PanelBundleIdentifier::make(kClientProduct), clock_);
    // Started last, when the server it runs is complete.
    loop_ = std::thread([this] { server_->run(); });
  }
  ~KitHelper() {
    // Opened first, because a command waiting at the gate ignores a stop; then the server is
    // stopped and its thread joined, before any member is destroyed.
    gate.open();
    server_->stop();
    loop_.join();
  }

  PanelDaemonServer& server() { return *server_; }

  testsupport::OneShotGate gate;
  std::atomic<bool> gatedStarted{false};
  std::atomic<bool> holdStopped{false};

 private:
  // Declared before the server that is given it, and so destroyed after it.
  platform::SteadyClock clock_;
  std::unique_ptr<PanelDaemonServer> server_;
  std::thread loop_;
};

class PanelDaemonClientTest : public ::testing::Test {
 protected:
  // The expected socket path is spelt out here, apart from the helper's own computation, and
  // startHelper() compares the two. The folder is made canonical because a temporary path may
  // contain symbolic links, which would make equal places compare unequal.
  PanelDaemonClientTest()
      : paths_(kClientProduct, "Kit Client Helper.app", "kit-client-helper", "kit-client.sock"),
        socket_(fs::canonical(folder_.path()) / "data" / kClientProduct / "PanelDaemon" / "panel.sock") {
    fs::create_directories(folder_.path() / "data");
    fs::create_directories(folder_.path() / "run");
  }

  // The client goes first, while its helper still exists. The last round of events runs what the
  // teardown posted while the clock and the other members are still alive.
  ~PanelDaemonClientTest() override {
    client_.reset();
    helper_.reset();
    QCoreApplication::processEvents();
  }

  void startHelper(bool publishesState = false) {
    helper_ = std::make_unique<KitHelper>(fs::canonical(folder_.path()), paths_, publishesState);
    ASSERT_EQ(helper_->server().socketPath(), socket_);
  }

  // A launcher whose start brings the kit's helper up.
  std::shared_ptr<CountingHelperStart> launcherStartingTheHelper() {
    // The start replaces helper_, so a test that already had a helper running drops it before a
    // start is due.
    return std::make_shared<CountingHelperStart>([this] {
      helper_ = std::make_unique<KitHelper>(fs::canonical(folder_.path()), paths_);
      return true;
    });
  }

  PanelDaemonClient::Configuration configuration(std::shared_ptr<PanelHelperStarting> launcher,
                                                 std::int64_t reconnectAttempts = 3) {
    auto configuration = PanelDaemonClient::configuration(paths_, PanelCapabilities::all, std::move(launcher),
                                                          1'048'576, 8, reconnectAttempts,
                                                          PanelReconnectBackoff::steady(100ms, 2s));
    // Points the client at the test folder's socket. Client and transport factory log under the
    // same subsystem, so one capture sees the messages of both.
    configuration.socket = socket_;
    configuration.logSubsystem = kClientLogSubsystem;
    configuration.transports =
        std::make_shared<PanelUnixClientTransportFactory>(200ms, ::geteuid(), kClientLogSubsystem);
    return configuration;
  }

  // The reference is valid until client_ is reset or the next client is made.
  PanelDaemonClient& makeClient(PanelDaemonClient::Configuration configuration) {
    client_ = std::make_unique<PanelDaemonClient>(std::move(configuration), clock_);
    return *client_;
  }

  // Runs the event loop until `done` holds; see testsupport::driveQtEventLoop.
  void drive(const std::function<bool()>& done, platform::Clock::Duration step = {}) {
    // With the default step of zero virtual time stands still, so a time-out can expire only where
    // a test passes a step or advances the clock itself.
    testsupport::driveQtEventLoop(clock_, done, step);
  }

  template <typename T>
  void driveUntilDone(const std::shared_ptr<ClientOutcome<T>>& outcome, platform::Clock::Duration step = {}) {
    drive([&] { return outcome->done; }, step);
  }

  testsupport::TemporaryFolder folder_{"kit-client"};
  // Declared before client_, which is built on it, so that it is destroyed later.
  platform::VirtualClock clock_;
  PanelPaths paths_;
  fs::path socket_;
  std::unique_ptr<KitHelper> helper_;
  std::unique_ptr<PanelDaemonClient> client_;
};

// A helper that speaks only the handshake, as the test scripts it, and then writes what the test
// gives it: for the faults the kit's own server never commits.
class ScriptedHelper {
 public:
  // `answer` gets the hello frame's bytes read so far and returns what to write back (nothing: say
  // nothing). `afterRequests`, when given, is written once `requestCount` request frames came.
  ScriptedHelper(const fs::path& socket, std::optional<PanelFrame> answer, platform::Data afterRequests = {},
                 int requestCount = 0)
      : listening_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    fs::create_directories(socket.parent_path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket.c_str());
    if (::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listening_, 4) != 0) {
      throw std::runtime_error("cannot listen");
    }
    // Started once the socket listens, so a client can connect as soon as the constructor returns.
    // The answer and the later bytes are moved into the thread's closure, since the constructor's
    // parameters do not live that long.
    thread_ = std::thread([this, answer = std::move(answer), afterRequests = std::move(afterRequests),
                           requestCount] { serve(answer, afterRequests, requestCount); });
  }
  ~ScriptedHelper() {
    ::shutdown(listening_, SHUT_RDWR);
    // The shutdowns wake a thread blocked in accept() or recv(). The descriptors are closed only
    // after the join, as a closed number could be given to another socket while the thread still
    // uses it.
    if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
    thread_.join();
    ::close(listening_);
    if (connection_ >= 0) ::close(connection_);
  }

  // The frames that came after the hello, once the panel has closed the connection.
  std::optional<std::vector<PanelFrame>> framesAfterHello() const {
    std::lock_guard lock(mutex_);
    if (!ended_) return std::nullopt;
    return received_;
  }

 private:
  void serve(const std::optional<PanelFrame>& answer, const platform::Data& afterRequests, int requestCount) {
    // Serves a single connection; the thread ends with it.
    connection_ = ::accept(listening_, nullptr, nullptr);
    if (connection_ < 0) return;
    // One recv() may bring part of a frame or several frames at once, so the bytes go through the
    // reassembler first.
    PanelFrameReassembler frames;
    int seen = 0;
    bool answered = false;
    std::uint8_t buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(connection_, buffer, sizeof(buffer), 0);
      // An orderly end and a receive error both count as the end of the connection.
      if (n <= 0) {
        std::lock_guard lock(mutex_);
        ended_ = true;
        return;
      }
      for (const PanelFrame& frame : frames.append(std::span(buffer, static_cast<std::size_t>(n)))) {
        // The first frame is taken for the hello whatever its opcode and is not recorded. Without
        // a scripted answer the helper stays silent but goes on reading.
        if (!answered) {
          answered = true;
          if (answer) send(answer->encoded());
          continue;
        }
        {
          std::lock_guard lock(mutex_);
          received_.push_back(frame);
        }
        // Equality makes this fire once, at the last awaited request. With the default count of 0
        // it does not fire, because the first comparison is already made with 1.
        if (++seen == requestCount) send(afterRequests);
      }
    }
  }
  void send(const platform::Data& bytes) const {
    // The result is ignored because the client may already have gone; MSG_NOSIGNAL keeps that from
    // ending the test program.
    if (!bytes.empty()) (void)::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  int listening_;
  // Atomic because the destructor reads it while the serving thread may be setting it; -1 means
  // that nobody has connected.
  std::atomic<int> connection_{-1};
  mutable std::mutex mutex_;
  std::vector<PanelFrame> received_;
  bool ended_ = false;
  // Declared last, after the state its function uses.
  std::thread thread_;
};

// Offers every capability, so the build text is what decides whether the handshake succeeds.
PanelFrame acknowledgementFrame(std::string build) {
  return PanelCodec::frame(PanelOpcode::helloAck, 0, PanelHelloAck{PanelCapabilities::all, std::move(build)});
}

TEST_F(PanelDaemonClientTest, TheHandshakeNegotiatesTheCommonCapabilitiesAndRequestsNeedThem) {
  startHelper();
  platform::LogCapture log({.subsystem = kClientLogSubsystem, .category = "daemon-client"});
  auto& client = makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));

  auto connected = collect(client.connectIfNeeded());
  driveUntilDone(connected);
  ASSERT_FALSE(connected->error);
  EXPECT_TRUE(client.isConnected());
  // The client offers everything and the helper three flags, so the common part is 1 + 2 + 4 = 7.
  // The flag 0x8 is missing from it, and that is the one the subscription below is refused for.
  EXPECT_EQ(client.negotiatedCapabilities().rawValue, 7u);  // the helper publishes no state
  EXPECT_EQ(client.daemonBuild(), "1.4.0");
  EXPECT_THAT(log.messages(), Contains("connected to daemon 1.4.0, capabilities=7"));

  auto subscribed = collect(client.subscribeToState(5s, [](const platform::Data&) {}));
  driveUntilDone(subscribed);
  EXPECT_EQ(subscribed->errorAs<ClientError>(), ClientError::capabilityUnavailable(0x8));
  // The refused subscription must not stay behind as a pending request.
  EXPECT_EQ(client.pendingRequestCount(), 0u);

  // Requires a capability that was negotiated, so the request goes through.
  auto echoed = collect(client.request(kEcho, textBytes("hello"), PanelCapabilities::progress, 5s));
  driveUntilDone(echoed);
  EXPECT_EQ(echoed->value, textBytes("hello"));
}

TEST_F(PanelDaemonClientTest, StateFramesReachTheHandlerOnlyAfterASubscription) {
  startHelper(true);
  auto& client = makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));
  auto connected = collect(client.connectIfNeeded());
  driveUntilDone(connected);
  EXPECT_EQ(client.negotiatedCapabilities(), PanelCapabilities::all);

  std::vector<platform::Data> states;
  auto subscribed = collect(client.subscribeToState(5s, [&](const platform::Data& state) { states.push_back(state); }));
  driveUntilDone(subscribed);
  ASSERT_FALSE(subscribed->error) << subscribed->failureText();
  helper_->server().publishState(textBytes("idle"));
  helper_->server().publishState(textBytes("busy"));
  // Both states were published from this thread, but they arrive through the socket and need the
  // event loop.
  drive([&] { return states.size() == 2; });
  EXPECT_THAT(states, ElementsAre(textBytes("idle"), textBytes("busy")));
}

TEST_F(PanelDaemonClientTest, ProgressReachesItsHandlerInOrderBeforeTheResult) {
  startHelper();
  auto& client = makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));
  std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
  bool resultSeenBeforeProgress = false;
  // Declared before the request because the handler reads it. It is still null if a report arrives
  // before collect() has returned, hence the null check in the handler.
  std::shared_ptr<ClientOutcome<platform::Data>> outcome;
  outcome = collect(client.request(kSteps, {}, {}, 5s, [&](std::uint64_t, const PanelProgress& progress) {
    if (outcome && outcome->done) resultSeenBeforeProgress = true;
    seen.emplace_back(progress.completed, progress.total);
  }));
  driveUntilDone(outcome);
  EXPECT_EQ(outcome->value, textBytes("done"));
  EXPECT_THAT(seen, ElementsAre(std::pair{1u, 3u}, std::pair{2u, 3u}, std::pair{3u, 3u}));
  EXPECT_FALSE(resultSeenBeforeProgress);
  EXPECT_EQ(client.pendingRequestCount(), 0u);
}

// The Unix transport with its descriptor hidden, as a transport an event loop cannot watch.
class UnwatchableTransport final : public PanelClientTransport {
 public:
  // Passes on the reads, writes and the close, but offers no descriptor of the wrapped transport,
  // so the client has nothing to attach a notifier to.
  explicit UnwatchableTransport(std::unique_ptr<PanelClientTransport> inner) : inner_(std::move(inner)) {}
  std::uint32_t peerUserIdentifier() const override { return inner_->peerUserIdentifier(); }
  std::size_t write(const platform::Data& data) override { return inner_->write(data); }
  platform::Data read() override { return inner_->read(); }
  void close() override { inner_->close(); }

 private:
  std::unique_ptr<PanelClientTransport> inner_;
};

class UnwatchableTransportFactory final : public PanelClientTransportFactory {
 public:
  std::unique_ptr<PanelClientTransport> connect(const fs::path& socket) const override {
    return std::make_unique<UnwatchableTransport>(PanelUnixClientTransportFactory(200ms, ::geteuid()).connect(socket));
  }
};

TEST_F(PanelDaemonClientTest, ATransportWithoutADescriptorIsPolledOnTheClock) {
  startHelper();
  auto settings = configuration(std::make_shared<CountingHelperStart>(nullptr));
  // Replaces the factory set by configuration(), leaving the other settings as they are.
  settings.transports = std::make_shared<UnwatchableTransportFactory>();
  auto& client = makeClient(std::move(settings));
  std::vector<std::uint64_t> completed;
  auto outcome = collect(client.request(kSteps, {}, {}, 60s, [&](std::uint64_t, const PanelProgress& progress) {
    completed.push_back(progress.completed);
  }));
  // Polling hangs on virtual time, so a step of zero would leave the answer unread. The 60 s
  // time-out is worth 30,000 steps of 2 ms.
  driveUntilDone(outcome, 2ms);  // each poll interval passes as soon as it is due
  EXPECT_EQ(outcome->value, textBytes("done"));
  EXPECT_THAT(completed, ElementsAre(1u, 2u, 3u));
}

TEST_F(PanelDaemonClientTest, ATimedOutRequestFailsAndItsLateAnswerIsIgnored) {
  startHelper();
  auto& client = makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));
  auto gated = collect(client.request(kGated, {}, {}, 30s));
  // Waits until the helper has really begun the command, so that the time-out hits a request
  // already under way.
  drive([&] { return helper_->gatedStarted.load(); });
  // Advances by exactly the time-out: reaching the deadline is enough for it to expire.
  clock_.advance(30s);
  driveUntilDone(gated);
  // The first request has number 1, as the handshake frames travel under 0.
  EXPECT_EQ(gated->errorAs<RegistryError>(), RegistryError::timedOut(1));
  EXPECT_EQ(client.pendingRequestCount(), 0u);

  helper_->gate.open();  // the helper answers request 1 now; nobody waits for it
  // Succeeds over the same connection, which shows that an answer with an unknown number neither
  // closes it nor ends up with another request.
  auto echoed = collect(client.request(kEcho, textBytes("after"), {}, 30s));
  driveUntilDone(echoed);
  EXPECT_EQ(echoed->value, textBytes("after"));
  EXPECT_TRUE(client.isConnected());
  EXPECT_EQ(client.pendingRequestCount(), 0u);
}

TEST_F(PanelDaemonClientTest, AMalformedByteStreamIsLoggedAndFailsEveryPendingRequest) {
  // A header announcing protocol version 0xffff.
  const platform::Data garbage(16, 0xff);
  // The garbage is sent after the second request frame, so both requests are pending when the
  // stream breaks.
  ScriptedHelper helper(socket_, acknowledgementFrame("1.0"), garbage, 2);
  platform::LogCapture log({.subsystem = kClientLogSubsystem, .category = "daemon-client"});
  auto& client = makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));
  auto first = collect(client.request(kEcho, {}, {}, 30s));
  auto second = collect(client.request(kEcho, {}, {}, 30s));
  drive([&] { return first->done && second->done; });
  // The callers learn just that the connection was lost; what was wrong with the bytes is told in
  // the log.
  EXPECT_EQ(first->errorAs<RegistryError>(), RegistryError::disconnected());
  EXPECT_EQ(second->errorAs<RegistryError>(), RegistryError::disconnected());
  EXPECT_THAT(log.messages(), Contains(HasSubstr("malformed frame stream: ")));
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(client.pendingRequestCount(), 0u);
}

TEST_F(PanelDaemonClientTest, RequestsIssuedWhileDisconnectedShareOneHelperStart) {
  // Nobody listens at first, so the first dial has to fail before the launcher is called.
  auto launcher = launcherStartingTheHelper();
  auto& client = makeClient(configuration(launcher));
  auto first = collect(client.request(kEcho, textBytes("1"), {}, 60s));
  auto second = collect(client.request(kEcho, textBytes("2"), {}, 60s));
  // The step lets the virtual pauses between dials run out; at zero the client would wait for
  // ever.
  drive([&] { return first->done && second->done; }, 100ms);
  EXPECT_EQ(first->value, textBytes("1"));
  EXPECT_EQ(second->value, textBytes("2"));
  // The second request joins the dial that the first one began instead of starting a helper of its
  // own.
  EXPECT_EQ(launcher->starts.load(), 1);
}

TEST_F(PanelDaemonClientTest, DialEpisodesEndAsTheHelperStartAndItsPeerAllow) {
  struct Case {
    const char* name;
    bool helperListens;
    bool launcherStarts;
    bool factoryExpectsAnotherUser;
    bool clientExpectsAnotherUser;
    ClientError expected;
    int expectedStarts;
  };
  // The first two rows differ in who objects to the peer. When the transport accepts it and the
  // client's own check refuses it, the episode ends at once and no start is made.
  const std::vector<Case> cases = {
      // A refused peer is a failed attempt: the helper is started and the dials retried.
      {"peer refused by the transport", true, true, true, false, ClientError::reconnectExhausted(), 1},
      {"peer refused by the client", true, true, false, true, ClientError::peerRejected(), 0},
      {"nobody listens", false, true, false, false, ClientError::reconnectExhausted(), 1},
      {"the helper cannot start", false, false, false, false, ClientError::helperStartFailed(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.helperListens) startHelper();
    platform::LogCapture log({.subsystem = kClientLogSubsystem, .category = "daemon-client"});
    auto launcher = std::make_shared<CountingHelperStart>([&] { return c.launcherStarts; });
    auto settings = configuration(launcher, 2);
    const uid_t other = ::geteuid() + 1;
    // Without an expected user the transport lets the peer through, so that in the second row the
    // client's check is the one that decides.
    settings.transports = std::make_shared<PanelUnixClientTransportFactory>(
        200ms, c.factoryExpectsAnotherUser ? std::optional<uid_t>(other) : std::nullopt, kClientLogSubsystem);
    if (c.clientExpectsAnotherUser) settings.expectedUserIdentifier = other;
    auto& client = makeClient(std::move(settings));
    auto outcome = collect(client.request(kEcho, {}, {}, 60s));
    driveUntilDone(outcome, 1s);
    EXPECT_EQ(outcome->errorAs<ClientError>(), c.expected) << outcome->failureText();
    // One start per episode, although two reconnect attempts are allowed: the retries dial again
    // but do not start the helper again.
    EXPECT_EQ(launcher->starts.load(), c.expectedStarts);
    if (c.factoryExpectsAnotherUser || c.clientExpectsAnotherUser) {
      EXPECT_THAT(log.messages(), Contains(HasSubstr("its peer runs as uid " + std::to_string(::geteuid()))));
    }
    EXPECT_FALSE(client.isConnected());
    // The rows share one socket path, so client and helper must both be gone before the next row;
    // otherwise the row with no listener would find the previous helper.
    client_.reset();
    helper_.reset();
  }
}

TEST_F(PanelDaemonClientTest, HandshakesTheHelperAnswersWronglyFailWithoutAStart) {
  struct Case {
    const char* name;
    std::optional<PanelFrame> answer;
    ClientError expected;
  };
  // Of the error frames only the peer-mismatch code means a rejected peer. Any other code, an
  // unusable build text, an unexpected frame or no answer at all is a failed handshake.
  const std::vector<Case> cases = {
      {"peer mismatch", PanelCodec::errorFrame(0, PanelDaemonErrorCode::peerMismatch, "no"),
       ClientError::peerRejected()},
      {"another error", PanelCodec::errorFrame(0, "busy", "no"), ClientError::handshakeFailed()},
      {"not a build number", acknowledgementFrame("next"), ClientError::handshakeFailed()},
      {"another frame", PanelCodec::frame(PanelOpcode::pong, 0), ClientError::handshakeFailed()},
      {"silence", std::nullopt, ClientError::handshakeFailed()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHelper helper(socket_, c.answer);
    auto launcher = std::make_shared<CountingHelperStart>(nullptr);
    auto& client = makeClient(configuration(launcher));
    auto outcome = collect(client.connectIfNeeded());
    // Time moves only for the silent helper, whose 2 s then run out.
    driveUntilDone(outcome, c.answer ? platform::Clock::Duration::zero() : platform::Clock::Duration(2s));
    EXPECT_EQ(outcome->errorAs<ClientError>(), c.expected) << outcome->failureText();
    // A helper that accepted the connection is taken to be running, so a failed handshake does not
    // lead to a start.
    EXPECT_EQ(launcher->starts.load(), 0);
    client_.reset();
    // The scripted helper leaves its socket file behind, and the next round's bind() would fail on
    // an existing path.
    fs::remove(socket_);
  }
}

TEST_F(PanelDaemonClientTest, RequestsThatCannotBeSentFailAndLeaveNothingBehind) {
  startHelper();
  auto settings = configuration(std::make_shared<CountingHelperStart>(nullptr));
  // Small limits that single requests can reach: 64 bytes queued and one request pending.
  settings.maximumQueuedBytes = 64;
  settings.maximumPendingRequests = 1;
  auto& client = makeClient(std::move(settings));
  // 16 header bytes and 48 of payload fill the queue exactly; one byte more does not fit.
  auto fits = collect(client.request(kEcho, platform::Data(48, 1), {}, 60s));
  driveUntilDone(fits);
  EXPECT_EQ(fits->value, platform::Data(48, 1));
  // 16 + 49 = 65 bytes, one more than the queue may hold.
  auto tooLarge = collect(client.request(kEcho, platform::Data(49, 1), {}, 60s));
  driveUntilDone(tooLarge);
  EXPECT_EQ(tooLarge->errorAs<ClientError>(), ClientError::outboundQueueFull());
  // A frame that was turned down must not go on counting towards the queue.
  EXPECT_EQ(client.queuedByteCount(), 0);

  // Occupies the only slot until the end of the test, so the next request finds the registry full.
  auto held = collect(client.request(kHold, {}, {}, 60s));
  drive([&] { return client.pendingRequestCount() == 1; });
  auto overCapacity = collect(client.request(kEcho, {}, {}, 60s));
  driveUntilDone(overCapacity);
  EXPECT_EQ(overCapacity->errorAs<RegistryError>(), RegistryError::capacityExceeded());
  // The refused request neither took a slot nor pushed out the one that is held.
  EXPECT_EQ(client.pendingRequestCount(), 1u);
  EXPECT_FALSE(held->done);
}

TEST_F(PanelDaemonClientTest, ClosingDuringADialFailsEveryJoinedCallerWithClosed) {
  testsupport::OneShotGate startMayEnd;
  std::atomic<bool> startEnded{false};
  // Keeps the start under way for as long as the test wants, on the client's worker. The routine
  // refers to locals of the test, which therefore waits for startEnded before it returns.
  auto launcher = std::make_shared<CountingHelperStart>([&] {
    startMayEnd.waitIgnoringStop();
    startEnded = true;
    return true;
  });
  auto& client = makeClient(configuration(launcher));
  auto first = collect(client.request(kEcho, {}, {}, 60s));
  auto second = collect(client.connectIfNeeded());
  // Makes sure that the close falls into the middle of the dial, with both callers waiting for it.
  drive([&] { return launcher->starts.load() == 1; });
  client.close(false);
  drive([&] { return first->done && second->done; });
  EXPECT_EQ(first->errorAs<ClientError>(), ClientError::closed());
  EXPECT_EQ(second->errorAs<ClientError>(), ClientError::closed());
  // The start that was under way ends later and changes nothing.
  startMayEnd.open();
  drive([&] { return startEnded.load(); });
  QCoreApplication::processEvents();
  // The successful end of the abandoned start must not make the closed client dial or start again.
  EXPECT_EQ(launcher->starts.load(), 1);
  EXPECT_FALSE(client.isConnected());
}

TEST_F(PanelDaemonClientTest, ACancelledRunEndsWithCancelledAndStopsTheHelpersWork) {
  startHelper();
  auto& client = makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));
  // Cancels from within the progress handler, when the command is known to be running, using the
  // number the client passes in.
  auto held = collect(client.request(kHold, {}, {}, 60s, [&](std::uint64_t id, const PanelProgress&) {
    client.cancel(id);
  }));
  driveUntilDone(held);
  EXPECT_EQ(held->errorAs<RegistryError>(), RegistryError::cancelled(1));
  // Awaited separately, since the request can end at the client before the command at the helper
  // has noticed.
  drive([&] { return helper_->holdStopped.load(); });
  EXPECT_EQ(client.pendingRequestCount(), 0u);

  // Cancelling one request must leave the connection usable for others.
  auto echoed = collect(client.request(kEcho, textBytes("still here"), {}, 60s));
  driveUntilDone(echoed);
  EXPECT_EQ(echoed->value, textBytes("still here"));
}

TEST_F(PanelDaemonClientTest, ALostConnectionFailsItsRequestsAndTheNextRequestStartsTheHelperAgain) {
  startHelper();
  // The first connection finds a running helper and needs no launcher, so the count at the end
  // covers the restart alone.
  auto launcher = launcherStartingTheHelper();
  auto& client = makeClient(configuration(launcher));
  auto held = collect(client.request(kHold, {}, {}, 60s));
  // Waits for both sides: the client has registered its request and the server has counted the
  // connection.
  drive([&] { return client.pendingRequestCount() == 1 && helper_->server().connectionCount() == 1; });
  helper_.reset();  // the helper goes away, and with it the connection
  driveUntilDone(held);
  EXPECT_EQ(held->errorAs<RegistryError>(), RegistryError::disconnected());
  EXPECT_FALSE(client.isConnected());

  auto echoed = collect(client.request(kEcho, textBytes("again"), {}, 60s));
  // The dial now meets a dead socket, so virtual time must move for the retries after the start.
  driveUntilDone(echoed, 100ms);
  EXPECT_EQ(echoed->value, textBytes("again"));
  EXPECT_EQ(launcher->starts.load(), 1);
  EXPECT_TRUE(client.isConnected());
}

TEST_F(PanelDaemonClientTest, ADestroyedClientClosesItsSocketAndFailsItsRequestsWithClosed) {
  startHelper();
  makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));
  // Uses client_ directly, because the client is destroyed while this request is still waiting.
  auto held = collect(client_->request(kHold, {}, {}, 60s));
  drive([&] { return helper_->server().connectionCount() == 1 && client_->pendingRequestCount() == 1; });
  client_.reset();
  driveUntilDone(held);
  // Destroying the client reports closed, not disconnected, which stands for a connection lost
  // from the other side.
  EXPECT_EQ(held->errorAs<ClientError>(), ClientError::closed());
  // The helper sees the connection end: the descriptor was closed, and no notifier fires on it.
  drive([&] { return helper_->server().connectionCount() == 0; });
  QCoreApplication::processEvents();
}

TEST_F(PanelDaemonClientTest, ClosingWritesOneShutdownFrameOnlyWhenAskedTo) {
  for (const bool askToStop : {false, true}) {
    SCOPED_TRACE(askToStop);
    ScriptedHelper helper(socket_, acknowledgementFrame("1.0"));
    auto& client = makeClient(configuration(std::make_shared<CountingHelperStart>(nullptr)));
    auto connected = collect(client.connectIfNeeded());
    driveUntilDone(connected);
    ASSERT_TRUE(client.isConnected());
    client.close(askToStop);
    // The second close must not write another frame; the exact match on the received frames below
    // would show it.
    client.close(askToStop);
    EXPECT_TRUE(client.isClosed());
    EXPECT_FALSE(client.isConnected());
    // The frames become readable once the helper has seen the connection end, so none can still
    // follow.
    drive([&] { return helper.framesAfterHello().has_value(); });
    if (askToStop) {
      EXPECT_THAT(*helper.framesAfterHello(), ElementsAre(PanelFrame(PanelOpcode::shutdown, 0, {})));
    } else {
      EXPECT_THAT(*helper.framesAfterHello(), ::testing::IsEmpty());
    }
    // A closed client refuses at once; the clock does not move here, so no time-out is involved.
    auto refused = collect(client.request(kEcho, {}, {}, 5s));
    driveUntilDone(refused);
    EXPECT_EQ(refused->errorAs<ClientError>(), ClientError::closed());
    client_.reset();
    // Clears the path for the next round's bind(), as the scripted helper does not remove its
    // file.
    fs::remove(socket_);
  }
}

// The helper start runs on a worker that holds its launcher: destroying the client (on the GUI
// thread) asks a start under way to stop and returns without waiting for it; the start then ends on
// its worker.
// A launcher that gives up when the client that asked goes away, once the test lets it.
class StartUntilTheClientGoes final : public PanelHelperStarting {
 public:
  bool installAndStart() override {
    // Nobody could ever end this start.
    entered = true;
    testsupport::OneShotGate().waitIgnoringStop();
    return false;
  }
  bool installAndStart(std::stop_token stop) override {
    // Set before the wait, so the test can destroy the client while the start is still under way.
    entered = true;
    std::mutex mutex;
    // The plain std::condition_variable has no wait that takes a stop token.
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    // The predicate is never true and nobody notifies, so this returns only when a stop is
    // requested.
    never.wait(lock, stop, [] { return false; });
    // Bounded only so that a client that waits for its start cannot hang the test.
    mayEnd.wait_for(std::chrono::seconds(20));
    // Set only after the test has allowed the end or 20 s have passed. If the client's destructor
    // waited for the start, the flag would already be true when the test looks at it.
    ended = true;
    endedPromise.set_value();
    return false;
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> ended{false};
  std::promise<void> mayEndPromise;
  // Taken from the promise above, which must be declared first.
  std::shared_future<void> mayEnd = mayEndPromise.get_future().share();
  std::promise<void> endedPromise;
};

TEST_F(PanelDaemonClientTest, ADestroyedClientStopsTheHelperStartItBeganWithoutWaitingForIt) {
  auto launcher = std::make_shared<StartUntilTheClientGoes>();
  // Taken before the worker gets the launcher, so that the promise has its future before it can be
  // fulfilled.
  std::future<void> ended = launcher->endedPromise.get_future();
  makeClient(configuration(launcher));
  // Goes through client_, because the client is destroyed while this dial is still pending.
  auto dial = collect(client_->connectIfNeeded());
  drive([&] { return launcher->entered.load(); });
  client_.reset();
  EXPECT_FALSE(launcher->ended) << "the client's destruction waited for the helper start";
  launcher->mayEndPromise.set_value();
  // Becomes ready only if the stop reached the launcher, whose first wait has no other way out.
  EXPECT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the start was not asked to stop";
  // The start's worker may still be handing back its answer: once it has ended, what it posted runs
  // and lets go of the abandoned call.
  PanelLingeringWorkers::library().joinAll();
  for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
}

}  // namespace
}  // namespace varda::panelkit
