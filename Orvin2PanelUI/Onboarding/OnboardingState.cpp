/*
 * Walks the user through the steps of one block at a time, records finished blocks and picks what
 * comes next: another block's prompt, the hub or the finale. Moves set the step index and
 * direction, call changed() and then navigateForCurrentStep(), which requests the step's screen,
 * presents it and narrates it. Reports from the app come back through the observe methods and
 * advance the walk only when they match the current step's gate. Work that finishes later checks
 * that this object is alive and its step still current before it acts.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"

#include <algorithm>
#include <utility>
#include <sstream>

#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Defaults/DefaultsError.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {

namespace {

using GateKind = OnboardingGate::Kind;

OnboardingGate paneGate(ImportScreens pane) { return OnboardingGate::importPane(pane); }
OnboardingGate paneGate(ExportScreens pane) { return OnboardingGate::exportPane(pane); }

const platform::Logger& onboardingLog() {
  static const platform::Logger logger("com.varda.Orvin2", "onboarding");
  return logger;
}

// The set's order makes the text sorted, so {"b", "a"} is stored as "a,b". completedIDs() splits
// it at the commas again, hence a block id must not contain one.
std::string JoinSorted(const std::set<std::string>& ids) {
  std::string joined;
  for (const auto& id : ids) {
    if (!joined.empty()) joined += ',';
    joined += id;
  }
  return joined;
}

}  // namespace

// The shared pointer is owned here alone, while timer and video callbacks keep weak ones. Once
// this object is destroyed their lock() fails and they return without touching it.
OnboardingState::OnboardingState(platform::Defaults& defaults, OnboardingPresenting* presenter,
                                 OnboardingNarrating* narration)
    : defaults_(defaults), presenter_(presenter), narration_(narration), lifetime_(std::make_shared<OnboardingState*>(this)) {
  stepProgress_.setOnChange([this] { changed(); });
}

OnboardingState::~OnboardingState() = default;

// Takes the state from before the caller's change, so the reporter hears only of a tour beginning
// or ending; going straight from one block to another reports nothing.
void OnboardingState::reportTourIfChanged(bool wasActive) {
  const bool active = activeBlock_.has_value();
  if (active != wasActive && tourReporter_) tourReporter_(active);
}

void OnboardingState::setHubPhase(HubPhase phase) {
  if (hubPhase_ == phase) return;
  hubPhase_ = phase;
  changed();
}

void OnboardingState::setIntroSeen(bool seen) {
  if (introSeen_ == seen) return;
  introSeen_ = seen;
  changed();
}

void OnboardingState::setIntroFinished(bool finished) {
  if (introFinished_ == finished) return;
  introFinished_ = finished;
  changed();
}

void OnboardingState::clearContinuePrompt() {
  if (!continuePrompt_) return;
  continuePrompt_.reset();
  changed();
}

void OnboardingState::setEditorControlFrames(std::map<std::string, OnboardingRect> frames) {
  if (frames == editorControlFrames_) return;
  editorControlFrames_ = std::move(frames);
  changed();
}

std::string OnboardingState::completedRaw() const { return defaults_.string(kCompletedBlocksKey).value_or(""); }

// Empty pieces are dropped: "a,,b" gives two ids, and a missing or empty entry gives an empty set.
std::set<std::string> OnboardingState::completedIDs() const {
  std::set<std::string> ids;
  std::istringstream pieces(completedRaw());
  for (std::string piece; std::getline(pieces, piece, ',');) {
    if (!piece.empty()) ids.insert(piece);
  }
  return ids;
}

bool OnboardingState::hasCompletedOnboarding() const { return defaults_.boolValue(kHasCompletedKey); }

// Points into the active block, so the result dangles once the walk ends or another block starts.
// Code that may trigger either copies what it needs first.
const OnboardingStep* OnboardingState::currentStep() const {
  if (!activeBlock_ || stepIndex_ < 0 || stepIndex_ >= static_cast<int>(activeBlock_->steps.size())) return nullptr;
  return &activeBlock_->steps[static_cast<std::size_t>(stepIndex_)];
}

bool OnboardingState::onboardingEngaged() const {
  return activeBlock_ || hubVisible_ || finaleVisible_ || continuePrompt_ || flowDonePrompt_;
}

// While the hub is up, the skip is held back until the intro has finished or the hub has reached
// the flow choice.
bool OnboardingState::offersPanelSkip() const {
  return onboardingEngaged() && (!hubVisible_ || introFinished_ || hubPhase_ == HubPhase::chooseFlow);
}

std::optional<double> OnboardingState::narrationOffsetForReview() const {
  if (direction_ != NavigationDirection::backward || !activeBlock_) return std::nullopt;
  return OnboardingNavigationPolicy::narrationOffset(stepIndex_, activeBlock_->steps);
}

bool OnboardingState::currentStepWaitsForSettings() const {
  const auto* step = currentStep();
  return step && step->gate.is(GateKind::settingsOpened);
}

// --- Starting, moving, ending

void OnboardingState::start(const OnboardingBlock& block, std::vector<std::string> chain, int at) {
  OnboardingBlock stripped = walksProToolsChecks_ ? block : block.withoutProToolsCheck();
  if (stripped.steps.empty()) return;
  const bool wasActive = activeBlock_.has_value();
  const int count = static_cast<int>(stripped.steps.size());
  hubVisible_ = false;
  continuePrompt_.reset();
  flowDonePrompt_.reset();
  pendingChain_ = std::move(chain);
  // A flow entered again speaks again; shared clips still play once within the walk.
  if (narration_) narration_->forgetCompletedClip();
  activeBlock_ = std::move(stripped);
  stepIndex_ = std::min(std::max(count - 1, 0), std::max(at, 0));
  direction_ = NavigationDirection::forward;
  changed();
  // Reported before navigating, since navigation can skip steps and even finish the block at once;
  // the end of the tour would otherwise be reported ahead of its beginning.
  reportTourIfChanged(wasActive);
  navigateForCurrentStep();
}

void OnboardingState::acceptContinuePrompt() {
  if (!continuePrompt_) return;
  // Copied because clearing the prompt destroys the block it holds.
  const OnboardingBlock block = *continuePrompt_;
  clearContinuePrompt();
  // Accepting stands in for the opening step whose gate is the settings being opened, so the walk
  // begins at index 1. startContinuePrompt() begins at 0 regardless.
  const bool skipsOpening = !block.steps.empty() && block.steps.front().gate.is(GateKind::settingsOpened);
  start(block, pendingChain_, skipsOpening ? 1 : 0);
}

void OnboardingState::startContinuePrompt() {
  if (!continuePrompt_) return;
  const OnboardingBlock block = *continuePrompt_;
  clearContinuePrompt();
  start(block, pendingChain_, 0);
}

void OnboardingState::next() {
  if (!activeBlock_) return;
  direction_ = NavigationDirection::forward;
  if (stepIndex_ + 1 >= static_cast<int>(activeBlock_->steps.size())) {
    finishActiveBlock();
    return;
  }
  ++stepIndex_;
  changed();
  navigateForCurrentStep();
}

// Going back from the first step leads to the hub's flow choice, which ends the walk.
void OnboardingState::back() {
  if (!activeBlock_) return;
  if (stepIndex_ <= 0) {
    showHub(HubPhase::chooseFlow);
    return;
  }
  direction_ = NavigationDirection::backward;
  const auto* leaving = currentStep();
  const bool leavesOutsidePrintEditor = leaving && !leaving->rendersInPrintEditor;
  const auto& steps = activeBlock_->steps;
  --stepIndex_;
  // Leaving step 5 with steps 3 and 4 in the print editor lands on step 2. The loop stops at index
  // 0 whatever that step is.
  if (leavesOutsidePrintEditor) {
    // The print editor sheet is closed by then, so its steps cannot be shown again.
    while (stepIndex_ >= 1 && steps[static_cast<std::size_t>(stepIndex_)].rendersInPrintEditor) --stepIndex_;
  }
  // Steps showing the PT status are passed over while a session is open. navigateForCurrentStep()
  // does this only going forward, so the backward case is handled here; if no earlier step is
  // left, the hub is shown.
  while (steps[static_cast<std::size_t>(stepIndex_)].showsPTStatus && sessionIsOpen_ && sessionIsOpen_()) {
    if (stepIndex_ < 1) {
      showHub(HubPhase::chooseFlow);
      return;
    }
    --stepIndex_;
  }
  changed();
  navigateForCurrentStep();
}

// Works on a local copy of the completed ids with this block added, so the choice of what follows
// holds even when storing them fails. A waiting chain goes before the block's own successor.
void OnboardingState::finishActiveBlock() {
  std::set<std::string> completed = completedIDs();
  // Kept as a copy because endWalk() clears the active block, which is still needed for the prompt
  // below.
  const std::optional<OnboardingBlock> finished = activeBlock_;
  const OnboardingBlock* following = nullptr;
  if (finished) {
    completed.insert(finished->id);
    writeCompleted(completed);
    if (!pendingChain_.empty()) {
      const std::string id = pendingChain_.front();
      pendingChain_.erase(pendingChain_.begin());
      following = OnboardingCatalog::block(id);
    } else if (finished->nextBlockID && !completed.contains(*finished->nextBlockID)) {
      // A settings block declined once comes back this way: reviewing its flow offers it again, so
      // the finale stays within reach.
      following = OnboardingCatalog::block(*finished->nextBlockID);
    }
  }
  // The narration is left running: the last step's clip may run out.
  endWalk(false);
  // A following block is only offered, not started. Without one, a finished flow gets its own
  // prompt and other blocks return to the hub while the catalog still has an uncompleted block;
  // the finale comes when none is left.
  if (following) {
    continuePrompt_ = *following;
  } else if (std::any_of(OnboardingCatalog::blocks().begin(), OnboardingCatalog::blocks().end(),
                         [&](const OnboardingBlock& block) { return !completed.contains(block.id); })) {
    if (finished && OnboardingCatalog::isFlow(finished->id)) {
      flowDonePrompt_ = finished;
    } else {
      hubPhase_ = HubPhase::chooseFlow;
      hubVisible_ = true;
    }
  } else {
    setHasCompleted(true);
    finaleVisible_ = true;
  }
  changed();
}

void OnboardingState::openHub() { showHub(HubPhase::welcome); }

// Drops the walk, the chain and both prompts, but leaves the completed blocks as recorded.
void OnboardingState::showHub(HubPhase phase) {
  endWalk(true);
  if (narration_) narration_->forgetCompletedClip();
  pendingChain_.clear();
  continuePrompt_.reset();
  flowDonePrompt_.reset();
  finaleVisible_ = false;
  hubPhase_ = phase;
  hubVisible_ = true;
  changed();
}

// No walk needs ending here: the prompt is set after the walk has ended, and start() clears it.
void OnboardingState::declineContinue() {
  stopNarration();
  continuePrompt_.reset();
  pendingChain_.clear();
  hubPhase_ = HubPhase::chooseFlow;
  hubVisible_ = true;
  changed();
}

void OnboardingState::flowDonePickAnother() {
  stopNarration();
  flowDonePrompt_.reset();
  hubPhase_ = HubPhase::chooseFlow;
  hubVisible_ = true;
  changed();
}

// Marks the onboarding as completed without adding any block to the completed list, so the two
// stored values can differ.
void OnboardingState::dismissOnboarding() {
  hubVisible_ = false;
  finaleVisible_ = false;
  continuePrompt_.reset();
  flowDonePrompt_.reset();
  pendingChain_.clear();
  endWalk(true);
  setHasCompleted(true);
  changed();
}

void OnboardingState::resetAll() {
  writeCompleted({});
  setHasCompleted(false);
  introSeen_ = false;
  introFinished_ = false;
  hubPhase_ = HubPhase::welcome;
  endWalk(true);
  pendingChain_.clear();
  continuePrompt_.reset();
  flowDonePrompt_.reset();
  finaleVisible_ = false;
  hubVisible_ = true;
  changed();
}

// Shows and narrates the current step again without requesting its screen or resetting the
// interactions already counted.
void OnboardingState::resumePanelPresentation() {
  if (!activeBlock_ || !currentStep()) return;
  presentCurrentStep();
  narrateCurrentStep();
}

// The handle is emptied before it is called, so it is used once at most. It covers both the pause
// before a clip and the wait of a self-advancing step, which are never pending together.
void OnboardingState::cancelPendingNarration() {
  if (const auto cancel = std::exchange(cancelNarration_, nullptr)) cancel();
}

// Gives the step's clip to the narrator in one of three ways: resumed at an offset when reviewing,
// played at once, or played after a pause. The id and clip are copied since the timer may fire
// when the step is gone.
void OnboardingState::narrateCurrentStep() {
  cancelPendingNarration();
  const auto* step = currentStep();
  if (!step) return;
  const std::string id = step->id;
  const std::optional<std::string> clip = step->audioName;
  const std::optional<double> reviewOffset = narrationOffsetForReview();
  if (!narration_) {
    advanceByItselfLater(id);
    return;
  }
  if (reviewOffset && clip) {
    // A step reached backward in a run sharing one clip resumes it where the step's part begins.
    narration_->startAt(*clip, *reviewOffset);
    advanceByItselfLater(id);
    return;
  }
  // A clip shared with the previous step goes on without a break; without a timer there is no way
  // to wait, so the clip is played directly.
  if (narration_->speaking() == clip || !narrationTimer_) {
    narration_->play(clip);
    advanceByItselfLater(id);
    return;
  }
  narration_->stop();
  std::weak_ptr<OnboardingState*> weak = lifetime_;
  cancelNarration_ = narrationTimer_(kNarrationPause, [weak, id, clip] {
    const auto alive = weak.lock();
    if (!alive) return;
    OnboardingState& state = **alive;
    // The timer has fired, so its handle is spent. It must be cleared before
    // advanceByItselfLater() stores a new one.
    state.cancelNarration_ = nullptr;
    const auto* current = state.currentStep();
    if (!current || current->id != id) return;
    state.narration_->play(clip);
    state.advanceByItselfLater(id);
  });
}

// Only steps listed in the tuning table move on by themselves, and only with a timer. The wait
// counts from this call, not from the end of the clip, and a step left in the meantime is not
// advanced.
void OnboardingState::advanceByItselfLater(const std::string& stepID) {
  const auto& advancing = OnboardingTuning::selfAdvancing();
  const auto seconds = advancing.find(stepID);
  if (seconds == advancing.end() || !narrationTimer_) return;
  std::weak_ptr<OnboardingState*> weak = lifetime_;
  cancelNarration_ = narrationTimer_(seconds->second, [weak, stepID] {
    const auto alive = weak.lock();
    if (!alive) return;
    OnboardingState& state = **alive;
    state.cancelNarration_ = nullptr;
    const auto* current = state.currentStep();
    if (current && current->id == stepID) state.next();
  });
}

// Clears the walk but does not call changed(): callers first set what replaces it, then signal
// once.
void OnboardingState::endWalk(bool stopsNarration) {
  const bool wasActive = activeBlock_.has_value();
  activeBlock_.reset();
  stepIndex_ = 0;
  expected_ = {};
  cancelPendingNarration();
  if (presenter_) presenter_->hide(0);
  if (stopsNarration) stopNarration();
  reportTourIfChanged(wasActive);
}

void OnboardingState::stopNarration() {
  if (narration_) narration_->stop();
}

// The version rises even if the write fails; signalling the change is left to the caller.
void OnboardingState::writeCompleted(const std::set<std::string>& completed) {
  store(kCompletedBlocksKey, platform::Value(JoinSorted(completed)));
  ++completionVersion_;
}

void OnboardingState::setHasCompleted(bool value) { store(kHasCompletedKey, platform::Value(value)); }

void OnboardingState::store(const char* key, platform::Value value) {
  // The walk goes on when the suite cannot be written; only the memory of it across launches is lost.
  try {
    defaults_.set(key, std::move(value));
  } catch (const platform::DefaultsError& error) {
    onboardingLog().error("the onboarding's progress could not be stored under {}: {}", key, error.what());
  }
}

void OnboardingState::navigateForCurrentStep() {
  const auto* step = currentStep();
  if (!step) return;
  // With such steps at 2 and 3 and a session open, moving to 2 recurses through next() and lands
  // on 4. If the last step is one, the block finishes.
  if (direction_ == NavigationDirection::forward && step->showsPTStatus && sessionIsOpen_ && sessionIsOpen_()) {
    next();
    return;
  }
  stepProgress_.reset(step->interactionsRequired);
  // A pane the user must reach to pass the gate is never recorded as expected going forward.
  const bool expectsPanes = step->gate.is(GateKind::none) || direction_ == NavigationDirection::backward;
  // Recorded before the screen is requested, because the handler may report the navigation back
  // before it returns, and observeNavigation() must then recognise it as the tour's own.
  expected_ = {step->screen, expectsPanes ? step->importSubScreen : std::nullopt,
               expectsPanes ? step->exportSubScreen : std::nullopt};
  if (requestScreen_) {
    // The handler gets a copy because it may move or end the walk while it still uses the step.
    // For the same reason the current step is looked up again afterwards.
    const OnboardingStep requested = *step;
    requestScreen_(requested);
  }
  if (!currentStep()) return;
  presentCurrentStep();
  narrateCurrentStep();
}

void OnboardingState::presentCurrentStep() {
  const auto* step = currentStep();
  if (!step || !presenter_) return;
  std::weak_ptr<OnboardingState*> weak = lifetime_;
  // A video that ends after its step was left does not count for the step now shown, and a
  // repeated end is ignored.
  presenter_->present(step->videoName, step->pipLabel, step->pipStyle, [weak, id = step->id] {
    const auto alive = weak.lock();
    if (!alive) return;
    OnboardingState& state = **alive;
    const auto* current = state.currentStep();
    if (current && current->id == id && !state.stepProgress_.snapshot().videoDone) state.stepProgress_.markVideoDone();
  });
}

// --- Gate reports

void OnboardingState::advanceIfGate(const OnboardingGate& gate) {
  const auto* step = currentStep();
  if (step && step->gate == gate) next();
}

// An expectation serves for one report: it is cleared even when another screen arrives, and that
// screen is then held against the gate. Reaching the import screen also passes a gate waiting for
// imported files.
void OnboardingState::observeNavigation(AppState screen) {
  const auto expected = expected_.screen;
  expected_.screen.reset();
  if (expected && *expected == screen) return;
  advanceIfGate(OnboardingGate::navigated(screen));
  if (screen == AppState::import) advanceIfGate(OnboardingGate::event(GateKind::filesImported));
}

// Tries three readings of a pane in turn: the one the tour requested, which is swallowed; the one
// the gate waits for, which advances; and an earlier one, which rewinds. Panes reported while the
// step belongs to another screen are ignored.
template <class Pane>
void OnboardingState::observePane(Pane pane, bool shownOnStepScreen, std::optional<Pane>& expected) {
  if (!currentStep() || !shownOnStepScreen) return;
  if (expected) {
    const Pane requested = *expected;
    expected.reset();
    if (requested == pane) return;
  }
  if (currentStep()->gate == paneGate(pane)) {
    next();
    return;
  }
  // The user went back to an earlier pane: rewind to the first step shown on it.
  if (const auto index = OnboardingNavigationPolicy::rewindIndex(pane, stepIndex_, activeBlock_->steps)) {
    direction_ = NavigationDirection::backward;
    stepIndex_ = *index;
    changed();
    navigateForCurrentStep();
  }
}

void OnboardingState::observeImportPane(ImportScreens pane) {
  const auto* step = currentStep();
  observePane(pane, step && isWorkspaceState(step->screen), expected_.importPane);
}

void OnboardingState::observeExportPane(ExportScreens pane) {
  const auto* step = currentStep();
  observePane(pane, step && step->screen == AppState::exportScreen, expected_.exportPane);
}

void OnboardingState::userSelectedSettingsPane(SettingsSection section) {
  advanceIfGate(OnboardingGate::settingsPane(section));
}

// Moves only backward: if the first step gated on opening the print editor is the current one or
// lies ahead, nothing happens.
void OnboardingState::rewindToPrintEditorInvite() {
  if (!activeBlock_) return;
  const auto& steps = activeBlock_->steps;
  const auto invite = std::find_if(steps.begin(), steps.end(), [](const OnboardingStep& step) {
    return step.gate.is(GateKind::printEditorOpened);
  });
  if (invite == steps.end()) return;
  const int index = static_cast<int>(invite - steps.begin());
  if (index >= stepIndex_) return;
  direction_ = NavigationDirection::backward;
  stepIndex_ = index;
  changed();
  navigateForCurrentStep();
}

void OnboardingState::observeProcessingFinished() { advanceIfGate(OnboardingGate::event(GateKind::processingFinished)); }

// Counts towards the step's required interactions and does not advance the walk itself; other
// interactions are dropped.
void OnboardingState::observeInteraction(OnboardingInteraction interaction) {
  const OnboardingStep* step = currentStep();
  if (step != nullptr && step->appEvent == interaction) stepProgress_.registerInteraction();
}

void OnboardingState::observePrintEditorOpened() { advanceIfGate(OnboardingGate::event(GateKind::printEditorOpened)); }

void OnboardingState::observePrintCreated() { advanceIfGate(OnboardingGate::event(GateKind::printCreated)); }

}  // namespace orvin2
