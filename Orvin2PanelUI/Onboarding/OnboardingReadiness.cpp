/*
 * Drives the Pro Tools row of a tour step through two loops that start once the user answers the
 * notice. The probe asks on a worker whether Pro Tools runs and which session is open, queues the
 * answers to the GUI thread, and waits and repeats until a session is found, which may advance the
 * walk. The autopilot waits for the demo material, then opens the block's session or just starts
 * Pro Tools. Members are touched on the GUI thread only: workers get copies, and a generation
 * number taken at the start tells whether an answer still counts.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingReadiness.h"

#include <QMetaObject>

#include <chrono>
#include <utility>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Orvin2PanelUI/Onboarding/DemoMaterials.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClockTimers.h"

namespace orvin2 {

namespace {

using Phase = DemoMaterials::Phase;

// "Connected to “<name>" and what follows the name.
QString connectedTo(const varda::protools::SessionInfo& session, const char* after) {
  // The two-argument arg() fills both places in one pass, so a session name that itself contains
  // "%2" is shown as it is.
  return QStringLiteral("Connected to \u201c%1%2").arg(QString::fromStdString(session.name), QString::fromUtf8(after));
}

}  // namespace

OnboardingReadiness::OnboardingReadiness(std::function<OnboardingState*()> walk, QObject* parent)
    : QObject(parent), walk_(std::move(walk)) {}

OnboardingReadiness::~OnboardingReadiness() {
  // Timers go first, as their callbacks use this object; the join then waits for workers that
  // still post to it.
  cancel(probeTimer_);
  cancel(autopilotTimer_);
  workers_.stopAndJoin();
}

void OnboardingReadiness::setInputs(std::shared_ptr<DemoMaterials> demo, ControlClock* clock) {
  demo_ = std::move(demo);
  clock_ = clock;
}

// Empty when there is no walk, no active block or no current step.
std::string OnboardingReadiness::currentStepID() const {
  const OnboardingState* walk = walk_ ? walk_() : nullptr;
  const OnboardingStep* step = walk != nullptr && walk->activeBlock() ? walk->currentStep() : nullptr;
  return step != nullptr ? step->id : std::string();
}

void OnboardingReadiness::follow(const OnboardingStep* shown, const std::string& blockID) {
  const std::string current = currentStepID();
  const bool stepChanged = current != stepID_;
  stepID_ = current;
  // Kept while the card hides: an autopilot under way goes on for the same step and block.
  if (shown != nullptr) blockID_ = blockID;
  // A card shown for a step other than the walk's current one does not count, so the probe stays
  // off for it.
  showsPTStatus_ = shown != nullptr && shown->showsPTStatus && shown->id == current;
  // A waiting autopilot pass is not cancelled here: it finds ptAutopilot_ false, or the step
  // changed, and ends itself.
  if (stepChanged && ptNoticeAccepted_) {
    ptAutopilot_ = false;
    ptNoticeAccepted_ = false;
    emit changed();
  }
  restartProbeIfNeeded();
}

void OnboardingReadiness::useOwnSession() {
  if (!showsPTStatus_ || ptNoticeAccepted_) return;
  ptNoticeAccepted_ = true;
  restartProbeIfNeeded();
  emit changed();
}

void OnboardingReadiness::prepareDemoSession() {
  if (!showsPTStatus_ || ptNoticeAccepted_) return;
  ptNoticeAccepted_ = true;
  startAutopilot();
  restartProbeIfNeeded();
  emit changed();
}

// --- Modes and texts

OnboardingReadiness::Mode OnboardingReadiness::mode() const {
  if (!ptNoticeAccepted_) return Mode::notice;
  return ptAutopilot_ ? Mode::autopilot : Mode::status;
}

OnboardingReadiness::StatusLine OnboardingReadiness::statusLine() const {
  // A session kept from an earlier probe wins over ptChecked_, so a restarted probe shows
  // "connected" rather than "checking" until its first pass answers.
  if (ptSession_) return StatusLine::connected;
  return ptChecked_ ? StatusLine::problem : StatusLine::checking;
}

QString OnboardingReadiness::statusText() const {
  switch (statusLine()) {
    case StatusLine::connected:
      return connectedTo(*ptSession_, "\u201d in Pro Tools.");
    case StatusLine::checking:
      return QStringLiteral("Checking Pro Tools\u2026");
    case StatusLine::problem:
      return ptRunning_ ? QStringLiteral("Pro Tools is open without a session.")
                        : QStringLiteral("Pro Tools isn't open.");
  }
  return {};
}

bool OnboardingReadiness::demoInProgress() const {
  if (!demo_) return false;
  const Phase phase = demo_->state().phase;
  return phase == Phase::notStarted || phase == Phase::downloading || phase == Phase::unpacking;
}

bool OnboardingReadiness::demoSessionAvailable() const {
  // Ready material is not enough: the block shown last must have a session in it.
  return demo_ && demo_->state().phase == Phase::ready && demo_->session(blockID_).has_value();
}

QString OnboardingReadiness::demoPreparationLabel() const {
  if (demoSessionAvailable()) return QStringLiteral("Demo session is ready");
  // Absent demo material is worded as a failed one. The ready phase gets here only when the block
  // has no session, and ends in the same texts.
  switch (demo_ ? demo_->state().phase : Phase::failed) {
    case Phase::downloading:
      return QStringLiteral("Downloading the demo session\u2026");
    case Phase::unpacking:
      return QStringLiteral("Preparing the demo session\u2026");
    case Phase::notStarted:
      return QStringLiteral("Waiting to download the demo session\u2026");
    case Phase::ready:
    case Phase::failed:
      break;
  }
  if (demo_ && !demo_->state().refusal.empty()) {
    return QStringLiteral("Demo unavailable: %1 Use your own session.").arg(QString::fromStdString(demo_->state().refusal));
  }
  return QStringLiteral("Demo unavailable \u2014 use your own session");
}

std::array<OnboardingReadiness::ProgressRow, 3> OnboardingReadiness::progressRows() const {
  const bool available = demoSessionAvailable();
  const bool inProgress = demoInProgress();
  QString connection;
  if (ptSession_) {
    connection = connectedTo(*ptSession_, "\u201d");
  } else {
    connection = available ? QStringLiteral("Opening the demo session and connecting\u2026")
                           : QStringLiteral("Open a session in Pro Tools to connect.");
  }
  // While the demo downloads and Pro Tools is closed, only the first row spins. Once the demo is
  // ready the first row is done and the second spins; once Pro Tools runs, the third spins until a
  // session is found.
  return {ProgressRow{available, inProgress, demoPreparationLabel()},
          ProgressRow{ptRunning_, !inProgress && !ptRunning_,
                      ptRunning_ ? QStringLiteral("Pro Tools is open") : QStringLiteral("Opening Pro Tools\u2026")},
          ProgressRow{ptSession_.has_value(), ptRunning_ && !ptSession_, connection}};
}

// --- The autopilot

void OnboardingReadiness::startAutopilot() {
  ptAutopilot_ = true;
  if (demo_) demo_->startDownloadIfNeeded();
  // Recorded before the pass below, which compares it with the current step.
  autopilotStep_ = currentStepID();
  cancel(autopilotTimer_);
  autopilotPass(++autopilotGeneration_);
}

void OnboardingReadiness::autopilotPass(std::uint64_t generation) {
  // It ends once the user left the step (or a later autopilot took over).
  if (generation != autopilotGeneration_ || !ptAutopilot_ || currentStepID() != autopilotStep_) return;
  if (demoSessionAvailable()) {
    const std::optional<std::filesystem::path> file = demo_->session(blockID_);
    // The call and the path are copied, so the worker reads no member that the GUI thread may
    // replace meanwhile.
    workers_.spawn([open = proTools_.openSessionFile, file = *file](std::stop_token) {
      if (open) open(file);
    });
    return;
  }
  // Reached with no demo material, a failed one, or a ready one without a session for this block.
  if (!demoInProgress()) {
    // No demo session will come for this block: Pro Tools starts for the user's own.
    workers_.spawn([launch = proTools_.launchIfNeeded](std::stop_token) {
      if (launch) launch();
    });
    return;
  }
  startTimer(autopilotTimer_, kAutopilotInterval, [this, generation] { autopilotPass(generation); });
}

// --- The probe

void OnboardingReadiness::restartProbeIfNeeded() {
  const bool runs = showsPTStatus_ && ptNoticeAccepted_;
  // follow() comes here after every change of the walk; an unchanged identity leaves a running
  // probe and its wait alone. For a step "a" it is "a#true", and empty means stopped.
  const std::string identity = runs ? stepID_ + "#true" : std::string();
  if (identity == probeIdentity_) return;
  probeIdentity_ = identity;
  // Cancelling the timer ends only a wait; the new generation also voids answers from a pass still
  // on a worker.
  ++probeGeneration_;
  cancel(probeTimer_);
  if (!runs) return;
  ptChecked_ = false;
  firstPass_ = true;
  probePass();
  emit changed();
}

void OnboardingReadiness::probePass() {
  const std::uint64_t generation = probeGeneration_;
  workers_.spawn([this, generation, proTools = proTools_](std::stop_token stop) {
    // Posted on its own ahead of the session read, so the row can show that Pro Tools is open
    // while that read still blocks.
    const bool running = proTools.isRunning && proTools.isRunning();
    QMetaObject::invokeMethod(
        this,
        [this, generation, running] {
          if (generation != probeGeneration_) return;
          ptRunning_ = running;
          emit changed();
        },
        Qt::QueuedConnection);
    std::optional<varda::protools::SessionInfo> session;
    // The stop token lets the destructor's stop request reach a read under way.
    if (proTools.refreshedSession) session = proTools.refreshedSession(stop);
    QMetaObject::invokeMethod(
        this,
        [this, generation, session = std::move(session)]() mutable {
          if (generation == probeGeneration_) probePassEnded(std::move(session));
        },
        Qt::QueuedConnection);
  });
}

void OnboardingReadiness::probePassEnded(std::optional<varda::protools::SessionInfo> session) {
  ptSession_ = std::move(session);
  ptChecked_ = true;
  emit changed();
  if (!ptSession_) {
    // The wait starts only after a pass has answered, so a slow read delays the next pass instead
    // of overlapping it.
    startTimer(probeTimer_, kProbeInterval, [this] {
      firstPass_ = false;
      probePass();
    });
    return;
  }
  // A session found by a later pass stays on display for kFoundPause before the tour moves on.
  if (!firstPass_) {
    startTimer(probeTimer_, kFoundPause, [this] { moveOn(); });
    return;
  }
  // A user who came back to this step is not sent forward again at once.
  const OnboardingState* walk = walk_ ? walk_() : nullptr;
  // For any other direction no timer is set: the probe rests with its session found and the user
  // continues by hand.
  if (walk != nullptr && walk->navigationDirection() == OnboardingState::NavigationDirection::forward) moveOn();
}

void OnboardingReadiness::moveOn() {
  // Last: the walk's observers follow the next step from here.
  if (OnboardingState* walk = walk_ ? walk_() : nullptr) walk->next();
}

// --- Waits on the panel's clock

ControlClock& OnboardingReadiness::clock() const { return clock_ ? *clock_ : ControlClock::steady(); }

void OnboardingReadiness::startTimer(Timer& timer, double seconds, std::function<void()> then) {
  cancel(timer);
  ControlClock& on = clock();
  timersClock_ = &on;
  const auto duration = std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds));
  timer.id = on.timers().startAfter(duration, [&timer, then = std::move(then)] {
    // Zeroed before the callback, which may start this same timer again; zeroing afterwards would
    // lose the new id and make that wait impossible to cancel.
    timer.id = 0;
    then();
  });
}

void OnboardingReadiness::cancel(Timer& timer) {
  // The clock may be gone by now, which the QPointer shows as null; then only the id is reset.
  if (timer.id != 0 && timersClock_) timersClock_->timers().cancel(timer.id);
  timer.id = 0;
}

}  // namespace orvin2
