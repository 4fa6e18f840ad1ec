// PanelNavigator: moves the panel between its screens with what each move entails, on the models
// the root view holds: entering a workspace starts a fresh editor session, leaving one stops and
// empties the editor and drops recognition and stereo decisions in flight, entering the export
// screen re-seeds its settings, coming back from the queue re-reads the prints. NavigationRules
// decides the steps of each move; the navigator carries them out, in their order.
//
// One per root view, over the panel graph's PanelNavigation, which it follows: every change of the
// current screen, whoever makes it, is followed by what the rules say follows it (the workspace
// sheet follows the screen, the export screen shows its prints list, the queue drops finished
// jobs). The screens call the moves below instead of setting the screen themselves; each move
// changes the screen with the motion the rules give its way (NavigationRules::screenChangeMotion).
//
// Its collaborators are the panel graph's models, reached through small interfaces; each slot may
// be empty while the model behind it is not built yet, and an empty slot's steps are skipped. The
// slots are not owned: the graph's models outlive every navigator of the graph.
//
// Lives on the Qt GUI thread; every member is called there, and resume() resumes there.
#pragma once

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Orvin2PanelUI/Models/Queue/PanelQueue.h"
#include "Orvin2PanelUI/Navigation/NavigationRules.h"
#include "Orvin2PanelUI/PanelCore/EditorEngineControl.h"
#include "Orvin2PanelUI/PanelCore/ExportModelControl.h"
#include "Orvin2PanelUI/PanelCore/OnboardingControl.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/QueueJobRestoring.h"
#include "Orvin2PanelUI/PanelCore/SessionLoadControl.h"
#include "Orvin2PanelUI/PanelCore/WorkspaceModelControl.h"

namespace orvin2 {

class PanelNavigator final : public QObject {
  Q_OBJECT

 public:
  // The grid and snapping a new editor session starts with, as the user stored them.
  struct EditorStartDefaults {
    // A stored default grid mode: "bpm" or "seconds".
    std::string gridMode = "bpm";
    double secondsGrid = 0.25;
    bool snapEnabled = true;
  };

  struct Services {
    EditorEngineControl* engine = nullptr;
    WorkspaceModelControl* workspace = nullptr;
    ExportModelControl* exportModel = nullptr;
    SessionLoadControl* sessionLoader = nullptr;
    OnboardingControl* onboarding = nullptr;
    QueueJobRestoring* restorer = nullptr;
    QPointer<PanelQueue> queue;
    std::function<void()> resetRecognition;
    std::function<void()> resetStereoContent;
    // Read at each new editor session; empty: the defaults above.
    std::function<EditorStartDefaults()> editorStartDefaults;
  };

  PanelNavigator(PanelNavigation& navigation, Services services, QObject* parent = nullptr);

  PanelNavigator(const PanelNavigator&) = delete;
  PanelNavigator& operator=(const PanelNavigator&) = delete;

  // The dashboard chooses `state`: it is entered, then shown.
  void chooseFromHomeScreen(AppState state);
  // A workflow screen (the export screen, the workspace) chooses `state`: the screen shown is left
  // for it, and the workspace sheet closes unless `state` is a workspace.
  void chooseFromWorkflow(AppState state);
  // Back to the dashboard: out of a workspace as a workflow screen would choose it.
  void goHomeNow();
  // What every control that goes home does: ends an engaged onboarding, then goes home.
  void leaveToHome();
  // Shows what an onboarding step talks about.
  void navigateForOnboarding(const OnboardingNavigationStep& step);
  // The settings button: while the onboarding waits for the settings only the onboarding moves on;
  // during any other onboarding step it ends first; then the settings sheet is requested.
  void pressSettings();
  // Reopens `job` in its screen. A job that cannot be reopened changes nothing. Otherwise its
  // screen is entered and shown and the job restored there; the job leaves the queue (when it is
  // still queued) only once it is back in its screen. While it is restored no run of the queue
  // takes it. It stays queued, offered to the runs again, and the screen as the restore left it,
  // when the restore fails or the screen changed meanwhile.
  QCoro::Task<void> resume(QueueJob job);
  // Sets the editor's grid, snap interval and snapping from the stored defaults.
  void applyDefaultGrid();

  // The screen seen at the previous change of the current screen; none before the first.
  std::optional<AppState> previousState() const { return previousState_; }

 private:
  void run(const NavigationPlan& plan, AppState target, NavigationWay way);
  void perform(NavigationStep step, AppState target, ScreenChangeMotion motion);
  void followScreenChange();

  PanelNavigation& navigation_;
  Services services_;
  std::optional<AppState> previousState_;
  // Counts screen changes, so a resume sees whether the screen moved on while it restored.
  std::uint64_t generation_ = 0;
};

}  // namespace orvin2
