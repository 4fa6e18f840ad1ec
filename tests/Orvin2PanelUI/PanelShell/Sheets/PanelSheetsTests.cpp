// The root's sheets over the panel graph's navigation, the workspace's commit into the real job queue
// (scripted helper) through the real navigator, and the settings window's done.
#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelImportWorkspace.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSettingsSheet.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelSheets.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::pumpUntil;

// Sheets and navigator share one navigation object, so a screen chosen through the navigator is
// what the sheets answer from, and the workspace commits into the queue inherited from
// QueueFixture. Both callbacks given to the sheets only append to the journal, which lets a test
// check that they ran and in which order.
class PanelSheetsTest : public testsupport::QueueFixture {
 protected:
  // Members are built in declaration order, whatever the order of this list: the navigation has to
  // come before the sheets and the navigator, and the workspace last, since it takes both. The
  // journal comes first because the lambdas write to it and it must outlive the sheets.
  PanelSheetsTest()
      : sheets(navigation, {[this] { journal.push_back("engine stop"); },
                            [this] { journal.push_back("route discovery cancelled"); }}),
        navigator(navigation, navigatorServices()),
        workspace(queue, navigator, sheets) {}

  // Runs inside the constructor's initialiser list, before the navigator exists. It touches only
  // the queue, a base-class member that is already built by then.
  PanelNavigator::Services navigatorServices() {
    PanelNavigator::Services made;
    made.queue = &queue;
    return made;
  }

  // Only the name is filled in. A job's title comes from the separate title argument: the payload
  // "Session" is committed under the title "Committed".
  static ImportJobPayload payload(const std::string& name) {
    ImportJobPayload made;
    made.data.name = name;
    return made;
  }

  std::vector<std::string> journal;
  PanelNavigation navigation;
  PanelSheets sheets;
  PanelNavigator navigator;
  PanelImportWorkspace workspace;
};

TEST_F(PanelSheetsTest, SettingsRequestedWhileTheWorkspaceIsUpShowFromTheRootOnceItCloses) {
  navigator.chooseFromHomeScreen(AppState::import);
  ASSERT_TRUE(sheets.showsWorkspaceSheet());
  // The request is kept in the navigation, not dropped: the root answers false while the workspace
  // is up and true after dismissWorkspace(), with no second request.
  navigation.setPresentingSettings(true);
  EXPECT_FALSE(sheets.showsSettingsSheet()) << "the workspace presents them itself";

  sheets.dismissWorkspace();
  EXPECT_FALSE(sheets.showsWorkspaceSheet());
  EXPECT_TRUE(sheets.showsSettingsSheet());
  sheets.dismissSettings();
  EXPECT_FALSE(sheets.showsSettingsSheet());
}

TEST_F(PanelSheetsTest, ClosingTheWorkspaceStopsPlaybackAndRouteDiscoveryAndKeepsTheScreenForTheReopener) {
  navigator.chooseFromHomeScreen(AppState::organize);
  // Drops whatever choosing the screen may have written, so the comparison below sees just what
  // the dismissal adds.
  journal.clear();
  sheets.dismissWorkspace();
  EXPECT_THAT(journal, ElementsAre("engine stop", "route discovery cancelled"));
  // Closing hides the sheet but leaves the state on organize, so openWorkspace() can raise it
  // without a screen being chosen again.
  EXPECT_EQ(navigation.currentState(), AppState::organize);

  journal.clear();
  sheets.openWorkspace();
  EXPECT_TRUE(sheets.showsWorkspaceSheet()) << "Open Workspace raises it again";
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(PanelSheetsTest, TheToastShowsTheWorkspacesMessageBeforeAShortcutsAndOneDismissalClearsBoth) {
  EXPECT_FALSE(sheets.showsToast());
  sheets.setPrintShortcutMessage("Printed Mix");
  EXPECT_EQ(sheets.toastMessage().toStdString(), "Printed Mix");
  workspace.showImportSuccess("Imported 4 tracks");
  EXPECT_EQ(sheets.toastMessage().toStdString(), "Imported 4 tracks");
  // Two messages are set at this point. If the dismissal cleared just the visible one, "Printed
  // Mix" would come back into view, so the empty text shows that both are gone.
  sheets.dismissToast();
  EXPECT_FALSE(sheets.showsToast());
  EXPECT_EQ(sheets.toastMessage().toStdString(), "");
}

TEST_F(PanelSheetsTest, ACommitQueuesItsJobRunsItAloneAndShowsTheQueue) {
  // Queued before the commit on purpose: a commit that started the whole queue would run this job
  // too, and "run Waiting" would turn up in the client's journal.
  const QueueJob waiting = queue.enqueue(testsupport::importKind(), "Waiting", "");
  navigator.chooseFromHomeScreen(AppState::import);

  const QueueJob committed = workspace.commit(payload("Session"), "Committed", "4 tracks");
  EXPECT_EQ(navigation.currentState(), AppState::processing);
  EXPECT_FALSE(sheets.showsWorkspaceSheet()) << "the workspace closes";
  EXPECT_EQ(committed.title, "Committed");
  EXPECT_EQ(committed.subtitle, "4 tracks");
  // The job starts through the event loop, so the test pumps until it runs. The outcome below is
  // meant for a running job, hence the ASSERT.
  ASSERT_TRUE(pumpUntil([&] { return runsJob(committed); }));

  client.deliver(PanelRunEvent(testsupport::importOutcome()));
  ASSERT_TRUE(awaitIdle());
  EXPECT_THAT(client.journal, ElementsAre("run Committed")) << "the job that was waiting is not started";
  // Asserted, not just expected, because front() on an empty container is undefined.
  ASSERT_EQ(queue.pendingJobs().size(), 1U);
  EXPECT_EQ(queue.pendingJobs().front().id, waiting.id) << "it still waits";
}

TEST_F(PanelSheetsTest, ACommitDuringAnotherJobFollowsIt) {
  const QueueJob first = workspace.runNow(payload("First"), "First", "");
  // The first job has to be running before the commit; otherwise the commit would meet an idle
  // queue and the case would prove nothing about following.
  ASSERT_TRUE(pumpUntil([&] { return runsJob(first); }));

  navigator.chooseFromHomeScreen(AppState::import);
  const QueueJob second = workspace.commit(payload("Second"), "Second", "");
  EXPECT_EQ(navigation.currentState(), AppState::processing);
  EXPECT_TRUE(queue.isProcessing());

  // Ends "First". Nothing else is called before "Second" runs, so its start comes from the earlier
  // commit alone. The second outcome is held back until that job runs, because it is the one to
  // end it.
  client.deliver(PanelRunEvent(testsupport::importOutcome()));
  ASSERT_TRUE(pumpUntil([&] { return runsJob(second); })) << "started once the first ended";
  client.deliver(PanelRunEvent(testsupport::importOutcome()));
  ASSERT_TRUE(awaitIdle());
  EXPECT_THAT(client.journal, ElementsAre("run First", "run Second"));
}

TEST(PanelSheetsNormalizeTest, TheEditorsTargetsFollowTheImportNormalisingAndEveryLaterSettingsWrite) {
  using Targets = PanelSheets::NormalizeTargets;
  struct Case {
    const char* name;
    AudioNormalize normalize;
    Targets expected;
  };
  // Off leaves both targets empty even though a level of -14 is stored. On fills the first target,
  // and the second only when the last flag is true: -6 with false gives -6 and no value.
  const std::vector<Case> cases{
      {"off", {false, -14, NormalizeMode::peak, true}, {}},
      {"on, scaling the waveform", {true, -14, NormalizeMode::peak, true}, {-14.0, -14.0}},
      {"on, playback only", {true, -6, NormalizeMode::peak, false}, {-6.0, std::nullopt}},
  };
  for (const Case& each : cases) EXPECT_EQ(Targets::of(each.normalize), each.expected) << each.name;

  ::testsupport::TemporaryFolder folder;
  // Kept in the temporary folder, so the write below stays out of the user's own settings of the
  // same name. The folder is declared first and so outlives this object.
  platform::Defaults settings("com.varda-co.orvin2", folder.path());
  PanelNavigation navigation;
  AudioNormalize stored = cases[1].normalize;
  std::vector<Targets> applied;
  PanelSheets sheets(navigation, {{}, {}, [&] { return stored; }, [&](Targets targets) { applied.push_back(targets); },
                                  &settings});
  sheets.applyNormalizeSetting();
  ASSERT_EQ(applied.size(), 1U);

  // The sheets' callback captures this variable by reference, so the next read sees the off case.
  // The value written below is not what gets applied; the write only prompts a new read.
  stored = cases[0].normalize;
  settings.set("Orvin2.settings.importDefaults", platform::Value(true));
  ASSERT_TRUE(pumpUntil([&] { return applied.size() == 2; })) << "a write re-applies the normalising";
  EXPECT_EQ(applied.back(), Targets{}) << "turning it off resets both targets at once";
}

TEST(PanelSettingsSheetTest, DoneEndsAnOnboardingOnlyWhenItsStepLivesOutsideTheSettingsAndThePrintEditor) {
  using Step = PanelSettingsSheet::OnboardingStep;
  struct Case {
    const char* name;
    std::optional<Step> step;
    bool dismissesOnboarding;
  };
  // An onboarding is dismissed only when there is a step and both of its flags are false; either
  // flag, or no step at all, keeps it.
  const std::vector<Case> cases{
      {"no current step", std::nullopt, false},
      {"a step pointing at a settings section", Step{true, false}, false},
      {"a step shown in the print editor", Step{false, true}, false},
      {"any other step", Step{false, false}, true},
  };
  for (const Case& each : cases) {
    PanelNavigation navigation;
    std::vector<std::string> journal;
    PanelSettingsSheet sheet(navigation, {[&] { return each.step; }, [&] { journal.push_back("onboarding dismissed"); }});
    // Connected before the settings are requested, so that "shown" is recorded too. The handler
    // reads isPresented() during the signal, so the property must already hold its new value then.
    QObject::connect(&sheet, &PanelSettingsSheet::isPresentedChanged, [&] {
      journal.push_back(sheet.isPresented() ? "shown" : "closed");
    });
    navigation.setPresentingSettings(true);
    sheet.done();
    std::vector<std::string> expected{"shown"};
    // The dismissal belongs between the two: "any other step" gives shown, onboarding dismissed,
    // closed, while the other three cases give shown, closed.
    if (each.dismissesOnboarding) expected.push_back("onboarding dismissed");
    expected.push_back("closed");
    EXPECT_EQ(journal, expected) << each.name;
    EXPECT_EQ(sheet.width(), 880);
    EXPECT_EQ(sheet.height(), 620);
  }
}

}  // namespace
}  // namespace orvin2
