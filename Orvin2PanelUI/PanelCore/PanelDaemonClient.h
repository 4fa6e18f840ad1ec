// PanelDaemonClient: the panel's own client of its helper's socket, one per panel graph, shared by
// every screen, the helper-backed service adapters and the job queue.
//
// It connects on demand: ensureRunning() (which every request calls first, and the queue before a
// run) connects and shakes hands, and when no helper answers it has the helper installed and started
// and tries again after waits of 100, 200, 400 and then 800 ms, ten attempts in all; when that
// fails it publishes `unavailable` with a message for the user. A helper that answers the hello with
// its connection limit runs already and serves as many panels as it can: it is not started again,
// and the message says so at once. The client counts as connected only
// once the helper has answered the hello: a caller that comes while the socket is open but the hello
// is still under way waits for it, as it would for any start-up. A connection lasts until the helper
// closes it, an I/O error or a malformed byte stream ends it, or disconnect(); there is no
// keep-alive and no automatic reconnection. Losing the connection answers every waiting request
// with the "disconnected" error and ends the run in flight with the same failure.
//
// Requests (classify, account, discoverRoutes, readTemplate, retryRouting) wait at most the time-out
// their caller passes and never throw: every failure comes back as a value of the request's own
// reply type (for a route reading, an empty reply that names the part it could not read and why). Runs (run, runExport) return a stream at once; it yields the helper's progress and
// then one result or one failure, and ends. A run refused because another panel's run holds the
// helper's one run slot ends with the helper's "busy" failure; waitForFreeRunSlot() then tells when
// the helper's published state says the slot is free. report() sends an analytics event and waits
// for nothing.
//
// Everything runs on the Qt GUI thread and never blocks it: the socket is connected on a worker
// thread (a Unix-domain connect that finds a full backlog fails at once rather than waiting), the
// helper is started on another, and the socket's readiness comes from QSocketNotifiers. Those
// workers hold what they use and never touch the client: destroying it does not wait for them (a
// helper start in progress runs to its end on its worker, a shutdown hook the launcher calls then
// returns at once), and the panel library joins them before it is unloaded. A helper
// whose socket belongs to another user is refused as a failed attempt, and the refusal is logged.
// Every time-out and back-off wait is measured on the injected clock, so tests run on virtual time.
// The client is bound to the GUI thread: create, call and destroy it there; the coroutines it
// returns resume there. Destroying it closes its descriptor and disarms its notifiers; callers still
// waiting then get the answer of a lost connection. The application object must outlive it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QCoro/QCoroTask>

#include "Orvin2PanelUI/Models/Queue/PanelJobRunning.h"
#include "Orvin2PanelUI/Navigation/PanelDaemonStatus.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadPhase.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"
#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"
#include "Orvin2Shared/PanelWire/PanelAnalyticsRequest.h"
#include "Orvin2Shared/PanelWire/PanelClassifyReply.h"
#include "Orvin2Shared/PanelWire/PanelDaemonState.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"
#include "Orvin2Shared/PanelWire/PanelRouteScope.h"
#include "Orvin2Shared/PanelWire/PanelRoutesReply.h"
#include "Orvin2Shared/PanelWire/PanelTemplateReply.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Concurrency/TaskGroup.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameReassembler.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelloAck.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

class QObject;
class QSocketNotifier;

namespace varda::panelkit {
class PanelIdentity;
}

namespace orvin2 {

class PanelDaemonClient final : public PanelJobRunning {
 public:
  using Duration = platform::Clock::Duration;
  using Frame = varda::panelkit::PanelFrame;
  // Stops a connected helper before its files are replaced. Called by the launcher on its own
  // thread; returns once the client has sent the shutdown and disconnected.
  using Shutdown = std::function<void()>;
  // Installs the helper as needed and starts it; returns its process id or throws (the error's text
  // is logged). Blocks its thread, which is never the GUI thread.
  using HelperStart = std::function<pid_t()>;
  // Connects a non-blocking socket to the helper's socket and judges its peer; returns the
  // descriptor, or -1 when nobody (or the wrong user) answered. Runs on a worker thread, never the
  // GUI thread, and never throws.
  using Connect = std::function<int(const std::filesystem::path& socket)>;

  static constexpr std::string_view kLogCategory = "daemon-client";

  // What the hello offers: progress, cancellation, graceful shutdown and state subscription.
  static constexpr varda::panelkit::PanelCapabilities kOfferedCapabilities{15};
  static constexpr Duration kHelloTimeout = std::chrono::seconds(5);
  static constexpr Duration kStateReadTimeout = std::chrono::seconds(3);
  static constexpr Duration kReportHold = std::chrono::seconds(10);
  static constexpr Duration kFirstStartupWait = std::chrono::milliseconds(100);
  static constexpr Duration kLongestStartupWait = std::chrono::milliseconds(800);
  static constexpr Duration kStartupGiveUp = std::chrono::milliseconds(6000);

  // The messages for the user when the helper cannot be had.
  static constexpr std::string_view kCouldNotStartText =
      "Orvin 2 couldn't start its helper. Reinstall the plug-in and try again.";
  static constexpr std::string_view kNoAnswerSuffix = " didn't answer. Check that it isn't blocked by security settings.";
  static constexpr std::string_view kHelperFullSuffix =
      " is serving as many plug-in windows as it can. Close one of them and try again.";

  // What a lost connection answers waiting requests with and ends a run with.
  static constexpr std::string_view kDisconnectedCode = "disconnected";
  static constexpr std::string_view kDisconnectedText = "the Orvin 2 helper connection closed";
  // The helper's failure whose body did not decode.
  static constexpr std::string_view kUnknownCode = "unknown";
  static constexpr std::string_view kUnknownFailureText = "The Orvin 2 helper reported a failure.";

  // The run failures of the client's own.
  static constexpr std::string_view kNotConnectedText = "The Orvin 2 helper isn't running. Reopen the panel to start it.";
  static constexpr std::string_view kBusyText = "A run is already in progress.";
  static constexpr std::string_view kEncodeJobFailedText = "Couldn't encode this job for the Orvin 2 helper.";
  static constexpr std::string_view kEncodeExportFailedText = "Couldn't encode this export for the Orvin 2 helper.";

  // The request failures of the client's own.
  static constexpr std::string_view kClassifyNotRunningText = "the Orvin 2 helper is not running";
  static constexpr std::string_view kClassifyEncodeFailedText = "could not encode the classify request";
  static constexpr std::string_view kClassifyTimedOutText = "the helper did not answer in time";
  static constexpr std::string_view kAccountNotRunningText =
      "Orvin Extension is not running. Reopen the panel and try again.";
  static constexpr std::string_view kAccountTooOldText =
      "The installed Orvin Extension is too old to sign in. Quit Pro Tools and reopen it to let the panel install "
      "the current one.";
  static constexpr std::string_view kAccountTimedOutText = "Orvin Extension did not answer in time. Try again.";
  static constexpr std::string_view kTemplateRefusedText = "The Orvin 2 helper refused the template read.";
  // Why a route reading failed, after the part it names as missing.
  static constexpr std::string_view kRoutesNotRunningReason = "the Orvin 2 helper is not running";
  static constexpr std::string_view kRoutesEncodeFailedReason = "could not encode the route request";
  static constexpr std::string_view kRoutesTimedOutReason = "the helper did not answer in time";
  static constexpr std::string_view kRoutesUnreadableReason = "the helper's answer could not be read";

  struct Configuration {
    // The helper folder, socket and installed app.
    varda::panelkit::PanelPaths paths;
    // The product the hello names.
    varda::panelkit::PanelBundleIdentifier product;
    // Where the client and the launcher log.
    std::string logSubsystem;
    // Packaged helper apps to install from when none lies beside the panel library.
    std::vector<std::filesystem::path> additionalSourceBundles;
    // Builds the helper start on first use, handed the client's shutdown hook; absent: the kit's
    // launcher with the product's packaging, no signature check and the fields above.
    std::function<HelperStart(Shutdown)> makeLauncher;
    // The user the helper must run as (normally our own).
    uid_t expectedPeerUser = 0;
    // Connects to the helper's socket; absent: the kit's connector, refusing a helper that does not
    // run as expectedPeerUser.
    Connect connect;
    // The pid the hello names.
    std::int32_t processIdentifier = 0;
  };

  // The product's configuration: the product's wire constants, the log subsystem of the panel
  // declaration `panel` (the shell's Orvin2Panel::identity(), handed down by whoever composes the
  // client), this process's pid and effective user, and the kit's launcher.
  static Configuration configuration(const varda::panelkit::PanelIdentity& panel);

  // `clock` measures every time-out and wait and must outlive the client.
  PanelDaemonClient(Configuration configuration, platform::Sleeper& clock);
  ~PanelDaemonClient() override;

  PanelDaemonClient(const PanelDaemonClient&) = delete;
  PanelDaemonClient& operator=(const PanelDaemonClient&) = delete;

  // --- Published state ---
  const PanelDaemonStatus& status() const { return status_; }
  bool axTrusted() const { return axTrusted_; }
  // Whether `axTrusted` is the helper's answer for this connection: false from a handshake that
  // subscribed to the helper's state until its first state arrives (the handshake alone says
  // nothing of the permission, so a panel must not take its false for a refusal).
  bool trustKnown() const { return trustKnown_; }
  bool isBusy() const { return isBusy_; }
  const std::optional<std::string>& lastDaemonError() const { return lastDaemonError_; }
  const std::string& daemonBuild() const { return daemonBuild_; }
  // Called on the GUI thread after each change of a published value (never for a value set to
  // what it already was).
  void onChange(std::function<void()> observer) { observer_ = std::move(observer); }
  // The diagnostic sink of the client's notes ("connected to daemon …", "run 3 sent (import)").
  void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

  // Connected: the socket is open and the helper has answered the hello.
  bool isConnected() const { return fd_ >= 0 && handshakeDone_; }
  varda::panelkit::PanelCapabilities negotiatedCapabilities() const { return negotiated_; }
  // The id the next frame the client originates takes; never reset.
  std::uint64_t nextRequestId() const { return nextRequestId_; }
  std::size_t pendingRequestCount() const { return replyHandlers_.size(); }

  // --- Connecting ---
  // Returns at once when connected; otherwise joins the start-up in progress or runs one. Never
  // fails: callers look at isConnected() or status() afterwards.
  QCoro::Task<void> ensureRunning() override;
  // The message of an `unavailable` status.
  std::optional<std::string> unavailableMessage() const override;
  // Connects, shakes hands and publishes the connection; true when connected. A call while another
  // handshake is under way joins it and answers its outcome.
  QCoro::Task<bool> connectAndHandshake();
  // Asks the helper for its state (waiting at most 3 s) and publishes it; unchanged without answer.
  QCoro::Task<void> readState();
  // A state read is waiting for its answer (or its time-out).
  bool isReadingState() const { return stateReadsInFlight_ > 0; }
  // Fails everything waiting, ends the run, closes the socket. Harmless when repeated.
  void disconnect();
  // Asks a connected helper to stop when idle (a non-forced shutdown) and disconnects; nothing
  // while disconnected. The launcher's shutdown hook.
  void shutDownHelper();
  // The graph's final close: shutDownHelper(), and the client never connects again. A start-up
  // under way ends (it starts no helper), a connection that completes afterwards is closed unused
  // (no hello, no notifiers), and later requests find the helper not running. Harmless when
  // repeated.
  void close();
  bool isClosed() const { return closed_; }

  // --- Requests ---
  QCoro::Task<PanelClassifyReply> classify(std::string path, double timeoutSeconds);
  QCoro::Task<PanelAccountReply> account(PanelAccountRequest request, double timeoutSeconds);
  QCoro::Task<PanelRoutesReply> discoverRoutes(PanelRouteScope scope, double timeoutSeconds);
  // `path` empty: the session open in Pro Tools. `progress` gets each phase the helper reports.
  QCoro::Task<std::optional<PanelTemplateReply>> readTemplate(std::string path, bool useCache, double timeoutSeconds,
                                                              std::function<void(SessionTemplateReadPhase)> progress);
  QCoro::Task<RoutingPassResult> retryRouting(std::vector<RouteAssignment> assignments,
                                              double timeoutSeconds) override;
  void report(PanelAnalyticsRequest request);
  // The same report, for a caller that wants to know how it went: true once the helper answered it
  // with a result, false when it was not sent, refused, or unanswered for 10 s.
  QCoro::Task<bool> reportAndWait(PanelAnalyticsRequest request);

  // --- Runs ---
  PanelRunStream run(const PanelRunRequest& request, bool isOrganize) override;
  PanelExportStream runExport(const PanelExportRequest& request) override;
  void cancelRun() override;
  bool hasActiveRun() const { return runRequestId_.has_value(); }
  // Asks once for the helper's state (the one this client holds may be older than the refusal),
  // then waits for a state that says the run slot is free. Answers `lost` at once while not
  // connected, `unknown` when the helper does not publish its state.
  QCoro::Task<RunSlotWait> waitForFreeRunSlot() override;
  bool isWaitingForRunSlot() const { return !slotWaits_.empty(); }

  // --- Jobs that ended after their panel closed ---
  // Whenever the helper's state counts finished jobs (on connecting, and when one ends while this
  // panel is connected), the client claims them and hands each that reads to the observer; one
  // that does not read is logged and dropped. Then it tells the helper which jobs it received, and
  // only then does the helper forget them: a panel that goes before that leaves them to the next
  // claim. A job this client has handed over is never handed over again. Without an observer
  // nothing is claimed, so the jobs stay with the helper for a panel that shows them.
  void onFinishedElsewhere(FinishedElsewhereObserver observer) override;
  QCoro::Task<void> claimFinishedJobs();

 private:
  struct RunSlot;
  using Handler = std::function<void(const Frame&)>;
  // A request's answering frame, or nothing on its time-out.
  using Answer = std::optional<Frame>;

  QCoro::Task<void> runStartup(varda::panelkit::PanelClientPromise<bool> done);
  QCoro::Task<void> startup();
  // One connection attempt and its hello, for connectAndHandshake().
  QCoro::Task<bool> handshakeOnce();
  QCoro::Task<bool> connectSocket();
  QCoro::Task<std::optional<varda::panelkit::PanelHelloAck>> sendHello();
  // False when the client went away before the wait ended.
  QCoro::Task<bool> sleepFor(Duration duration);
  struct HelperStartOutcome {
    std::optional<pid_t> processIdentifier;
    std::string failure;
  };
  QCoro::Task<HelperStartOutcome> startHelper();
  HelperStart& launcher();
  Connect connector() const;
  Shutdown makeShutdownHook();
  void becomeUnavailable(const std::string& message);

  // The request pattern: registers the reply handler under `frame`'s id, sends the frame and waits
  // for the answer at most `timeout`. On the time-out the handler (and the progress handler of the
  // same id, when `dropsProgress`) is removed and `timeoutLine` logged as an error when given.
  QCoro::Task<Answer> exchange(Frame frame, Duration timeout, std::optional<std::string> timeoutLine,
                               bool dropsProgress = false);
  // Takes the next request id.
  std::uint64_t takeRequestId() { return nextRequestId_++; }

  void startSources();
  void readPending();
  void flushPending();
  void send(const Frame& frame);
  void handle(const Frame& frame);
  void apply(const PanelDaemonState& state);
  // A kept job as the queue shows it; nothing when its request does not read.
  static std::optional<FinishedElsewhere> finishedElsewhere(const PanelFinishedJob& job);

  void handleRunProgress(const Frame& frame);
  void handleRunResult(const Frame& frame);
  void finishImportRun(PanelRunEvent event);
  void finishExportRun(PanelExportEvent event);
  // Ends the run of whichever kind is active with `failure`.
  void finishRun(const PanelRunFailure& failure);
  // Ends every wait for the run slot with `how`.
  void endSlotWaits(RunSlotWait how);
  void closeSocket();

  void setStatus(PanelDaemonStatus status);
  void setAxTrusted(bool value);
  void setTrustKnown(bool value);
  void setBusy(bool value);
  void setLastDaemonError(std::optional<std::string> value);
  void setDaemonBuild(std::string value);
  void changed();
  void note(const std::string& text) const;

  const Configuration configuration_;
  platform::Sleeper& clock_;
  const platform::Logger logger_;
  // Whether this object still exists, read by its coroutines after every suspension.
  std::shared_ptr<bool> alive_;
  std::unique_ptr<QObject> context_;
  varda::panelkit::PanelClockTimers timers_;

  PanelDaemonStatus status_;
  bool axTrusted_ = false;
  bool trustKnown_ = false;
  bool isBusy_ = false;
  std::optional<std::string> lastDaemonError_;
  std::string daemonBuild_;
  std::function<void()> observer_;
  std::function<void(const std::string&)> log_;

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> readSource_;
  std::unique_ptr<QSocketNotifier> writeSource_;
  bool writerActive_ = false;
  std::vector<std::uint8_t> pendingWrite_;
  std::unique_ptr<varda::panelkit::PanelFrameReassembler> reassembler_;
  // Counts connections, so that work begun on one never touches the next.
  std::uint64_t generation_ = 0;

  std::uint64_t nextRequestId_ = 1;
  varda::panelkit::PanelCapabilities negotiated_;
  std::map<std::uint64_t, Handler> replyHandlers_;
  std::map<std::uint64_t, Handler> progressHandlers_;
  std::optional<std::uint64_t> runRequestId_;
  std::unique_ptr<RunSlot> runSlot_;
  // The waits for the helper's run slot in progress (waitForFreeRunSlot).
  std::vector<varda::panelkit::PanelClientPromise<RunSlotWait>> slotWaits_;

  // Set once the helper answered the hello on the open socket; cleared when it closes.
  bool handshakeDone_ = false;
  // Set by close(), for good.
  bool closed_ = false;
  // The last hello was refused because the helper serves as many panels as it can.
  bool helperFull_ = false;
  // State reads sent and not yet answered or timed out.
  int stateReadsInFlight_ = 0;
  FinishedElsewhereObserver finishedElsewhere_;
  // A claim of finished jobs waits for its answer; the helper's count is read again after it.
  bool claimingFinishedJobs_ = false;
  bool finishedJobsAnnounced_ = false;
  // The ids of the finished jobs handed to the observer (or dropped as unreadable).
  std::set<std::string> finishedJobsShown_;
  // The handshake in progress, which later callers join.
  std::optional<varda::panelkit::PanelClientPromise<bool>> handshake_;
  std::optional<varda::panelkit::PanelClientPromise<bool>> startupTask_;
  // The waits in progress, woken with false when the client goes.
  std::map<varda::panelkit::PanelClockTimers::Id, varda::panelkit::PanelClientPromise<bool>> sleeps_;
  std::optional<HelperStart> launcher_;
  // Requested when the client goes: a shutdown hook waiting for the GUI thread gives up at once.
  std::stop_source closing_;
  // The connecting and helper-starting threads; stopped when the client goes and handed to the
  // library's PanelLingeringWorkers (the kit's), which joins them once they end, never on the GUI thread.
  std::shared_ptr<platform::TaskGroup> workers_ = std::make_shared<platform::TaskGroup>();
};

}  // namespace orvin2
