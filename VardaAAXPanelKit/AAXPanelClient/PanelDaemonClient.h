// PanelDaemonClient: the kit's generic client of the helper's socket, for panels built on the kit.
//
// It lives on the Qt GUI thread and never blocks it. On demand it dials the helper through its
// transport factory (a bounded, non-blocking connect), starts the helper when nobody answers (the
// launcher runs on a thread of its own) and dials again after back-off waits, performs the kit's
// handshake, and then carries requests: each gets an id and a time-out from the request registry,
// goes out through a bounded outbound queue, and ends with the helper's result or error frame, the
// time-out, a cancellation, the loss of the connection or the client's close. Progress frames
// reach the request's handler in frame order; after a state subscription every state frame reaches
// the state handler.
//
// Readiness of the socket comes from QSocketNotifiers (polling every poll interval only for a
// transport without a descriptor); every time-out and wait is measured on the injected clock, so
// tests run on virtual time. A connection, once made, lasts until a read, write or framing failure
// ends it (every request in flight then fails with the registry's disconnected error) or the client
// closes; the next request dials again. Destroying the client closes it: its descriptor is closed,
// its notifiers disarmed, and every request still waiting fails with closed; a helper start still
// under way is asked to stop and left to end on its worker (never waited for on the GUI thread),
// which the library joins before it is unloaded (PanelLingeringWorkers).
//
// Operations are called on the GUI thread only; the coroutines they return resume there. The
// application object (QCoreApplication) must exist while the client does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoro/QCoroTask>

#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Concurrency/TaskGroup.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportFactory.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperStarting.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelDaemonClientError.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelReconnectBackoff.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestRegistry.h"

class QObject;
class QSocketNotifier;

namespace varda::panelkit {

class PanelDaemonClient {
 public:
  using Duration = platform::Clock::Duration;
  // Gets each accepted progress of a request, with the request's id (which cancel() takes).
  using ProgressHandler = std::function<void(std::uint64_t requestId, const PanelProgress& progress)>;
  // Gets the payload of every state frame after a subscription.
  using StateHandler = std::function<void(const platform::Data& payload)>;

  static constexpr std::string_view kLogCategory = "daemon-client";

  struct Configuration {
    PanelPaths paths;
    // What the hello offers.
    PanelCapabilities capabilities;
    std::shared_ptr<PanelHelperStarting> launcher;
    std::shared_ptr<const PanelClientTransportFactory> transports;
    std::int64_t maximumQueuedBytes = 0;
    std::int64_t maximumPendingRequests = 0;
    // Dials after a helper start.
    std::int64_t reconnectAttempts = 0;
    PanelReconnectBackoff backoff;
    // A socket to use instead of the one `paths` names.
    std::optional<std::filesystem::path> socket;
    // The product named in the hello; none fails every handshake.
    std::optional<PanelBundleIdentifier> productBundleIdentifier;
    std::int32_t processIdentifier = 0;
    // The user the helper's end of the socket must run as.
    std::uint32_t expectedUserIdentifier = 0;
    // Covers writing the hello and reading its acknowledgement together.
    Duration handshakeTimeout = std::chrono::seconds(2);
    // How often a transport without a descriptor is polled.
    Duration pollInterval = std::chrono::milliseconds(2);
    // Where the client logs (category "daemon-client").
    std::string logSubsystem = "com.varda.aaxpanel";
  };

  // The everyday configuration: the Unix socket factory with a 200 ms connect time-out that refuses
  // a helper running as another user, the product identity made from the container name of
  // `paths`, this process's id and effective user, a 2 s handshake.
  static Configuration configuration(PanelPaths paths, PanelCapabilities capabilities,
                                     std::shared_ptr<PanelHelperStarting> launcher, std::int64_t maximumQueuedBytes,
                                     std::int64_t maximumPendingRequests, std::int64_t reconnectAttempts,
                                     PanelReconnectBackoff backoff);

  // A maximumQueuedBytes or maximumPendingRequests below 1, a negative reconnectAttempts, or a
  // missing launcher or factory is a programming error that stops the program. `clock` measures
  // every time-out and wait and must outlive the client.
  PanelDaemonClient(Configuration configuration, platform::Sleeper& clock);
  // Closes the client (without asking the helper to stop).
  ~PanelDaemonClient();

  PanelDaemonClient(const PanelDaemonClient&) = delete;
  PanelDaemonClient& operator=(const PanelDaemonClient&) = delete;

  bool isConnected() const { return connection_ != nullptr; }
  bool isClosed() const { return closed_; }
  PanelCapabilities negotiatedCapabilities() const { return negotiated_; }
  // The connected helper's build from its acknowledgement; empty while not connected.
  const std::string& daemonBuild() const { return daemonBuild_; }
  std::size_t pendingRequestCount() const { return registry_.pendingCount(); }
  std::int64_t queuedByteCount() const { return outboundBytes_; }

  // Connects unless connected, starting the helper when nobody answers. Every caller joined to one
  // dial gets its outcome. Throws PanelDaemonClientError (closed, helperStartFailed,
  // reconnectExhausted, peerRejected, handshakeFailed) or the registry's disconnected.
  QCoro::Task<void> connectIfNeeded();

  // Sends one request and returns the payload of the helper's result frame. Throws
  // PanelDaemonClientError, the registry's errors (timedOut, cancelled, remote, malformedResponse,
  // disconnected, capacityExceeded, ...) or the frame's encoding error; in every case the request
  // leaves nothing behind. No cancel frame is sent for a request that failed or timed out.
  QCoro::Task<platform::Data> request(PanelOpcode opcode, platform::Data payload,
                                      PanelCapabilities requiredCapabilities, Duration timeout,
                                      ProgressHandler onProgress = {});

  // Installs `handler` and subscribes; the handler stays across losses and the close. On failure
  // the handler is removed and the failure thrown.
  QCoro::Task<void> subscribeToState(Duration timeout, StateHandler handler);

  // Ends request `requestId` locally (its caller fails with the registry's cancelled) and, when
  // cancellation was negotiated, tells the helper. Never fails.
  void cancel(std::uint64_t requestId);

  // Ends the client for good: with `askDaemonToStop` and graceful shutdown negotiated, first writes
  // one shutdown frame; then every dial and request in flight fails with closed. Repeats do nothing.
  void close(bool askDaemonToStop);

 private:
  struct Connection;
  class ProgressInbox;
  struct Unit {};

  QCoro::Task<void> runDialEpisode(PanelClientPromise<Unit> episode);
  QCoro::Task<void> dialEpisodeBody();
  QCoro::Task<bool> dialOnce();
  QCoro::Task<void> dialAndHandshake();
  QCoro::Task<void> writeCompletely(PanelClientTransport& transport, const platform::Data& bytes,
                                    platform::Clock::TimePoint deadline);
  QCoro::Task<PanelHelloAck> acknowledgement(PanelClientTransport& transport, platform::Clock::TimePoint deadline);
  // Until the transport is ready for reading (or writing), the deadline passes or the client closes.
  QCoro::Task<void> awaitReady(PanelClientTransport& transport, bool forWriting, platform::Clock::TimePoint deadline);
  // False when the sleep was interrupted by close().
  QCoro::Task<bool> sleepFor(Duration duration);
  QCoro::Task<bool> startHelper();

  void attach(std::unique_ptr<PanelClientTransport> transport, const PanelHelloAck& acknowledgement);
  // One turn of the pump for a transport without a descriptor; schedules the next.
  void pollTurn(std::uint64_t generation);
  void readAvailable();
  void handle(const PanelFrame& frame);
  void enqueue(const PanelFrame& frame);
  void flush();
  void discardQueue();
  void lose();
  void detachConnection();
  void forgetRequest(std::uint64_t requestId);

  const Configuration configuration_;
  platform::Sleeper& clock_;
  const platform::Logger logger_;
  // Whether this object still exists, read by its coroutines after every suspension.
  std::shared_ptr<bool> alive_;
  std::unique_ptr<QObject> context_;
  PanelClockTimers timers_;
  PanelRequestRegistry registry_;
  std::shared_ptr<ProgressInbox> inbox_;

  std::unique_ptr<Connection> connection_;
  std::unique_ptr<PanelFrameReassembler> reassembler_;
  std::vector<platform::Data> outbound_;
  std::size_t outboundHead_ = 0;
  std::size_t headOffset_ = 0;
  std::int64_t outboundBytes_ = 0;
  PanelCapabilities negotiated_;
  std::string daemonBuild_;
  std::map<std::uint64_t, ProgressHandler> progressHandlers_;
  StateHandler stateHandler_;
  std::optional<PanelClientPromise<Unit>> episode_;
  // What close() wakes: the dial's back-off sleep and its wait for the socket.
  std::optional<PanelClientPromise<bool>> sleepWake_;
  std::optional<PanelClientPromise<bool>> readyWake_;
  std::uint64_t generation_ = 0;
  bool closed_ = false;
  // The helper starts' threads; stopped when the client is destroyed and handed to the library's
  // PanelLingeringWorkers, which joins them once they end.
  std::shared_ptr<platform::TaskGroup> workers_ = std::make_shared<platform::TaskGroup>();
};

}  // namespace varda::panelkit
