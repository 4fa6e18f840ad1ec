/*
 * Drives the onboarding state through whole walks and checks what it stores, shows and asks for.
 * The state reads and writes completed blocks in an in-memory defaults store, plays clips through
 * a presenter and stops speech through a narration object, and both of these are replaced by
 * recorders. A test usually starts a block, moves with next, back or an observed user action, and
 * then looks at the current step, the prompts and the hub. Finishing a block leads to one of four
 * outcomes: an offer to continue, a flow-done prompt, the hub's picker or the finale.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using GateKind = OnboardingGate::Kind;

// Plays nothing: a clip ends when a test calls lastEnded. That field holds just the newest
// callback, so a test that needs an older one has to copy it before the next step is presented.
class RecordingPresenter : public OnboardingPresenting {
 public:
  void present(const std::string& videoName, const std::string&, PresenterStyle, std::function<void()> onEnded) override {
    presented.push_back(videoName);
    lastEnded = std::move(onEnded);
  }
  void hide(double) override { ++hides; }

  std::vector<std::string> presented;
  std::function<void()> lastEnded;
  int hides = 0;
};

class RecordingNarration : public OnboardingNarrating {
 public:
  void stop() override { ++stops; }
  int stops = 0;
};

// The state is built from the defaults and both recorders, so these are declared before it:
// members are constructed in declaration order and destroyed in reverse, and the state must not
// outlive what it points to.
class OnboardingStateTest : public ::testing::Test {
 protected:
  OnboardingStateTest() {
    state.setRequestScreen([this](const OnboardingStep& step) { requested.push_back(step.id); });
  }

  std::string currentID() const { return state.currentStep() ? state.currentStep()->id : "(none)"; }
  // The guard of 50 is above the longest walk checked here, 20 steps, and turns a block that never
  // ends into a failed expectation instead of a hang.
  void walkToEnd() {
    for (int guard = 0; guard < 50 && state.activeBlock(); ++guard) state.next();
  }
  // Writes the stored list behind the state's back and replaces what was there. The trailing comma
  // it leaves, as in "import,", relies on the reader skipping empty pieces.
  void complete(std::initializer_list<const char*> ids) {
    std::string raw;
    for (const char* id : ids) raw += std::string(id) + ",";
    defaults.set(OnboardingState::kCompletedBlocksKey, platform::Value(raw));
  }

  platform::Defaults defaults = platform::Defaults::inMemory("OnboardingStateTest");
  RecordingPresenter presenter;
  RecordingNarration narration;
  OnboardingState state{defaults, &presenter, &narration};
  std::vector<std::string> requested;
};

// The index counts the steps that are walked, 20 in the export flow, so 99 becomes 19 and -3
// becomes 0.
TEST_F(OnboardingStateTest, StartClampsItsStepIntoTheWalkedBlock) {
  state.start(OnboardingCatalog::exportFlow(), {}, 99);
  EXPECT_EQ(state.stepIndex(), 19);
  EXPECT_EQ(currentID(), "export-6");
  state.start(OnboardingCatalog::exportFlow(), {}, -3);
  EXPECT_EQ(state.stepIndex(), 0);
  EXPECT_EQ(currentID(), "export-1");
  EXPECT_EQ(state.activeBlock()->steps.size(), 20u);
}

TEST_F(OnboardingStateTest, ABlockOfProToolsChecksOnlyChangesNothing) {
  state.openHub();
  OnboardingBlock checks = OnboardingCatalog::organizeFlow();
  // Pro Tools checks are left out of a walk, so this block has no steps to show. The start must
  // then be refused before it touches anything, or the hub would close with nothing in its place.
  checks.steps.resize(1);  // organize-pt alone
  state.start(checks);
  EXPECT_TRUE(state.hubVisible());
  EXPECT_FALSE(state.activeBlock());
}

TEST_F(OnboardingStateTest, TheLastImportStepStoresImportAndOffersItsSettings) {
  std::vector<bool> tour;
  state.setTourReporter([&](bool active) { tour.push_back(active); });
  state.start(OnboardingCatalog::importFlow());
  walkToEnd();
  EXPECT_EQ(state.completedRaw(), "import");
  EXPECT_EQ(state.completionVersion(), 1);
  ASSERT_TRUE(state.continuePrompt());
  EXPECT_EQ(state.continuePrompt()->id, "import-settings");
  EXPECT_FALSE(state.activeBlock());
  // The walk has ten steps, and each asked for its screen and presented its clip once.
  EXPECT_EQ(requested.size(), 10u);
  EXPECT_EQ(presenter.presented.size(), 10u);
  EXPECT_GE(presenter.hides, 1);
  EXPECT_EQ(narration.stops, 0);  // the last narration may run out
  // The reporter hears about the start and the end of the tour, not about the steps between them.
  EXPECT_THAT(tour, ElementsAre(true, false));
  EXPECT_TRUE(state.onboardingEngaged());
}

// The order of the rules shows in the rows. A chained block comes first, even if completed,
// provided its id names a block. A finished flow whose own settings block is open offers that
// block. The finale needs all five blocks, settings included. Otherwise a flow ends in its
// flow-done prompt and a settings block returns to the picker.
TEST_F(OnboardingStateTest, WhatFollowsABlockDependsOnWhatIsCompleted) {
  struct Row {
    std::string name;
    std::initializer_list<const char*> completed;
    const OnboardingBlock* block;
    std::vector<std::string> chain;
    std::optional<std::string> continuePrompt;
    std::optional<std::string> flowDonePrompt;
    bool hubAtPicker;
    bool finale;
  };
  const Row rows[] = {
      {"organize with import left", {}, &OnboardingCatalog::organizeFlow(), {}, std::nullopt, "organize", false, false},
      {"import settings with others left", {}, &OnboardingCatalog::importSettings(), {}, std::nullopt, std::nullopt, true,
       false},
      {"export with its settings done", {"export-settings"}, &OnboardingCatalog::exportFlow(), {}, std::nullopt, "export",
       false, false},
      {"a chained block, even completed", {"organize"}, &OnboardingCatalog::importSettings(), {"organize"}, "organize",
       std::nullopt, false, false},
      {"a chained id naming no block", {}, &OnboardingCatalog::importSettings(), {"nothing"}, std::nullopt, std::nullopt,
       true, false},
      {"export with its settings done and import's settings open", {"import", "export-settings"},
       &OnboardingCatalog::exportFlow(), {}, std::nullopt, "export", false, false},
      {"organize after a declined import settings", {"import"}, &OnboardingCatalog::organizeFlow(), {}, std::nullopt,
       "organize", false, false},
      {"the last flow with both settings left", {"import", "export"}, &OnboardingCatalog::organizeFlow(), {},
       std::nullopt, "organize", false, false},
      {"a flow reviewed with its settings declined", {"import", "organize", "export", "export-settings"},
       &OnboardingCatalog::importFlow(), {}, "import-settings", std::nullopt, false, false},
      {"the last flow", {"import", "export", "import-settings", "export-settings"}, &OnboardingCatalog::organizeFlow(),
       {}, std::nullopt, std::nullopt, false, true},
      {"the last block", {"import", "organize", "export", "import-settings"}, &OnboardingCatalog::exportSettings(), {},
       std::nullopt, std::nullopt, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    state.resetAll();
    // Puts the phase back, so that a row expecting the picker passes because its own walk led
    // there and not because an earlier row left the phase at chooseFlow.
    state.setHubPhase(OnboardingState::HubPhase::welcome);
    complete(row.completed);
    state.start(*row.block, row.chain);
    walkToEnd();
    EXPECT_EQ(state.continuePrompt() ? std::optional(state.continuePrompt()->id) : std::nullopt, row.continuePrompt);
    EXPECT_EQ(state.flowDonePrompt() ? std::optional(state.flowDonePrompt()->id) : std::nullopt, row.flowDonePrompt);
    EXPECT_EQ(state.hubVisible() && state.hubPhase() == OnboardingState::HubPhase::chooseFlow, row.hubAtPicker);
    EXPECT_EQ(state.finaleVisible(), row.finale);
    EXPECT_EQ(state.hasCompletedOnboarding(), row.finale);
  }
  // Holds the result of the last row. The list is written sorted, without duplicates or a trailing
  // comma, whatever order the blocks were completed in.
  EXPECT_EQ(state.completedRaw(), "export,export-settings,import,import-settings,organize");
}

// The continue dialog in the panel starts the offered block at its first step, which asks to open
// the settings; until then the offer keeps the settings button from ending the walk.
TEST_F(OnboardingStateTest, TheOfferedBlockStartsFromThePanelAtItsFirstStep) {
  state.start(OnboardingCatalog::importFlow());
  EXPECT_FALSE(state.offersSettingsBlock()) << "a block runs";
  walkToEnd();
  ASSERT_TRUE(state.continuePrompt());
  EXPECT_TRUE(state.offersSettingsBlock());
  // Starts at iset-1, the step that waits for the settings. acceptContinuePrompt begins the same
  // block further on, at iset-3.
  state.startContinuePrompt();
  EXPECT_FALSE(state.continuePrompt());
  EXPECT_FALSE(state.offersSettingsBlock());
  ASSERT_TRUE(state.activeBlock());
  EXPECT_EQ(state.activeBlock()->id, "import-settings");
  EXPECT_EQ(currentID(), "iset-1");
  EXPECT_TRUE(state.currentStepWaitsForSettings());
}

// Both settings blocks declined as they are offered: the hub's columns then review their flows,
// and reviewing a flow offers its settings again, so the finale can still be reached.
TEST_F(OnboardingStateTest, DeclinedSettingsComeBackWithTheirFlowsReviewAndTheFinaleFollows) {
  const auto finish = [&](const OnboardingBlock& block) {
    state.start(block);
    walkToEnd();
  };
  finish(OnboardingCatalog::importFlow());
  ASSERT_TRUE(state.continuePrompt());
  state.declineContinue();
  finish(OnboardingCatalog::exportFlow());
  ASSERT_TRUE(state.continuePrompt());
  state.declineContinue();
  // Organize has no settings block of its own, so the two that were declined are not brought up
  // again here and the flow-done prompt appears.
  finish(OnboardingCatalog::organizeFlow());
  ASSERT_TRUE(state.flowDonePrompt()) << "nothing is offered after the last flow";
  state.flowDonePickAnother();
  // Declining stores nothing: both settings blocks stay out of the list, which is why a later
  // review can offer them again.
  EXPECT_EQ(state.completedRaw(), "export,import,organize");

  finish(OnboardingCatalog::exportFlow());
  ASSERT_TRUE(state.continuePrompt());
  EXPECT_EQ(state.continuePrompt()->id, "export-settings");
  state.startContinuePrompt();
  walkToEnd();
  EXPECT_TRUE(state.hubVisible()) << "back to the picker, import's settings still open";
  EXPECT_FALSE(state.finaleVisible());
  finish(OnboardingCatalog::importFlow());
  ASSERT_TRUE(state.continuePrompt());
  EXPECT_EQ(state.continuePrompt()->id, "import-settings");
  state.startContinuePrompt();
  walkToEnd();
  EXPECT_TRUE(state.finaleVisible());
  EXPECT_TRUE(state.hasCompletedOnboarding());
}

TEST_F(OnboardingStateTest, AMalformedCompletedListReadsAsItsPieces) {
  defaults.set(OnboardingState::kCompletedBlocksKey, platform::Value(",import,,organize,"));
  EXPECT_EQ(state.completedIDs(), (std::set<std::string>{"import", "organize"}));
  // An id that names no block is kept when the list is rewritten, while the empty pieces are
  // dropped.
  defaults.set(OnboardingState::kCompletedBlocksKey, platform::Value(",,nothing"));
  state.start(OnboardingCatalog::importSettings());
  walkToEnd();
  EXPECT_EQ(state.completedRaw(), "import-settings,nothing");
}

// Going back from the first step after the print editor skips the steps inside it, since those
// need the open editor, and lands on export-2b. Within the editor, back moves a single step. From
// a block's first step it leaves the block for the hub's picker.
TEST_F(OnboardingStateTest, BackFromAfterThePrintEditorLandsOnItsInvitation) {
  state.start(OnboardingCatalog::exportFlow(), {}, 8);  // export-2h
  ASSERT_EQ(currentID(), "export-2h");
  state.back();
  EXPECT_EQ(currentID(), "export-2b");
  EXPECT_EQ(state.navigationDirection(), OnboardingState::NavigationDirection::backward);
  state.start(OnboardingCatalog::exportFlow(), {}, 6);  // export-2f, inside the editor
  state.back();
  EXPECT_EQ(currentID(), "export-2e");
  state.start(OnboardingCatalog::exportFlow());
  state.back();
  EXPECT_FALSE(state.activeBlock());
  EXPECT_TRUE(state.hubVisible());
  EXPECT_EQ(state.hubPhase(), OnboardingState::HubPhase::chooseFlow);
}

TEST_F(OnboardingStateTest, ANavigationTheStateAskedForPassesNoGate) {
  OnboardingBlock block = OnboardingCatalog::importFlow();
  // These are positions in the full catalogue, where import-6 is at 11. In a walk it is at 9,
  // because two Pro Tools checks before it are left out.
  block.steps = {block.steps[10], block.steps[11]};  // import-5, import-6
  block.steps[0].screen = AppState::processing;      // asks for the screen its gate waits for
  state.start(block);
  // The first arrival answers the state's own request and is used up by it. The second one can
  // only come from the user, so it passes the gate. Without this a step would skip itself as soon
  // as its screen appeared.
  state.observeNavigation(AppState::processing);
  EXPECT_EQ(currentID(), "import-5");
  state.observeNavigation(AppState::processing);
  EXPECT_EQ(currentID(), "import-6");
}

TEST_F(OnboardingStateTest, GatesAdvanceOnlyOnTheActionTheyWaitFor) {
  state.start(OnboardingCatalog::importFlow());
  state.observeNavigation(AppState::dashboard);  // its own request
  // A screen the gate does not wait for leaves the step where it is.
  state.observeNavigation(AppState::exportScreen);
  EXPECT_EQ(currentID(), "import-1");
  state.observeNavigation(AppState::import);  // audio arrived
  EXPECT_EQ(currentID(), "import-2a");

  state.start(OnboardingCatalog::importFlow(), {}, 5);  // import-3, waits for the session settings
  state.observeImportPane(ImportScreens::sessionSettings);
  EXPECT_EQ(currentID(), "import-4a");
  state.observeImportPane(ImportScreens::sessionSettings);  // its own request
  // Returning to an earlier pane rewinds the walk to the first step of that pane, import-2a, so
  // that the card matches what the user sees.
  state.observeImportPane(ImportScreens::editor);           // the user went back
  EXPECT_EQ(currentID(), "import-2a");

  state.start(OnboardingCatalog::exportSettings(), {}, 1);  // eset-2
  state.userSelectedSettingsPane(SettingsSection::imports);
  EXPECT_EQ(currentID(), "eset-2");
  state.userSelectedSettingsPane(SettingsSection::exportSection);
  EXPECT_EQ(currentID(), "eset-3");

  state.start(OnboardingCatalog::importFlow(), {}, 9);  // import-6
  state.observePrintCreated();
  EXPECT_EQ(currentID(), "import-6");
  // Passing the gate of the last step ends the block just as next does, so import is stored as
  // completed.
  state.observeProcessingFinished();
  EXPECT_EQ(state.completedRaw(), "import");
}

// A route pick counts only on the step that counts route picks, up to what it needs.
TEST_F(OnboardingStateTest, ARoutePickCountsOnlyOnTheRoutingStep) {
  state.start(OnboardingCatalog::importFlow(), {}, 6);  // import-4a: placement
  state.observeInteraction(OnboardingInteraction::routingPick);
  EXPECT_EQ(state.stepProgress().snapshot().interactions, 0);
  state.next();
  ASSERT_EQ(currentID(), "import-4c");
  state.observeInteraction(OnboardingInteraction::routingPick);
  state.observeInteraction(OnboardingInteraction::routingPick);
  EXPECT_EQ(state.stepProgress().snapshot().interactions, 1);
  EXPECT_EQ(currentID(), "import-4c") << "Continue still ends it";
}

TEST_F(OnboardingStateTest, ThePrintEditorRewindReturnsToTheInvitationOnly) {
  state.start(OnboardingCatalog::exportFlow(), {}, 7);  // export-2g
  state.rewindToPrintEditorInvite();
  EXPECT_EQ(currentID(), "export-2b");
  // A repeated rewind on the invitation changes nothing, so it is harmless if the editor's closing
  // is reported twice.
  state.rewindToPrintEditorInvite();
  EXPECT_EQ(currentID(), "export-2b");
  state.observePrintEditorOpened();
  EXPECT_EQ(currentID(), "export-2c");
}

TEST_F(OnboardingStateTest, SettingsBlocksWaitForTheSettingsAndTheContinuePromptSkipsThatStep) {
  state.start(OnboardingCatalog::importFlow(), {}, 9);
  state.next();
  ASSERT_TRUE(state.continuePrompt());
  state.acceptContinuePrompt();
  EXPECT_FALSE(state.continuePrompt());
  EXPECT_EQ(currentID(), "iset-3");
  state.start(OnboardingCatalog::importSettings());
  EXPECT_TRUE(state.currentStepWaitsForSettings());
  state.next();
  EXPECT_FALSE(state.currentStepWaitsForSettings());
}

// Dismissing sets the overall completed flag, so onboarding counts as done, but the list of blocks
// stays empty. The two are stored separately and must not be derived from each other. Unlike a
// finished block, leaving also stops the narration at once.
TEST_F(OnboardingStateTest, LeavingNeverMarksABlockCompleted) {
  state.start(OnboardingCatalog::importFlow(), {}, 3);
  state.dismissOnboarding();
  EXPECT_FALSE(state.onboardingEngaged());
  EXPECT_TRUE(state.hasCompletedOnboarding());
  EXPECT_EQ(state.completedRaw(), "");
  EXPECT_EQ(narration.stops, 1);

  state.start(OnboardingCatalog::importFlow(), {}, 3);
  state.openHub();
  EXPECT_EQ(state.completedRaw(), "");
  EXPECT_EQ(state.hubPhase(), OnboardingState::HubPhase::welcome);
  EXPECT_TRUE(state.hubVisible());

  complete({"import"});
  state.setIntroFinished(true);
  // A reset clears the block list, the overall flag and the intro flag together, and shows the hub
  // again.
  state.resetAll();
  EXPECT_EQ(state.completedRaw(), "");
  EXPECT_FALSE(state.hasCompletedOnboarding());
  EXPECT_FALSE(state.introFinished());
  EXPECT_TRUE(state.hubVisible());
}

// Skip needs a visible hub and one of two conditions: the intro has finished, or the hub is
// already at the picker. The last case turns the intro flag off again to show that the phase is
// enough by itself.
TEST_F(OnboardingStateTest, SkipShowsOnceTheHubIntroIsOver) {
  EXPECT_FALSE(state.offersPanelSkip());
  state.openHub();
  EXPECT_FALSE(state.offersPanelSkip());
  state.setIntroFinished(true);
  EXPECT_TRUE(state.offersPanelSkip());
  state.setIntroFinished(false);
  state.setHubPhase(OnboardingState::HubPhase::chooseFlow);
  EXPECT_TRUE(state.offersPanelSkip());
}

TEST_F(OnboardingStateTest, AStaleClipEndMarksNothing) {
  state.start(OnboardingCatalog::importFlow());
  // Copied before next, because presenting the second clip overwrites lastEnded. Calling the copy
  // stands for a clip that reports its end after the user has moved on; it must not mark the new
  // step's video as done.
  const auto firstEnded = presenter.lastEnded;
  state.next();
  firstEnded();
  EXPECT_FALSE(state.stepProgress().snapshot().videoDone);
  presenter.lastEnded();
  EXPECT_TRUE(state.stepProgress().snapshot().videoDone);
}

TEST_F(OnboardingStateTest, AStepReachedBackwardResumesItsSharedClip) {
  state.start(OnboardingCatalog::exportFlow(), {}, 6);  // export-2f
  // A step that is started directly has no offset. Going back does, because export-2e shares its
  // clip with other steps and its part begins 11.5 seconds in.
  EXPECT_EQ(state.narrationOffsetForReview(), std::nullopt);
  state.back();  // export-2e
  ASSERT_TRUE(state.narrationOffsetForReview());
  EXPECT_NEAR(*state.narrationOffsetForReview(), 11.5, 1e-9);
}

TEST(OnboardingStepProgressTest, CountsStayWithinTheirLimits) {
  OnboardingStepProgress progress;
  int changes = 0;
  progress.setOnChange([&] { ++changes; });
  // Zero is raised to a limit of one interaction, which is what a fresh object already has.
  // Nothing differs, so the observer is not called.
  progress.reset(0);
  EXPECT_EQ(changes, 0);  // already fresh
  EXPECT_EQ(progress.snapshot().interactionLimit, 1);
  progress.registerInteraction();
  progress.registerInteraction();
  EXPECT_EQ(progress.snapshot().interactions, 1);
  // Clicks stop at a fixed 2, whereas interactions stop at the limit given to reset.
  for (int i = 0; i < 3; ++i) progress.registerClick();
  EXPECT_EQ(progress.snapshot().clicks, 2);
  // Clears the counters and the video flag and sets the new limit in one step, so no count from
  // the previous step carries over.
  progress.reset(3);
  EXPECT_EQ(progress.snapshot(), (OnboardingStepProgress::Snapshot{false, 0, 0, 3}));
}

}  // namespace
}  // namespace orvin2
