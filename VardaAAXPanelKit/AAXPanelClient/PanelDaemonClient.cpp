/*
 * Holds one connection to a helper process over a socket and runs requests on it as coroutines of
 * the GUI thread. A request first makes sure there is a connection, which may mean dialing,
 * starting the helper and dialing again, then registers itself, queues its frame and waits for the
 * registry to report its outcome. Incoming frames go from the transport through the reassembler to
 * the registry or the state handler. Any suspension or handler call may outlast the client, so
 * code keeps its own copy of the alive flag and tests it before touching a member again. A
 * generation number, raised whenever the connection is lost or the client is closed, makes late
 * signals and timers of an earlier connection harmless.
 */
#include "VardaAAXPanelKit/AAXPanelClient/PanelDaemonClient.h"

#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <span>
#include <utility>

#include "VardaAAXPanelKit/AAXPanel/PanelClientTransportError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransportFactory.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelLingeringWorkers.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestRegistryError.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace varda::panelkit {

namespace {

using ClientError = PanelDaemonClientError;
using RegistryError = PanelRequestRegistryError;

// Ends the process when a setting breaks a precondition; such a mistake in the caller is not
// reported as an exception.
void requireClientSetting(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "PanelDaemonClient: %s\n", what);
  std::abort();
}

// Turns a notifier off and lets the event loop delete it: it may be the one whose signal is being
// delivered right now.
void disarm(std::unique_ptr<QSocketNotifier>& notifier) {
  if (!notifier) return;
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}

}  // namespace

// The attached transport and the notifiers that watch its descriptor (or, for a transport without
// one, the timer that polls it).
struct PanelDaemonClient::Connection {
  std::unique_ptr<PanelClientTransport> transport;
  std::unique_ptr<QSocketNotifier> readable;
  std::unique_ptr<QSocketNotifier> writable;
  // 0 means no timer, as timer ids start at 1.
  PanelClockTimers::Id pollTimer = 0;
};

// The newest undelivered progress of each request, in the order requests first reported since the
// last drain. Offered from inside the registry's receive(), drained by the client right after.
class PanelDaemonClient::ProgressInbox {
 public:
  // Keeps one value per request: progress for 7, 9 and 7 again leaves the order 7, 9, with 7
  // holding its second value. The id joins the order only when the map had no entry for it.
  void offer(const PanelProgress& progress, std::uint64_t requestId) {
    std::lock_guard lock(mutex_);
    if (latest_.insert_or_assign(requestId, progress).second) order_.push_back(requestId);
  }
  // Returns a copy and empties the inbox, so handlers run from the result without the lock and may
  // cause new offers.
  std::vector<std::pair<std::uint64_t, PanelProgress>> drain() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::uint64_t, PanelProgress>> drained;
    for (std::uint64_t id : order_) {
      auto found = latest_.find(id);
      if (found != latest_.end()) drained.emplace_back(id, found->second);
    }
    latest_.clear();
    order_.clear();
    return drained;
  }
  void forget(std::uint64_t requestId) {
    std::lock_guard lock(mutex_);
    latest_.erase(requestId);
    std::erase(order_, requestId);
  }
  void clear() {
    std::lock_guard lock(mutex_);
    latest_.clear();
    order_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, PanelProgress> latest_;
  std::vector<std::uint64_t> order_;
};

PanelDaemonClient::Configuration PanelDaemonClient::configuration(
    PanelPaths paths, PanelCapabilities capabilities, std::shared_ptr<PanelHelperStarting> launcher,
    std::int64_t maximumQueuedBytes, std::int64_t maximumPendingRequests, std::int64_t reconnectAttempts,
    PanelReconnectBackoff backoff) {
  // Taken before paths is moved into the result below.
  auto product = PanelBundleIdentifier::make(paths.containerName());
  // Read once, so the transport factory and the later peer check compare against the same user.
  const uid_t user = ::geteuid();
  return Configuration{
      .paths = std::move(paths),
      .capabilities = capabilities,
      .launcher = std::move(launcher),
      .transports = std::make_shared<PanelUnixClientTransportFactory>(
          PanelUnixClientTransportFactory::kDefaultConnectTimeout, user),
      .maximumQueuedBytes = maximumQueuedBytes,
      .maximumPendingRequests = maximumPendingRequests,
      .reconnectAttempts = reconnectAttempts,
      .backoff = std::move(backoff),
      .socket = std::nullopt,
      .productBundleIdentifier = std::move(product),
      .processIdentifier = static_cast<std::int32_t>(::getpid()),
      .expectedUserIdentifier = static_cast<std::uint32_t>(user),
  };
}

// The check on maximumPendingRequests sits in a comma expression so that it runs before the
// registry is built with that value. The other settings are not used during construction and are
// checked in the body.
PanelDaemonClient::PanelDaemonClient(Configuration configuration, platform::Sleeper& clock)
    : configuration_(std::move(configuration)),
      clock_(clock),
      logger_(configuration_.logSubsystem, kLogCategory),
      alive_(std::make_shared<bool>(true)),
      context_(std::make_unique<QObject>()),
      timers_(clock, *context_),
      registry_((requireClientSetting(configuration_.maximumPendingRequests > 0, "maximumPendingRequests must be > 0"),
                 configuration_.maximumPendingRequests),
                clock),
      inbox_(std::make_shared<ProgressInbox>()),
      reassembler_(std::make_unique<PanelFrameReassembler>()) {
  requireClientSetting(configuration_.maximumQueuedBytes > 0, "maximumQueuedBytes must be > 0");
  requireClientSetting(configuration_.reconnectAttempts >= 0, "reconnectAttempts must be >= 0");
  requireClientSetting(configuration_.launcher != nullptr, "a launcher is needed");
  requireClientSetting(configuration_.transports != nullptr, "a transport factory is needed");
}

// Closing settles what the client's coroutines wait on, but they resume later through the event
// loop. By then the flag is false, and they end without reading a member of the destroyed client.
PanelDaemonClient::~PanelDaemonClient() {
  close(false);
  *alive_ = false;
  // A helper start still under way is asked to stop but not waited for here, on the GUI thread: it
  // ends on its worker (holding the launcher it runs), which the library joins before it goes.
  // What it answers is dropped.
  PanelLingeringWorkers::library().adopt(std::move(workers_));
}

// --- Connecting ---

QCoro::Task<void> PanelDaemonClient::connectIfNeeded() {
  // A copy of the pointer lives in the coroutine's frame, so it can still be read after the client
  // is destroyed.
  const auto alive = alive_;
  if (closed_) throw ClientError::closed();
  if (connection_) co_return;
  // Join the dial in progress, or start one (which may already be over when it returns).
  PanelClientPromise<Unit> episode;
  if (episode_) {
    episode = *episode_;
  } else {
    // Stored before the dial starts, because the dial can end before the call returns and clears
    // this field when it does. Stored afterwards, a finished episode would remain and later
    // callers would join it.
    episode_ = episode;
    runDialEpisode(episode);
  }
  co_await episode.wait();
  if (!*alive || closed_) throw ClientError::closed();
  // The connection may have been lost between the end of the episode and this resumption, which
  // comes through the event loop.
  if (!connection_) throw RegistryError::disconnected();
}

// Runs one dial and turns its end into the promise that every caller of connectIfNeeded() in this
// episode awaits. If close() has already failed that promise, the result here is ignored.
QCoro::Task<void> PanelDaemonClient::runDialEpisode(PanelClientPromise<Unit> episode) {
  const auto alive = alive_;
  std::exception_ptr failure;
  try {
    co_await dialEpisodeBody();
  } catch (...) {
    failure = std::current_exception();
  }
  // Cleared before the promise settles, so a caller arriving afterwards starts a new episode. The
  // comparison keeps this from clearing an episode that is not its own.
  if (*alive && episode_ && episode_->sharesStateWith(episode)) episode_.reset();
  if (failure) {
    episode.fail(failure);
  } else {
    episode.resolve({});
  }
}

// Dials once, and only if nobody answers starts the helper and dials again after each backoff
// delay. With reconnectAttempts 3 there are at most four dials, the last three after delay(0),
// delay(1) and delay(2). With 0 the helper is started but not dialed again, and the episode ends
// as exhausted.
QCoro::Task<void> PanelDaemonClient::dialEpisodeBody() {
  const auto alive = alive_;
  if (co_await dialOnce()) co_return;
  if (!*alive || closed_) throw ClientError::closed();
  const bool started = co_await startHelper();
  if (!*alive || closed_) throw ClientError::closed();
  if (!started) throw ClientError::helperStartFailed();
  for (std::int64_t attempt = 0; attempt < configuration_.reconnectAttempts; ++attempt) {
    const bool slept = co_await sleepFor(configuration_.backoff.delay(attempt));
    // The sleep yields false when close() cut it short. The alive flag is tested first because
    // closed_ is a member.
    if (!*alive || !slept || closed_) throw ClientError::closed();
    if (co_await dialOnce()) co_return;
    // Needed before the next turn, as the loop condition reads configuration_.
    if (!*alive) throw ClientError::closed();
  }
  if (closed_) throw ClientError::closed();
  registry_.tearDown(std::make_exception_ptr(ClientError::reconnectExhausted()));
  throw ClientError::reconnectExhausted();
}

// One dial: true when connected. A failure of the client's own (a helper that answered wrongly)
// is thrown and ends the episode; anything else means nobody answered: false.
QCoro::Task<bool> PanelDaemonClient::dialOnce() {
  const auto alive = alive_;
  std::exception_ptr answeredWrongly;
  bool connected = false;
  try {
    co_await dialAndHandshake();
    connected = true;
  } catch (const ClientError&) {
    answeredWrongly = std::current_exception();
  } catch (const std::exception& error) {
    // The handshake may have suspended and the client may be gone, so the logger is used only
    // while it is alive.
    if (*alive) logger_.notice("no helper answered: {}", error.what());
  }
  if (answeredWrongly) std::rethrow_exception(answeredWrongly);
  co_return connected;
}

// The launcher blocks, so it runs on a worker of the client's own; the GUI thread only awaits its
// answer.
QCoro::Task<bool> PanelDaemonClient::startHelper() {
  PanelClientPromise<bool> started;
  // The worker holds the launcher and the promise, not the client, so it can finish after the
  // client is destroyed. A launcher that throws counts as one that answered false.
  const bool spawned = workers_->spawn([launcher = configuration_.launcher, started](std::stop_token stop) mutable {
    bool answer = false;
    try {
      answer = launcher->installAndStart(std::move(stop));
    } catch (...) {
    }
    started.resolve(answer);
  });
  // Without a worker nobody else would settle the promise, and the await below would never end.
  if (!spawned) started.resolve(false);
  co_return co_await started.wait();
}

QCoro::Task<bool> PanelDaemonClient::sleepFor(Duration duration) {
  const auto alive = alive_;
  PanelClientPromise<bool> woken;
  // Lets close() end the sleep early with false, whereas the timer ends it with true.
  sleepWake_ = woken;
  const auto timer = timers_.startAfter(duration, [woken]() mutable { woken.resolve(true); });
  const bool slept = co_await woken.wait();
  if (*alive) {
    // Does nothing when the timer has already run; after an early wake it removes the one still
    // pending.
    timers_.cancel(timer);
    if (sleepWake_ && sleepWake_->sharesStateWith(woken)) sleepWake_.reset();
  }
  co_return slept;
}

QCoro::Task<void> PanelDaemonClient::dialAndHandshake() {
  const auto alive = alive_;
  const std::filesystem::path socket =
      configuration_.socket ? *configuration_.socket : configuration_.paths.socketURL();
  std::unique_ptr<PanelClientTransport> transport = configuration_.transports->connect(socket);
  // Checked before a single byte is sent, so a peer running as another user never receives the
  // hello.
  if (transport->peerUserIdentifier() != configuration_.expectedUserIdentifier) {
    logger_.error("refused the helper socket {}: its peer runs as uid {}, not as uid {}", socket.string(),
                  transport->peerUserIdentifier(), configuration_.expectedUserIdentifier);
    transport->close();
    throw ClientError::peerRejected();
  }
  if (!configuration_.productBundleIdentifier) {
    transport->close();
    throw ClientError::handshakeFailed();
  }
  const PanelHello hello{std::string(PanelWire::helloMagic),   PanelWire::protocolVersion,
                         std::string(PanelWire::kitVersion),   *configuration_.productBundleIdentifier,
                         configuration_.processIdentifier,     configuration_.capabilities};
  // One deadline covers both sending the hello and receiving its answer; a slow write leaves less
  // time for the reply.
  const auto deadline = clock_.now() + configuration_.handshakeTimeout;
  platform::Data bytes;
  try {
    bytes = PanelCodec::frame(PanelOpcode::hello, 0, hello).encoded();
  } catch (const std::exception&) {
    transport->close();
    throw ClientError::handshakeFailed();
  }
  std::optional<PanelHelloAck> acknowledged;
  std::exception_ptr failure;
  try {
    co_await writeCompletely(*transport, bytes, deadline);
    acknowledged = co_await acknowledgement(*transport, deadline);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    transport->close();
    std::rethrow_exception(failure);
  }
  // Until attach() the transport belongs to this coroutine and close() cannot reach it, so a
  // client closed during the handshake has its transport closed here.
  if (!*alive || closed_) {
    transport->close();
    throw ClientError::closed();
  }
  try {
    acknowledged->validate(PanelCapabilities());
  } catch (const std::exception&) {
    transport->close();
    throw ClientError::handshakeFailed();
  }
  attach(std::move(transport), *acknowledged);
}

// Sends all the bytes, waiting whenever the transport takes none. If it takes 60 of 100 bytes, the
// next write is given the remaining 40. The transport reference stays valid because the caller
// owns it and is suspended until this ends.
QCoro::Task<void> PanelDaemonClient::writeCompletely(PanelClientTransport& transport, const platform::Data& bytes,
                                                     platform::Clock::TimePoint deadline) {
  const auto alive = alive_;
  std::size_t written = 0;
  while (written < bytes.size()) {
    if (!*alive || closed_) throw ClientError::closed();
    if (clock_.now() >= deadline) throw ClientError::handshakeFailed();
    std::size_t taken = 0;
    try {
      taken = transport.write(written == 0 ? bytes : platform::Data(bytes.begin() + written, bytes.end()));
    } catch (const std::exception&) {
      throw ClientError::handshakeFailed();
    }
    if (taken == 0) {
      co_await awaitReady(transport, true, deadline);
    } else {
      written += taken;
    }
  }
}

QCoro::Task<PanelHelloAck> PanelDaemonClient::acknowledgement(PanelClientTransport& transport,
                                                             platform::Clock::TimePoint deadline) {
  const auto alive = alive_;
  // Separate from the member reassembler, so a handshake that fails halfway leaves no partial
  // frame behind for the next dial.
  PanelFrameReassembler reassembler;
  for (;;) {
    if (!*alive) throw ClientError::closed();
    if (clock_.now() >= deadline) throw ClientError::handshakeFailed();
    if (closed_) throw ClientError::closed();
    platform::Data bytes;
    try {
      bytes = transport.read();
    } catch (const std::exception&) {
      throw ClientError::handshakeFailed();
    }
    if (bytes.empty()) {
      co_await awaitReady(transport, false, deadline);
      continue;
    }
    std::vector<PanelFrame> frames;
    try {
      frames = reassembler.append(bytes);
    } catch (const std::exception&) {
      throw ClientError::handshakeFailed();
    }
    // A partial frame yields nothing yet; the reassembler keeps the bytes and reading goes on.
    if (frames.empty()) continue;
    // Only the first frame counts.
    const PanelFrame& first = frames.front();
    if (first.opcode == PanelOpcode::helloAck) {
      try {
        co_return PanelCodec::decode<PanelHelloAck>(first.payload);
      } catch (const std::exception&) {
        throw ClientError::handshakeFailed();
      }
    }
    // Only a peer mismatch becomes peerRejected. An error frame with another code, or one that
    // cannot be decoded, ends as handshakeFailed, like any other unexpected opcode.
    if (first.opcode == PanelOpcode::error) {
      bool mismatch = false;
      try {
        mismatch = PanelCodec::decode<PanelErrorFrame>(first.payload).code() == PanelDaemonErrorCode::peerMismatch;
      } catch (const std::exception&) {
      }
      if (mismatch) throw ClientError::peerRejected();
    }
    throw ClientError::handshakeFailed();
  }
}

// Suspends until the descriptor is ready, the wake time comes or close() is called. It does not
// tell the caller which one it was: the callers loop, test the client and the deadline again and
// retry their read or write.
QCoro::Task<void> PanelDaemonClient::awaitReady(PanelClientTransport& transport, bool forWriting,
                                                platform::Clock::TimePoint deadline) {
  const auto alive = alive_;
  PanelClientPromise<bool> woken;
  readyWake_ = woken;
  std::unique_ptr<QSocketNotifier> notifier;
  auto wakeAt = deadline;
  if (const int descriptor = transport.pollDescriptor(); descriptor >= 0) {
    notifier =
        std::make_unique<QSocketNotifier>(descriptor, forWriting ? QSocketNotifier::Write : QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [woken]() mutable { woken.resolve(true); });
  } else {
    // Without a descriptor the wait is one poll interval, cut at the deadline: with an interval of
    // 20 ms and 5 ms left, it wakes after 5 ms.
    wakeAt = std::min(deadline, clock_.now() + configuration_.pollInterval);
  }
  const auto timer = timers_.startAt(wakeAt, [woken]() mutable { woken.resolve(false); });
  co_await woken.wait();
  // The notifier belongs to this coroutine, so it is turned off even when the client is gone,
  // before the caller can close the descriptor it watches.
  disarm(notifier);
  if (!*alive) co_return;
  timers_.cancel(timer);
  if (readyWake_ && readyWake_->sharesStateWith(woken)) readyWake_.reset();
}

void PanelDaemonClient::attach(std::unique_ptr<PanelClientTransport> transport, const PanelHelloAck& acknowledgement) {
  connection_ = std::make_unique<Connection>();
  connection_->transport = std::move(transport);
  // Only what both sides have is kept: offering bits 7 and being answered 13 leaves 5.
  negotiated_ = configuration_.capabilities & acknowledgement.negotiatedCapabilities;
  daemonBuild_ = acknowledgement.daemonBuild;
  discardQueue();
  // Captured by the callbacks below. Once lose() or close() raises the member, a signal or timer
  // still on its way no longer matches and is ignored.
  const std::uint64_t generation = generation_;
  if (const int descriptor = connection_->transport->pollDescriptor(); descriptor >= 0) {
    connection_->readable = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(connection_->readable.get(), &QSocketNotifier::activated, context_.get(), [this, generation] {
      if (generation_ == generation) readAvailable();
    });
    connection_->writable = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write);
    // A socket with room is ready for writing nearly all the time, so this stays off until flush()
    // finds it full; otherwise it would keep firing with nothing to send.
    connection_->writable->setEnabled(false);
    QObject::connect(connection_->writable.get(), &QSocketNotifier::activated, context_.get(), [this, generation] {
      if (generation_ == generation) flush();
    });
  } else {
    // No descriptor to watch: read and write on every poll interval instead.
    connection_->pollTimer =
        timers_.startAfter(configuration_.pollInterval, [this, generation] { pollTurn(generation); });
  }
  logger_.info("connected to daemon {}, capabilities={}", daemonBuild_, negotiated_.rawValue);
}

// --- The pump ---

void PanelDaemonClient::pollTurn(std::uint64_t generation) {
  // One turn of the polling loop for a transport without a descriptor. Each turn starts the next
  // timer itself, so returning here ends the loop for a connection that is gone.
  if (generation_ != generation || !connection_) return;
  const auto alive = alive_;
  readAvailable();
  if (!*alive) return;
  flush();
  // Reading and flushing can both lose the connection, so it is tested again before another turn
  // is scheduled.
  if (generation_ == generation && connection_) {
    connection_->pollTimer =
        timers_.startAfter(configuration_.pollInterval, [this, generation] { pollTurn(generation); });
  }
}

void PanelDaemonClient::readAvailable() {
  if (!connection_ || closed_) return;
  const std::uint64_t generation = generation_;
  const auto alive = alive_;
  platform::Data bytes;
  try {
    bytes = connection_->transport->read();
  } catch (const std::exception&) {
    lose();
    return;
  }
  if (bytes.empty()) return;
  std::vector<PanelFrame> frames;
  try {
    frames = reassembler_->append(bytes);
  } catch (const std::exception& error) {
    logger_.error("malformed frame stream: {}", error.what());
    lose();
    return;
  }
  for (const PanelFrame& frame : frames) {
    handle(frame);
    // A handler may have closed or destroyed the client, or the connection may have been lost. The
    // remaining frames belong to that connection and are dropped.
    if (!*alive || closed_ || generation_ != generation || !connection_) return;
  }
  flush();
}

// Passes answers and progress to the registry and state frames to the state handler; other opcodes
// are ignored. Progress takes a detour through the inbox so that the handlers run after receive()
// has returned, not inside it.
void PanelDaemonClient::handle(const PanelFrame& frame) {
  const std::uint64_t generation = generation_;
  const auto alive = alive_;
  if (frame.opcode == PanelOpcode::progress || frame.opcode == PanelOpcode::result ||
      frame.opcode == PanelOpcode::error) {
    registry_.receive(frame);
    for (const auto& [id, progress] : inbox_->drain()) {
      auto found = progressHandlers_.find(id);
      if (found == progressHandlers_.end() || !found->second) continue;
      // Copied because the handler may cancel its own request, which erases the map entry while
      // the function is still running.
      const ProgressHandler handler = found->second;
      handler(id, progress);
      // A handler may close or even destroy the client.
      if (!*alive || closed_ || generation_ != generation) return;
    }
    // A result or an error is the request's last frame, so its handler goes now, after progress
    // still in the inbox has been delivered.
    if (frame.opcode != PanelOpcode::progress) forgetRequest(frame.requestId);
    return;
  }
  if (frame.opcode == PanelOpcode::state && stateHandler_) {
    // Copied for the same reason: the handler may replace the member or destroy the client while
    // it runs.
    const StateHandler handler = stateHandler_;
    handler(frame.payload);
  }
}

// --- The outbound queue ---

void PanelDaemonClient::enqueue(const PanelFrame& frame) {
  platform::Data bytes = frame.encoded();
  // Compares with the room left, so no sum can overflow. With a maximum of 1000 and 900 bytes
  // queued, a frame of 100 fits and one of 101 is refused, leaving the queue as it was.
  if (static_cast<std::int64_t>(bytes.size()) > configuration_.maximumQueuedBytes - outboundBytes_) {
    throw ClientError::outboundQueueFull();
  }
  outboundBytes_ += static_cast<std::int64_t>(bytes.size());
  outbound_.push_back(std::move(bytes));
}

// Writes queued frames in order until the queue is empty or the transport takes no more. A failed
// write loses the connection, so callers must test connection_ afterwards.
void PanelDaemonClient::flush() {
  if (!connection_) return;
  while (outboundHead_ < outbound_.size()) {
    const platform::Data& head = outbound_[outboundHead_];
    std::size_t taken = 0;
    try {
      // A frame partly written already goes on from where it stopped.
      taken = connection_->transport->write(
          headOffset_ == 0 ? head
                           : platform::Data(head.begin() + static_cast<std::ptrdiff_t>(headOffset_), head.end()));
    } catch (const std::exception&) {
      lose();
      return;
    }
    if (taken == 0) {
      // The socket is full: go on when it can take more.
      if (connection_->writable) connection_->writable->setEnabled(true);
      return;
    }
    // The byte count falls with each partial write, so room for new frames appears before the head
    // is fully sent. If 30 of 50 bytes are taken, the next write starts at offset 30.
    headOffset_ += taken;
    outboundBytes_ -= static_cast<std::int64_t>(taken);
    if (headOffset_ == head.size()) {
      ++outboundHead_;
      headOffset_ = 0;
      // Sent frames are erased only when they make up at least half of the vector, which spares
      // moving the rest after each one. With five queued, the first erase comes after the third,
      // and two remain at index 0.
      if (outboundHead_ * 2 >= outbound_.size()) {
        outbound_.erase(outbound_.begin(), outbound_.begin() + static_cast<std::ptrdiff_t>(outboundHead_));
        outboundHead_ = 0;
      }
    }
  }
  // Nothing is left to send, so readiness for writing is no longer of interest.
  if (connection_->writable) connection_->writable->setEnabled(false);
}

void PanelDaemonClient::discardQueue() {
  outbound_.clear();
  outboundHead_ = 0;
  headOffset_ = 0;
  outboundBytes_ = 0;
  // A fresh reassembler, so half a frame from the old connection is not joined to the first bytes
  // of the next.
  reassembler_ = std::make_unique<PanelFrameReassembler>();
}

// --- Losing the connection and closing ---

void PanelDaemonClient::detachConnection() {
  if (!connection_) return;
  // Moved out first, so connection_ is already null while the parts are taken down. The notifiers
  // are turned off before the transport closes the descriptor they watch. Raising the generation
  // and emptying the queue are left to the callers.
  std::unique_ptr<Connection> connection = std::move(connection_);
  disarm(connection->readable);
  disarm(connection->writable);
  if (connection->pollTimer != 0) timers_.cancel(connection->pollTimer);
  connection->transport->close();
  negotiated_ = PanelCapabilities();
  daemonBuild_.clear();
}

// Drops a broken connection but leaves the client usable: closed_ stays false, so the next request
// dials again. The registry is told last, when the client's own state is already clean.
void PanelDaemonClient::lose() {
  if (!connection_) return;
  ++generation_;
  detachConnection();
  discardQueue();
  progressHandlers_.clear();
  inbox_->clear();
  logger_.notice("the helper connection closed");
  registry_.tearDown(std::make_exception_ptr(RegistryError::disconnected()));
}

// Ends the client for good; a second call does nothing. The optional shutdown frame is written
// straight to the transport, as the queue is discarded below and nothing would flush it later.
void PanelDaemonClient::close(bool askDaemonToStop) {
  if (closed_) return;
  if (askDaemonToStop && connection_ && negotiated_.contains(PanelCapabilities::gracefulShutdown)) {
    try {
      connection_->transport->write(PanelFrame(PanelOpcode::shutdown, 0, {}).encoded());
    } catch (const std::exception&) {
      // Closing goes on regardless.
    }
  }
  // Set before any promise settles, so each coroutine that wakes finds the client closed.
  closed_ = true;
  ++generation_;
  if (episode_) {
    // Callers waiting for a connection get this error without waiting for the dial itself, which
    // ends on its own when it next tests closed_.
    episode_->fail(std::make_exception_ptr(ClientError::closed()));
    episode_.reset();
  }
  // Wakes a dial that is sleeping between attempts or waiting on the socket, so it does not sit
  // out its timer.
  if (sleepWake_) sleepWake_->resolve(false);
  if (readyWake_) readyWake_->resolve(false);
  sleepWake_.reset();
  readyWake_.reset();
  detachConnection();
  discardQueue();
  progressHandlers_.clear();
  inbox_->clear();
  registry_.tearDown(std::make_exception_ptr(ClientError::closed()));
}

// --- Requests ---

void PanelDaemonClient::forgetRequest(std::uint64_t requestId) {
  // Safe to repeat: erasing an unknown id does nothing, and several paths may end the same
  // request.
  progressHandlers_.erase(requestId);
  inbox_->forget(requestId);
}

// Connects if needed, checks capabilities, registers the request, sends its frame and waits for
// the outcome. The result, an error, the time-out and the loss of the connection all arrive
// through one promise. Whichever way it ends, the progress handler is removed.
QCoro::Task<platform::Data> PanelDaemonClient::request(PanelOpcode opcode, platform::Data payload,
                                                        PanelCapabilities requiredCapabilities, Duration timeout,
                                                        ProgressHandler onProgress) {
  const auto alive = alive_;
  co_await connectIfNeeded();
  if (!*alive || closed_) throw ClientError::closed();
  // The required bits that were not negotiated: needing 6 with 3 negotiated leaves 4, and the
  // request is refused before it is registered.
  const PanelCapabilities missing = requiredCapabilities & ~negotiated_;
  if (!missing.isEmpty()) throw ClientError::capabilityUnavailable(missing.rawValue);

  PanelClientPromise<platform::Data> outcome;
  // The callback holds the promise and not the client, so it may run on another thread or after
  // the client is gone.
  const std::uint64_t id = registry_.begin(timeout, [outcome](platform::Data result, std::exception_ptr error) mutable {
    if (error) {
      outcome.fail(std::move(error));
    } else {
      outcome.resolve(std::move(result));
    }
  });
  progressHandlers_[id] = std::move(onProgress);
  std::exception_ptr beforeWaiting;
  try {
    // Shares ownership of the inbox for the same reason. Progress is merely stored here; handle()
    // delivers it.
    registry_.attachProgress([inbox = inbox_, id](const PanelProgress& progress) { inbox->offer(progress, id); }, id);
    if (!connection_) throw RegistryError::disconnected();
    enqueue(PanelFrame(opcode, id, std::move(payload)));
    flush();
    if (closed_) throw ClientError::closed();
    // A failed write inside flush() does not throw but drops the connection, so it has to be
    // looked for here.
    if (!connection_) throw RegistryError::disconnected();
  } catch (...) {
    beforeWaiting = std::current_exception();
  }
  // The frame could not be queued or the connection went away, so the registration is undone and
  // the error thrown at once. A full queue fails just this request and leaves the connection up.
  if (beforeWaiting) {
    forgetRequest(id);
    registry_.cancel(id);
    if (closed_) throw ClientError::closed();
    std::rethrow_exception(beforeWaiting);
  }

  std::exception_ptr failure;
  platform::Data result;
  try {
    result = co_await outcome.wait();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) throw ClientError::closed();
  // Also needed after a time-out, when no final frame came to make handle() remove the entry.
  forgetRequest(id);
  if (!failure) co_return result;
  if (closed_) throw ClientError::closed();
  try {
    std::rethrow_exception(failure);
  } catch (const RegistryError& error) {
    // With the connection gone, an unexpected response is reported as a disconnection, the same
    // error that other requests on a lost connection get.
    if (error.kind() == RegistryError::Kind::unexpectedResponse && !connection_) throw RegistryError::disconnected();
    throw;
  }
}

QCoro::Task<void> PanelDaemonClient::subscribeToState(Duration timeout, StateHandler handler) {
  const auto alive = alive_;
  // Installed before the request goes out, so a state frame that arrives ahead of the reply is
  // delivered too.
  stateHandler_ = std::move(handler);
  std::exception_ptr failure;
  try {
    co_await request(PanelOpcode::stateSubscribe, platform::Data(), PanelCapabilities::stateSubscription, timeout);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // A failed subscription leaves no handler installed.
  if (*alive) stateHandler_ = nullptr;
  std::rethrow_exception(failure);
}

// Ends the request here in every case, and tells the helper only when cancellation was negotiated.
// If the cancel frame does not fit in the queue, the helper is not told, but the caller's wait
// still ends.
void PanelDaemonClient::cancel(std::uint64_t requestId) {
  if (!closed_ && connection_ && negotiated_.contains(PanelCapabilities::cancellation)) {
    try {
      enqueue(PanelCodec::frame(PanelOpcode::cancel, requestId));
    } catch (const std::exception&) {
      // The request still ends here.
    }
    flush();
  }
  registry_.cancel(requestId);
  forgetRequest(requestId);
}

}  // namespace varda::panelkit
