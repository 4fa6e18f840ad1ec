// OnboardingState: the guided walkthrough of the panel. It holds which block is walked and at
// which step, shows the hub where the user picks a flow, offers the next block or a flow-done
// prompt when a block ends, shows the finale when every block is done, and remembers the completed
// blocks in the product's defaults suite across launches.
//
// A step ends on the tour card's Next or when the real panel does what the step asks (its gate):
// the panel host, the toolbar, the screens and the settings window report those actions through
// the observe/gate operations, each a no-op unless the current step waits for it. The state never
// drives the panel directly: it asks the host to show a step through `setRequestScreen`'s hook and
// tells the presenter which clip to play.
//
// One per process, made by the composition root and shared by every panel window, the settings
// window and the print editor sheet. GUI thread only; observers run synchronously after a change.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"
#include "Orvin2PanelUI/Onboarding/OnboardingNavigationPolicy.h"
#include "Orvin2PanelUI/Onboarding/OnboardingObservers.h"
#include "Orvin2PanelUI/Onboarding/OnboardingPresenting.h"
#include "Orvin2PanelUI/Onboarding/OnboardingStep.h"
#include "Orvin2PanelUI/Onboarding/OnboardingStepProgress.h"
#include "Orvin2PanelUI/PanelCore/OnboardingControl.h"

#include "Platform/Coding/Value.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class OnboardingState final : public OnboardingControl {
 public:
  enum class HubPhase { welcome, chooseFlow };
  enum class NavigationDirection { forward, backward };

  // The ids of the completed blocks, sorted, joined with commas.
  static constexpr const char* kCompletedBlocksKey = "panel.onboarding.completedBlocks";
  // Set when the finale is reached or the walkthrough dismissed; cleared by resetAll().
  static constexpr const char* kHasCompletedKey = "panel.onboarding.hasCompleted";

  // `defaults` is the product suite and outlives the state. A null presenter or narration is
  // nothing to show or stop.
  OnboardingState(platform::Defaults& defaults, OnboardingPresenting* presenter, OnboardingNarrating* narration);
  ~OnboardingState() override;
  OnboardingState(const OnboardingState&) = delete;
  OnboardingState& operator=(const OnboardingState&) = delete;

  // Observers run after every change of the published state, the step progress and the editor
  // control frames. The returned id ends the observation with `unobserve`.
  std::size_t observe(std::function<void()> observer) { return observers_.add(std::move(observer)); }
  void unobserve(std::size_t id) { observers_.remove(id); }
  // Called with true when a block starts being walked and with false when the walk ends.
  void setTourReporter(std::function<void(bool active)> reporter) { tourReporter_ = std::move(reporter); }

  // Host hooks, installed by the panel host; both may be absent (asks for nothing; no session open).
  void setRequestScreen(std::function<void(const OnboardingStep&)> hook) { requestScreen_ = std::move(hook); }
  void setSessionIsOpen(std::function<bool()> hook) { sessionIsOpen_ = std::move(hook); }
  // The panel walks its blocks without their Pro Tools check steps; a host whose tour checks Pro
  // Tools with its readiness row keeps them. Read by the next start().
  void setWalksProToolsChecks(bool walks) { walksProToolsChecks_ = walks; }
  bool walksProToolsChecks() const { return walksProToolsChecks_; }
  // Runs `then` once `seconds` have passed on the panel's clock and answers what cancels it: the
  // pause before a step's new clip and the wait of a step that advances by itself. Absent: a new
  // clip starts at once and no step advances by itself.
  using NarrationTimer = std::function<std::function<void()>(double seconds, std::function<void()> then)>;
  void setNarrationTimer(NarrationTimer timer) { narrationTimer_ = std::move(timer); }
  // The voice the steps are narrated through, which the tour's cursor follows; null: none.
  OnboardingNarrating* narration() const { return narration_; }
  // The pause between stopping one clip and starting the next step's.
  static constexpr double kNarrationPause = 0.22;

  // --- Published state
  bool hubVisible() const { return hubVisible_; }
  HubPhase hubPhase() const { return hubPhase_; }
  void setHubPhase(HubPhase phase);
  bool introSeen() const { return introSeen_; }
  void setIntroSeen(bool seen);
  bool introFinished() const { return introFinished_; }
  void setIntroFinished(bool finished);
  const std::optional<OnboardingBlock>& activeBlock() const { return activeBlock_; }
  int stepIndex() const { return stepIndex_; }
  NavigationDirection navigationDirection() const { return direction_; }
  int completionVersion() const { return completionVersion_; }
  const std::optional<OnboardingBlock>& continuePrompt() const { return continuePrompt_; }
  // Clears the continue prompt (the settings window accepting it, before it starts the block).
  void clearContinuePrompt();
  const std::optional<OnboardingBlock>& flowDonePrompt() const { return flowDonePrompt_; }
  bool finaleVisible() const { return finaleVisible_; }
  const std::vector<std::string>& pendingChain() const { return pendingChain_; }

  // --- Persisted
  std::string completedRaw() const;
  std::set<std::string> completedIDs() const;
  bool hasCompletedOnboarding() const;

  // --- Derived
  const OnboardingStep* currentStep() const;
  bool onboardingEngaged() const;
  // Whether the panel shows its Skip control.
  bool offersPanelSkip() const;
  // Where a step reached backward resumes its shared narration clip.
  std::optional<double> narrationOffsetForReview() const;

  OnboardingStepProgress& stepProgress() { return stepProgress_; }
  const OnboardingStepProgress& stepProgress() const { return stepProgress_; }
  // The audio editor's control frames (control name to window rectangle) for the tour overlay.
  const std::map<std::string, OnboardingRect>& editorControlFrames() const { return editorControlFrames_; }
  void setEditorControlFrames(std::map<std::string, OnboardingRect> frames);

  // --- Starting, moving, ending
  // Walks `block` (without its Pro Tools check steps unless they are walked) from `at` (clamped
  // into the steps), offering `chain` afterwards; a block left without steps changes nothing.
  void start(const OnboardingBlock& block, std::vector<std::string> chain = {}, int at = 0);
  // The settings window accepting the continue prompt: starts it with the pending chain, past its
  // first step when that only asks to open the settings.
  void acceptContinuePrompt();
  // The continue dialog's offer taken in the panel: starts the offered block from its first step
  // with the pending chain.
  void startContinuePrompt();
  void next() override;
  void back();
  void finishActiveBlock();
  void openHub();
  // The first-run welcome's Start: the hub opens at the flow picker (the welcome was just shown).
  void openPicker() { showHub(HubPhase::chooseFlow); }
  void declineContinue();
  void flowDonePickAnother();
  void dismissOnboarding();
  void resetAll();
  // Presents the current step's clip again (a panel host attached while a walk runs).
  void resumePanelPresentation();
  // Drops the narration's pending pause and self-advance (the owning panel left).
  void cancelPendingNarration();

  // --- Gate reports
  void observeNavigation(AppState screen);
  void observeImportPane(ImportScreens pane);
  void observeExportPane(ExportScreens pane);
  void userSelectedSettingsPane(SettingsSection section);
  // The print editor closed without a print: back to the step that invites the user to open it.
  void rewindToPrintEditorInvite();
  // The processing queue finished a job.
  void observeProcessingFinished();
  // The user did `interaction` (opened a track's route picker or picked a route): counted for the
  // current step when that is what it counts, else nothing.
  void observeInteraction(OnboardingInteraction interaction);
  // The export screen: the print editor sheet opened, a print was created.
  void observePrintEditorOpened();
  void observePrintCreated();

  // --- OnboardingControl
  bool isEngaged() const override { return onboardingEngaged(); }
  bool movesBackward() const override { return direction_ == NavigationDirection::backward; }
  bool currentStepWaitsForSettings() const override;
  bool offersSettingsBlock() const override { return !activeBlock_ && continuePrompt_.has_value(); }
  void dismiss() override { dismissOnboarding(); }
  void backToFlowPicker() override { showHub(HubPhase::chooseFlow); }

 private:
  void endWalk(bool stopNarration);
  void showHub(HubPhase phase);
  template <class Pane>
  void observePane(Pane pane, bool shownOnStepScreen, std::optional<Pane>& expected);
  void store(const char* key, platform::Value value);
  void navigateForCurrentStep();
  void presentCurrentStep();
  void narrateCurrentStep();
  void advanceByItselfLater(const std::string& stepID);
  void advanceIfGate(const OnboardingGate& gate);
  void writeCompleted(const std::set<std::string>& completed);
  void setHasCompleted(bool value);
  void stopNarration();
  void changed() { observers_.notify(); }
  void reportTourIfChanged(bool wasActive);

  platform::Defaults& defaults_;
  OnboardingPresenting* presenter_;
  OnboardingNarrating* narration_;

  bool hubVisible_ = false;
  HubPhase hubPhase_ = HubPhase::welcome;
  bool introSeen_ = false;
  bool introFinished_ = false;
  std::optional<OnboardingBlock> activeBlock_;
  int stepIndex_ = 0;
  NavigationDirection direction_ = NavigationDirection::forward;
  int completionVersion_ = 0;
  std::optional<OnboardingBlock> continuePrompt_;
  std::optional<OnboardingBlock> flowDonePrompt_;
  bool finaleVisible_ = false;

  std::vector<std::string> pendingChain_;
  OnboardingNavigationExpectation expected_;
  std::function<void(const OnboardingStep&)> requestScreen_;
  std::function<bool()> sessionIsOpen_;
  bool walksProToolsChecks_ = false;
  std::function<void(bool)> tourReporter_;
  NarrationTimer narrationTimer_;
  std::function<void()> cancelNarration_;

  OnboardingStepProgress stepProgress_;
  std::map<std::string, OnboardingRect> editorControlFrames_;

  OnboardingObservers observers_;
  // Held weakly by the presenter's end callbacks, which may arrive after the state is gone.
  std::shared_ptr<OnboardingState*> lifetime_;
};

}  // namespace orvin2
