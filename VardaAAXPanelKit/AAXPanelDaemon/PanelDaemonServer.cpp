#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/MainQueue.h"
#include "Platform/Concurrency/TaskGroup.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketConnection.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {

namespace {

// A result within the frame limit that still cannot fit the connection's queue budget: the panel
// gets this terminal error (code resultTooLarge) instead of a silently dropped connection.
constexpr std::string_view kResultOverQueueBudgetMessage = "The result does not fit the connection's send queue.";

// Names one request server-wide: two connections may use the same request id at once.
struct RequestKey {
  std::uint64_t connection = 0;
  std::uint64_t request = 0;
  friend auto operator<=>(const RequestKey&, const RequestKey&) = default;
};

// How a request's worker ended.
struct Success {
  platform::Data bytes;
};
struct Failure {
  std::string code;
  std::string message;
};
struct Cancelled {};
using Outcome = std::variant<Success, Failure, Cancelled>;

}  // namespace

class PanelDaemonServer::Core : public std::enable_shared_from_this<PanelDaemonServer::Core> {
 public:
  Core(std::unique_ptr<UnixSocketListener> listener, PanelDaemonConfiguration configuration,
       std::shared_ptr<PanelDaemonRouter> router, PanelBundleIdentifier productBundleIdentifier,
       platform::Sleeper& sleeper)
      : configuration_(std::move(configuration)),
        router_(std::move(router)),
        productBundleIdentifier_(std::move(productBundleIdentifier)),
        sleeper_(sleeper),
        expectedUID_(::getuid()),
        listener_(std::move(listener)) {
    if (!listener_) throw std::invalid_argument("PanelDaemonServer needs a listener");
    if (!router_) throw std::invalid_argument("PanelDaemonServer needs a router");
    socketPath_ = listener_->socketPath();
    advertised_ = configuration_.advertisedCapabilities(*router_);
  }

  // --- Entry points from any thread: each hops to the executor. ---

  void run() {
    attachPublisher();
    std::stop_token wake = wake_.get_token();
    while (true) {
      tick();
      if (isStopped()) break;
      try {
        sleeper_.sleepFor(configuration_.idlePollInterval(), wake);
      } catch (const platform::CancellationError&) {
        // stop() ends the sleep early; only `stopped` ends the loop.
      }
    }
  }

  void tick() {
    onExecutor([this] { tickOnExecutor(); });
  }

  void attachPublisher() {
    onExecutor([this] { attachPublisherOnExecutor(); });
  }

  void stop() {
    onExecutor([this] { stopOnExecutor(); });
  }

  void beginGracefulShutdown() {
    onExecutor([this] {
      if (stopping_) return;
      router_->shutdownWhenIdle();
      stopping_ = true;
    });
  }

  void publishState(platform::Data body) {
    onExecutor([this, &body] { sendState(body); });
  }

  std::size_t connectionCount() const {
    std::size_t count = 0;
    onExecutor([this, &count] { count = connections_.size(); });
    return count;
  }

  bool isStopped() const {
    std::lock_guard lock(stoppedMutex_);
    return stoppedSeen_;
  }

  const std::filesystem::path& socketPath() const { return socketPath_; }

  // Stops, waits for every worker, then retires the executor. After this nothing of the core runs
  // on another thread, so whoever drops the last reference may destroy it.
  void close() {
    stop();
    workers_.stopAndJoin();
    queue_.shutdown();
  }

 private:
  struct Connection {
    std::uint64_t id = 0;
    std::unique_ptr<UnixSocketConnection> socket;
    bool handshakeComplete = false;
    PanelCapabilities negotiated;
    bool subscribedToState = false;
    bool closeAfterFlush = false;
    bool isClosed = false;
  };
  using ConnectionPtr = std::shared_ptr<Connection>;

  struct InFlight {
    std::stop_source stop;
    bool terminalSent = false;
    std::optional<std::uint64_t> lastCompleted;
  };

  // Runs `function` on the executor and waits for it (inline when already on it). A server whose executor is gone does
  // nothing: it has stopped, and every later action is a no-op.
  template <class Function>
  void onExecutor(Function&& function) const {
    try {
      queue_.sync(std::forward<Function>(function));
    } catch (const platform::MainQueueStoppedError&) {
    }
  }

  // --- Everything below runs on the executor. ---

  void tickOnExecutor() {
    if (stopped_) return;
    if (stopping_) {
      markDrainedConnectionsForClose();
    } else {
      acceptPending();
    }
    const std::vector<ConnectionPtr> snapshot = connections_;
    for (const ConnectionPtr& connection : snapshot) serve(connection);
    if (stopping_ && inFlight_.empty() && connections_.empty()) stopOnExecutor();
  }

  void acceptPending() {
    if (!listener_) return;
    while (connections_.size() < static_cast<std::size_t>(configuration_.maximumConnections())) {
      std::unique_ptr<UnixSocketConnection> socket;
      try {
        socket = listener_->accept();
      } catch (const UnixSocketError& error) {
        if (error.kind() == UnixSocketError::Kind::peerRejected) continue;
        return;  // the listener stays open; the next tick tries again
      }
      if (!socket) return;
      auto connection = std::make_shared<Connection>();
      connection->id = nextConnectionID_++;
      connection->socket = std::move(socket);
      connections_.push_back(std::move(connection));
    }
  }

  void serve(const ConnectionPtr& connection) {
    if (connection->isClosed) return;
    if (shouldRead(*connection)) {
      std::vector<PanelFrame> frames;
      try {
        frames = connection->socket->readFrames();
      } catch (const std::exception&) {
        drop(connection);
        return;
      }
      for (const PanelFrame& frame : frames) {
        handle(frame, connection);
        if (connection->isClosed) return;
        if (connection->closeAfterFlush) break;
      }
    }
    try {
      connection->socket->flush();
    } catch (const std::exception&) {
      drop(connection);
      return;
    }
    if (connection->closeAfterFlush && !connection->socket->hasPendingWrites()) drop(connection);
  }

  bool shouldRead(const Connection& connection) const {
    if (connection.closeAfterFlush) return false;
    if (inFlightCount() < configuration_.maximumInFlightRequests()) return true;
    if (!connection.handshakeComplete) return true;
    return std::any_of(inFlight_.begin(), inFlight_.end(),
                       [&](const auto& entry) { return entry.first.connection == connection.id; });
  }

  std::int64_t inFlightCount() const { return static_cast<std::int64_t>(inFlight_.size()); }

  void drop(const ConnectionPtr& connection) {
    if (connection->isClosed) return;
    connection->isClosed = true;
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
    connection->socket->close();
    for (auto& [key, entry] : inFlight_) {
      if (key.connection != connection->id) continue;
      entry.terminalSent = true;
      entry.stop.request_stop();
    }
  }

  // Queues `frame`; a connection that cannot take it is dropped. Returns whether it was queued.
  bool send(const ConnectionPtr& connection, const PanelFrame& frame) {
    if (connection->isClosed) return false;
    try {
      connection->socket->enqueue(frame);
      return true;
    } catch (const std::exception&) {
      drop(connection);
      return false;
    }
  }

  // Builds and queues an error frame; one that cannot be built is not sent.
  void sendError(const ConnectionPtr& connection, std::uint64_t requestId, std::string_view code,
                 std::string_view message) {
    std::optional<PanelFrame> frame;
    try {
      frame = PanelCodec::errorFrame(requestId, code, message);
    } catch (const std::exception&) {
      return;
    }
    send(connection, *frame);
  }

  void refuseAndClose(const ConnectionPtr& connection, std::uint64_t requestId, std::string_view code,
                      std::string_view message) {
    sendError(connection, requestId, code, message);
    connection->closeAfterFlush = true;
  }

  void handle(const PanelFrame& frame, const ConnectionPtr& connection) {
    if (!connection->handshakeComplete) {
      handleHandshake(frame, connection);
      return;
    }
    const PanelOpcode opcode = frame.opcode;
    if (opcode == PanelOpcode::hello) {
      refuseAndClose(connection, frame.requestId, PanelDaemonErrorCode::unexpectedHello,
                     PanelDaemonErrorCode::unexpectedHelloMessage);
    } else if (opcode == PanelOpcode::cancel) {
      if (requireCapability(connection, frame, PanelCapabilities::cancellation))
        cancelRequest(frame.requestId, connection);
    } else if (opcode == PanelOpcode::shutdown) {
      if (requireCapability(connection, frame, PanelCapabilities::gracefulShutdown)) beginShutdown(connection);
    } else if (opcode == PanelOpcode::ping) {
      send(connection, PanelCodec::frame(PanelOpcode::pong, frame.requestId));
    } else if (opcode == PanelOpcode::stateSubscribe) {
      if (requireCapability(connection, frame, PanelCapabilities::stateSubscription)) {
        connection->subscribedToState = true;
        send(connection, PanelFrame(PanelOpcode::result, frame.requestId, platform::Data{}));
      }
    } else {
      route(frame, connection);
    }
  }

  bool requireCapability(const ConnectionPtr& connection, const PanelFrame& frame, PanelCapabilities capability) {
    if (connection->negotiated.contains(capability)) return true;
    sendError(connection, frame.requestId, PanelDaemonErrorCode::capabilityMissing,
              PanelDaemonErrorCode::capabilityMissingMessage);
    return false;
  }

  void handleHandshake(const PanelFrame& frame, const ConnectionPtr& connection) {
    if (frame.opcode != PanelOpcode::hello) {
      refuseAndClose(connection, frame.requestId, PanelDaemonErrorCode::handshakeRequired,
                     PanelDaemonErrorCode::handshakeRequiredMessage);
      return;
    }
    std::optional<PanelHello> hello;
    try {
      hello = PanelCodec::decode<PanelHello>(frame.payload);
    } catch (const std::exception&) {
      refuseAndClose(connection, frame.requestId, PanelDaemonErrorCode::invalidHello,
                     PanelDaemonErrorCode::invalidHelloUndecodableMessage);
      return;
    }
    const PanelPeerIdentity peer = connection->socket->peer();
    if (peer.effectiveUserIdentifier != expectedUID_ || peer.processIdentifier != hello->processIdentifier) {
      refuseAndClose(connection, frame.requestId, PanelDaemonErrorCode::peerMismatch,
                     PanelDaemonErrorCode::peerMismatchMessage);
      return;
    }
    PanelCapabilities negotiated;
    try {
      negotiated = hello->negotiate(advertised_, PanelCapabilities{});
    } catch (const std::exception&) {
      refuseAndClose(connection, frame.requestId, PanelDaemonErrorCode::invalidHello,
                     PanelDaemonErrorCode::invalidHelloNegotiationMessage);
      return;
    }
    // A well-formed hello from another product is refused like any hello this helper cannot serve:
    // the same user may run several products' helpers, and each serves its own panels only.
    if (hello->productBundleIdentifier != productBundleIdentifier_) {
      refuseAndClose(connection, frame.requestId, PanelDaemonErrorCode::invalidHello,
                     PanelDaemonErrorCode::invalidHelloNegotiationMessage);
      return;
    }
    std::optional<PanelFrame> ack;
    try {
      ack = PanelCodec::frame(PanelOpcode::helloAck, frame.requestId,
                              PanelHelloAck{negotiated, configuration_.daemonBuild()});
    } catch (const std::exception&) {
      drop(connection);
      return;
    }
    connection->negotiated = negotiated;
    connection->handshakeComplete = true;
    send(connection, *ack);
  }

  // --- State publishing. ---

  void attachPublisherOnExecutor() {
    if (publisherAttached_) return;
    auto* publishing = dynamic_cast<PanelStatePublishingRouter*>(router_.get());
    if (publishing == nullptr) return;
    publisherAttached_ = true;
    std::weak_ptr<Core> weak = weak_from_this();
    publishing->attach(PanelStatePublisher([weak](platform::Data body) {
      if (std::shared_ptr<Core> core = weak.lock()) core->publishState(std::move(body));
    }));
  }

  void sendState(const platform::Data& body) {
    if (stopped_) return;
    const PanelFrame frame = body.empty() ? PanelCodec::frame(PanelOpcode::state, 0)
                                          : PanelFrame(PanelOpcode::state, 0, body,
                                                       PanelFrameFlags::hasPayload | PanelFrameFlags::payloadPlist);
    const std::vector<ConnectionPtr> snapshot = connections_;
    for (const ConnectionPtr& connection : snapshot) {
      if (connection->isClosed || !connection->handshakeComplete || !connection->subscribedToState) continue;
      send(connection, frame);
    }
  }

  // --- Requests. ---

  void route(const PanelFrame& frame, const ConnectionPtr& connection) {
    const RequestKey key{connection->id, frame.requestId};
    if (PanelOpcode::isReservedByKit(frame.opcode)) {
      sendError(connection, frame.requestId, PanelDaemonErrorCode::reservedOpcode,
                PanelDaemonErrorCode::reservedOpcodeMessage);
      return;
    }
    if (frame.requestId == 0) {
      sendError(connection, 0, PanelDaemonErrorCode::invalidRequestID, PanelDaemonErrorCode::invalidRequestIDMessage);
      return;
    }
    if (inFlight_.count(key) != 0) {
      sendError(connection, frame.requestId, PanelDaemonErrorCode::duplicateRequestID,
                PanelDaemonErrorCode::duplicateRequestIDMessage);
      return;
    }
    if (inFlightCount() >= configuration_.maximumInFlightRequests()) {
      sendError(connection, frame.requestId, PanelDaemonErrorCode::backpressure,
                PanelDaemonErrorCode::backpressureMessage);
      return;
    }
    const bool progressWanted = connection->negotiated.contains(PanelCapabilities::progress);
    InFlight entry;
    std::stop_token stop = entry.stop.get_token();
    inFlight_.emplace(key, std::move(entry));
    // The worker holds the core only as a raw pointer: close() joins every worker before the core
    // can go away. A worker the group refuses (the server is closing) ends its request at once.
    const bool started = workers_.spawn([this, key, router = router_, opcode = frame.opcode, payload = frame.payload,
                                         stop, progressWanted](std::stop_token groupStop) {
      runRequest(key, router, opcode, payload, stop, groupStop, progressWanted);
    });
    if (!started) finish(key, Cancelled{});
  }

  // The body of a request's worker thread; never on the executor.
  void runRequest(RequestKey key, const std::shared_ptr<PanelDaemonRouter>& router, PanelOpcode opcode,
                  const platform::Data& payload, std::stop_token stop, std::stop_token groupStop, bool progressWanted) {
    // Closing the server stops every request, as cancelling it does.
    std::stop_source linked;
    std::stop_callback fromRequest(stop, [&linked] { linked.request_stop(); });
    std::stop_callback fromGroup(groupStop, [&linked] { linked.request_stop(); });
    PanelDaemonRouter::Progress progress;
    if (progressWanted) {
      progress = [this, key](const PanelProgress& update) { onExecutor([this, key, &update] { emit(update, key); }); };
    } else {
      progress = [](const PanelProgress&) {};
    }
    Outcome outcome = Cancelled{};
    try {
      outcome = Success{router->route(opcode, key.request, payload, progress, linked.get_token())};
    } catch (const platform::CancellationError&) {
      outcome = Cancelled{};
    } catch (const PanelRouterFailure& failure) {
      outcome = Failure{failure.code(), failure.message()};
    } catch (...) {
      outcome = Failure{std::string(PanelDaemonErrorCode::routerFailure),
                        std::string(PanelDaemonErrorCode::routerFailureMessage)};
    }
    onExecutor([this, key, &outcome] { finish(key, std::move(outcome)); });
  }

  ConnectionPtr openConnection(std::uint64_t id) const {
    for (const ConnectionPtr& connection : connections_) {
      if (connection->id == id && !connection->isClosed) return connection;
    }
    return nullptr;
  }

  void emit(const PanelProgress& update, RequestKey key) {
    auto found = inFlight_.find(key);
    if (found == inFlight_.end() || found->second.terminalSent) return;
    ConnectionPtr connection = openConnection(key.connection);
    if (!connection) return;
    if (update.total == 0 || update.completed > update.total) return;
    InFlight& entry = found->second;
    if (entry.lastCompleted && update.completed < *entry.lastCompleted) return;
    std::optional<PanelFrame> frame;
    try {
      frame = PanelCodec::frame(PanelOpcode::progress, key.request, update);
    } catch (const std::exception&) {
      return;
    }
    entry.lastCompleted = update.completed;
    send(connection, *frame);
  }

  void finish(RequestKey key, Outcome outcome) {
    auto found = inFlight_.find(key);
    if (found == inFlight_.end()) return;
    const bool terminalSent = found->second.terminalSent;
    inFlight_.erase(found);
    if (terminalSent) return;
    ConnectionPtr connection = openConnection(key.connection);
    if (!connection) return;
    if (auto* success = std::get_if<Success>(&outcome)) {
      sendResult(connection, key.request, std::move(success->bytes));
    } else if (auto* failure = std::get_if<Failure>(&outcome)) {
      sendError(connection, key.request, failure->code, failure->message);
    } else {
      sendError(connection, key.request, PanelDaemonErrorCode::cancelled, PanelDaemonErrorCode::cancelledMessage);
    }
  }

  void sendResult(const ConnectionPtr& connection, std::uint64_t requestId, platform::Data bytes) {
    if (bytes.size() > PanelWire::maxPayloadLength) {
      sendError(connection, requestId, PanelDaemonErrorCode::resultTooLarge,
                PanelDaemonErrorCode::resultTooLargeMessage);
      return;
    }
    const PanelFrame frame(PanelOpcode::result, requestId, std::move(bytes));
    try {
      connection->socket->enqueue(frame);
      return;
    } catch (const UnixSocketError& error) {
      if (error.kind() != UnixSocketError::Kind::queueLimitExceeded) {
        drop(connection);
        return;
      }
    } catch (const std::exception&) {
      drop(connection);
      return;
    }
    // Over the connection's queue budget: the request still ends with a terminal frame. If even
    // that cannot be queued, the connection is dropped as for any queuing failure.
    sendError(connection, requestId, PanelDaemonErrorCode::resultTooLarge, kResultOverQueueBudgetMessage);
  }

  void cancelRequest(std::uint64_t requestId, const ConnectionPtr& connection) {
    auto found = inFlight_.find(RequestKey{connection->id, requestId});
    if (found == inFlight_.end() || found->second.terminalSent) return;
    found->second.terminalSent = true;
    sendError(connection, requestId, PanelDaemonErrorCode::cancelled, PanelDaemonErrorCode::cancelledMessage);
    found->second.stop.request_stop();
    router_->cancel(requestId);
  }

  void beginShutdown(const ConnectionPtr& connection) {
    router_->shutdownWhenIdle();
    stopping_ = true;
    connection->closeAfterFlush = true;
  }

  void markDrainedConnectionsForClose() {
    for (const ConnectionPtr& connection : connections_) {
      const bool busy = std::any_of(inFlight_.begin(), inFlight_.end(),
                                    [&](const auto& entry) { return entry.first.connection == connection->id; });
      if (!busy) connection->closeAfterFlush = true;
    }
  }

  void stopOnExecutor() {
    if (stopped_) return;
    stopping_ = true;
    stopped_ = true;
    const std::vector<ConnectionPtr> snapshot = connections_;
    for (const ConnectionPtr& connection : snapshot) drop(connection);
    if (listener_) {
      listener_->close();
      listener_.reset();
    }
    {
      std::lock_guard lock(stoppedMutex_);
      stoppedSeen_ = true;
    }
    wake_.request_stop();
  }

  // Fixed at construction.
  const PanelDaemonConfiguration configuration_;
  const std::shared_ptr<PanelDaemonRouter> router_;
  const PanelBundleIdentifier productBundleIdentifier_;
  platform::Sleeper& sleeper_;
  const uid_t expectedUID_;
  std::filesystem::path socketPath_;
  PanelCapabilities advertised_;

  // Executor state.
  std::unique_ptr<UnixSocketListener> listener_;
  std::vector<ConnectionPtr> connections_;
  std::map<RequestKey, InFlight> inFlight_;
  std::uint64_t nextConnectionID_ = 1;
  bool stopping_ = false;
  bool stopped_ = false;
  bool publisherAttached_ = false;

  // `stopped_` as seen from other threads, and the stop of run()'s sleep.
  mutable std::mutex stoppedMutex_;
  bool stoppedSeen_ = false;
  std::stop_source wake_;

  mutable platform::MainQueue queue_;
  // Last: its workers use everything above, and close() joins them before the rest goes.
  platform::TaskGroup workers_;
};

PanelDaemonServer::PanelDaemonServer(const PanelPaths& paths, PanelDaemonConfiguration configuration,
                                     std::shared_ptr<PanelDaemonRouter> router,
                                     PanelBundleIdentifier productBundleIdentifier, platform::Sleeper& sleeper)
    // The configuration is copied, not moved: the listener reads its budget from it in the same
    // argument list, whose evaluation order is unspecified.
    : PanelDaemonServer(std::make_unique<UnixSocketListener>(paths, ::getuid(), configuration.maximumQueuedBytes()),
                        configuration, std::move(router), std::move(productBundleIdentifier), sleeper) {}

PanelDaemonServer::PanelDaemonServer(std::unique_ptr<UnixSocketListener> listener,
                                     PanelDaemonConfiguration configuration, std::shared_ptr<PanelDaemonRouter> router,
                                     PanelBundleIdentifier productBundleIdentifier, platform::Sleeper& sleeper)
    : core_(std::make_shared<Core>(std::move(listener), std::move(configuration), std::move(router),
                                   std::move(productBundleIdentifier), sleeper)) {}

PanelDaemonServer::~PanelDaemonServer() { core_->close(); }

const std::filesystem::path& PanelDaemonServer::socketPath() const { return core_->socketPath(); }
std::size_t PanelDaemonServer::connectionCount() const { return core_->connectionCount(); }
bool PanelDaemonServer::isStopped() const { return core_->isStopped(); }
void PanelDaemonServer::run() { core_->run(); }
void PanelDaemonServer::tick() { core_->tick(); }
void PanelDaemonServer::attachPublisher() { core_->attachPublisher(); }
void PanelDaemonServer::stop() { core_->stop(); }
void PanelDaemonServer::beginGracefulShutdown() { core_->beginGracefulShutdown(); }
void PanelDaemonServer::publishState(platform::Data body) { core_->publishState(std::move(body)); }

}  // namespace varda::panelkit
