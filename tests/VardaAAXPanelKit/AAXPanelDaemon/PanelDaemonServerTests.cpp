#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"
#include "tests/Support/OneShotGate.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/LargeAllocationProbe.h"
#include "tests/VardaAAXPanelKit/AAXPanelDaemon/PanelTestClient.h"

namespace varda::panelkit {
namespace {

namespace fs = std::filesystem;
using Code = PanelDaemonErrorCode;

constexpr const char* kProductBundle = "com.example.orvin-test";
constexpr PanelOpcode kWork{0x10};
// A job: the test routers say it outlives the connection that asked for it.
constexpr PanelOpcode kJob{0x11};
const PanelCapabilities kAllCapabilities = PanelCapabilities::all;

using Gate = testsupport::OneShotGate;

// What the test router saw; read after the server has handled the frames in question.
struct RouterLog {
  std::mutex mutex;
  std::vector<std::uint64_t> routed;
  std::vector<std::uint64_t> cancelled;
  // The connection each request came on, by request id, and the connections told closed, in order.
  std::map<std::uint64_t, PanelDaemonRouter::ConnectionID> connectionOf;
  std::vector<PanelDaemonRouter::ConnectionID> closed;
  // What endedUnheard was told: request id, request body, result body.
  std::vector<std::tuple<std::uint64_t, platform::Data, std::optional<platform::Data>>> unheard;
  int shutdownRequests = 0;
  int resumed = 0;

  std::size_t routedCount() {
    std::lock_guard lock(mutex);
    return routed.size();
  }
};

using Handler = std::function<platform::Data(PanelOpcode, std::uint64_t, const platform::Data&,
                                             const PanelDaemonRouter::Progress&, std::stop_token)>;

// A router built from one closure, publishing state when `Publishing` is true.
template <class Base>
class ClosureRouter : public Base {
 public:
  ClosureRouter(std::shared_ptr<RouterLog> log, Handler handler) : log_(std::move(log)), handler_(std::move(handler)) {}

  platform::Data route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                       const PanelDaemonRouter::Progress& progress, std::stop_token stop) override {
    {
      std::lock_guard lock(log_->mutex);
      log_->routed.push_back(requestId);
    }
    return handler_(opcode, requestId, payload, progress, stop);
  }
  platform::Data routeFrom(PanelDaemonRouter::ConnectionID connection, PanelOpcode opcode, std::uint64_t requestId,
                           const platform::Data& payload, const PanelDaemonRouter::Progress& progress,
                           std::stop_token stop) override {
    {
      std::lock_guard lock(log_->mutex);
      log_->connectionOf[requestId] = connection;
    }
    return route(opcode, requestId, payload, progress, stop);
  }
  void connectionClosed(PanelDaemonRouter::ConnectionID connection) noexcept override {
    std::lock_guard lock(log_->mutex);
    log_->closed.push_back(connection);
  }
  void cancel(std::uint64_t requestId) noexcept override {
    std::lock_guard lock(log_->mutex);
    log_->cancelled.push_back(requestId);
  }
  void shutdownWhenIdle() noexcept override {
    std::lock_guard lock(log_->mutex);
    ++log_->shutdownRequests;
  }
  void resumeTakingWork() noexcept override {
    std::lock_guard lock(log_->mutex);
    ++log_->resumed;
  }
  bool outlivesItsConnection(PanelOpcode opcode) const noexcept override { return opcode == kJob; }
  void endedUnheard(const PanelDaemonRouter::UnheardEnding& ending) noexcept override {
    std::lock_guard lock(log_->mutex);
    log_->unheard.emplace_back(ending.requestId, ending.request, ending.result);
  }

 protected:
  std::shared_ptr<RouterLog> log_;
  Handler handler_;
};

class PublishingRouter : public ClosureRouter<PanelStatePublishingRouter> {
 public:
  using ClosureRouter::ClosureRouter;
  void attach(PanelStatePublisher publisher) noexcept override {
    std::lock_guard lock(log_->mutex);
    publisher_ = std::move(publisher);
  }
  std::optional<PanelStatePublisher> publisher() {
    std::lock_guard lock(log_->mutex);
    return publisher_;
  }

 private:
  std::optional<PanelStatePublisher> publisher_;
};

using PlainRouter = ClosureRouter<PanelDaemonRouter>;


// The product this file's helper serves.
class TestClient : public testing::PanelTestClient {
 public:
  TestClient(const fs::path& socketPath, std::function<void()> pump)
      : PanelTestClient(socketPath, std::move(pump), kProductBundle) {}
  static PanelFrame helloFrame(std::uint64_t requestId, PanelCapabilities capabilities = kAllCapabilities,
                               std::string bundle = kProductBundle, std::int32_t pid = ::getpid(),
                               std::string magic = std::string(PanelWire::helloMagic)) {
    return PanelTestClient::helloFrame(requestId, capabilities, std::move(bundle), pid, std::move(magic));
  }
};

struct ServerOptions {
  std::int64_t maximumInFlightRequests = 4;
  std::int64_t maximumQueuedBytes = 1'048'576;
  std::int64_t maximumConnections = 8;
  bool publishing = true;
};

// A helper server on real sockets in a scratch folder, driven tick by tick from the test thread.
class PanelDaemonServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "PanelDaemonServer.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = fs::canonical(pattern);
    fs::create_directories(scratch_ / "data");
    fs::create_directories(scratch_ / "run");
    log_ = std::make_shared<RouterLog>();
  }

  void TearDown() override {
    if (loop_.joinable()) {
      server_->stop();
      loop_.join();
    }
    server_.reset();
    fs::remove_all(scratch_);
  }

  // Serves with run() on a thread of its own, as the helper does; the test only talks to it.
  void startLoop() {
    loop_ = std::thread([this] { server_->run(); });
  }

  // A client of a server that serves on its own: nothing to drive between reads.
  std::unique_ptr<TestClient> connectToLoop() { return std::make_unique<TestClient>(server_->socketPath(), [] {}); }

  // Waits (bounded only to end a hung test) for `condition`, which the server's threads make true.
  static void await(const std::function<bool()>& condition) {
    for (int turn = 0; turn < 2'000'000 && !condition(); ++turn) std::this_thread::yield();
    ASSERT_TRUE(condition());
  }

  void start(Handler handler, ServerOptions options = {}) {
    if (options.publishing) {
      auto router = std::make_shared<PublishingRouter>(log_, std::move(handler));
      publishingRouter_ = router;
      router_ = router;
    } else {
      router_ = std::make_shared<PlainRouter>(log_, std::move(handler));
    }
    const PanelPaths paths("Orvin Test", "Orvin Test Helper.app", "orvin-test-helper", "orvin-test.sock");
    auto listener = std::make_unique<UnixSocketListener>(paths, ::getuid(), options.maximumQueuedBytes,
                                                         scratch_ / "data", scratch_ / "run", ::getuid(), nullptr);
    PanelDaemonConfiguration configuration(
        PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown,
        options.maximumInFlightRequests, options.maximumQueuedBytes, "0.8.0", options.maximumConnections);
    server_ = std::make_unique<PanelDaemonServer>(std::move(listener), std::move(configuration), router_,
                                                  *PanelBundleIdentifier::make(kProductBundle), clock_);
    server_->attachPublisher();
  }

  std::unique_ptr<TestClient> connect() {
    return std::make_unique<TestClient>(server_->socketPath(), [this] { server_->tick(); });
  }

  // A router answering every request with its payload, after waiting on the request's gate when
  // one is registered for its request id.
  Handler echoAfterGates() {
    return [this](PanelOpcode, std::uint64_t requestId, const platform::Data& payload,
                  const PanelDaemonRouter::Progress&, std::stop_token stop) {
      if (std::shared_ptr<Gate> gate = gateFor(requestId)) gate->wait(stop);
      return payload;
    };
  }

  std::shared_ptr<Gate> gate(std::uint64_t requestId) {
    std::lock_guard lock(gatesMutex_);
    auto& slot = gates_[requestId];
    if (!slot) slot = std::make_shared<Gate>();
    return slot;
  }
  std::shared_ptr<Gate> gateFor(std::uint64_t requestId) {
    std::lock_guard lock(gatesMutex_);
    auto found = gates_.find(requestId);
    return found == gates_.end() ? nullptr : found->second;
  }

  // Ticks until `condition` holds (for effects inside the router's threads).
  void tickUntil(const std::function<bool()>& condition) {
    for (int turn = 0; turn < 200'000 && !condition(); ++turn) {
      server_->tick();
      std::this_thread::yield();
    }
    ASSERT_TRUE(condition());
  }

  fs::path scratch_;
  platform::VirtualClock clock_;
  std::shared_ptr<RouterLog> log_;
  std::shared_ptr<PanelDaemonRouter> router_;
  std::shared_ptr<PublishingRouter> publishingRouter_;
  std::mutex gatesMutex_;
  std::map<std::uint64_t, std::shared_ptr<Gate>> gates_;
  std::unique_ptr<PanelDaemonServer> server_;
  std::thread loop_;
};

platform::Data bytes(std::initializer_list<std::uint8_t> values) { return platform::Data(values); }

// ---------------------------------------------------------------------------------------------
// Connections and the handshake

TEST_F(PanelDaemonServerTest, FrameBeforeHelloIsRefusedAndTheConnectionCloses) {
  start(echoAfterGates());
  auto client = connect();
  client->send(PanelCodec::frame(PanelOpcode::ping, 7));
  EXPECT_EQ(client->expectError(7, Code::handshakeRequired), Code::handshakeRequiredMessage);
  EXPECT_TRUE(client->waitForClose());
}

TEST_F(PanelDaemonServerTest, HelloAndRequestInOneWriteAreBothServedInOrder) {
  start(echoAfterGates());
  auto client = connect();
  client->send({TestClient::helloFrame(3), PanelCodec::frame(PanelOpcode::ping, 4)});
  const PanelFrame ack = client->next();
  ASSERT_EQ(ack.opcode, PanelOpcode::helloAck);
  EXPECT_EQ(ack.requestId, 3u);
  EXPECT_EQ(ack.flags.rawValue, 0x03);
  const auto body = PanelCodec::decode<PanelHelloAck>(ack.payload);
  EXPECT_EQ(body.negotiatedCapabilities, kAllCapabilities);  // state added for a publishing router
  EXPECT_EQ(body.daemonBuild, "0.8.0");
  const PanelFrame pong = client->next();
  EXPECT_EQ(pong.opcode, PanelOpcode::pong);
  EXPECT_EQ(pong.requestId, 4u);
  EXPECT_EQ(pong.flags.rawValue, 0x00);
}

TEST_F(PanelDaemonServerTest, RefusedHellosSendOneErrorDropTheRestAndClose) {
  struct Case {
    const char* name;
    PanelFrame hello;
    std::string_view code;
    std::string_view message;
  };
  const std::vector<Case> cases = {
      {"undecodable body", PanelFrame(PanelOpcode::hello, 9, bytes({1, 2, 3})), Code::invalidHello,
       Code::invalidHelloUndecodableMessage},
      {"another process", TestClient::helloFrame(9, kAllCapabilities, kProductBundle, ::getpid() + 1),
       Code::peerMismatch, Code::peerMismatchMessage},
      {"wrong magic", TestClient::helloFrame(9, kAllCapabilities, kProductBundle, ::getpid(), "axp1"),
       Code::invalidHello, Code::invalidHelloNegotiationMessage},
      {"another product", TestClient::helloFrame(9, kAllCapabilities, "com.example.other-product"), Code::invalidHello,
       Code::invalidHelloNegotiationMessage},
  };
  start(echoAfterGates());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = connect();
    client->send({c.hello, PanelFrame(kWork, 10, bytes({5}))});
    EXPECT_EQ(client->expectError(9, c.code), c.message);
    EXPECT_TRUE(client->waitForClose());
  }
  EXPECT_EQ(log_->routedCount(), 0u);
}

TEST_F(PanelDaemonServerTest, SecondHelloIsRefusedAndCloses) {
  start(echoAfterGates());
  auto client = connect();
  client->handshake();
  client->send(TestClient::helloFrame(2));
  EXPECT_EQ(client->expectError(2, Code::unexpectedHello), Code::unexpectedHelloMessage);
  EXPECT_TRUE(client->waitForClose());
}

TEST_F(PanelDaemonServerTest, MalformedFrameClosesWithoutReply) {
  start(echoAfterGates());
  auto client = connect();
  client->handshake();
  platform::Data frame = PanelCodec::frame(PanelOpcode::ping, 5).encoded();
  frame[5] = 0x08;  // an unknown flag bit
  client->sendBytes(frame);
  EXPECT_TRUE(client->waitForClose());
}

TEST_F(PanelDaemonServerTest, AHelloBeyondThePanelLimitIsRefusedAndTheSlotServesTheNextPanel) {
  start(echoAfterGates(), {.maximumConnections = 1});
  auto first = connect();
  first->handshake();
  auto second = connect();
  second->send(TestClient::helloFrame(1));
  EXPECT_EQ(second->expectError(1, Code::connectionLimit), Code::connectionLimitMessage);
  EXPECT_TRUE(second->waitForClose());
  first->close();
  tickUntil([&] { return server_->connectionCount() == 0; });
  auto third = connect();
  third->handshake();
  EXPECT_EQ(server_->connectionCount(), 1u);
}

TEST_F(PanelDaemonServerTest, AConnectionThatNeverSaysHelloIsClosedAtItsDeadlineOnTheServersClock) {
  start(echoAfterGates());
  auto silent = connect();
  auto panel = connect();
  panel->handshake();
  clock_.advance(PanelDaemonConfiguration::kHelloTimeout - std::chrono::milliseconds(1));
  EXPECT_FALSE(silent->receivedAnythingAfter(50));
  clock_.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(silent->waitForClose());
  EXPECT_EQ(silent->unreadFrameCount(), 0u);  // closed without a word
  panel->expectOnlyPongNext(2);               // a panel that said hello stays
}

TEST_F(PanelDaemonServerTest, SilentPeersAtTheLimitMakeRoomOldestFirstAndNeverKeepAPanelOut) {
  start(echoAfterGates(), {.maximumConnections = 2});
  auto oldest = connect();
  auto older = connect();
  server_->tick();  // both read once, with nothing to read
  auto panel = connect();
  panel->handshake();
  EXPECT_TRUE(oldest->waitForClose());
  EXPECT_FALSE(older->receivedAnythingAfter(50));
  // Both panel slots still serve panels while silent peers come and go.
  auto silentAgain = connect();
  server_->tick();
  auto secondPanel = connect();
  secondPanel->handshake();
  EXPECT_TRUE(older->waitForClose());
  panel->expectOnlyPongNext(2);
  secondPanel->expectOnlyPongNext(2);
}

TEST_F(PanelDaemonServerTest, ControlRequestsNeedTheirNegotiatedCapability) {
  start(echoAfterGates(), {.publishing = false});
  auto client = connect();
  // Offers everything; a router that does not publish state is never offered subscription.
  EXPECT_EQ(client->handshake(kAllCapabilities),
            PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown);
  client->send(PanelCodec::frame(PanelOpcode::stateSubscribe, 6));
  EXPECT_EQ(client->expectError(6, Code::capabilityMissing), Code::capabilityMissingMessage);
  client->expectOnlyPongNext(7);

  auto narrow = connect();
  EXPECT_EQ(narrow->handshake(PanelCapabilities::progress), PanelCapabilities::progress);
  for (PanelOpcode opcode : {PanelOpcode::cancel, PanelOpcode::shutdown}) {
    narrow->send(PanelCodec::frame(opcode, 8));
    narrow->expectError(8, Code::capabilityMissing);
  }
  narrow->expectOnlyPongNext(9);
  EXPECT_EQ(log_->shutdownRequests, 0);
}

TEST_F(PanelDaemonServerTest, StateReachesOnlySubscribedConnectionsInPublicationOrder) {
  start(echoAfterGates());
  auto subscribed = connect();
  subscribed->handshake();
  auto silent = connect();
  silent->handshake();
  subscribed->send(PanelCodec::frame(PanelOpcode::stateSubscribe, 3));
  const PanelFrame answer = subscribed->next();
  EXPECT_EQ(answer.opcode, PanelOpcode::result);
  EXPECT_EQ(answer.requestId, 3u);
  EXPECT_EQ(answer.flags.rawValue, 0x00);
  EXPECT_TRUE(answer.payload.empty());

  const auto publisher = publishingRouter_->publisher();
  ASSERT_TRUE(publisher.has_value());
  publisher->publish(bytes({1}));
  publisher->publish(platform::Data{});
  publisher->publish(bytes({2}));
  const std::vector<std::pair<std::uint8_t, platform::Data>> expected = {
      {0x03, bytes({1})}, {0x00, {}}, {0x03, bytes({2})}};
  for (const auto& [flags, payload] : expected) {
    const PanelFrame state = subscribed->next();
    EXPECT_EQ(state.opcode, PanelOpcode::state);
    EXPECT_EQ(state.requestId, 0u);
    EXPECT_EQ(state.flags.rawValue, flags);
    EXPECT_EQ(state.payload, payload);
  }
  silent->expectOnlyPongNext(4);
}

TEST_F(PanelDaemonServerTest, StopDropsEverythingRemovesTheSocketAndSilencesTheRouter) {
  start(echoAfterGates());
  auto client = connect();
  client->handshake();
  client->send(PanelCodec::frame(PanelOpcode::stateSubscribe, 2));
  client->next();
  auto running = gate(20);
  client->send(PanelFrame(kWork, 20, bytes({1})));
  tickUntil([&] { return log_->routedCount() == 1; });
  const fs::path socket = server_->socketPath();
  ASSERT_TRUE(fs::exists(fs::symlink_status(socket)));

  server_->stop();
  EXPECT_TRUE(server_->isStopped());
  EXPECT_EQ(server_->connectionCount(), 0u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
  publishingRouter_->publisher()->publish(bytes({9}));
  server_->stop();  // idempotent
  // The running request was given up: nothing at all arrives, only the end of the stream.
  EXPECT_TRUE(client->waitForClose());
  EXPECT_EQ(client->unreadFrameCount(), 0u);
  server_.reset();  // joins the request's worker, which saw its token stopped
}

TEST_F(PanelDaemonServerTest, RunLoopServesWhenSocketsAreReadyWaitsOnNoClockAndEndsOnStop) {
  start(echoAfterGates());
  startLoop();
  auto client = connectToLoop();
  client->handshake();
  client->send(PanelFrame(kWork, 5, bytes({4, 2})));
  const PanelFrame result = client->next();
  EXPECT_EQ(result.opcode, PanelOpcode::result);
  EXPECT_EQ(result.payload, bytes({4, 2}));
  client->expectOnlyPongNext(6);
  // Idle, with a panel connected, the loop waits on its sockets only: no tick sleeps on its clock
  // (the sleep to the panel's hello deadline ends once its hello has been handled).
  await([&] { return clock_.sleeperCount() == 0; });
  server_->stop();  // from another thread: wakes the loop, which returns
  loop_.join();
  EXPECT_TRUE(server_->isStopped());
  EXPECT_TRUE(client->waitForClose());
}

// Whatever another thread queues while the loop waits in poll() (a published state, a worker's
// progress and result) is written at once: each wakes the loop.
TEST_F(PanelDaemonServerTest, RunLoopIsWokenForStateProgressAndResultsFromOtherThreads) {
  auto proceed = gate(3);
  start([&](PanelOpcode, std::uint64_t, const platform::Data&, const PanelDaemonRouter::Progress& progress,
            std::stop_token stop) {
    progress(PanelProgress{1, 2, {}});
    proceed->wait(stop);
    progress(PanelProgress{2, 2, {}});
    return bytes({7});
  });
  startLoop();
  auto client = connectToLoop();
  client->handshake();
  client->send(PanelCodec::frame(PanelOpcode::stateSubscribe, 2));
  EXPECT_EQ(client->next().opcode, PanelOpcode::result);

  publishingRouter_->publisher()->publish(bytes({1}));
  const PanelFrame state = client->next();
  EXPECT_EQ(state.opcode, PanelOpcode::state);
  EXPECT_EQ(state.payload, bytes({1}));

  client->send(PanelFrame(kWork, 3, {}));
  const PanelFrame first = client->next();
  EXPECT_EQ(first.opcode, PanelOpcode::progress);
  EXPECT_EQ(PanelCodec::decode<PanelProgress>(first.payload).completed, 1u);
  proceed->open();
  const PanelFrame second = client->next();
  EXPECT_EQ(second.opcode, PanelOpcode::progress);
  EXPECT_EQ(PanelCodec::decode<PanelProgress>(second.payload).completed, 2u);
  const PanelFrame result = client->next();
  EXPECT_EQ(result.opcode, PanelOpcode::result);
  EXPECT_EQ(result.payload, bytes({7}));
}

// The helper's own drain (a termination signal's thread calls it) runs exactly as the last panel's
// shutdown request: the router stops taking work, idle panels are closed, a running request is
// still served to its end, nobody new is accepted, then the server stops and frees its socket and
// lock, and run() returns.
TEST_F(PanelDaemonServerTest, GracefulShutdownBegunFromAnotherThreadDrainsAsAPanelsRequestDoes) {
  start(echoAfterGates());
  startLoop();
  auto busy = connectToLoop();
  busy->handshake();
  auto idle = connectToLoop();
  idle->handshake();
  auto work = gate(2);
  busy->send(PanelFrame(kWork, 2, bytes({2})));
  await([&] { return log_->routedCount() == 1; });

  std::thread([this] { server_->beginGracefulShutdown(); }).join();
  EXPECT_TRUE(idle->waitForClose());
  EXPECT_EQ(log_->shutdownRequests, 1);
  auto late = connectToLoop();  // waits in the backlog, never accepted
  late->send(TestClient::helloFrame(1));

  busy->send(PanelFrame(kWork, 4, bytes({4})));
  EXPECT_EQ(busy->next().payload, bytes({4}));
  work->open();
  const PanelFrame last = busy->next();
  EXPECT_EQ(last.requestId, 2u);
  EXPECT_EQ(last.opcode, PanelOpcode::result);
  EXPECT_TRUE(busy->waitForClose());

  await([&] { return server_->isStopped(); });
  loop_.join();
  EXPECT_TRUE(late->waitForClose());
  EXPECT_EQ(late->unreadFrameCount(), 0u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(server_->socketPath())));
  const PanelPaths paths("Orvin Test", "Orvin Test Helper.app", "orvin-test-helper", "orvin-test.sock");
  EXPECT_NO_THROW(
      UnixSocketListener(paths, ::getuid(), 1024, scratch_ / "data", scratch_ / "run", ::getuid(), nullptr));
  server_->beginGracefulShutdown();  // once stopped: nothing more
  EXPECT_EQ(log_->shutdownRequests, 1);
}

TEST_F(PanelDaemonServerTest, GracefulShutdownWithNothingToDrainStopsAtOnce) {
  start(echoAfterGates());
  startLoop();
  server_->beginGracefulShutdown();
  await([&] { return server_->isStopped(); });
  loop_.join();
  EXPECT_EQ(log_->shutdownRequests, 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(server_->socketPath())));
}

// An accept that fails for another reason than a refused peer (here: the process is out of
// descriptors) leaves the listener readable; the loop must not spin on it. It leaves the listener
// alone for one retry interval on the server's own clock, then accepts the waiting panel.
// GCC says it builds with AddressSanitizer by __SANITIZE_ADDRESS__, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ORVIN_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVIN_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

TEST_F(PanelDaemonServerTest, AFailedAcceptPausesTheListenerForOneIntervalOnTheServersClock) {
#if defined(ORVIN_UNDER_ADDRESS_SANITIZER)
  // The sanitizers' runtime needs descriptors of its own (a pipe to probe memory when it checks a
  // dynamic type), and this test leaves the process none: it would report false type errors.
  GTEST_SKIP() << "needs every file descriptor, which the sanitizer runtime uses too";
#endif
  start(echoAfterGates());
  const int panel = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(panel, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, server_->socketPath().c_str(), sizeof(address.sun_path) - 1);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit exhausted = saved;
  exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);  // no descriptor can be made any more
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
  // The loop starts only now: the kernel takes a descriptor for every accept, even one that finds
  // nobody waiting, so a loop already serving could hold the lowest free one while it is measured.
  const int connected = ::connect(panel, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  const int connectError = errno;
  startLoop();
  if (connected == 0) clock_.waitForSleepers(1);  // the accept failed; the retry waits on the clock
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(connected, 0) << std::strerror(connectError);

  EXPECT_EQ(server_->connectionCount(), 0u);
  clock_.advance(PanelDaemonConfiguration::kIdlePollInterval);
  await([&] { return server_->connectionCount() == 1; });
  ::close(panel);
}

// ---------------------------------------------------------------------------------------------
// Requests

TEST_F(PanelDaemonServerTest, AdmissionRefusalsNeverReachTheRouter) {
  start(echoAfterGates());
  auto client = connect();
  client->handshake();
  client->send(PanelFrame(kWork, 0, bytes({1})));
  EXPECT_EQ(client->expectError(0, Code::invalidRequestID), Code::invalidRequestIDMessage);
  client->send(PanelFrame(PanelOpcode::result, 3, bytes({1})));
  EXPECT_EQ(client->expectError(3, Code::reservedOpcode), Code::reservedOpcodeMessage);
  client->expectOnlyPongNext(4);
  EXPECT_EQ(log_->routedCount(), 0u);
}

TEST_F(PanelDaemonServerTest, EveryRequestEndsWithExactlyOneTerminalFrame) {
  struct Case {
    const char* name;
    std::function<platform::Data()> work;
    PanelOpcode opcode;
    std::uint8_t flags;
    platform::Data payload;     // for a result
    std::string code, message;  // for an error
  };
  const std::vector<Case> cases = {
      {"result",
       [] {
         return bytes({7, 8});
       },
       PanelOpcode::result, 0x01, bytes({7, 8}), "", ""},
      {"empty result", [] { return platform::Data{}; }, PanelOpcode::result, 0x00, {}, "", ""},
      {"router refusal",
       []() -> platform::Data { throw PanelRouterFailure("busy", "a run is already executing"); },
       PanelOpcode::error,
       0x07,
       {},
       "busy",
       "a run is already executing"},
      {"other failure",
       []() -> platform::Data { throw std::runtime_error("boom"); },
       PanelOpcode::error,
       0x07,
       {},
       std::string(Code::routerFailure),
       std::string(Code::routerFailureMessage)},
      {"cancellation let through",
       []() -> platform::Data { throw platform::CancellationError(); },
       PanelOpcode::error,
       0x07,
       {},
       std::string(Code::cancelled),
       std::string(Code::cancelledMessage)},
      // A short message naming a file whose name is not UTF-8 is repaired, not lost.
      {"refusal with an ill-formed message",
       []() -> platform::Data { throw PanelRouterFailure("runFailed", "cannot read caf\xE9.wav"); },
       PanelOpcode::error,
       0x07,
       {},
       "runFailed",
       "cannot read caf\xEF\xBF\xBD.wav"},
      // A code that cannot be written, or that no frame or queue can carry: the request still ends,
      // with the kit's generic failure.
      {"refusal with an ill-formed code",
       []() -> platform::Data { throw PanelRouterFailure("bad\xFF", "m"); },
       PanelOpcode::error,
       0x07,
       {},
       std::string(Code::routerFailure),
       std::string(Code::routerFailureMessage)},
      {"refusal with a code over the frame limit",
       []() -> platform::Data { throw PanelRouterFailure(std::string(PanelWire::maxPayloadLength, 'c'), "m"); },
       PanelOpcode::error,
       0x07,
       {},
       std::string(Code::routerFailure),
       std::string(Code::routerFailureMessage)},
      {"refusal with a code over the queue budget",
       []() -> platform::Data { throw PanelRouterFailure(std::string(2'000'000, 'c'), "m"); },
       PanelOpcode::error,
       0x07,
       {},
       std::string(Code::routerFailure),
       std::string(Code::routerFailureMessage)},
  };
  std::uint64_t id = 100;
  std::mutex mutex;
  std::map<std::uint64_t, std::function<platform::Data()>> work;
  start([&](PanelOpcode, std::uint64_t requestId, const platform::Data&, const PanelDaemonRouter::Progress&,
            std::stop_token) {
    std::function<platform::Data()> run;
    {
      std::lock_guard lock(mutex);
      run = work.at(requestId);
    }
    return run();
  });
  auto client = connect();
  client->handshake();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    {
      std::lock_guard lock(mutex);
      work[id] = c.work;
    }
    client->send(PanelFrame(kWork, id, bytes({1})));
    const PanelFrame frame = client->next();
    EXPECT_EQ(frame.opcode, c.opcode);
    EXPECT_EQ(frame.requestId, id);
    EXPECT_EQ(frame.flags.rawValue, c.flags);
    if (c.opcode == PanelOpcode::result) {
      EXPECT_EQ(frame.payload, c.payload);
    } else {
      const auto body = PanelCodec::decode<PanelErrorFrame>(frame.payload);
      EXPECT_EQ(body.code(), c.code);
      EXPECT_EQ(body.message(), c.message);
    }
    client->expectOnlyPongNext(1000 + id);
  }
}

TEST_F(PanelDaemonServerTest, ProgressIsFilteredAndArrivesInOrderBeforeTheResult) {
  start([](PanelOpcode, std::uint64_t, const platform::Data&, const PanelDaemonRouter::Progress& progress,
           std::stop_token) {
    for (auto [completed, total] :
         std::vector<std::pair<std::uint64_t, std::uint64_t>>{{5, 10}, {3, 10}, {5, 10}, {0, 0}, {11, 10}, {7, 10}}) {
      progress(PanelProgress{completed, total, bytes({static_cast<std::uint8_t>(completed)})});
    }
    return bytes({42});
  });
  auto client = connect();
  client->handshake();
  client->send(PanelFrame(kWork, 8, {}));
  for (std::uint64_t completed : {5u, 5u, 7u}) {
    const PanelFrame frame = client->next();
    ASSERT_EQ(frame.opcode, PanelOpcode::progress);
    EXPECT_EQ(frame.requestId, 8u);
    EXPECT_EQ(frame.flags.rawValue, 0x03);
    const auto body = PanelCodec::decode<PanelProgress>(frame.payload);
    EXPECT_EQ(body.completed, completed);
    EXPECT_EQ(body.total, 10u);
    EXPECT_EQ(body.detail, bytes({static_cast<std::uint8_t>(completed)}));
  }
  const PanelFrame result = client->next();
  EXPECT_EQ(result.opcode, PanelOpcode::result);
  EXPECT_EQ(result.payload, bytes({42}));

  // A panel that did not negotiate progress gets none, and the router's calls still return.
  auto quiet = connect();
  quiet->handshake(PanelCapabilities::cancellation);
  quiet->send(PanelFrame(kWork, 8, {}));
  EXPECT_EQ(quiet->next().opcode, PanelOpcode::result);
}

TEST_F(PanelDaemonServerTest, InFlightLimitRefusesBusyConnectionsAndHoldsIdleOnesUnread) {
  start(echoAfterGates(), {.maximumInFlightRequests = 2});
  auto a = connect();
  a->handshake();
  auto b = connect();
  b->handshake();
  auto first = gate(1);
  auto second = gate(2);
  a->send({PanelFrame(kWork, 1, bytes({1})), PanelFrame(kWork, 2, bytes({2}))});
  tickUntil([&] { return log_->routedCount() == 2; });
  a->send(PanelFrame(kWork, 3, bytes({3})));
  EXPECT_EQ(a->expectError(3, Code::backpressure), Code::backpressureMessage);
  b->send(PanelFrame(kWork, 30, bytes({30})));
  EXPECT_FALSE(b->receivedAnythingAfter(50));
  EXPECT_EQ(log_->routedCount(), 2u);  // B's request still waits unread

  first->open();
  EXPECT_EQ(a->next().requestId, 1u);
  const PanelFrame fromB = b->next();
  EXPECT_EQ(fromB.opcode, PanelOpcode::result);
  EXPECT_EQ(fromB.requestId, 30u);
  second->open();
  EXPECT_EQ(a->next().requestId, 2u);
}

TEST_F(PanelDaemonServerTest, RequestIdsAreUniquePerConnectionOnly) {
  start(echoAfterGates());
  auto a = connect();
  a->handshake();
  auto b = connect();
  b->handshake();
  auto running = gate(5);
  a->send(PanelFrame(kWork, 5, bytes({1})));
  b->send(PanelFrame(kWork, 5, bytes({2})));
  tickUntil([&] { return log_->routedCount() == 2; });
  a->send(PanelFrame(kWork, 5, bytes({3})));
  EXPECT_EQ(a->expectError(5, Code::duplicateRequestID), Code::duplicateRequestIDMessage);
  running->open();
  EXPECT_EQ(a->next().payload, bytes({1}));
  EXPECT_EQ(b->next().payload, bytes({2}));
}

TEST_F(PanelDaemonServerTest, CancellationSendsOneCancelledErrorAndNothingAfter) {
  std::atomic<bool> sawStop{false};
  std::atomic<std::uint8_t> callsOfOne{0};
  auto ignoring = std::make_shared<Gate>();
  start([&](PanelOpcode, std::uint64_t requestId, const platform::Data&, const PanelDaemonRouter::Progress& progress,
            std::stop_token stop) {
    if (requestId == 1) {
      // Ignores cancellation and answers anyway, with progress on the way; each run's frames
      // carry the number of the run.
      const std::uint8_t call = ++callsOfOne;
      if (call == 1) {
        ignoring->waitIgnoringStop();
        sawStop = stop.stop_requested();
      }
      progress(PanelProgress{1, 2, bytes({call})});
      return bytes({call});
    }
    gate(requestId)->wait(stop);
    return bytes({2});
  });
  auto a = connect();
  a->handshake();
  auto b = connect();
  b->handshake();
  gate(2);
  a->send({PanelFrame(kWork, 1, {}), PanelFrame(kWork, 2, {})});
  tickUntil([&] { return log_->routedCount() == 2; });

  // A cancel naming an id in flight only on another connection, or an unknown id, does nothing.
  b->send({PanelCodec::frame(PanelOpcode::cancel, 1), PanelCodec::frame(PanelOpcode::cancel, 99)});
  b->expectOnlyPongNext(3);

  a->send(PanelCodec::frame(PanelOpcode::cancel, 1));
  EXPECT_EQ(a->expectError(1, Code::cancelled), Code::cancelledMessage);
  a->send(PanelCodec::frame(PanelOpcode::cancel, 2));
  a->expectError(2, Code::cancelled);                  // the cooperative one ends through its token
  a->send(PanelCodec::frame(PanelOpcode::cancel, 1));  // repeated: ignored
  ignoring->open();
  tickUntil([&] { return sawStop.load(); });

  // Reuse id 1 until the first run's slot has been freed: every frame that arrives for it belongs
  // to the second run, so the first run's late progress and result were never sent.
  bool answered = false;
  for (int attempt = 0; attempt < 10'000 && !answered; ++attempt) {
    a->send(PanelFrame(kWork, 1, {}));
    PanelFrame frame = a->next();
    if (frame.opcode == PanelOpcode::error) {
      EXPECT_EQ(PanelCodec::decode<PanelErrorFrame>(frame.payload).code(), Code::duplicateRequestID);
      continue;
    }
    ASSERT_EQ(frame.opcode, PanelOpcode::progress);
    EXPECT_EQ(PanelCodec::decode<PanelProgress>(frame.payload).detail, bytes({2}));
    frame = a->next();
    ASSERT_EQ(frame.opcode, PanelOpcode::result);
    EXPECT_EQ(frame.payload, bytes({2}));
    answered = true;
  }
  EXPECT_TRUE(answered);
  std::lock_guard lock(log_->mutex);
  EXPECT_EQ(log_->cancelled, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(PanelDaemonServerTest, OversizedResultsEndWithAnErrorFrame) {
  // Over the frame limit, and over the connection's queue budget though within the frame limit:
  // both answered with resultTooLarge and its one message instead of losing the terminal frame.
  start(
      [](PanelOpcode, std::uint64_t requestId, const platform::Data&, const PanelDaemonRouter::Progress&,
         std::stop_token) {
        if (requestId == 1) return platform::Data(PanelWire::maxPayloadLength + 1u, 0xAB);
        if (requestId == 2) return platform::Data(5000, 0xCD);
        return platform::Data(4096 - PanelFrame::headerLength, 0xEF);  // exactly the budget
      },
      {.maximumQueuedBytes = 4096});
  auto client = connect();
  client->handshake();
  client->send(PanelFrame(kWork, 1, {}));
  EXPECT_EQ(client->expectError(1, Code::resultTooLarge), Code::resultTooLargeMessage);
  client->send(PanelFrame(kWork, 2, {}));
  EXPECT_EQ(client->expectError(2, Code::resultTooLarge), Code::resultTooLargeMessage);
  client->send(PanelFrame(kWork, 3, {}));
  const PanelFrame fits = client->next();
  EXPECT_EQ(fits.opcode, PanelOpcode::result);
  EXPECT_EQ(fits.payload.size(), 4096 - PanelFrame::headerLength);
}

TEST_F(PanelDaemonServerTest, AResultWithinTheBudgetWaitsBehindABacklogAndArrivesWhole) {
  // Two results of the whole budget each; the panel reads nothing until both are done. The socket
  // takes part of the first, the rest stays queued, so the second does not fit the space left: it
  // waits for the queue to drain instead of failing.
  const std::size_t size = 1'048'576 - PanelFrame::headerLength;
  auto second = gate(2);
  start([&](PanelOpcode, std::uint64_t requestId, const platform::Data&, const PanelDaemonRouter::Progress&,
            std::stop_token stop) {
    if (requestId == 2) second->wait(stop);
    return platform::Data(size, static_cast<std::uint8_t>(requestId));
  });
  auto client = connect();
  client->handshake();
  client->send({PanelFrame(kWork, 1, {}), PanelFrame(kWork, 2, {})});
  tickUntil([&] { return client->hasBytesWaiting(); });
  second->open();
  for (std::uint64_t id : {1u, 2u}) {
    const PanelFrame frame = client->next();
    EXPECT_EQ(frame.opcode, PanelOpcode::result);
    EXPECT_EQ(frame.requestId, id);
    EXPECT_EQ(frame.payload, platform::Data(size, static_cast<std::uint8_t>(id)));
  }
  client->expectOnlyPongNext(3);
}

TEST_F(PanelDaemonServerTest, AResultIsQueuedAsTheRouterReturnedItWithoutACopy) {
  constexpr std::size_t kSize = 512 * 1024;
  // The panel's own copy of what it receives is made on this thread and is not counted.
  const std::thread::id panelThread = std::this_thread::get_id();
  start([panelThread](PanelOpcode, std::uint64_t, const platform::Data&, const PanelDaemonRouter::Progress&,
                      std::stop_token) {
    platform::Data result(kSize, 0x42);
    testing::LargeAllocationProbe::arm(kSize, panelThread);
    return result;
  });
  auto client = connect();
  client->handshake();
  client->send(PanelFrame(kWork, 1, {}));
  const PanelFrame result = client->next();
  EXPECT_EQ(testing::LargeAllocationProbe::disarm(), 0u) << "the result's bytes were copied on their way out";
  EXPECT_EQ(result.opcode, PanelOpcode::result);
  EXPECT_EQ(result.payload.size(), kSize);
}

// The panel's last words before it goes: the frame and the end of the stream arrive together, and
// the frame must still be acted on.
TEST_F(PanelDaemonServerTest, AShutdownSentJustBeforeThePanelClosesIsStillActedOn) {
  start(echoAfterGates());
  auto panel = connect();
  panel->handshake();
  panel->send(PanelFrame(PanelOpcode::shutdown, 2, bytes({1}), PanelFrameFlags::hasPayload));
  panel->close();
  tickUntil([&] { return server_->isStopped(); });
  EXPECT_EQ(log_->shutdownRequests, 1);
}

// A panel's shutdown means that this panel no longer needs the helper: while other panels are
// connected it closes the asking panel's connection only (its own request given up) and the others
// are served on as before; the shutdown of the last one drains the helper and stops it.
TEST_F(PanelDaemonServerTest, AShutdownStopsTheHelperOnlyFromTheLastConnectedPanel) {
  start(echoAfterGates());
  auto asking = connect();
  asking->handshake();
  auto busy = connect();
  busy->handshake();
  auto idle = connect();
  idle->handshake();
  auto askersWork = gate(1);
  auto busyWork = gate(2);
  asking->send(PanelFrame(kWork, 1, {}));
  busy->send(PanelFrame(kWork, 2, bytes({2})));
  tickUntil([&] { return log_->routedCount() == 2; });

  asking->send(PanelFrame(PanelOpcode::shutdown, 3, bytes({1}), PanelFrameFlags::hasPayload));
  // The asker's own request is given up without a terminal frame; nobody else is touched.
  EXPECT_TRUE(asking->waitForClose());
  EXPECT_EQ(log_->shutdownRequests, 0);
  idle->send(PanelFrame(kWork, 5, bytes({5})));
  EXPECT_EQ(idle->next().payload, bytes({5}));
  idle->send(PanelFrame(PanelOpcode::shutdown, 6, bytes({1}), PanelFrameFlags::hasPayload));
  EXPECT_TRUE(idle->waitForClose());
  EXPECT_EQ(log_->shutdownRequests, 0) << "the busy panel is still connected";
  EXPECT_FALSE(server_->isStopped());

  // The last panel's request runs to its end; its shutdown then drains the helper.
  busy->send(PanelFrame(kWork, 4, bytes({4})));
  EXPECT_EQ(busy->next().payload, bytes({4}));
  busyWork->open();
  const PanelFrame last = busy->next();
  EXPECT_EQ(last.requestId, 2u);
  EXPECT_EQ(last.opcode, PanelOpcode::result);
  busy->send(PanelFrame(PanelOpcode::shutdown, 7, bytes({1}), PanelFrameFlags::hasPayload));
  EXPECT_TRUE(busy->waitForClose());
  tickUntil([&] { return server_->isStopped(); });
  EXPECT_EQ(log_->shutdownRequests, 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(server_->socketPath())));
  // The lock is free again: a new helper can bind the same paths.
  const PanelPaths paths("Orvin Test", "Orvin Test Helper.app", "orvin-test-helper", "orvin-test.sock");
  EXPECT_NO_THROW(
      UnixSocketListener(paths, ::getuid(), 1024, scratch_ / "data", scratch_ / "run", ::getuid(), nullptr));
}

// A job goes on when its panel closes, while the panel's other requests are stopped; the drain the
// last panel's shutdown asked for begins once the job has ended.
TEST_F(PanelDaemonServerTest, AJobOutlivesItsPanelAndTheLastShutdownDrainsTheHelperOnceItEnds) {
  std::atomic<bool> workStopped{false};
  std::atomic<bool> jobEndedWhole{false};
  start([&](PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
            const PanelDaemonRouter::Progress&, std::stop_token stop) {
    try {
      gate(requestId)->wait(stop);
    } catch (const platform::CancellationError&) {
      if (opcode == kWork) workStopped = true;
      throw;
    }
    if (opcode == kJob) jobEndedWhole = true;
    return payload;
  });
  auto panel = connect();
  panel->handshake();
  panel->send({PanelFrame(kJob, 1, bytes({1})), PanelFrame(kWork, 2, bytes({2}))});
  tickUntil([&] { return log_->routedCount() == 2; });
  panel->send(PanelFrame(PanelOpcode::shutdown, 3, bytes({1}), PanelFrameFlags::hasPayload));
  panel->close();
  tickUntil([&] { return server_->connectionCount() == 0 && workStopped.load(); });
  EXPECT_FALSE(server_->isStopped());
  EXPECT_EQ(log_->shutdownRequests, 0) << "the job still runs";

  // A panel that comes meanwhile is served as usual.
  auto visitor = connect();
  visitor->handshake();
  visitor->expectOnlyPongNext(2);
  visitor->send(PanelFrame(PanelOpcode::shutdown, 3, bytes({1}), PanelFrameFlags::hasPayload));
  EXPECT_TRUE(visitor->waitForClose());
  EXPECT_FALSE(server_->isStopped());

  gate(1)->open();
  tickUntil([&] { return server_->isStopped(); });
  EXPECT_TRUE(jobEndedWhole);
  EXPECT_EQ(log_->shutdownRequests, 1);
  // Nobody heard the job end: the router was told, with its request and result; the stopped
  // request of the same closed panel is not a job and is not told.
  using Told = std::tuple<std::uint64_t, platform::Data, std::optional<platform::Data>>;
  EXPECT_EQ(log_->unheard, (std::vector<Told>{{1, bytes({1}), bytes({1})}}));
}

// The router is told which connection each request came on, and once of each panel's connection
// that closed, after that connection's requests that stop with it have returned from the router (its
// job that outlives it is not waited for), so nothing more is routed for it once told; a peer that
// never said hello is never told, and stopping tells the rest.
TEST_F(PanelDaemonServerTest, TheRouterIsToldOfEachClosedPanelOnceItsStoppedRequestsHaveReturned) {
  std::atomic<bool> workReturned{false};
  start([&](PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
            const PanelDaemonRouter::Progress&, std::stop_token) {
    // Slow work that notices its stop only when its gate opens.
    gate(requestId)->waitIgnoringStop();
    if (opcode == kWork) workReturned = true;
    return payload;
  });
  const auto closed = [&] {
    std::lock_guard lock(log_->mutex);
    return log_->closed;
  };
  auto first = connect();
  first->handshake();
  auto second = connect();
  second->handshake();
  auto silent = connect();
  first->send({PanelFrame(kJob, 1, bytes({1})), PanelFrame(kWork, 2, bytes({2}))});
  gate(5)->open();
  second->send(PanelFrame(kWork, 5, bytes({5})));
  EXPECT_EQ(second->next().payload, bytes({5}));
  tickUntil([&] { return log_->routedCount() == 3; });
  PanelDaemonRouter::ConnectionID firstID = 0;
  PanelDaemonRouter::ConnectionID secondID = 0;
  {
    std::lock_guard lock(log_->mutex);
    firstID = log_->connectionOf.at(1);
    EXPECT_EQ(log_->connectionOf.at(2), firstID);
    secondID = log_->connectionOf.at(5);
  }
  EXPECT_NE(firstID, 0u);
  EXPECT_NE(secondID, 0u);
  EXPECT_NE(firstID, secondID);

  first->close();
  silent->close();
  tickUntil([&] { return server_->connectionCount() == 1; });
  EXPECT_TRUE(closed().empty()) << "the stopped work of the closed panel is still being routed";
  gate(2)->open();
  tickUntil([&] { return !closed().empty(); });
  EXPECT_TRUE(workReturned);
  EXPECT_EQ(closed(), std::vector{firstID}) << "told without waiting for the job";

  gate(1)->open();
  tickUntil([&] {
    std::lock_guard lock(log_->mutex);
    return log_->unheard.size() == 1;
  });
  second->expectOnlyPongNext(6);
  EXPECT_EQ(closed(), std::vector{firstID}) << "told once";
  server_->stop();
  EXPECT_EQ(closed(), (std::vector{firstID, secondID}));
}

// The last panel's shutdown begins the drain while a request of that panel still finishes (its work
// notices the stop late). A panel that comes meanwhile is taken at once: its hello is answered, the
// router takes work again and the helper stays until that panel asks it to stop. A drain the helper
// began itself (a termination signal) takes nobody.
TEST_F(PanelDaemonServerTest, APanelThatComesWhileThePanelsDrainRunsIsTakenAndTheHelperStays) {
  start([this](PanelOpcode, std::uint64_t requestId, const platform::Data& payload, const PanelDaemonRouter::Progress&,
               std::stop_token) {
    if (std::shared_ptr<Gate> gate = gateFor(requestId)) gate->wait({});
    return payload;
  });
  auto work = gate(1);
  auto leaving = connect();
  leaving->handshake();
  leaving->send(PanelFrame(kWork, 1, {}));
  tickUntil([&] { return log_->routedCount() == 1; });
  leaving->send(PanelFrame(PanelOpcode::shutdown, 2, bytes({1}), PanelFrameFlags::hasPayload));
  EXPECT_TRUE(leaving->waitForClose());
  tickUntil([&] { return server_->connectionCount() == 0; });
  EXPECT_EQ(log_->shutdownRequests, 1);
  EXPECT_FALSE(server_->isStopped()) << "the request still runs";

  auto newcomer = connect();
  newcomer->handshake();
  newcomer->expectOnlyPongNext(3);
  EXPECT_EQ(log_->resumed, 1);
  work->open();
  newcomer->send(PanelFrame(kWork, 4, bytes({4})));
  EXPECT_EQ(newcomer->next().payload, bytes({4}));
  EXPECT_FALSE(server_->isStopped());

  newcomer->send(PanelFrame(PanelOpcode::shutdown, 5, bytes({1}), PanelFrameFlags::hasPayload));
  EXPECT_TRUE(newcomer->waitForClose());
  tickUntil([&] { return server_->isStopped(); });
  EXPECT_EQ(log_->shutdownRequests, 2);
}

TEST_F(PanelDaemonServerTest, TheHelpersOwnDrainTakesNoNewPanel) {
  start([this](PanelOpcode, std::uint64_t requestId, const platform::Data& payload, const PanelDaemonRouter::Progress&,
               std::stop_token) {
    if (std::shared_ptr<Gate> gate = gateFor(requestId)) gate->wait({});
    return payload;
  });
  auto work = gate(1);
  auto panel = connect();
  panel->handshake();
  panel->send(PanelFrame(kWork, 1, {}));
  tickUntil([&] { return log_->routedCount() == 1; });
  server_->beginGracefulShutdown();
  auto newcomer = connect();
  for (int turn = 0; turn < 1000; ++turn) server_->tick();
  EXPECT_EQ(server_->connectionCount(), 1u) << "only the panel whose request runs";
  EXPECT_EQ(log_->resumed, 0);
  work->open();
  tickUntil([&] { return server_->isStopped(); });
}

// The last panel's shutdown while a connection that never said hello is open: the helper drains
// once that connection's hello deadline has closed it.
TEST_F(PanelDaemonServerTest, AShutdownBesideASilentConnectionDrainsOnceItsDeadlineHasClosedIt) {
  start(echoAfterGates());
  auto silent = connect();
  auto panel = connect();
  panel->handshake();
  panel->send(PanelFrame(PanelOpcode::shutdown, 2, bytes({1}), PanelFrameFlags::hasPayload));
  EXPECT_TRUE(panel->waitForClose());
  EXPECT_FALSE(server_->isStopped());
  clock_.advance(PanelDaemonConfiguration::kHelloTimeout);
  tickUntil([&] { return server_->isStopped(); });
  EXPECT_EQ(log_->shutdownRequests, 1);
}

}  // namespace
}  // namespace varda::panelkit
