// OnboardingReadiness: the Pro Tools readiness row of the tour's step card, for the steps that need
// Pro Tools with a session open (`showsPTStatus`): what it shows, the readiness probe that moves the
// tour on once a session is open, and the demo-session autopilot.
//
// The row first shows a notice (the setup plan with "Use my own session" and "Prepare demo
// session"). Its own session: one status line that follows the probe. The demo session: three
// progress rows while the autopilot fetches the demo packs, starts Pro Tools and opens the block's
// demo session; it opens, saves and edits no other session. Answering the notice starts the probe:
// a pass asks whether Pro Tools runs and re-reads the open session, every 2 s until one is open;
// then the tour moves on at once when the session was there at the first pass and the user came
// forward (not at all when they came back), else 0.9 s after the pass that found it. A new step
// starts again at the notice; the probe's findings stay until it runs again.
//
// One per tour overlay, fed by its GuidedTourModel after every change of the walk. Pro Tools is
// asked on worker threads (OnboardingProTools blocks); their answers and every wait come back on
// the GUI thread, where everything here lives; answers for a probe or an autopilot that ended
// meanwhile are dropped. Waits run on the panel's clock. The destructor ends the workers' waits
// (their stop is requested) and joins them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Onboarding/OnboardingProTools.h"
#include "Platform/Concurrency/TaskGroup.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

class ControlClock;
class DemoMaterials;
class OnboardingState;
struct OnboardingStep;

class OnboardingReadiness final : public QObject {
  Q_OBJECT

 public:
  enum class Mode { notice, autopilot, status };
  enum class StatusLine { connected, checking, problem };
  struct ProgressRow {
    bool done = false;
    // Drawn with a spinner unless done.
    bool active = false;
    QString label;
    friend bool operator==(const ProgressRow&, const ProgressRow&) = default;
  };

  static constexpr const char* kNoticeTitle = "Orvin can prepare Pro Tools for this walkthrough:";
  static constexpr std::array<const char*, 3> kPlan = {"Download and prepare a demo session", "Open Pro Tools",
                                                       "Open the demo session and connect"};
  static constexpr const char* kNoticeFootnote = "Your own sessions are not changed.";
  static constexpr const char* kOwnSessionTitle = "Use my own session";
  static constexpr const char* kPrepareDemoTitle = "Prepare demo session";

  // The probe's pass interval, the pause before a session found later moves the tour on, and the
  // autopilot's pass interval.
  static constexpr double kProbeInterval = 2.0;
  static constexpr double kFoundPause = 0.9;
  static constexpr double kAutopilotInterval = 0.2;

  // `walk` answers the walk this overlay shows, each time it is asked; null: none (nothing runs).
  explicit OnboardingReadiness(std::function<OnboardingState*()> walk, QObject* parent = nullptr);
  ~OnboardingReadiness() override;
  OnboardingReadiness(const OnboardingReadiness&) = delete;
  OnboardingReadiness& operator=(const OnboardingReadiness&) = delete;

  // The demo material and the clock; either may be absent (no demo material: none will come; no
  // clock: the steady one).
  void setInputs(std::shared_ptr<DemoMaterials> demo, ControlClock* clock);
  // The panel's Pro Tools; its empty calls answer "not running" and "no session".
  void setProTools(OnboardingProTools proTools) { proTools_ = std::move(proTools); }
  // After every change of the walk: `shown` is the step whose card this overlay shows (null when
  // it shows none) and `blockID` its block. A new current step goes back to the notice; the probe
  // starts, stops or restarts as the shown step and the notice's answer say.
  void follow(const OnboardingStep* shown, const std::string& blockID);

  // The notice's buttons.
  void useOwnSession();
  void prepareDemoSession();

  Mode mode() const;
  StatusLine statusLine() const;
  QString statusText() const;
  // The autopilot's three rows: the demo session, Pro Tools, the connection.
  std::array<ProgressRow, 3> progressRows() const;
  bool demoSessionAvailable() const;
  QString demoPreparationLabel() const;

  // The session the probe found at its last pass; Continue waits for it.
  const std::optional<varda::protools::SessionInfo>& session() const { return ptSession_; }

 signals:
  // After every change of what the row shows.
  void changed();

 private:
  struct Timer {
    std::uint64_t id = 0;
  };
  void startAutopilot();
  void autopilotPass(std::uint64_t generation);
  void restartProbeIfNeeded();
  void probePass();
  void probePassEnded(std::optional<varda::protools::SessionInfo> session);
  void moveOn();
  std::string currentStepID() const;
  bool demoInProgress() const;
  ControlClock& clock() const;
  void startTimer(Timer& timer, double seconds, std::function<void()> then);
  void cancel(Timer& timer);

  std::function<OnboardingState*()> walk_;
  std::shared_ptr<DemoMaterials> demo_;
  OnboardingProTools proTools_;
  QPointer<ControlClock> clock_;
  QPointer<ControlClock> timersClock_;  // the clock the pending timers run on

  std::string stepID_;      // the walk's current step at the last follow()
  std::string blockID_;     // the block of the step shown last
  bool showsPTStatus_ = false;

  // The notice was answered; with the autopilot started for this step, or (not started) with the
  // user's own session.
  bool ptNoticeAccepted_ = false;
  bool ptAutopilot_ = false;
  bool ptChecked_ = false;
  bool ptRunning_ = false;
  std::optional<varda::protools::SessionInfo> ptSession_;

  // The probe: the step and answer it runs for (empty: none runs), its generation (answers of an
  // earlier one are dropped), whether its first pass is still on, and its wait.
  std::string probeIdentity_;
  std::uint64_t probeGeneration_ = 0;
  bool firstPass_ = true;
  Timer probeTimer_;
  // The autopilot: the step it was started on, its generation and its wait.
  std::string autopilotStep_;
  std::uint64_t autopilotGeneration_ = 0;
  Timer autopilotTimer_;

  // Last: the workers end before what they post to goes away.
  platform::TaskGroup workers_;
};

}  // namespace orvin2
