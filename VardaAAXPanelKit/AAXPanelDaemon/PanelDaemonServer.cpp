#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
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
#include "Platform/Concurrency/TaskGroup.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketConnection.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {

namespace {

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

// The error frame sent when the one a request should end with cannot be written (a code that is
// not UTF-8, or too long for a frame or for the connection's budget): the kit's generic router
// failure, encoded once from constant texts, so building it per request cannot fail.
PanelFrame fallbackErrorFrame(std::uint64_t requestId) {
  static const platform::Data body = PanelCodec::encode(
      PanelErrorFrame(std::string(PanelDaemonErrorCode::routerFailure), PanelDaemonErrorCode::routerFailureMessage));
  return PanelFrame(PanelOpcode::error, requestId, body,
                    PanelFrameFlags::hasPayload | PanelFrameFlags::payloadPlist | PanelFrameFlags::isError);
}

bool fitsBudget(const PanelFrame& frame, std::int64_t budget) {
  return static_cast<std::int64_t>(PanelFrame::headerLength + frame.payload.size()) <= budget;
}

// Runs `function` with stop requested on its token as soon as either `first` or `second` is.
template <class Function>
void withEitherStop(std::stop_token first, std::stop_token second, Function&& function) {
  std::stop_source linked;
  std::stop_callback fromFirst(first, [&linked] { linked.request_stop(); });
  std::stop_callback fromSecond(second, [&linked] { linked.request_stop(); });
  function(linked.get_token());
}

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
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw UnixSocketError::createFailed(errno);
  }

  ~Core() { ::close(wakeFd_); }

  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // --- Entry points; any thread unless said otherwise. ---

  // On the caller's thread until stopped: serve what is ready, then wait in poll() for more.
  void run() {
    attachPublisher();
    PollSet polled;
    bool first = true;
    while (true) {
      {
        std::lock_guard lock(mutex_);
        if (first) {
          servePass(Pass::everything);
          first = false;
        } else {
          takeReadiness(polled);
          servePass(Pass::ready);
        }
        if (stopped_) return;
        buildPollSet(polled);
      }
      waitForReadiness(polled);
    }
  }

  // Both may change what a run() on another thread must watch, so both wake it.
  void tick() {
    {
      std::lock_guard lock(mutex_);
      servePass(Pass::everything);
    }
    wake();
  }

  void attachPublisher() {
    {
      std::lock_guard lock(mutex_);
      attachPublisherLocked();
    }
    wake();
  }

  void beginGracefulShutdown() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      beginDrain();
    }
    wake();
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopLocked();
      tellClosedConnections();
    }
    wake();
  }

  void publishState(const platform::Data& body) {
    {
      std::lock_guard lock(mutex_);
      sendState(body);
    }
    wake();
  }

  std::size_t connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
  }

  bool isStopped() const { return stoppedSeen_.load(std::memory_order_acquire); }

  const std::filesystem::path& socketPath() const { return socketPath_; }

  // Stops and waits for every worker. After this nothing of the core runs on another thread, so
  // whoever drops the last reference may destroy it.
  void close() {
    stop();
    workers_.stopAndJoin();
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
    // Terminal frames that fit the budget but not the space left now, oldest first; moved into the
    // socket's queue as it drains.
    std::deque<PanelFrame> held;
    // poll() reported it readable (or hung up) since it was last served.
    bool readable = false;
    // Until its hello is handled: when the server closes it unless it has spoken, and whether it
    // has been read once (only then may a newcomer push it out).
    platform::Clock::TimePoint helloDeadline{};
    bool readOnce = false;
  };
  using ConnectionPtr = std::shared_ptr<Connection>;

  struct InFlight {
    std::stop_source stop;
    // Goes on when its connection closes (the router said so for its opcode).
    bool outlivesConnection = false;
    bool terminalSent = false;
    std::optional<std::uint64_t> lastCompleted;
  };

  // What one wait in poll() watched, and what it found: slot 0 is the wake-up descriptor, then the
  // listener when it is watched, then the connections in `connections`' order.
  struct PollSet {
    std::vector<pollfd> descriptors;
    std::optional<std::size_t> listenerSlot;
    std::vector<ConnectionPtr> connections;
    std::size_t firstConnectionSlot = 1;
  };

  // A pass of the loop either tries every socket (the first pass, and tick()) or only those poll()
  // found ready; writing queued output and the drain checks happen in both.
  enum class Pass { everything, ready };

  // --- The loop. Everything below runs with mutex_ held, except waitForReadiness and wake. ---

  void servePass(Pass pass) {
    if (stopped_) return;
    closeSilentPastDeadline();
    if (stopping_) markDrainedConnectionsForClose();
    if ((!stopping_ || drainTakesPanels_) && (pass == Pass::everything || listenerReady_)) acceptPending();
    listenerReady_ = false;
    const std::vector<ConnectionPtr> snapshot = connections_;
    for (const ConnectionPtr& connection : snapshot) {
      const bool mayRead = pass == Pass::everything || std::exchange(connection->readable, false);
      serve(connection, mayRead);
    }
    drainIfDeferredAndFree();
    if (stopping_ && inFlight_.empty() && connections_.empty()) stopLocked();
    tellClosedConnections();
  }

  void takeReadiness(const PollSet& polled) {
    constexpr short kReadable = POLLIN | POLLHUP | POLLERR;
    if (polled.listenerSlot && (polled.descriptors[*polled.listenerSlot].revents & kReadable) != 0) {
      listenerReady_ = true;
    }
    for (std::size_t index = 0; index < polled.connections.size(); ++index) {
      const pollfd& descriptor = polled.descriptors[polled.firstConnectionSlot + index];
      if ((descriptor.revents & kReadable) != 0) polled.connections[index]->readable = true;
    }
  }

  // Watches the wake-up descriptor always; the listener while it may accept; each connection for
  // reading while the read gating allows it and for writing while it has output queued. A
  // connection with neither is not watched at all: nothing it does can change what the server
  // does until the server itself changes (and then the wake-up descriptor has been written).
  void buildPollSet(PollSet& polled) {
    polled.descriptors.clear();
    polled.connections.clear();
    polled.listenerSlot.reset();
    polled.descriptors.push_back(pollfd{wakeFd_, POLLIN, 0});
    if ((!stopping_ || drainTakesPanels_) && listener_ && mayAcceptOneMore()) {
      if (acceptingPaused()) {
        armAcceptRetry();
      } else {
        polled.listenerSlot = polled.descriptors.size();
        polled.descriptors.push_back(pollfd{listener_->descriptor(), POLLIN, 0});
      }
    }
    armHelloDeadline();
    polled.firstConnectionSlot = polled.descriptors.size();
    for (const ConnectionPtr& connection : connections_) {
      short events = 0;
      if (shouldRead(*connection)) events |= POLLIN;
      if (connection->socket->hasPendingWrites()) events |= POLLOUT;
      if (events == 0) continue;
      polled.descriptors.push_back(pollfd{connection->socket->descriptor(), events, 0});
      polled.connections.push_back(connection);
    }
  }

  // Without mutex_: blocks until a watched descriptor is ready or the loop is woken.
  void waitForReadiness(PollSet& polled) {
    const int ready = ::poll(polled.descriptors.data(), polled.descriptors.size(), -1);
    if (ready < 0) {
      for (pollfd& descriptor : polled.descriptors) descriptor.revents = 0;
      // Interrupted by a signal: simply serve and wait again. Any other failure (the kernel out of
      // memory) is not retried in a tight loop: wait one retry interval, or until stopped.
      if (errno != EINTR) pauseAfterFailedWait();
      return;
    }
    if ((polled.descriptors[0].revents & POLLIN) != 0) drainWake();
  }

  void pauseAfterFailedWait() {
    try {
      sleeper_.sleepFor(configuration_.idlePollInterval(), stopSource_.get_token());
    } catch (const platform::CancellationError&) {
      // stop() ends the pause; the next pass sees the server stopped.
    }
  }

  // Any thread, with or without mutex_.
  void wake() const noexcept {
    const std::uint64_t one = 1;
    // A counter already at its maximum still wakes the loop; nothing else can fail here.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  }

  void drainWake() const noexcept {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(wakeFd_, &count, sizeof count);
  }

  // --- Admission. Panels that completed their hello and connections still waiting for one are
  // counted apart, each up to the configured limit: a peer that connects and says nothing can
  // never take a panel's place, and when the waiting ones are at their limit the oldest of them
  // that was already read (it had its chance to say hello) is closed to let a new one in. ---

  std::size_t limit() const { return static_cast<std::size_t>(configuration_.maximumConnections()); }

  static bool isSilent(const Connection& connection) { return !connection.handshakeComplete && !connection.isClosed; }

  std::size_t silentCount() const {
    return static_cast<std::size_t>(
        std::count_if(connections_.begin(), connections_.end(), [](const ConnectionPtr& c) { return isSilent(*c); }));
  }

  std::size_t admittedCount() const {
    return static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(), [](const ConnectionPtr& c) {
      return c->handshakeComplete && !c->isClosed && !c->closeAfterFlush;
    }));
  }

  ConnectionPtr oldestEvictableSilent() const {
    for (const ConnectionPtr& connection : connections_) {
      if (isSilent(*connection) && connection->readOnce) return connection;
    }
    return nullptr;
  }

  bool mayAcceptOneMore() const { return silentCount() < limit() || oldestEvictableSilent() != nullptr; }

  // Makes room for the connection just accepted: the oldest silent one that was read goes when
  // the waiting ones are at their limit (mayAcceptOneMore said there is one).
  void makeRoomForOneMore() {
    if (silentCount() < limit()) return;
    if (ConnectionPtr oldest = oldestEvictableSilent()) drop(oldest);
  }

  // Closes every connection whose hello did not come in time; nothing is sent to a peer that
  // never spoke.
  void closeSilentPastDeadline() {
    const platform::Clock::TimePoint now = sleeper_.now();
    const std::vector<ConnectionPtr> snapshot = connections_;
    for (const ConnectionPtr& connection : snapshot) {
      if (isSilent(*connection) && connection->helloDeadline <= now) drop(connection);
    }
  }

  // One worker sleeps until the earliest hello deadline and then wakes the loop, which closes what
  // is due and arms the next one. Deadlines follow the order of acceptance, so a connection accepted
  // while a sleep is armed never needs an earlier one.
  // Once no connection waits for its hello any more, the sleep is ended: an idle helper with its
  // panels connected waits on its sockets only.
  void armHelloDeadline() {
    if (stopped_) return;
    std::optional<platform::Clock::TimePoint> earliest;
    for (const ConnectionPtr& connection : connections_) {
      if (!isSilent(*connection)) continue;
      if (!earliest || connection->helloDeadline < *earliest) earliest = connection->helloDeadline;
    }
    if (!earliest) {
      helloSleep_.request_stop();
      return;
    }
    if (helloDeadlineArmed_) return;
    helloDeadlineArmed_ = true;
    helloSleep_ = std::stop_source();
    const platform::Clock::TimePoint deadline = *earliest;
    const bool started = workers_.spawn([this, deadline, stop = stopSource_.get_token(),
                                         ended = helloSleep_.get_token()](std::stop_token groupStop) {
      std::stop_source linked;
      std::stop_callback whenEnded(ended, [&linked] { linked.request_stop(); });
      withEitherStop(stop, groupStop, [&](std::stop_token token) {
        std::stop_callback whenStopped(token, [&linked] { linked.request_stop(); });
        token = linked.get_token();
        try {
          sleeper_.sleepUntil(deadline, token);
        } catch (const platform::CancellationError&) {
          // The server stopped or is closing.
        }
      });
      {
        std::lock_guard lock(mutex_);
        helloDeadlineArmed_ = false;
      }
      wake();
    });
    if (!started) helloDeadlineArmed_ = false;
  }

  void acceptPending() {
    if (!listener_ || acceptingPaused()) return;
    while (mayAcceptOneMore()) {
      std::unique_ptr<UnixSocketConnection> socket;
      try {
        socket = listener_->accept();
      } catch (const UnixSocketError& error) {
        if (error.kind() == UnixSocketError::Kind::peerRejected) continue;
        // The listener stays open and still readable: leave it alone for a while, then try again.
        pauseAccepting();
        return;
      }
      if (!socket) return;
      makeRoomForOneMore();
      auto connection = std::make_shared<Connection>();
      connection->id = nextConnectionID_++;
      connection->socket = std::move(socket);
      connection->helloDeadline = sleeper_.now() + configuration_.helloTimeout();
      connection->readable = true;  // served in this same pass, as its hello may already be there
      connections_.push_back(std::move(connection));
    }
  }

  // --- Pausing the listener after a failed accept, on the injected sleeper's time. ---

  void pauseAccepting() {
    resumeAcceptingAt_ = sleeper_.now() + configuration_.idlePollInterval();
    armAcceptRetry();
  }

  bool acceptingPaused() {
    if (!resumeAcceptingAt_) return false;
    if (sleeper_.now() < *resumeAcceptingAt_) return true;
    resumeAcceptingAt_.reset();
    return false;
  }

  // One worker sleeps until the pause ends and then wakes the loop, which watches the listener
  // again (or, when the pause was extended meanwhile, arms the next sleep).
  void armAcceptRetry() {
    if (acceptRetryArmed_ || !resumeAcceptingAt_ || stopped_) return;
    acceptRetryArmed_ = true;
    const platform::Clock::TimePoint deadline = *resumeAcceptingAt_;
    const bool started = workers_.spawn([this, deadline, stop = stopSource_.get_token()](std::stop_token groupStop) {
      withEitherStop(stop, groupStop, [&](std::stop_token token) {
        try {
          sleeper_.sleepUntil(deadline, token);
        } catch (const platform::CancellationError&) {
          // The server stopped or is closing.
        }
      });
      {
        std::lock_guard lock(mutex_);
        acceptRetryArmed_ = false;
      }
      wake();
    });
    if (!started) acceptRetryArmed_ = false;
  }

  // --- Connections. ---

  void serve(const ConnectionPtr& connection, bool mayRead) {
    if (connection->isClosed) return;
    if (mayRead && shouldRead(*connection)) {
      std::vector<PanelFrame> frames;
      try {
        frames = connection->socket->readFrames();
      } catch (const std::exception&) {
        drop(connection);
        return;
      }
      connection->readOnce = true;
      for (const PanelFrame& frame : frames) {
        handle(frame, connection);
        if (connection->isClosed) return;
        if (connection->closeAfterFlush) break;
      }
    }
    writeOut(connection);
    if (connection->isClosed) return;
    if (connection->closeAfterFlush && !connection->socket->hasPendingWrites() && connection->held.empty()) {
      drop(connection);
    }
  }

  // Sends what the socket takes now, then moves held terminal frames into the room that made.
  void writeOut(const ConnectionPtr& connection) {
    if (!flushOrDrop(connection)) return;
    bool admitted = false;
    while (!connection->held.empty() && connection->socket->hasRoomFor(connection->held.front().payload.size())) {
      PanelFrame frame = std::move(connection->held.front());
      connection->held.pop_front();
      if (!enqueueOrDrop(connection, std::move(frame))) return;
      admitted = true;
    }
    if (admitted) flushOrDrop(connection);
  }

  bool flushOrDrop(const ConnectionPtr& connection) {
    try {
      connection->socket->flush();
      return true;
    } catch (const std::exception&) {
      drop(connection);
      return false;
    }
  }

  bool enqueueOrDrop(const ConnectionPtr& connection, PanelFrame frame) {
    try {
      connection->socket->enqueue(std::move(frame));
      return true;
    } catch (const std::exception&) {
      drop(connection);
      return false;
    }
  }

  bool shouldRead(const Connection& connection) const {
    if (connection.closeAfterFlush) return false;
    if (inFlightCount() < configuration_.maximumInFlightRequests()) return true;
    if (!connection.handshakeComplete) return true;
    return hasRequestsInFlight(connection.id);
  }

  bool hasRequestsInFlight(std::uint64_t connectionId) const {
    return std::any_of(inFlight_.begin(), inFlight_.end(),
                       [&](const auto& entry) { return entry.first.connection == connectionId; });
  }

  std::int64_t inFlightCount() const { return static_cast<std::int64_t>(inFlight_.size()); }

  // Tells the router of each admitted connection that closed, once none of its requests that stop
  // with it is still being routed (a job that outlives it is not waited for). Runs at the end of a
  // pass, of a request's ending and of stop(), never inside drop(): the router may publish from
  // connectionClosed, and a connection that publishing drops is told in the same call.
  void tellClosedConnections() {
    while (true) {
      const auto ready = std::find_if(closedUntold_.begin(), closedUntold_.end(),
                                      [this](std::uint64_t id) { return !routesRequestsThatStopWith(id); });
      if (ready == closedUntold_.end()) return;
      const std::uint64_t id = *ready;
      closedUntold_.erase(ready);
      router_->connectionClosed(id);
    }
  }

  bool routesRequestsThatStopWith(std::uint64_t connectionId) const {
    return std::any_of(inFlight_.begin(), inFlight_.end(), [&](const auto& entry) {
      return entry.first.connection == connectionId && !entry.second.outlivesConnection;
    });
  }

  void drop(const ConnectionPtr& connection) {
    if (connection->isClosed) return;
    connection->isClosed = true;
    if (connection->handshakeComplete) closedUntold_.push_back(connection->id);
    connection->held.clear();
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
    connection->socket->close();
    for (auto& [key, entry] : inFlight_) {
      if (key.connection != connection->id) continue;
      entry.terminalSent = true;
      if (!entry.outlivesConnection || stopped_) entry.stop.request_stop();
    }
  }

  // Queues a frame that is not terminal (a reply to a connection-level request, progress, state);
  // a connection that cannot take it now is dropped.
  void send(const ConnectionPtr& connection, PanelFrame frame) {
    if (connection->isClosed) return;
    enqueueOrDrop(connection, std::move(frame));
  }

  // Queues the frame that ends a request. It goes straight to the socket's queue when nothing is
  // held and it fits the space left; otherwise it waits behind the connection's other held frames.
  // Only a frame that no queue of this connection could ever take drops it.
  void sendTerminal(const ConnectionPtr& connection, PanelFrame frame) {
    if (connection->isClosed) return;
    if (connection->held.empty() && connection->socket->hasRoomFor(frame.payload.size())) {
      enqueueOrDrop(connection, std::move(frame));
      return;
    }
    if (!fitsBudget(frame, connection->socket->maximumQueuedBytes())) {
      drop(connection);
      return;
    }
    connection->held.push_back(std::move(frame));
  }

  // Ends a request with an error frame; one that cannot be written, or that is larger than the
  // connection's budget, is replaced by the generic router failure.
  void sendError(const ConnectionPtr& connection, std::uint64_t requestId, std::string_view code,
                 std::string_view message) {
    if (connection->isClosed) return;
    std::optional<PanelFrame> frame;
    try {
      frame = PanelCodec::errorFrame(requestId, code, message);
    } catch (const std::exception&) {
      frame.reset();
    }
    if (!frame || !fitsBudget(*frame, connection->socket->maximumQueuedBytes())) {
      frame = fallbackErrorFrame(requestId);
    }
    sendTerminal(connection, std::move(*frame));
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
      if (requireCapability(connection, frame, PanelCapabilities::gracefulShutdown)) {
        // The panel no longer needs the helper; another panel still connected does, so the helper
        // drains only once the asking panel is the last one. While another connection is still
        // open or a job that outlives its panel still runs, the drain waits for them: a panel
        // that says hello meanwhile takes the helper on again.
        connection->closeAfterFlush = true;
        drainWhenFree_ = true;
        drainIfDeferredAndFree();
      }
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
    // Every panel slot taken: this panel is told why instead of being left to wait.
    if (admittedCount() >= limit()) {
      refuseAndClose(connection, frame.requestId, PanelDaemonErrorCode::connectionLimit,
                     PanelDaemonErrorCode::connectionLimitMessage);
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
    drainWhenFree_ = false;
    if (stopping_ && drainTakesPanels_) {
      // A panel came while the drain a panel asked for still waits for a request to end: this
      // panel needs the helper, which stays.
      stopping_ = false;
      drainTakesPanels_ = false;
      router_->resumeTakingWork();
    }
    send(connection, std::move(*ack));
  }

  // --- State publishing. ---

  void attachPublisherLocked() {
    if (publisherAttached_) return;
    auto* publishing = dynamic_cast<PanelStatePublishingRouter*>(router_.get());
    if (publishing == nullptr) return;
    publisherAttached_ = true;
    std::weak_ptr<Core> weak = weak_from_this();
    publishing->attach(PanelStatePublisher([weak](platform::Data body) {
      if (std::shared_ptr<Core> core = weak.lock()) core->publishState(body);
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
    entry.outlivesConnection = router_->outlivesItsConnection(frame.opcode);
    std::stop_token stop = entry.stop.get_token();
    inFlight_.emplace(key, std::move(entry));
    // The worker holds the core only as a raw pointer: close() joins every worker before the core
    // can go away. A worker the group refuses (the server is closing) ends its request at once.
    const bool started = workers_.spawn([this, key, router = router_, opcode = frame.opcode, payload = frame.payload,
                                         stop, progressWanted](std::stop_token groupStop) {
      // Closing the server stops every request, as cancelling it does.
      withEitherStop(stop, groupStop, [&](std::stop_token token) {
        runRequest(key, *router, opcode, payload, token, progressWanted);
      });
    });
    if (!started) finish(key, Cancelled{});
  }

  // The body of a request's worker thread; never holds mutex_ while the router works.
  void runRequest(RequestKey key, PanelDaemonRouter& router, PanelOpcode opcode, const platform::Data& payload,
                  std::stop_token stop, bool progressWanted) {
    PanelDaemonRouter::Progress progress;
    if (progressWanted) {
      progress = [this, key](const PanelProgress& update) {
        {
          std::lock_guard lock(mutex_);
          emit(update, key);
        }
        wake();
      };
    } else {
      progress = [](const PanelProgress&) {};
    }
    Outcome outcome = Cancelled{};
    try {
      outcome = Success{router.routeFrom(key.connection, opcode, key.request, payload, progress, stop)};
    } catch (const platform::CancellationError&) {
      outcome = Cancelled{};
    } catch (const PanelRouterFailure& failure) {
      outcome = Failure{failure.code(), failure.message()};
    } catch (...) {
      outcome = Failure{std::string(PanelDaemonErrorCode::routerFailure),
                        std::string(PanelDaemonErrorCode::routerFailureMessage)};
    }
    // A job whose panel has gone is told to the router before it counts as ended, so that a drain
    // waits for what the router keeps of it.
    std::optional<PanelDaemonRouter::UnheardEnding> unheard;
    {
      std::lock_guard lock(mutex_);
      unheard = unheardEnding(key, opcode, payload, outcome);
      if (!unheard) finish(key, std::move(outcome));
    }
    if (unheard) {
      router.endedUnheard(*unheard);
      std::lock_guard lock(mutex_);
      finish(key, std::move(outcome));
    }
    wake();
  }

  // What the router is told of a request that outlives its connection and ended after that
  // connection closed; nothing for every other request, and for a cancelled one.
  std::optional<PanelDaemonRouter::UnheardEnding> unheardEnding(RequestKey key, PanelOpcode opcode,
                                                                const platform::Data& payload,
                                                                const Outcome& outcome) const {
    const auto found = inFlight_.find(key);
    if (found == inFlight_.end() || !found->second.outlivesConnection || openConnection(key.connection)) {
      return std::nullopt;
    }
    PanelDaemonRouter::UnheardEnding ending{.opcode = opcode, .requestId = key.request, .request = payload};
    if (const auto* success = std::get_if<Success>(&outcome)) {
      ending.result = success->bytes;
    } else if (const auto* failure = std::get_if<Failure>(&outcome)) {
      ending.errorCode = failure->code;
      ending.errorMessage = failure->message;
    } else {
      return std::nullopt;
    }
    return ending;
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
    send(connection, std::move(*frame));
  }

  void finish(RequestKey key, Outcome outcome) {
    auto found = inFlight_.find(key);
    if (found == inFlight_.end()) return;
    const bool terminalSent = found->second.terminalSent;
    inFlight_.erase(found);
    tellClosedConnections();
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

  // A result larger than a frame, or than the connection's whole budget, can never be sent: it is
  // answered with resultTooLarge. Any other is queued as the router returned it, never copied.
  void sendResult(const ConnectionPtr& connection, std::uint64_t requestId, platform::Data bytes) {
    PanelFrame frame(PanelOpcode::result, requestId, std::move(bytes));
    if (frame.payload.size() > PanelWire::maxPayloadLength ||
        !fitsBudget(frame, connection->socket->maximumQueuedBytes())) {
      sendError(connection, requestId, PanelDaemonErrorCode::resultTooLarge,
                PanelDaemonErrorCode::resultTooLargeMessage);
      return;
    }
    sendTerminal(connection, std::move(frame));
  }

  void cancelRequest(std::uint64_t requestId, const ConnectionPtr& connection) {
    auto found = inFlight_.find(RequestKey{connection->id, requestId});
    if (found == inFlight_.end() || found->second.terminalSent) return;
    found->second.terminalSent = true;
    sendError(connection, requestId, PanelDaemonErrorCode::cancelled, PanelDaemonErrorCode::cancelledMessage);
    found->second.stop.request_stop();
    router_->cancel(requestId);
  }

  // Begins the drain a panel's shutdown asked for once no other connection stays open (a panel,
  // or one still shaking hands, until its hello deadline) and no job that outlives its panel runs.
  void drainIfDeferredAndFree() {
    if (!drainWhenFree_ || stopping_) return;
    const bool othersOpen = std::any_of(connections_.begin(), connections_.end(), [](const ConnectionPtr& other) {
      return !other->isClosed && !other->closeAfterFlush;
    });
    const bool jobRuns = std::any_of(inFlight_.begin(), inFlight_.end(),
                                     [](const auto& entry) { return entry.second.outlivesConnection; });
    if (othersOpen || jobRuns) return;
    drainWhenFree_ = false;
    beginDrain();
    drainTakesPanels_ = true;
  }

  // A panel's shutdown request and beginGracefulShutdown() alike: the router stops taking new work,
  // then every later pass drains instead of accepting.
  void beginDrain() {
    router_->shutdownWhenIdle();
    stopping_ = true;
    drainTakesPanels_ = false;
  }

  // While a panel's drain still takes newcomers, a connection that has not said hello yet is left
  // to its hello or its deadline.
  void markDrainedConnectionsForClose() {
    for (const ConnectionPtr& connection : connections_) {
      if (hasRequestsInFlight(connection->id)) continue;
      if (drainTakesPanels_ && !connection->handshakeComplete) continue;
      connection->closeAfterFlush = true;
    }
  }

  void stopLocked() {
    if (stopped_) return;
    stopping_ = true;
    stopped_ = true;
    const std::vector<ConnectionPtr> snapshot = connections_;
    for (const ConnectionPtr& connection : snapshot) drop(connection);
    // Jobs whose panel had already gone are given up with the rest.
    for (auto& [key, entry] : inFlight_) entry.stop.request_stop();
    if (listener_) {
      listener_->close();
      listener_.reset();
    }
    stoppedSeen_.store(true, std::memory_order_release);
    stopSource_.request_stop();
  }

  // Fixed at construction.
  const PanelDaemonConfiguration configuration_;
  const std::shared_ptr<PanelDaemonRouter> router_;
  const PanelBundleIdentifier productBundleIdentifier_;
  platform::Sleeper& sleeper_;
  const uid_t expectedUID_;
  std::filesystem::path socketPath_;
  PanelCapabilities advertised_;
  int wakeFd_ = -1;

  // Server state, guarded by mutex_ (re-entrant: a router may publish state from inside the calls
  // the server makes to it with the mutex held).
  mutable std::recursive_mutex mutex_;
  std::unique_ptr<UnixSocketListener> listener_;
  std::vector<ConnectionPtr> connections_;
  std::map<RequestKey, InFlight> inFlight_;
  // Admitted connections that closed and that the router has not been told of yet.
  std::vector<std::uint64_t> closedUntold_;
  std::uint64_t nextConnectionID_ = 1;
  bool stopping_ = false;
  bool stopped_ = false;
  bool publisherAttached_ = false;
  bool listenerReady_ = false;
  std::optional<platform::Clock::TimePoint> resumeAcceptingAt_;
  bool acceptRetryArmed_ = false;
  bool helloDeadlineArmed_ = false;
  // Ends the armed hello sleep early.
  std::stop_source helloSleep_;
  // A panel asked the helper to stop while others were connected or a job ran on.
  bool drainWhenFree_ = false;
  // The drain under way began with a panel's shutdown request, so a panel that says hello during
  // it takes the helper on again (a drain the helper began itself takes nobody).
  bool drainTakesPanels_ = false;

  // `stopped_` for readers without the mutex, and the stop of the server's own timed waits.
  std::atomic<bool> stoppedSeen_{false};
  std::stop_source stopSource_;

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
void PanelDaemonServer::beginGracefulShutdown() { core_->beginGracefulShutdown(); }
void PanelDaemonServer::stop() { core_->stop(); }
void PanelDaemonServer::publishState(platform::Data body) { core_->publishState(body); }

}  // namespace varda::panelkit
