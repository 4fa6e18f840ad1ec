// The navigator on the panel's models: what each move does to the editor, the workspace and export
// models, the load in flight and the queue, in order; the onboarding's part in going home and in
// the settings button; reopening a queued job, which leaves the queue only once it is back in its
// screen; and how each move's change of screen is drawn.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "VardaAAXPanelKit/AAXPanelClient/PanelClientPromise.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::exportKind;
using testsupport::importKind;
using testsupport::pumpUntil;

// The panel graph's models as the navigator reaches them, writing what they are asked into one
// journal.
class RecordingModels final : public EditorEngineControl,
                              public WorkspaceModelControl,
                              public ExportModelControl,
                              public SessionLoadControl,
                              public OnboardingControl {
 public:
  // One list for the five interfaces, so a test can check the order of calls across models and not
  // just within one.
  std::vector<std::string> journal;
  // These three flags are the onboarding's answers. A test sets them before a move, and the
  // navigator reads them through the const methods below.
  bool engaged = false;
  bool backward = false;
  bool waitsForSettings = false;

  void stop() override { journal.push_back("engine stop"); }
  void clearTracks() override { journal.push_back("engine clear"); }
  void setGridMode(EditorGridMode mode) override {
    journal.push_back(mode == EditorGridMode::seconds ? "grid seconds" : "grid musical");
  }
  // std::to_string() writes six decimals, so an interval of 0.5 appears in the journal as "snap
  // 0.500000".
  void setSnapInterval(double seconds) override { journal.push_back("snap " + std::to_string(seconds)); }
  void setSnapEnabled(bool enabled) override { journal.push_back(enabled ? "snapping on" : "snapping off"); }
  void resetForNewSession() override { journal.push_back("workspace reset"); }
  void seedSettingsFromDefaults() override { journal.push_back("export seed"); }
  void clearSessionPrints() override { journal.push_back("export clear session prints"); }
  void rereadPrints() override { journal.push_back("export reread"); }
  void clearPrintSelection() override { journal.push_back("export clear selection"); }
  void cancelLoad() override { journal.push_back("load cancel"); }
  bool isEngaged() const override { return engaged; }
  bool movesBackward() const override { return backward; }
  bool currentStepWaitsForSettings() const override { return waitsForSettings; }
  void next() override { journal.push_back("onboarding next"); }
  // Dismissing also ends the engagement, as a later question to isEngaged() will show. That lets a
  // test see that a second move does not dismiss again.
  void dismiss() override {
    journal.push_back("onboarding dismiss");
    engaged = false;
  }
};

// Restores a job when the test says how it went.
class HeldRestorer final : public QueueJobRestoring {
 public:
  std::vector<std::string> restoredTitles;
  // Left unresolved until a test decides, so the test can act while the restore is still under
  // way.
  varda::panelkit::PanelClientPromise<bool> outcome;

  QCoro::Task<bool> restore(QueueJobResumption, QueueJob job) override {
    // Noted before the first suspension, so a test can check the title as soon as resume()
    // returns.
    restoredTitles.push_back(job.title);
    // The coroutine's frame holds its own copy of the promise, and resolving outcome completes
    // that copy too.
    const varda::panelkit::PanelClientPromise<bool> awaited = outcome;
    co_return co_await awaited.wait();
  }
};

class PanelNavigatorTest : public testsupport::QueueFixture {
 protected:
  // The navigator is declared last, so the models, restorer and navigation it points to exist
  // before services() takes their addresses, and it is destroyed before them. It sits behind a
  // pointer so that a test can end it early.
  PanelNavigatorTest() : navigator(std::make_unique<PanelNavigator>(navigation, services())) {}

  PanelNavigator::Services services() {
    PanelNavigator::Services made;
    made.engine = &models;
    made.workspace = &models;
    made.exportModel = &models;
    made.sessionLoader = &models;
    made.onboarding = &models;
    made.restorer = &restorer;
    made.queue = &queue;
    // These two resets are plain functions and not interfaces, but they write to the same journal
    // and so keep their place in the order.
    made.resetRecognition = [this] { models.journal.push_back("recognition reset"); };
    made.resetStereoContent = [this] { models.journal.push_back("stereo reset"); };
    // Read when the navigator asks and not when it is built, so a test can still change
    // startDefaults after the fixture is set up.
    made.editorStartDefaults = [this] { return startDefaults; };
    return made;
  }

  // Shows `state` as the dashboard would choose it and forgets what that did.
  void showFromHome(AppState state) {
    // The journal is cleared after the arrival, so a test's expectations cover just the move it
    // makes next.
    navigator->chooseFromHomeScreen(state);
    models.journal.clear();
  }

  bool isQueued(const QueueJob& job) const {
    // Compared by id, because two jobs may carry the same title.
    for (const QueueJob& pending : queue.pendingJobs()) {
      if (pending.id == job.id) return true;
    }
    return false;
  }

  RecordingModels models;
  HeldRestorer restorer;
  PanelNavigator::EditorStartDefaults startDefaults;
  PanelNavigation navigation;
  std::unique_ptr<PanelNavigator> navigator;
};

// The user's moves change the screen on the structural spring; the tour's and a reopened job's
// change it at once.
TEST_F(PanelNavigatorTest, EachMoveSaysHowItsChangeOfScreenIsDrawn) {
  OnboardingNavigationStep tourStep;
  tourStep.screen = AppState::exportScreen;
  const QueueJob job = queue.enqueue(importKind(), "Drums", "");
  // Empty until its row runs, then it keeps the task of the reopened job, which stays suspended
  // through the remaining rows.
  std::optional<QCoro::Task<void>> resuming;
  struct Move {
    const char* what;
    std::function<void()> make;
    AppState arrives;
    ScreenChangeMotion motion;
  };
  // The rows run in order and each starts on the screen the last one left. The reopened job
  // reaches its screen although its restore has not finished. The last row follows a structural
  // move and must still read as none, so a move's motion does not carry over to a change made
  // without one.
  const std::vector<Move> moves{
      {"the dashboard chooses export", [&] { navigator->chooseFromHomeScreen(AppState::exportScreen); },
       AppState::exportScreen, ScreenChangeMotion::structural},
      {"home from export", [&] { navigator->goHomeNow(); }, AppState::dashboard, ScreenChangeMotion::structural},
      {"a tour step on export", [&] { navigator->navigateForOnboarding(tourStep); }, AppState::exportScreen,
       ScreenChangeMotion::none},
      {"export sends its prints to the queue", [&] { navigator->chooseFromWorkflow(AppState::processing); },
       AppState::processing, ScreenChangeMotion::structural},
      {"a queued job reopened", [&] { resuming.emplace(navigator->resume(job)); },
       AppState::import, ScreenChangeMotion::none},
      {"the workspace's way home", [&] { navigator->leaveToHome(); }, AppState::dashboard,
       ScreenChangeMotion::structural},
      {"a screen set without a move", [&] { navigation.setCurrentState(AppState::processing); },
       AppState::processing, ScreenChangeMotion::none},
  };
  for (const Move& move : moves) {
    move.make();
    EXPECT_EQ(navigation.currentState(), move.arrives) << move.what;
    EXPECT_EQ(navigation.screenChangeMotion(), move.motion) << move.what;
  }
  // Ends the restore left hanging by the reopened job's row, so its task completes while the queue
  // and the restorer still exist.
  restorer.outcome.resolve(true);
  ASSERT_TRUE(resuming && pumpUntil([&] { return resuming->isReady(); }));
}

TEST_F(PanelNavigatorTest, EnteringAWorkspaceStartsAFreshEditorSessionOnTheStoredGrid) {
  // The three values reappear in the journal as "grid seconds", "snap 0.500000" and "snapping
  // off".
  startDefaults = {"seconds", 0.5, false};
  // A page left over from earlier use, which entering the workspace must turn back to the editor.
  navigation.setImportSubScreen(ImportScreens::sessionSettings);
  navigator->chooseFromHomeScreen(AppState::organize);
  EXPECT_THAT(models.journal, ElementsAre("engine clear", "grid seconds", "snap 0.500000", "snapping off",
                                          "workspace reset"));
  EXPECT_EQ(navigation.currentState(), AppState::organize);
  EXPECT_EQ(navigation.importSubScreen(), ImportScreens::editor);
  EXPECT_TRUE(navigation.isPresentingImportWizard()) << "the workspace sheet follows the screen";

  models.journal.clear();
  // Organize and import are both workspaces, so this counts as staying inside: the tracks are kept
  // and the sheet stays up.
  navigator->chooseFromWorkflow(AppState::import);
  EXPECT_THAT(models.journal, IsEmpty()) << "moving between the workspaces keeps the editor";
  EXPECT_TRUE(navigation.isPresentingImportWizard());
}

TEST_F(PanelNavigatorTest, LeavingAWorkspaceForExportEmptiesItButOnlyTheDashboardReseedsExport) {
  const QueueJob finished = queue.enqueue(exportKind(), "Finished", "");
  // The scripted outcome has to be waiting before the engine starts, because the run takes its
  // result from it.
  client.scripts.push_back({{PanelExportEvent(testsupport::exportOutcome())}});
  // Naming the job limits the run to it. The second job is queued after the run, so the queue then
  // holds one finished job and one waiting job.
  queue.startEngine(std::set{finished.id});
  ASSERT_TRUE(awaitIdle());
  const QueueJob waiting = queue.enqueue(importKind(), "Waiting", "");
  showFromHome(AppState::import);

  navigator->chooseFromWorkflow(AppState::exportScreen);
  // The load is cancelled before the engine is stopped and cleared. No seeding of export appears,
  // since this arrival is from a workspace.
  EXPECT_THAT(models.journal, ElementsAre("load cancel", "engine stop", "engine clear", "recognition reset",
                                          "stereo reset", "export clear selection"));
  EXPECT_FALSE(navigation.isPresentingImportWizard());
  EXPECT_THAT(titles(), ElementsAre("Waiting")) << "arriving on export clears the finished jobs";

  // Going home first makes the next arrival one from the dashboard, and clearing the journal drops
  // what going home wrote.
  navigator->goHomeNow();
  models.journal.clear();
  // Moved off the first page, so the check below can see that arriving from the dashboard returns
  // to it.
  navigation.setExportSubScreen(ExportScreens::printSettings);
  navigator->chooseFromHomeScreen(AppState::exportScreen);
  EXPECT_THAT(models.journal, ElementsAre("export seed", "export clear session prints", "export clear selection"));
  EXPECT_EQ(navigation.exportSubScreen(), ExportScreens::prints);
  EXPECT_TRUE(isQueued(waiting));
}

TEST_F(PanelNavigatorTest, GoingHomeFromTheQueueRereadsThePrintsOnce) {
  showFromHome(AppState::processing);
  navigator->goHomeNow();
  // Already on the dashboard, so this call does nothing and the prints are reread once.
  navigator->goHomeNow();
  EXPECT_THAT(models.journal, ElementsAre("export reread"));
  // Reads as the dashboard and not as the queue that was left.
  EXPECT_EQ(navigator->previousState(), AppState::dashboard);

  showFromHome(AppState::organize);
  navigator->goHomeNow();
  EXPECT_THAT(models.journal, ElementsAre("load cancel", "engine stop", "engine clear", "recognition reset",
                                          "stereo reset"))
      << "no prints re-read coming from a workspace";
  EXPECT_FALSE(navigation.isPresentingImportWizard());
}

TEST_F(PanelNavigatorTest, LeavingToHomeEndsAnEngagedOnboardingFirst) {
  showFromHome(AppState::exportScreen);
  models.engaged = true;
  // The first call dismisses the onboarding and goes home. The second finds it no longer engaged
  // and the dashboard already showing, so the journal keeps its single entry.
  navigator->leaveToHome();
  navigator->leaveToHome();
  EXPECT_THAT(models.journal, ElementsAre("onboarding dismiss"));
  EXPECT_EQ(navigation.currentState(), AppState::dashboard);
}

TEST_F(PanelNavigatorTest, AGatedOnboardingStepShowsItsPagesOnlyWhenGoneBackTo) {
  OnboardingNavigationStep step;
  step.screen = AppState::import;
  step.isGated = true;
  step.importSubScreen = ImportScreens::sessionSettings;
  // The settings are up beforehand so the test can see the step take them down.
  navigation.setPresentingSettings(true);

  // Going forward, a gated step shows its screen but holds back its page, so the editor stays.
  navigator->navigateForOnboarding(step);
  EXPECT_EQ(navigation.currentState(), AppState::import);
  EXPECT_FALSE(navigation.isPresentingSettings());
  EXPECT_EQ(navigation.importSubScreen(), ImportScreens::editor);

  // The same step reached by going back does show its page, sessionSettings.
  models.backward = true;
  navigator->navigateForOnboarding(step);
  EXPECT_EQ(navigation.importSubScreen(), ImportScreens::sessionSettings);
  EXPECT_TRUE(navigation.isPresentingImportWizard());
}

TEST_F(PanelNavigatorTest, TheSettingsButtonDuringAndOutsideAnOnboarding) {
  struct Row {
    bool engaged;
    bool waitsForSettings;
    std::vector<std::string> journal;
    bool settingsUp;
  };
  // When the tour's step waits for the settings button, the press moves the tour on and the
  // settings stay down. At another step the press ends the tour and opens the settings, and with
  // no tour it just opens them.
  const std::vector<Row> table{
      {true, true, {"onboarding next"}, false},
      {true, false, {"onboarding dismiss"}, true},
      {false, false, {}, true},
  };
  for (const Row& row : table) {
    models.journal.clear();
    models.engaged = row.engaged;
    models.waitsForSettings = row.waitsForSettings;
    // Put down before each press, so that settings found up afterwards come from that press and
    // not from the row before.
    navigation.setPresentingSettings(false);
    navigator->pressSettings();
    EXPECT_EQ(models.journal, row.journal) << "engaged " << row.engaged << ", waits " << row.waitsForSettings;
    EXPECT_EQ(navigation.isPresentingSettings(), row.settingsUp);
  }
}

TEST_F(PanelNavigatorTest, AResumedJobLeavesTheQueueOnlyOnceItIsBackInItsScreen) {
  const QueueJob job = queue.enqueue(importKind(), "Drums", "");
  showFromHome(AppState::processing);

  // The task runs as far as the held restore before it returns, so the new screen and the fresh
  // editor can be checked before the event loop turns.
  QCoro::Task<void> resuming = navigator->resume(job);
  EXPECT_EQ(navigation.currentState(), AppState::import);
  // The grid here comes from an untouched EditorStartDefaults: musical, an interval of 0.25 and
  // snapping on.
  EXPECT_THAT(models.journal, ElementsAre("engine clear", "grid musical", "snap 0.250000", "snapping on",
                                          "workspace reset"));
  EXPECT_THAT(restorer.restoredTitles, ElementsAre("Drums"));
  // Lets pending work run, so a job removed too early would be gone by the next check.
  testsupport::pumpIdle();
  EXPECT_TRUE(isQueued(job)) << "still queued while it is being restored";

  restorer.outcome.resolve(true);
  // The task goes on after the restore ends, so the queue is read once the task itself is
  // complete.
  ASSERT_TRUE(pumpUntil([&] { return resuming.isReady(); }));
  EXPECT_FALSE(isQueued(job));
}

// "Process all" pressed while a queued job is being reopened runs the others, never the job whose
// copy the user is about to edit; a restore that fails offers the job to the runs again.
TEST_F(PanelNavigatorTest, AJobBeingReopenedIsHeldOutOfTheRunAndOfferedAgainWhenTheRestoreFails) {
  const QueueJob reopened = queue.enqueue(importKind(), "Drums", "");
  const QueueJob other = queue.enqueue(importKind(), "Bass", "");
  showFromHome(AppState::processing);

  QCoro::Task<void> resuming = navigator->resume(reopened);
  // The hold is in place as soon as resume() returns, so a run started right after it cannot take
  // the job.
  EXPECT_TRUE(queue.isHeldOut(reopened.id));
  // One script, because one job is expected to run: Bass, while Drums is held.
  client.scripts.push_back(testsupport::ScriptedJobRunning::RunScript{{PanelRunEvent(testsupport::importOutcome())}});
  queue.startEngine();
  ASSERT_TRUE(awaitIdle());
  EXPECT_TRUE(statusOf(other).is<QueueJobStatus::Completed>());
  EXPECT_TRUE(isQueued(reopened)) << "the job being reopened did not run";

  // A failed restore ends the hold and keeps the job, so the second run, with a script of its own,
  // completes it.
  restorer.outcome.resolve(false);
  ASSERT_TRUE(pumpUntil([&] { return resuming.isReady(); }));
  EXPECT_TRUE(isQueued(reopened));
  EXPECT_FALSE(queue.isHeldOut(reopened.id));
  client.scripts.push_back(testsupport::ScriptedJobRunning::RunScript{{PanelRunEvent(testsupport::importOutcome())}});
  queue.startEngine();
  ASSERT_TRUE(awaitIdle());
  EXPECT_TRUE(statusOf(reopened).is<QueueJobStatus::Completed>()) << "offered again, it runs";
}

// A job being reopened is not reopened a second time; and the queue counts holds, so the end of one
// never lets a run take a job another still holds.
TEST_F(PanelNavigatorTest, AJobBeingReopenedIsNotReopenedAgainAndStaysHeldUntilItsLastHoldEnds) {
  const QueueJob job = queue.enqueue(importKind(), "Drums", "");
  showFromHome(AppState::processing);
  QCoro::Task<void> first = navigator->resume(job);
  QCoro::Task<void> second = navigator->resume(job);
  // Finished without the event loop turning: the refused call does not wait for the first restore.
  EXPECT_TRUE(second.isReady());
  EXPECT_THAT(restorer.restoredTitles, ElementsAre("Drums")) << "restored once";
  restorer.outcome.resolve(false);
  ASSERT_TRUE(pumpUntil([&] { return first.isReady(); }));
  EXPECT_FALSE(queue.isHeldOut(job.id));

  // Two holds and one release leave one standing, so the job is still kept from the runs. The
  // second release brings the count to zero.
  queue.holdOut(job.id);
  queue.holdOut(job.id);
  queue.release(job.id);
  EXPECT_TRUE(queue.isHeldOut(job.id)) << "one hold still stands";
  queue.release(job.id);
  EXPECT_FALSE(queue.isHeldOut(job.id));
}

TEST_F(PanelNavigatorTest, AJobThatCouldNotBeRestoredStaysQueued) {
  const QueueJob job = queue.enqueue(exportKind(), "Film Cue", "");
  showFromHome(AppState::processing);

  QCoro::Task<void> resuming = navigator->resume(job);
  // An export job reopens on the export screen, and that move is made before the outcome of the
  // restore is known.
  EXPECT_EQ(navigation.currentState(), AppState::exportScreen);
  restorer.outcome.resolve(false);
  ASSERT_TRUE(pumpUntil([&] { return resuming.isReady(); }));
  EXPECT_TRUE(isQueued(job));
}

TEST_F(PanelNavigatorTest, AJobWhoseScreenWasLeftWhileItWasRestoredStaysQueued) {
  const QueueJob job = queue.enqueue(importKind(), "Drums", "");
  showFromHome(AppState::processing);

  QCoro::Task<void> resuming = navigator->resume(job);
  // The restore then succeeds, but its screen is no longer showing. Taking the job off the queue
  // now would lose it, since the user is not there to carry on with it.
  navigator->goHomeNow();
  restorer.outcome.resolve(true);
  ASSERT_TRUE(pumpUntil([&] { return resuming.isReady(); }));
  EXPECT_TRUE(isQueued(job));
}

TEST_F(PanelNavigatorTest, AJobThatCannotBeReopenedChangesNothing) {
  // An organize job with no session given cannot be reopened, and resume() finds this out before
  // it changes the screen, the models or the queue.
  const QueueJob organizeWithoutSession = queue.enqueue(importKind(/*isOrganize=*/true), "Loose", "");
  showFromHome(AppState::processing);

  QCoro::Task<void> resuming = navigator->resume(organizeWithoutSession);
  // Complete on return, with no restore to wait for.
  EXPECT_TRUE(resuming.isReady());
  EXPECT_EQ(navigation.currentState(), AppState::processing);
  EXPECT_THAT(models.journal, IsEmpty());
  EXPECT_THAT(restorer.restoredTitles, IsEmpty());
  EXPECT_TRUE(isQueued(organizeWithoutSession));
}

TEST_F(PanelNavigatorTest, ARestoreThatEndsAfterItsNavigatorLeavesTheQueueAlone) {
  const QueueJob job = queue.enqueue(importKind(), "Drums", "");
  QCoro::Task<void> resuming = navigator->resume(job);
  // The navigator ends while its task is suspended in the restore. The queue and the restorer
  // belong to the fixture and live on, so the task can still finish.
  navigator.reset();
  restorer.outcome.resolve(true);
  ASSERT_TRUE(pumpUntil([&] { return resuming.isReady(); }));
  EXPECT_TRUE(isQueued(job));
  // The hold ends with the task although the navigator is gone. Otherwise the job would stay
  // queued and no run could take it.
  EXPECT_FALSE(queue.isHeldOut(job.id)) << "offered to the runs again";
}

}  // namespace
}  // namespace orvin2
