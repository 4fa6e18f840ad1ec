/*
 * Talks to the helper process over a Unix stream socket, turning its framed answers into coroutine
 * results and run streams. Requests such as classify() or account() first bring up a connection,
 * starting the helper if nobody answers, then go through exchange(), which files a handler under
 * the request id and races the answer against a timer. readPending() cuts the bytes into frames,
 * handle() routes them by opcode and id, and disconnect() answers whoever still waits. Connecting
 * and launching block on worker threads; the client's state belongs to the GUI thread. generation_
 * tells one connection from the next, alive_ whether the client still exists.
 */
#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <set>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/PanelWire/PanelClassifyRequest.h"
#include "Orvin2Shared/PanelWire/PanelExportOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelExportProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelFinishedJobsClaim.h"
#include "Orvin2Shared/PanelWire/PanelOutcomeFrame.h"
#include "Orvin2Shared/PanelWire/PanelProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelRetryRoutingRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutesRequest.h"
#include "Orvin2Shared/PanelWire/PanelRoutingPassReply.h"
#include "Orvin2Shared/PanelWire/PanelShutdownRequest.h"
#include "Orvin2Shared/PanelWire/PanelTemplateErrorFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateProgressFrame.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Coding/RawValueEnumeration.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperLauncher.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperSignaturePolicy.h"
#include "VardaAAXPanelKit/AAXPanel/PanelUnixClientTransportFactory.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelLingeringWorkers.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelIdentity.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelDaemonErrorCode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelErrorFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrameFlags.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHello.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelWire.h"

namespace orvin2 {

using varda::panelkit::PanelCapabilities;
using varda::panelkit::PanelClientPromise;
using varda::panelkit::PanelCodec;
using varda::panelkit::PanelErrorFrame;
using varda::panelkit::PanelFrameFlags;
using varda::panelkit::PanelHelloAck;
using varda::panelkit::PanelOpcode;

namespace {

// Bytes asked of one recv(). It limits no frame: one that is longer, or split between two reads,
// is put together by the reassembler.
constexpr std::size_t kReadChunk = 65536;

// A caller's time-out in seconds as a wait on the clock: NaN and negative values wait not at all,
// values beyond the clock's range wait forever.
platform::Clock::Duration waitOf(double seconds) {
  // Written as a negation because comparisons with NaN are false: `seconds <= 0` would let NaN
  // through to the cast below.
  if (!(seconds > 0)) return platform::Clock::Duration::zero();
  const double nanoseconds = seconds * 1e9;
  // Compared as a double before casting, since converting a floating-point value that the integer
  // type cannot hold is undefined. A 30 s time-out gives 3e10 ns and passes on to the cast;
  // infinity ends here.
  if (nanoseconds >= static_cast<double>(platform::Clock::Duration::max().count())) {
    return platform::Clock::Duration::max();
  }
  return std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double, std::nano>(nanoseconds));
}

// The time-out as its log lines show it: whole seconds, truncated.
long long wholeSeconds(double seconds) {
  if (!(seconds > 0)) return 0;
  // The bound lies just under the largest long long (about 9.223e18), so the cast below stays
  // defined. 30.9 logs as 30, infinity as the bound itself.
  if (seconds >= 9.2e18) return 9'200'000'000'000'000'000LL;
  return static_cast<long long>(seconds);
}

// Keeps the parentheses in the sentences about an older helper from standing empty when it
// reported no build.
std::string buildOrUnknown(const std::string& build) { return build.empty() ? std::string("unknown") : build; }

// Whether the helper answered with its error body rather than a reply.
bool isErrorAnswer(const PanelDaemonClient::Frame& frame) {
  // Both signs count: the error opcode, and the error flag on a frame with another opcode.
  return frame.opcode == PanelOpcode::error || frame.flags.contains(PanelFrameFlags::isError);
}

// The code and message of an error frame, or the stand-in pair when its body does not decode.
PanelRunFailure failureOf(const PanelDaemonClient::Frame& frame) {
  // Catching here lets callers such as handle() and sendHello() use this without a try of their
  // own; a body that cannot be read must not stop the frame pump.
  try {
    const auto error = PanelCodec::decode<PanelErrorFrame>(frame.payload);
    return PanelRunFailure{error.code(), error.message()};
  } catch (const std::exception&) {
    return PanelRunFailure{std::string(PanelDaemonClient::kUnknownCode),
                           std::string(PanelDaemonClient::kUnknownFailureText)};
  }
}

// Turns a notifier off and lets the event loop delete it: it may be the one whose signal is being
// delivered right now. Its parent, the client's context, deletes it at the latest.
void disarm(std::unique_ptr<QSocketNotifier>& notifier) {
  // A released notifier leaves the pointer null, so closing the socket a second time passes
  // through here without effect.
  if (!notifier) return;
  // Switched off at once because the deletion waits for the event loop, while the descriptor is
  // closed right after and its number may be given to another file.
  notifier->setEnabled(false);
  notifier.release()->deleteLater();
}

PanelClassifyReply classifyFailure(std::string text) {
  PanelClassifyReply reply;
  reply.failure = std::move(text);
  return reply;
}

// Failures travel as replies, not exceptions, so account() has one kind of answer whether the
// helper refused, was too old or could not be reached.
PanelAccountReply accountFailure(std::string_view text) { return PanelAccountReply::failed(std::string(text)); }

// A routing retry that reached nobody: every assignment still fails, and so does every bus they name.
RoutingPassResult everythingFailed(const std::vector<RouteAssignment>& assignments) {
  // The set drops duplicates and sorts: assignments to B, A and B give the buses A and B, while
  // all three assignments stay in the result.
  std::set<std::string> buses;
  for (const RouteAssignment& assignment : assignments) buses.insert(assignment.route);
  return RoutingPassResult{std::vector<std::string>(buses.begin(), buses.end()), assignments};
}

PanelDaemonClient::HelperStart kitLauncher(const PanelDaemonClient::Configuration& configuration,
                                           PanelDaemonClient::Shutdown shutdown) {
  // Held by shared pointer so that copies of the returned function work on the same launcher;
  // startHelper() hands such a copy to a worker thread.
  auto launcher = std::make_shared<varda::panelkit::PanelHelperLauncher>(
      configuration.paths, Orvin2Wire::packaging(), varda::panelkit::PanelHelperSignaturePolicy::development(),
      configuration.additionalSourceBundles, std::nullopt, configuration.logSubsystem, std::move(shutdown));
  return [launcher] { return launcher->installAndStartProcess(); };
}

}  // namespace

// The producer end of the active run's stream, of the run's kind.
struct PanelDaemonClient::RunSlot {
  // One of the two is engaged while a run is active: run() sets this one, runExport() the other.
  // Which one it is decides how progress and result bodies are decoded.
  std::optional<PanelRunStream> importOrOrganize;
  std::optional<PanelExportStream> exportRun;
};

PanelDaemonClient::Configuration PanelDaemonClient::configuration(const varda::panelkit::PanelIdentity& panel) {
  // The empty makeLauncher selects the kit's launcher, see launcher(). The effective user id is
  // what the connector later demands of the process at the other end of the socket.
  return Configuration{
      .paths = Orvin2Wire::paths(),
      .product = Orvin2Wire::bundleIdentifier(),
      .logSubsystem = panel.logSubsystem(),
      .additionalSourceBundles = {},
      .makeLauncher = {},
      .expectedPeerUser = ::geteuid(),
      .processIdentifier = static_cast<std::int32_t>(::getpid()),
  };
}

// Opens no connection and starts no helper; ensureRunning() does both when a request needs them.
PanelDaemonClient::PanelDaemonClient(Configuration configuration, platform::Sleeper& clock)
    : configuration_(std::move(configuration)),
      clock_(clock),
      logger_(configuration_.logSubsystem, kLogCategory),
      alive_(std::make_shared<bool>(true)),
      context_(std::make_unique<QObject>()),
      timers_(clock, *context_),
      reassembler_(std::make_unique<varda::panelkit::PanelFrameReassembler>(Orvin2Wire::recognizes)) {}

PanelDaemonClient::~PanelDaemonClient() {
  // Both callbacks go first, because the disconnect below changes the status and would otherwise
  // call into an owner that is itself being torn down.
  observer_ = nullptr;
  log_ = nullptr;
  // Whoever still waits gets the answer of a lost connection rather than waiting forever; the
  // descriptor is closed and its notifiers disarmed.
  disconnect();
  *alive_ = false;
  // The alive flag is already down here. A start-up coroutine that resumes from its wait therefore
  // leaves sleeps_ alone, so nothing is erased from the map while this loop walks it.
  for (auto& [id, sleep] : sleeps_) sleep.resolve(false);
  sleeps_.clear();
  // The workers hold what they use and only resolve promises, which nobody here awaits any more; a
  // helper start still in flight may take seconds, so they are not waited for here, on the GUI
  // thread, but handed to the library, which joins them before it goes.
  closing_.request_stop();
  // The stop request came first so that a launcher thread waiting in the shutdown hook wakes at
  // once and does not sit out its 5 s.
  varda::panelkit::PanelLingeringWorkers::library().adopt(std::move(workers_));
}

// --- Published state ---

void PanelDaemonClient::changed() {
  if (observer_) {
    // Called through a copy: an observer that replaces or clears itself while running would
    // otherwise destroy the function being executed.
    const auto observer = observer_;
    observer();
  }
}

void PanelDaemonClient::note(const std::string& text) const {
  if (log_) log_(text);
}

void PanelDaemonClient::setStatus(PanelDaemonStatus status) {
  // An equal value is not announced, so a helper that repeats its state causes no redraws. The
  // setters below work alike: compare, store, then notify, which lets the observer read the new
  // value.
  if (status_ == status) return;
  status_ = std::move(status);
  changed();
}

void PanelDaemonClient::setAxTrusted(bool value) {
  if (axTrusted_ == value) return;
  axTrusted_ = value;
  changed();
}

void PanelDaemonClient::setTrustKnown(bool value) {
  if (trustKnown_ == value) return;
  trustKnown_ = value;
  changed();
}

void PanelDaemonClient::setBusy(bool value) {
  if (isBusy_ == value) return;
  isBusy_ = value;
  changed();
}

void PanelDaemonClient::setLastDaemonError(std::optional<std::string> value) {
  if (lastDaemonError_ == value) return;
  lastDaemonError_ = std::move(value);
  changed();
}

void PanelDaemonClient::setDaemonBuild(std::string value) {
  if (daemonBuild_ == value) return;
  daemonBuild_ = std::move(value);
  changed();
}

// Takes in a state, whether the helper pushed it or readState() asked for it. The setters notify
// one by one, so an observer may be called several times for one state and see it half applied in
// between.
void PanelDaemonClient::apply(const PanelDaemonState& state) {
  setAxTrusted(state.axTrusted);
  setTrustKnown(true);
  setBusy(state.isBusy);
  setLastDaemonError(state.lastError);
  // An idle helper means its run slot is free, which is what waitForFreeRunSlot() waits for.
  if (!state.isBusy) endSlotWaits(RunSlotWait::free);
  // Only refreshes the trust shown in a connected status. A state that comes in before the
  // handshake has finished must not make the client look connected.
  if (status_.isConnected()) setStatus(PanelDaemonStatus::connected(state.axTrusted));
  // Remembered even when nobody can show the jobs yet, so that onFinishedElsewhere() can claim
  // them once an observer is set.
  finishedJobsAnnounced_ = state.finishedJobs > 0;
  if (finishedJobsAnnounced_) claimFinishedJobs();
}

// --- Jobs that ended after their panel closed ---

void PanelDaemonClient::onFinishedElsewhere(FinishedElsewhereObserver observer) {
  finishedElsewhere_ = std::move(observer);
  // The state that announced the jobs may have come before the observer did, and the helper need
  // not publish it again.
  if (finishedElsewhere_ && finishedJobsAnnounced_) claimFinishedJobs();
}

QCoro::Task<void> PanelDaemonClient::claimFinishedJobs() {
  // The coroutine keeps the flag itself alive. The client may be destroyed during any co_await, so
  // the flag is read after each one before a member is touched.
  const auto alive = alive_;
  // One claim at a time: several states may announce the same jobs while the first claim still
  // waits for its answer.
  if (claimingFinishedJobs_ || !finishedElsewhere_ || !isConnected()) co_return;
  claimingFinishedJobs_ = true;
  // The same command serves twice: without ids it asks for the jobs, with ids in `received` it
  // confirms them.
  const PanelOpcode opcode = Orvin2Wire::opcode(Orvin2Command::claimFinishedJobs);
  // A helper that hands the jobs over only once reads no body and names no job.
  const PanelFinishedJobsClaim everyJob;
  Frame claim = PanelCodec::frame(opcode, takeRequestId(), everyJob);
  const Answer answer =
      co_await exchange(std::move(claim), kStateReadTimeout, std::string("claimFinishedJobs timed out"));
  if (!*alive) co_return;
  // A claim left unanswered (a helper too busy to answer in time) is made again below while the
  // helper is connected: the jobs stay with it until a panel takes them, and nothing else would
  // announce them anew.
  finishedJobsAnnounced_ = !answer.has_value() && isConnected();
  // Stays empty when the claim timed out, was refused or does not decode; the steps below then
  // show and confirm nothing.
  std::vector<PanelFinishedJob> kept;
  if (answer && !isErrorAnswer(*answer)) {
    try {
      kept = PanelCodec::decode<PanelFinishedJobsReply>(answer->payload).jobs;
    } catch (const std::exception& error) {
      logger_.error("the helper's finished jobs do not read: {}", error.what());
    }
  }
  // The helper offers a job until this panel says it has it, so a job already shown (its
  // confirmation lost) is only confirmed again.
  std::vector<FinishedElsewhere> jobs;
  // The two lists differ. If job a was shown before, b is new and c carries no id, `received`
  // holds a and b while `jobs` holds b and c. A job with an id that does not read is confirmed
  // too, but not shown.
  std::vector<std::string> received;
  for (const PanelFinishedJob& job : kept) {
    if (job.id) {
      received.push_back(*job.id);
      if (finishedJobsShown_.contains(*job.id)) continue;
    }
    if (std::optional<FinishedElsewhere> shown = finishedElsewhere(job)) {
      jobs.push_back(std::move(*shown));
    } else {
      logger_.error("a finished job the helper kept does not read (command {})", int(job.command));
    }
  }
  // Asked again because the observer may have been cleared while the answer was awaited.
  if (!finishedElsewhere_) {
    // Nobody shows them now: they stay with the helper.
    claimingFinishedJobs_ = false;
    co_return;
  }
  note(fmt::format("{} job(s) that ended after their panel closed", jobs.size()));
  // Recorded before the confirmation goes out: if that is lost and the helper offers the jobs
  // again, they are recognised and not shown twice.
  finishedJobsShown_.insert(received.begin(), received.end());
  if (!jobs.empty()) finishedElsewhere_(std::move(jobs));
  if (!received.empty() && isConnected()) {
    // Said once the queue holds them; a panel that goes before this leaves them to the next.
    PanelFinishedJobsClaim confirmation;
    confirmation.received = std::move(received);
    Frame confirm = PanelCodec::frame(opcode, takeRequestId(), confirmation);
    (void)co_await exchange(std::move(confirm), kStateReadTimeout, std::string("confirming finished jobs timed out"));
    if (!*alive) co_return;
  }
  // Lowered before the next claim, which would otherwise turn back at its own guard.
  claimingFinishedJobs_ = false;
  // Jobs that ended while this claim was under way.
  if (finishedJobsAnnounced_) claimFinishedJobs();
}

// Rebuilds what a queue shows from the request bytes and the ending the helper kept. None for a
// command that is not a run, and for a request or result that does not decode.
std::optional<PanelJobRunning::FinishedElsewhere> PanelDaemonClient::finishedElsewhere(const PanelFinishedJob& job) {
  const std::optional<Orvin2Command> command = commandForOpcode(job.command);
  // A refusal whose body said nothing more reads as the helper's failure.
  const auto failure = [&]() -> std::optional<PanelRunFailure> {
    // The presence of a result decides the ending: with one the job has an outcome, without one it
    // counts as refused, whatever the error fields hold.
    if (job.result) return std::nullopt;
    return PanelRunFailure{job.errorCode.value_or(std::string(kUnknownCode)),
                           job.errorMessage.value_or(std::string(kUnknownFailureText))};
  };
  try {
    if (command == Orvin2Command::runExport) {
      PanelExportRequest request = PanelCodec::decode<PanelExportRequest>(job.request);
      FinishedElsewhere shown{QueueJobKind{std::move(request.payload)}, std::move(request.title),
                              std::move(request.subtitle), ExportOutcome{}};
      // The empty outcome above is a placeholder that both branches replace. Asking for the
      // failure first also guarantees that job.result holds a value where it is dereferenced
      // below.
      if (const std::optional<PanelRunFailure> refused = failure()) {
        shown.ending = *refused;
      } else {
        shown.ending = PanelCodec::decode<PanelExportOutcomeFrame>(*job.result).toExportOutcome();
      }
      return shown;
    }
    // Import and organize share one request body and one outcome body, so the payload alone tells
    // them apart from here on.
    if (command == Orvin2Command::runImport || command == Orvin2Command::runOrganize) {
      PanelRunRequest request = PanelCodec::decode<PanelRunRequest>(job.request);
      FinishedElsewhere shown{QueueJobKind{std::move(request.payload)}, std::move(request.title),
                              std::move(request.subtitle), AutomationOutcome{}};
      if (const std::optional<PanelRunFailure> refused = failure()) {
        shown.ending = *refused;
      } else {
        shown.ending = PanelCodec::decode<PanelOutcomeFrame>(*job.result).toAutomationOutcome();
      }
      return shown;
    }
  } catch (const std::exception&) {
    // Logged by the caller.
  }
  return std::nullopt;
}

std::optional<std::string> PanelDaemonClient::unavailableMessage() const {
  if (!status_.isUnavailable()) return std::nullopt;
  return status_.message;
}

// --- Starting the helper ---

QCoro::Task<void> PanelDaemonClient::ensureRunning() {
  // Returns without saying how it went; callers look at isConnected() afterwards. After close() it
  // does nothing, so no request can bring the helper back.
  if (isConnected() || closed_) co_return;
  if (startupTask_) {
    // Copied out because runStartup() clears startupTask_ before it resolves the promise.
    const PanelClientPromise<bool> running = *startupTask_;
    co_await running.wait();
    co_return;
  }
  PanelClientPromise<bool> done;
  // Published before the start-up runs: the coroutine begins at once, and a request made while it
  // is under way must find this promise and join it, not start the helper a second time.
  startupTask_ = done;
  runStartup(done);
  co_await done.wait();
}

QCoro::Task<void> PanelDaemonClient::runStartup(PanelClientPromise<bool> done) {
  const auto alive = alive_;
  co_await startup();
  // Cleared before the promise resolves, so a caller it wakes can begin a new start-up instead of
  // joining the finished one. The comparison spares a newer start-up's promise.
  if (*alive && startupTask_ && startupTask_->sharesStateWith(done)) startupTask_.reset();
  // True means no more than "over", and it is resolved even when the client is gone. The promise
  // is the coroutine's own parameter, so this touches no member.
  done.resolve(true);
}

QCoro::Task<void> PanelDaemonClient::startup() {
  const auto alive = alive_;
  // A client already shown as unavailable keeps its message while it tries again; it changes when
  // the attempt connects or fails with another text.
  if (!status_.isUnavailable()) setStatus(PanelDaemonStatus::starting());
  helperFull_ = false;
  // A helper may already be running, perhaps started by another panel, so connecting is tried
  // before launching.
  const bool connectedAtOnce = co_await connectAndHandshake();
  if (!*alive || connectedAtOnce || closed_) co_return;
  // The helper runs and answered, but serves as many panels as it can: starting it again would
  // not help, and the user is told why.
  if (helperFull_) {
    becomeUnavailable(Orvin2Wire::packaging().displayName() + std::string(kHelperFullSuffix));
    co_return;
  }

  const HelperStartOutcome started = co_await startHelper();
  if (!*alive || closed_) co_return;
  if (!started.processIdentifier) {
    logger_.error("the helper did not start: {}", started.failure);
    becomeUnavailable(std::string(kCouldNotStartText));
    co_return;
  }
  logger_.notice("helper started, pid {}", *started.processIdentifier);

  // Polls until the new helper listens. The waits double, w, 2w, 4w and so on, up to
  // kLongestStartupWait. Only the sleeping is summed up, not the time the connection attempts
  // take, so giving up can come later than kStartupGiveUp by the clock.
  Duration wait = kFirstStartupWait;
  Duration waited = Duration::zero();
  for (;;) {
    co_await sleepFor(wait);
    if (!*alive || closed_) co_return;
    const bool connected = co_await connectAndHandshake();
    if (!*alive || connected || closed_) co_return;
    if (helperFull_) {
      becomeUnavailable(Orvin2Wire::packaging().displayName() + std::string(kHelperFullSuffix));
      co_return;
    }
    waited += wait;
    // Checked after the attempt, so each wait, the last one included, is followed by one try to
    // connect.
    if (waited >= kStartupGiveUp) {
      becomeUnavailable(Orvin2Wire::packaging().displayName() + std::string(kNoAnswerSuffix));
      std::string socket;
      // Working out the path can itself throw. The error's text then takes its place in the log
      // line, and the coroutine still ends normally.
      try {
        socket = configuration_.paths.socketURL().string();
      } catch (const std::exception& error) {
        socket = error.what();
      }
      logger_.error("daemon did not answer within 6s at {}", socket);
      co_return;
    }
    wait = std::min(wait * 2, kLongestStartupWait);
  }
}

void PanelDaemonClient::becomeUnavailable(const std::string& message) {
  setStatus(PanelDaemonStatus::unavailable(message));
}

QCoro::Task<PanelDaemonClient::HelperStartOutcome> PanelDaemonClient::startHelper() {
  // The launcher blocks (copies, a self-install, the lock wait), so it runs on a thread of its own.
  PanelClientPromise<HelperStartOutcome> started;
  // launcher() is called here, on the GUI thread; the worker receives its own copy of the start
  // function and the promise, and never reaches into the client for them.
  const bool spawned = workers_->spawn([start = launcher(), started](std::stop_token) mutable {
    HelperStartOutcome outcome;
    try {
      outcome.processIdentifier = start();
    } catch (const std::exception& error) {
      // Failures become part of the outcome: an exception that left the worker would leave the
      // promise unresolved and startup() waiting for good.
      outcome.failure = error.what();
    } catch (...) {
      outcome.failure = "unknown error";
    }
    started.resolve(std::move(outcome));
  });
  // A refused spawn runs nothing, so the promise has to be resolved here.
  if (!spawned) started.resolve(HelperStartOutcome{std::nullopt, "the panel is closing"});
  co_return co_await started.wait();
}

PanelDaemonClient::Connect PanelDaemonClient::connector() const {
  // A configured connector replaces the socket one. Either is run on a worker thread, so the
  // default captures copies of the settings and not the client. A negative descriptor stands for a
  // failed attempt.
  if (configuration_.connect) return configuration_.connect;
  return [connector = varda::panelkit::PanelUnixClientTransportFactory(
              varda::panelkit::PanelUnixClientTransportFactory::kDefaultConnectTimeout,
              configuration_.expectedPeerUser, configuration_.logSubsystem)](const std::filesystem::path& socket) {
    try {
      return connector.connectSocket(socket).descriptor;
    } catch (const std::exception&) {
      // Nobody answered, or the wrong user did: a failed attempt.
      return -1;
    }
  };
}

PanelDaemonClient::HelperStart& PanelDaemonClient::launcher() {
  // Made on first use and kept, so later starts go through the same launcher.
  if (!launcher_) {
    launcher_ = configuration_.makeLauncher ? configuration_.makeLauncher(makeShutdownHook())
                                            : kitLauncher(configuration_, makeShutdownHook());
  }
  return *launcher_;
}

namespace {

// The shutdown hook's hand-off from the GUI thread back to the launcher's thread.
struct ShutdownHandoff {
  // Shared by both threads: the hook may give up waiting while its posted call is still queued,
  // and the call must find this alive when it runs at last.
  std::mutex mutex;
  // The `_any` variant is needed for a wait that also ends on a stop token.
  std::condition_variable_any ended;
  bool done = false;
};

}  // namespace

PanelDaemonClient::Shutdown PanelDaemonClient::makeShutdownHook() {
  std::weak_ptr<bool> weak = alive_;
  return [weak, this, closing = closing_.get_token()] {
    // Entered on the launcher's thread: the client is touched on the GUI thread only, and the
    // launcher goes on once the helper was told to stop. A client being destroyed joins the
    // launcher's thread on the GUI thread, so the hook must not wait for that thread then.
    if (closing.stop_requested()) return;
    auto handoff = std::make_shared<ShutdownHandoff>();
    const bool posted = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, this, handoff] {
          // Checked on the GUI thread, where the client is destroyed, so it cannot vanish between
          // this check and the call. `done` is set even if the client is gone, which releases the
          // launcher's thread.
          const auto alive = weak.lock();
          if (alive && *alive) shutDownHelper();
          std::lock_guard lock(handoff->mutex);
          handoff->done = true;
          handoff->ended.notify_all();
        },
        Qt::QueuedConnection);
    // The call was not queued, so nobody would ever signal the hand-off.
    if (!posted) return;
    std::unique_lock lock(handoff->mutex);
    // Ends on whichever comes first: the helper was told, 5 s passed, or the client began closing.
    // The launcher then goes on in all three cases.
    handoff->ended.wait_for(lock, closing, std::chrono::seconds(5), [&] { return handoff->done; });
  };
}

void PanelDaemonClient::shutDownHelper() {
  if (fd_ < 0) return;
  const std::uint64_t id = takeRequestId();
  try {
    // send() tries to write at once, so the request can leave before the disconnect below. Bytes
    // the socket does not take by then are dropped with the connection.
    send(PanelCodec::frame(PanelOpcode::shutdown, id, PanelShutdownRequest{.force = false}));
  } catch (const std::exception&) {
    // Nothing is sent; the connection still ends.
  }
  disconnect();
}

void PanelDaemonClient::close() {
  if (closed_) return;
  // Raised before anything is answered: coroutines woken by the disconnect check it and must not
  // connect or launch again.
  closed_ = true;
  shutDownHelper();
  // A start-up waiting between its attempts ends now rather than after its wait.
  std::map<varda::panelkit::PanelClockTimers::Id, PanelClientPromise<bool>> sleeping = std::exchange(sleeps_, {});
  // Works on a map taken out of the client, because a woken sleepFor() erases its own entry from
  // sleeps_.
  for (auto& [id, sleep] : sleeping) {
    timers_.cancel(id);
    sleep.resolve(false);
  }
}

// True when the time ran out, false when close() or the destructor ended the wait early. startup()
// ignores the value and checks the alive and closed flags.
QCoro::Task<bool> PanelDaemonClient::sleepFor(Duration duration) {
  const auto alive = alive_;
  PanelClientPromise<bool> woken;
  const auto timer = timers_.startAfter(duration, [woken]() mutable { woken.resolve(true); });
  sleeps_.emplace(timer, woken);
  const bool slept = co_await woken.wait();
  if (*alive) sleeps_.erase(timer);
  co_return slept;
}

// --- Connecting and the handshake ---

QCoro::Task<bool> PanelDaemonClient::connectAndHandshake() {
  // Only one handshake runs at a time; a second caller waits for the same result and opens no
  // socket of its own.
  if (handshake_) {
    const PanelClientPromise<bool> joined = *handshake_;
    co_return co_await joined.wait();
  }
  const auto alive = alive_;
  PanelClientPromise<bool> done;
  handshake_ = done;
  const bool connected = co_await handshakeOnce();
  // As in runStartup(): cleared before resolving, so a woken caller can begin a fresh handshake.
  if (*alive && handshake_ && handshake_->sharesStateWith(done)) handshake_.reset();
  done.resolve(connected);
  co_return connected;
}

QCoro::Task<bool> PanelDaemonClient::handshakeOnce() {
  const auto alive = alive_;
  const bool connected = co_await connectSocket();
  if (!*alive || !connected) co_return false;
  // Number of the connection this hello belongs to. closeSocket() raises it, so a change from,
  // say, 4 to 5 shows that connection 4 was lost while the answer was awaited.
  const std::uint64_t generation = generation_;
  const std::optional<PanelHelloAck> acknowledgement = co_await sendHello();
  if (!*alive) co_return false;
  if (!acknowledgement) {
    // Closes only its own connection. After a loss the socket is already gone, and a newer one
    // must not be torn down for the old one's failed hello.
    if (generation_ == generation) disconnect();
    co_return false;
  }
  // The helper may have closed right after answering.
  if (generation_ != generation || fd_ < 0) co_return false;
  setDaemonBuild(acknowledgement->daemonBuild);
  negotiated_ = acknowledgement->negotiatedCapabilities;
  // Set before setStatus() tells the observer, which may react by sending a request straight away.
  handshakeDone_ = true;
  // A helper that publishes no state is never asked unprompted: its false stands until a read.
  setTrustKnown(!negotiated_.contains(PanelCapabilities::stateSubscription));
  // Trust is given as false until the first state arrives; apply() then replaces it.
  setStatus(PanelDaemonStatus::connected(false));
  note(fmt::format("connected to daemon {}, capabilities={}", daemonBuild_, negotiated_.rawValue));
  if (negotiated_.contains(PanelCapabilities::stateSubscription)) {
    // Subscribed first, then read: the read fetches the state as it is now and the subscription
    // covers later changes, so none falls between the two. The read is not awaited, and the
    // handshake succeeds without it.
    send(PanelCodec::frame(PanelOpcode::stateSubscribe, takeRequestId()));
    readState();
  }
  co_return true;
}

QCoro::Task<bool> PanelDaemonClient::connectSocket() {
  const auto alive = alive_;
  std::filesystem::path socket;
  try {
    socket = configuration_.paths.socketURL();
  } catch (const std::exception& error) {
    logger_.error("no socket path: {}", error.what());
    co_return false;
  }
  // The address structure of a Unix socket holds a path of fixed, short length, so an overlong one
  // could never be connected.
  if (!varda::panelkit::PanelPaths::fitsSockaddr(socket.string())) {
    logger_.error("socket path exceeds sun_path: {}", socket.string());
    co_return false;
  }
  // The kit's connector makes a non-blocking socket and judges the peer (a helper running as
  // another user is refused, and the refusal logged); it runs off the GUI thread all the same.
  PanelClientPromise<int> connecting;
  // Everything the worker uses is captured by value; it reports back through the promise alone.
  const bool spawned = workers_->spawn([connect = connector(), socket, connecting](std::stop_token) mutable {
    connecting.resolve(connect(socket));
  });
  if (!spawned) co_return false;
  const int descriptor = co_await connecting.wait();
  // Closed for good while connecting: the helper was told to stop and nothing may use it again.
  if (!*alive || fd_ >= 0 || closed_) {
    // Nobody owns this descriptor yet, so leaving without closing it would leak it. This also
    // covers a client destroyed during the wait, hence the local copy of the flag.
    if (descriptor >= 0) ::close(descriptor);
    co_return false;
  }
  if (descriptor < 0) co_return false;
  // From here the client owns the descriptor and closeSocket() closes it. It has to be stored
  // first because the notifiers are built on fd_.
  fd_ = descriptor;
  startSources();
  co_return true;
}

void PanelDaemonClient::startSources() {
  // Captured by both notifiers, so a signal from an old connection cannot read from or write to
  // the socket that replaced it.
  const std::uint64_t generation = generation_;
  // Children of the client's context: one disarmed while no event loop runs any more (the host
  // quitting) still goes with the client.
  readSource_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read, context_.get());
  QObject::connect(readSource_.get(), &QSocketNotifier::activated, context_.get(), [this, generation] {
    if (generation_ == generation) readPending();
  });
  writeSource_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write, context_.get());
  // A socket can nearly always take more, so this notifier would fire without pause.
  // flushPending() turns it on only while bytes are left over.
  writeSource_->setEnabled(false);
  QObject::connect(writeSource_.get(), &QSocketNotifier::activated, context_.get(), [this, generation] {
    if (generation_ == generation) flushPending();
  });
  writerActive_ = false;
}

QCoro::Task<std::optional<PanelHelloAck>> PanelDaemonClient::sendHello() {
  const auto alive = alive_;
  const std::uint64_t id = takeRequestId();
  const varda::panelkit::PanelHello hello{std::string(varda::panelkit::PanelWire::helloMagic),
                                          varda::panelkit::PanelWire::protocolVersion,
                                          std::string(varda::panelkit::PanelWire::kitVersion),
                                          configuration_.product,
                                          configuration_.processIdentifier,
                                          kOfferedCapabilities};
  Frame frame;
  try {
    frame = PanelCodec::frame(PanelOpcode::hello, id, hello);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
  // Given no line to log on time-out: startup() repeats the hello while a new helper comes up.
  const Answer answer = co_await exchange(std::move(frame), kHelloTimeout, std::nullopt);
  if (!answer) co_return std::nullopt;
  if (isErrorAnswer(*answer)) {
    // Only this refusal is told apart, because it changes what startup() does: it stops there and
    // does not launch another helper. Other errors count as a failed attempt.
    if (*alive) helperFull_ = failureOf(*answer).code == varda::panelkit::PanelDaemonErrorCode::connectionLimit;
    co_return std::nullopt;
  }
  try {
    co_return PanelCodec::decode<PanelHelloAck>(answer->payload);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

QCoro::Task<void> PanelDaemonClient::readState() {
  const auto alive = alive_;
  if (!isConnected()) co_return;
  const Frame frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::readState), takeRequestId());
  // Counts reads waiting for an answer. It is lowered right after the wait, before the answer is
  // judged, so a time-out or refusal does not leave it too high.
  ++stateReadsInFlight_;
  const Answer answer = co_await exchange(frame, kStateReadTimeout, std::nullopt);
  if (!*alive) co_return;
  --stateReadsInFlight_;
  if (!answer || isErrorAnswer(*answer)) co_return;
  try {
    apply(PanelCodec::decode<PanelDaemonState>(answer->payload));
  } catch (const std::exception&) {
    // An answer that is no state changes nothing.
  }
}

// --- The request pattern ---

QCoro::Task<PanelDaemonClient::Answer> PanelDaemonClient::exchange(Frame frame, Duration timeout,
                                                                   std::optional<std::string> timeoutLine,
                                                                   bool dropsProgress) {
  const auto alive = alive_;
  const std::uint64_t id = frame.requestId;
  // The promise's first resolution wins: whichever of the answer and the time-out comes first
  // resumes the caller, and the other then finds it settled.
  PanelClientPromise<Answer> answer;
  // handle() and disconnect() take the entry out of the table before calling it, so it has only
  // the progress handler left to remove.
  replyHandlers_[id] = [this, id, answer, dropsProgress](const Frame& reply) mutable {
    if (answer.isSettled()) return;
    if (dropsProgress) progressHandlers_.erase(id);
    answer.resolve(reply);
  };
  // Registered before sending: a send that loses the connection still answers the caller.
  send(frame);
  const auto timer =
      timers_.startAfter(timeout, [this, id, answer, dropsProgress, line = std::move(timeoutLine)]() mutable {
        if (answer.isSettled()) return;
        // With the entry gone, a late result is dropped by handle(), while a late error is
        // published as the helper's last error.
        replyHandlers_.erase(id);
        if (dropsProgress) progressHandlers_.erase(id);
        if (line) logger_.error(*line);
        // No value means the time ran out. A lost connection gives an error frame instead, which
        // lets callers tell the two apart.
        answer.resolve(std::nullopt);
      });
  Answer result = co_await answer.wait();
  // Also reached after the time-out itself fired. The timers are a member, so they are touched
  // only while the client exists.
  if (*alive) timers_.cancel(timer);
  co_return result;
}

// --- The pumps ---

void PanelDaemonClient::readPending() {
  if (fd_ < 0) return;
  const auto alive = alive_;
  const std::uint64_t generation = generation_;
  std::vector<std::uint8_t> buffer(kReadChunk);
  // Reads until the socket has nothing more, so one signal may deliver many frames.
  for (;;) {
    const ssize_t received = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (received > 0) {
      std::vector<Frame> frames;
      try {
        frames = reassembler_->append(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(received)));
      } catch (const std::exception& error) {
        logger_.error("malformed frame stream: {}", error.what());
        // Once the framing is broken there is no telling where the next frame begins, so the
        // connection cannot be used further.
        disconnect();
        return;
      }
      for (const Frame& frame : frames) {
        handle(frame);
        // A handler may have closed the connection, opened another or destroyed the client. The
        // remaining frames belong to the old connection and are dropped.
        if (!*alive || generation_ != generation || fd_ < 0) return;
      }
      continue;
    }
    // Zero bytes from a stream socket means that the other end has closed it.
    if (received == 0) {
      disconnect();
      return;
    }
    if (errno == EINTR) continue;
    // Everything that had arrived is read; the notifier reports the next bytes.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    disconnect();
    return;
  }
}

void PanelDaemonClient::send(const Frame& frame) {
  // Without a connection the frame is dropped silently. The callers check the connection before
  // they file their handlers.
  if (fd_ < 0) return;
  platform::Data bytes;
  try {
    bytes = frame.encoded();
  } catch (const std::exception& error) {
    note(fmt::format("cannot encode opcode {} for request {}: {}", frame.opcode.rawValue, frame.requestId,
                     error.what()));
    // Ending the connection answers whoever waits for this request at once, through the handlers
    // filed before sending, though others under way are lost with it.
    disconnect();
    return;
  }
  // Appended behind whatever the socket has not yet taken, so frames leave whole and in the order
  // they were sent.
  pendingWrite_.insert(pendingWrite_.end(), bytes.begin(), bytes.end());
  flushPending();
}

void PanelDaemonClient::flushPending() {
  if (fd_ < 0) return;
  std::size_t written = 0;
  while (written < pendingWrite_.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error code. The default SIGPIPE
    // would end the whole host process.
    const ssize_t sent = ::send(fd_, pendingWrite_.data() + written, pendingWrite_.size() - written, MSG_NOSIGNAL);
    if (sent > 0) {
      written += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    // Cuts off what was written and keeps the rest: with 100 bytes pending and 60 sent, 40 stay
    // and go out on the next write signal.
    if (sent == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      // The socket is full: the rest goes when it can take more.
      pendingWrite_.erase(pendingWrite_.begin(), pendingWrite_.begin() + static_cast<std::ptrdiff_t>(written));
      if (!writerActive_ && writeSource_) {
        writeSource_->setEnabled(true);
        writerActive_ = true;
      }
      return;
    }
    // Saved first, because logging may itself change errno.
    const int failure = errno;
    logger_.error("write failed: errno {}", failure);
    disconnect();
    return;
  }
  pendingWrite_.clear();
  // Nothing is left to write, so the notifier is silenced again before it can fire without need.
  if (writerActive_ && writeSource_) {
    writeSource_->setEnabled(false);
    writerActive_ = false;
  }
}

void PanelDaemonClient::handle(const Frame& frame) {
  const PanelOpcode opcode = frame.opcode;
  // A hello's answer has an opcode of its own, unlike other answers, which come as results or
  // errors.
  if (opcode == PanelOpcode::helloAck) {
    auto found = replyHandlers_.find(frame.requestId);
    if (found == replyHandlers_.end()) return;
    // Taken out of the table before the call: the handler resumes a coroutine that may file new
    // requests in the same table. It also makes a second answer to one id find nothing.
    const Handler handler = std::move(found->second);
    replyHandlers_.erase(found);
    handler(frame);
    return;
  }
  if (opcode == PanelOpcode::state) {
    try {
      apply(PanelCodec::decode<PanelDaemonState>(frame.payload));
    } catch (const std::exception&) {
      // An undecodable state is ignored.
    }
    return;
  }
  if (opcode == PanelOpcode::progress) {
    if (auto found = progressHandlers_.find(frame.requestId); found != progressHandlers_.end()) {
      // Stays in the table, since more reports may follow. It is called through a copy so that it
      // survives being erased while it runs.
      const Handler handler = found->second;
      handler(frame);
      return;
    }
    if (runRequestId_ == frame.requestId) handleRunProgress(frame);
    return;
  }
  if (opcode == PanelOpcode::result) {
    if (auto found = replyHandlers_.find(frame.requestId); found != replyHandlers_.end()) {
      const Handler handler = std::move(found->second);
      replyHandlers_.erase(found);
      handler(frame);
      return;
    }
    if (runRequestId_ == frame.requestId) handleRunResult(frame);
    return;
  }
  if (opcode == PanelOpcode::error) {
    const PanelRunFailure failure = failureOf(frame);
    // A run's error ends the run; the reply table comes second, unlike for results.
    if (runRequestId_ == frame.requestId) {
      finishRun(failure);
      return;
    }
    if (auto found = replyHandlers_.find(frame.requestId); found != replyHandlers_.end()) {
      const Handler handler = std::move(found->second);
      replyHandlers_.erase(found);
      handler(frame);
      return;
    }
    // Nobody waits for this id, for example because its request timed out, so the message is
    // published as the helper's last error.
    setLastDaemonError(failure.message);
  }
}

// --- Losing the connection ---

void PanelDaemonClient::disconnect() {
  // Emptied first, so requests filed by a coroutine that resumes below are not answered as lost
  // along with the old ones.
  std::map<std::uint64_t, Handler> waiting = std::exchange(replyHandlers_, {});
  for (auto& [id, handler] : waiting) {
    Frame lost;
    try {
      // The id 0 is harmless: each handler was filed under its own id and does not look at the
      // frame's.
      lost = PanelCodec::errorFrame(0, kDisconnectedCode, kDisconnectedText);
    } catch (const std::exception&) {
      continue;
    }
    handler(lost);
  }
  progressHandlers_.clear();
  // A run is answered through its stream, not through the reply table, so it has to be ended
  // separately.
  if (runSlot_) finishRun(PanelRunFailure{std::string(kDisconnectedCode), std::string(kDisconnectedText)});
  endSlotWaits(RunSlotWait::lost);
  closeSocket();
  // Comes after the socket is closed, so the observer sees the final state. A starting or
  // unavailable status is left as it is.
  if (status_.isConnected()) setStatus(PanelDaemonStatus::idle());
}

void PanelDaemonClient::closeSocket() {
  disarm(readSource_);
  disarm(writeSource_);
  writerActive_ = false;
  // The front may be the rest of a half-sent frame, which would garble the start of the next
  // connection.
  pendingWrite_.clear();
  handshakeDone_ = false;
  // Only a socket that was really open counts as a lost connection, so repeated calls neither
  // raise the generation nor close a descriptor twice.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    ++generation_;
    // A new connection starts a new byte stream.
    reassembler_ = std::make_unique<varda::panelkit::PanelFrameReassembler>(Orvin2Wire::recognizes);
  }
}

// --- Requests ---

QCoro::Task<PanelClassifyReply> PanelDaemonClient::classify(std::string path, double timeoutSeconds) {
  const auto alive = alive_;
  co_await ensureRunning();
  if (!*alive || !isConnected()) co_return classifyFailure(std::string(kClassifyNotRunningText));
  // A helper that stays running can be older than the panel, so it is asked only for what its
  // build supports.
  if (!Orvin2Wire::helperSupports(daemonBuild_, Orvin2Command::classify)) {
    co_return classifyFailure("The installed Orvin 2 helper (" + buildOrUnknown(daemonBuild_) +
                              ") has no recogniser. Quit Pro Tools and reopen it to let the panel install the "
                              "current helper.");
  }
  const std::uint64_t id = takeRequestId();
  Frame frame;
  try {
    frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::classify), id, PanelClassifyRequest{std::move(path)});
  } catch (const std::exception&) {
    co_return classifyFailure(std::string(kClassifyEncodeFailedText));
  }
  const Answer answer = co_await exchange(std::move(frame), waitOf(timeoutSeconds),
                                          fmt::format("classify timed out after {}s", wholeSeconds(timeoutSeconds)));
  // A time-out and an answer that does not decode give the user the same sentence; the time-out is
  // also logged by exchange().
  if (!answer) co_return classifyFailure(std::string(kClassifyTimedOutText));
  try {
    // An error body has neither key: a reply with no verdict and no failure.
    co_return PanelCodec::decode<PanelClassifyReply>(answer->payload);
  } catch (const std::exception&) {
    co_return classifyFailure(std::string(kClassifyTimedOutText));
  }
}

QCoro::Task<PanelAccountReply> PanelDaemonClient::account(PanelAccountRequest request, double timeoutSeconds) {
  const auto alive = alive_;
  co_await ensureRunning();
  if (!*alive || !isConnected()) co_return accountFailure(kAccountNotRunningText);
  if (!Orvin2Wire::helperSupports(daemonBuild_, Orvin2Command::account)) co_return accountFailure(kAccountTooOldText);
  const std::uint64_t id = takeRequestId();
  // Only the action's name goes into the time-out line. The request itself may hold a password or
  // a code.
  const std::string action(platform::rawValue(request.action));
  Frame frame;
  try {
    frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::account), id, request);
  } catch (const std::exception&) {
    co_return accountFailure(PanelAccountReply::kSomethingWentWrongText);
  }
  const Answer answer =
      co_await exchange(std::move(frame), waitOf(timeoutSeconds),
                        fmt::format("account {} timed out after {}s", action, wholeSeconds(timeoutSeconds)));
  if (!answer) co_return accountFailure(kAccountTimedOutText);
  // Covers the helper's refusal and a connection lost during the wait. The error body is for the
  // helper's protocol, so the user gets the general sentence.
  if (isErrorAnswer(*answer)) co_return accountFailure(PanelAccountReply::kSomethingWentWrongText);
  try {
    co_return PanelCodec::decode<PanelAccountReply>(answer->payload);
  } catch (const std::exception&) {
    co_return accountFailure(kAccountTimedOutText);
  }
}

QCoro::Task<PanelRoutesReply> PanelDaemonClient::discoverRoutes(PanelRouteScope scope, double timeoutSeconds) {
  const auto alive = alive_;
  co_await ensureRunning();
  // Each failure below carries the scope, so the caller can tell which of its questions went
  // unanswered.
  if (!*alive || !isConnected()) co_return PanelRoutesReply::failed(scope, kRoutesNotRunningReason);
  const std::uint64_t id = takeRequestId();
  Frame frame;
  try {
    frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::discoverRoutes), id, PanelRoutesRequest{scope});
  } catch (const std::exception&) {
    co_return PanelRoutesReply::failed(scope, kRoutesEncodeFailedReason);
  }
  const Answer answer = co_await exchange(
      std::move(frame), waitOf(timeoutSeconds),
      fmt::format("discoverRoutes({}) timed out after {}s", platform::rawValue(scope), wholeSeconds(timeoutSeconds)));
  if (!answer) co_return PanelRoutesReply::failed(scope, kRoutesTimedOutReason);
  // A refusal, or the connection lost meanwhile: the helper's (or the client's) own words.
  if (isErrorAnswer(*answer)) co_return PanelRoutesReply::failed(scope, failureOf(*answer).message);
  try {
    co_return PanelCodec::decode<PanelRoutesReply>(answer->payload);
  } catch (const std::exception&) {
    co_return PanelRoutesReply::failed(scope, kRoutesUnreadableReason);
  }
}

QCoro::Task<std::optional<PanelTemplateReply>> PanelDaemonClient::readTemplate(
    std::string path, bool useCache, double timeoutSeconds, std::function<void(SessionTemplateReadPhase)> progress) {
  const auto alive = alive_;
  co_await ensureRunning();
  // No value means that no usable answer came: not connected, helper too old, not encodable, timed
  // out or unreadable. A refusal comes back as a reply with `failure` set, so the caller can tell
  // the two apart.
  if (!*alive || !isConnected()) co_return std::nullopt;
  if (!Orvin2Wire::helperSupports(daemonBuild_, Orvin2Command::readTemplate)) co_return std::nullopt;
  const std::uint64_t id = takeRequestId();
  Frame frame;
  try {
    frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::readTemplate), id,
                              PanelTemplateRequest{std::move(path), useCache});
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
  // Filed before sending, so the first report cannot be missed. The `true` passed to exchange()
  // has it removed with the answer or the time-out; disconnect() clears the whole table.
  progressHandlers_[id] = [progress = std::move(progress)](const Frame& report) {
    std::optional<SessionTemplateReadPhase> phase;
    try {
      const auto body = PanelCodec::decode<varda::panelkit::PanelProgress>(report.payload);
      phase = PanelTemplateProgressFrame::phaseFromDetail(body.detail);
    } catch (const std::exception&) {
      return;
    }
    // A phase this panel does not know is skipped, and the caller need not pass a callback.
    if (phase && progress) progress(*phase);
  };
  const Answer answer = co_await exchange(std::move(frame), waitOf(timeoutSeconds),
                                          fmt::format("readTemplate timed out after {}s", wholeSeconds(timeoutSeconds)),
                                          true);
  if (!answer) co_return std::nullopt;
  if (isErrorAnswer(*answer)) {
    PanelTemplateReply refused;
    std::string detail(kTemplateRefusedText);
    try {
      detail = PanelCodec::decode<PanelErrorFrame>(answer->payload).message();
    } catch (const std::exception&) {
    }
    // The helper's message is kept but its code is replaced, so callers see one code for any
    // refused read.
    refused.failure = PanelTemplateErrorFrame{std::string(PanelTemplateErrorFrame::kReadFailed), std::move(detail)};
    co_return refused;
  }
  try {
    co_return PanelCodec::decode<PanelTemplateReply>(answer->payload);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

QCoro::Task<RoutingPassResult> PanelDaemonClient::retryRouting(std::vector<RouteAssignment> assignments,
                                                               double timeoutSeconds) {
  const auto alive = alive_;
  // Built first because each early exit needs it. A retry with an unknown end counts as failed for
  // every assignment, never as a partial success.
  RoutingPassResult failed = everythingFailed(assignments);
  co_await ensureRunning();
  if (!*alive || !isConnected()) co_return failed;
  if (!Orvin2Wire::helperSupports(daemonBuild_, Orvin2Command::retryRouting)) co_return failed;
  const std::uint64_t id = takeRequestId();
  Frame frame;
  try {
    frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::retryRouting), id,
                              PanelRetryRoutingRequest::from(assignments));
  } catch (const std::exception&) {
    co_return failed;
  }
  const Answer answer = co_await exchange(std::move(frame), waitOf(timeoutSeconds),
                                          fmt::format("retryRouting timed out after {}s", wholeSeconds(timeoutSeconds)));
  if (!answer || isErrorAnswer(*answer)) co_return failed;
  try {
    co_return PanelCodec::decode<PanelRoutingPassReply>(answer->payload).result();
  } catch (const std::exception&) {
    co_return failed;
  }
}

// Sent without waiting. The coroutine starts at once, owns its copy of the request and runs on
// after the returned task is dropped.
void PanelDaemonClient::report(PanelAnalyticsRequest request) { reportAndWait(request); }

QCoro::Task<bool> PanelDaemonClient::reportAndWait(PanelAnalyticsRequest request) {
  const auto alive = alive_;
  co_await ensureRunning();
  if (!*alive || !isConnected() || !Orvin2Wire::helperSupports(daemonBuild_, Orvin2Command::analytics)) co_return false;
  const std::uint64_t id = takeRequestId();
  Frame frame;
  try {
    frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::analytics), id, request);
  } catch (const std::exception&) {
    co_return false;
  }
  // The answer is swallowed for a while; nobody is told anything but whether it came.
  PanelClientPromise<bool> answered;
  // True only for a result; a refusal, or the error frame that disconnect() makes, gives false.
  // While this is filed, an error answer ends here and does not become the helper's last error.
  replyHandlers_[id] = [answered](const Frame& answer) mutable { answered.resolve(answer.opcode == PanelOpcode::result); };
  send(frame);
  // Bounds how long the handler stays in the table when no answer comes. The answer and the hold
  // may both resolve the promise; the first one counts.
  const auto hold = timers_.startAfter(kReportHold, [this, id, answered]() mutable {
    replyHandlers_.erase(id);
    answered.resolve(false);
  });
  const bool result = co_await answered.wait();
  if (*alive) timers_.cancel(hold);
  co_return result;
}

// --- Runs ---

PanelRunStream PanelDaemonClient::run(const PanelRunRequest& request, bool isOrganize) {
  PanelRunStream stream;
  // A refusal arrives as the stream's last event, so the caller reads one stream whether or not
  // the run began.
  const auto refuse = [&stream](std::string_view code, std::string_view message) {
    stream.send(PanelRunFailure{std::string(code), std::string(message)});
    stream.close();
    return stream;
  };
  // Unlike the other requests, a run does not start the helper; the connection must already stand.
  if (!isConnected()) return refuse("notConnected", kNotConnectedText);
  if (runRequestId_) return refuse("busy", kBusyText);
  const std::uint64_t id = takeRequestId();
  Frame frame;
  try {
    // The opcode follows the argument, not the payload's own organize flag.
    frame = PanelCodec::frame(Orvin2Wire::opcode(isOrganize ? Orvin2Command::runOrganize : Orvin2Command::runImport),
                              id, request);
  } catch (const std::exception&) {
    return refuse("encodeFailed", kEncodeJobFailedText);
  }
  // The id and the slot are set before sending. If the write loses the connection, disconnect()
  // finds the slot and ends this stream; set later, the run would stay open with nobody to end it.
  runRequestId_ = id;
  runSlot_ = std::make_unique<RunSlot>();
  runSlot_->importOrOrganize = stream;
  send(frame);
  note(fmt::format("run {} sent ({})", id, isOrganize ? "organize" : "import"));
  return stream;
}

PanelExportStream PanelDaemonClient::runExport(const PanelExportRequest& request) {
  PanelExportStream stream;
  const auto refuse = [&stream](std::string_view code, std::string_view message) {
    stream.send(PanelRunFailure{std::string(code), std::string(message)});
    stream.close();
    return stream;
  };
  if (!isConnected()) return refuse("notConnected", kNotConnectedText);
  // Asked before the busy check, so an older helper is reported as such even while another run is
  // active.
  if (!Orvin2Wire::helperSupports(daemonBuild_, Orvin2Command::runExport)) {
    return refuse("unsupported", "The installed Orvin 2 helper (" + buildOrUnknown(daemonBuild_) +
                                     ") is too old to export. Quit Pro Tools and reopen it to let the panel install "
                                     "the current helper.");
  }
  if (runRequestId_) return refuse("busy", kBusyText);
  const std::uint64_t id = takeRequestId();
  Frame frame;
  try {
    frame = PanelCodec::frame(Orvin2Wire::opcode(Orvin2Command::runExport), id, request);
  } catch (const std::exception&) {
    return refuse("encodeFailed", kEncodeExportFailedText);
  }
  // As in run(): set before sending, so a failed write ends this stream as well.
  runRequestId_ = id;
  runSlot_ = std::make_unique<RunSlot>();
  runSlot_->exportRun = stream;
  send(frame);
  note(fmt::format("run {} sent (export)", id));
  return stream;
}

QCoro::Task<PanelJobRunning::RunSlotWait> PanelDaemonClient::waitForFreeRunSlot() {
  if (!isConnected()) co_return RunSlotWait::lost;
  // Without state publications nothing would ever say the slot is free.
  if (!negotiated_.contains(PanelCapabilities::stateSubscription)) co_return RunSlotWait::unknown;
  PanelClientPromise<RunSlotWait> freed;
  // Filed before the state is asked for. The slot may be free already, in which case no change
  // would be published and only the answer to this read ends the wait.
  slotWaits_.push_back(freed);
  note("waiting for the helper's run slot");
  readState();
  const RunSlotWait how = co_await freed.wait();
  co_return how;
}

void PanelDaemonClient::endSlotWaits(RunSlotWait how) {
  // The list is taken out first because a resumed caller may begin to wait again at once; its new
  // entry must not be ended by the same event.
  for (PanelClientPromise<RunSlotWait>& wait : std::exchange(slotWaits_, {})) wait.resolve(how);
}

void PanelDaemonClient::cancelRun() {
  if (!slotWaits_.empty()) {
    // Nothing was sent for a run that waits for the slot: it ends here.
    endSlotWaits(RunSlotWait::cancelled);
    return;
  }
  if (!runRequestId_ || fd_ < 0) return;
  const std::uint64_t id = *runRequestId_;
  // Carries the run's own id, which is how the helper knows what to cancel. The run is not ended
  // here: its stream stays open until the helper answers with a result or an error, or the
  // connection goes.
  send(PanelCodec::frame(PanelOpcode::cancel, id));
  note(fmt::format("cancel {} sent", id));
}

void PanelDaemonClient::handleRunProgress(const Frame& frame) {
  if (!runSlot_) return;
  // A report whose product detail does not decode is dropped; the run goes on.
  try {
    // The slot, not the frame, says which kind of report this is; both kinds come with the same
    // opcode.
    if (runSlot_->importOrOrganize) {
      if (const auto progress = PanelProgressFrame::fromProgressPayload(frame.payload)) {
        runSlot_->importOrOrganize->send(progress->toImportProgress());
      }
    } else if (runSlot_->exportRun) {
      if (const auto progress = PanelExportProgressFrame::fromProgressPayload(frame.payload)) {
        runSlot_->exportRun->send(progress->toExportProgress());
      }
    }
  } catch (const std::exception&) {
  }
}

void PanelDaemonClient::handleRunResult(const Frame& frame) {
  if (!runSlot_) return;
  const PanelRunFailure undecodable{std::string(kUnknownCode), std::string(kUnknownFailureText)};
  if (runSlot_->exportRun) {
    // Declared outside the try so that the run is finished after it: an exception from whoever
    // reads the stream is then not mistaken for an outcome that does not decode.
    std::optional<ExportOutcome> outcome;
    try {
      outcome = PanelCodec::decode<PanelExportOutcomeFrame>(frame.payload).toExportOutcome();
    } catch (const std::exception&) {
    }
    if (outcome) {
      finishExportRun(std::move(*outcome));
    } else {
      finishExportRun(undecodable);
    }
    return;
  }
  std::optional<AutomationOutcome> outcome;
  try {
    // Every field of the helper's outcome, routing counts and unapplied settings included.
    outcome = PanelCodec::decode<PanelOutcomeFrame>(frame.payload).toAutomationOutcome();
  } catch (const std::exception&) {
  }
  // An unreadable result still ends the run, as a failure. Dropping it would leave the slot taken
  // and refuse later runs as busy.
  if (outcome) {
    finishImportRun(std::move(*outcome));
  } else {
    finishImportRun(undecodable);
  }
}

void PanelDaemonClient::finishImportRun(PanelRunEvent event) {
  if (!runSlot_ || !runSlot_->importOrOrganize) return;
  // The slot and the id are cleared before the last event goes out, because its reader may start
  // the next run at once and would be refused as busy. The local pointer keeps the stream alive
  // meanwhile.
  const std::unique_ptr<RunSlot> slot = std::move(runSlot_);
  runRequestId_.reset();
  slot->importOrOrganize->send(std::move(event));
  slot->importOrOrganize->close();
}

void PanelDaemonClient::finishExportRun(PanelExportEvent event) {
  if (!runSlot_ || !runSlot_->exportRun) return;
  // Same order as for imports: free the slot, then send the ending, then close.
  const std::unique_ptr<RunSlot> slot = std::move(runSlot_);
  runRequestId_.reset();
  slot->exportRun->send(std::move(event));
  slot->exportRun->close();
}

void PanelDaemonClient::finishRun(const PanelRunFailure& failure) {
  if (!runSlot_) return;
  // Passes the failure to the stream of the active kind; each finisher ignores a slot of the other
  // kind.
  if (runSlot_->importOrOrganize) {
    finishImportRun(failure);
  } else {
    finishExportRun(failure);
  }
}

}  // namespace orvin2
