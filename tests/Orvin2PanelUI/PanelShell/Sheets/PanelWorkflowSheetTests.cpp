// The workflow window's behaviour: Escape in the workspace (busy sources, the editor's selection, the
// sign-in request, an onboarding), the leave confirmation and its track count, the settings it
// presents, its width class and the way home it offers its bottom bar.
#include <gmock/gmock.h>

#include <QQmlComponent>
#include <QQmlEngine>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Controls/PanelHomeExit.h"
#include "Orvin2PanelUI/Navigation/PanelLayoutWidth.h"
#include "Orvin2PanelUI/PanelCore/OnboardingControl.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"
#include "tests/Orvin2PanelUI/Models/Queue/QueueTestSupport.h"

namespace orvin2 {
namespace {

using testing::ElementsAre;

class ScriptedOnboarding final : public OnboardingControl {
 public:
  bool engaged = false;
  int dismissed = 0;
  bool isEngaged() const override { return engaged; }
  bool movesBackward() const override { return false; }
  bool currentStepWaitsForSettings() const override { return false; }
  void next() override {}
  // Counts the call and also ends the onboarding, so that isEngaged() turns false and a second
  // exit command finds nothing to dismiss.
  void dismiss() override {
    ++dismissed;
    engaged = false;
  }
};

// The workspace's models as the sheet sees them.
struct WorkspaceState {
  // This flag and the next three each make the sheet busy on their own. They are plain fields that
  // send no signal, so the sheet has to ask its services again at each query.
  bool openingSession = false;
  bool recognizing = false;
  bool discoveringRoutes = false;
  bool loadingAnchors = false;
  bool askingForAccount = false;
  bool timeSelection = false;
  int tracks = 0;
  std::vector<std::string> journal;
};

// The sheet sees the workspace only through the services built here: tests change the state's
// fields and then question the sheet, while everything it triggers lands in the state's journal.
class PanelWorkflowSheetTest : public testsupport::QueueFixture {
 protected:
  // The services() call runs before the sheet exists, but the state, the onboarding and the
  // navigation are declared ahead of it and are ready. Moving the sheet above them would hand it
  // unbuilt objects.
  PanelWorkflowSheetTest() : sheet(navigation, services(), [this] { state.journal.push_back("home"); }) {
    navigation.setCurrentState(AppState::import);
    navigation.setPresentingImportWizard(true);
  }

  // The lambdas read the state when called instead of copying it, so a later change is visible.
  // Each call makes a fresh set, which lets tests build further sheets over the same state.
  PanelWorkflowSheet::Services services() {
    PanelWorkflowSheet::Services made;
    made.queue = &queue;
    made.onboarding = &onboarding;
    made.isOpeningSession = [this] { return state.openingSession; };
    made.isRecognizing = [this] { return state.recognizing; };
    made.isDiscoveringRoutes = [this] { return state.discoveringRoutes; };
    made.isLoadingPlacementAnchors = [this] { return state.loadingAnchors; };
    made.isAskingForAccount = [this] { return state.askingForAccount; };
    made.leaveAccountGate = [this] { state.journal.push_back("account gate leave"); };
    made.hasTimeSelection = [this] { return state.timeSelection; };
    // Resets the flag as well as recording the call. Without the reset hasSelection() would stay
    // true after clearing, and the editor's two-step Escape could not be followed.
    made.clearTimeSelection = [this] {
      state.journal.push_back("selection cleared");
      state.timeSelection = false;
    };
    made.trackCount = [this] { return state.tracks; };
    return made;
  }

  WorkspaceState state;
  ScriptedOnboarding onboarding;
  PanelNavigation navigation;
  PanelWorkflowSheet sheet;
};

TEST_F(PanelWorkflowSheetTest, IsTheWorkspaceWindowsSize) {
  EXPECT_EQ(sheet.width(), 1280);
  EXPECT_EQ(sheet.height(), 760);
}

// A narrower window, and only a width it can take.
TEST_F(PanelWorkflowSheetTest, TakesANarrowerWidthWhenItFits) {
  const struct {
    int asked;
    // Widths from 600 to 1280 are taken. One outside that range is refused, not clamped: 599
    // leaves the sheet at 1280 instead of raising it to 600.
    int width;
  } cases[] = {{900, 900}, {600, 600}, {599, 1280}, {1300, 1280}, {0, 1280}, {1280, 1280}};
  for (const auto& c : cases) {
    // A new sheet for each case, so that a refused width is measured against the initial 1280 and
    // not against the width of the case before.
    PanelWorkflowSheet narrowed(navigation, services(), [] {});
    int changes = 0;
    QObject::connect(&narrowed, &PanelWorkflowSheet::widthChanged, [&] { ++changes; });
    narrowed.setWidth(c.asked);
    EXPECT_EQ(narrowed.width(), c.width) << c.asked;
    // A refused width or the one already held sends no signal: 900 counts one change, while 599
    // and 1280 count none.
    EXPECT_EQ(changes, c.width == 1280 ? 0 : 1) << c.asked;
    EXPECT_EQ(narrowed.height(), 760);
  }
}

TEST_F(PanelWorkflowSheetTest, EscapeInTheEditorClearsTheSelectionThenAsksToLeaveWithTheTrackCount) {
  state.timeSelection = true;
  state.tracks = 3;
  ASSERT_TRUE(sheet.hasSelection());
  sheet.clearSelection();
  EXPECT_FALSE(sheet.hasSelection());
  // With the selection gone, asking only opens the question. The way home is not taken until
  // confirmLeave(), which also closes the question.
  sheet.askHome();
  EXPECT_TRUE(sheet.isAskingHome());
  EXPECT_EQ(sheet.leaveTitle().toStdString(), "Leave the editor?");
  EXPECT_EQ(sheet.leaveItemCount(), 3);
  EXPECT_EQ(sheet.leaveButtonTitle().toStdString(), "Clear 3 Tracks and Leave");
  EXPECT_EQ(sheet.leaveMessage().toStdString(), "Your Pro Tools session isn't touched.");

  sheet.confirmLeave();
  EXPECT_FALSE(sheet.isAskingHome());
  EXPECT_THAT(state.journal, ElementsAre("selection cleared", "home"));
}

TEST_F(PanelWorkflowSheetTest, TheLeaveButtonNamesTheTracksItClears) {
  // Covers the three wordings: no tracks drops the clearing part, one takes the singular, and more
  // take the plural with the number.
  const std::vector<std::pair<int, std::string>> cases{
      {0, "Leave"}, {1, "Clear 1 Track and Leave"}, {12, "Clear 12 Tracks and Leave"}};
  for (const auto& [tracks, title] : cases) {
    state.tracks = tracks;
    sheet.askHomeConfirmation();
    EXPECT_EQ(sheet.leaveButtonTitle().toStdString(), title) << tracks << " tracks";
    // Closes the question again, so each count starts from a sheet that isn't asking.
    sheet.keepEditing();
    EXPECT_FALSE(sheet.isAskingHome());
  }
  EXPECT_TRUE(state.journal.empty()) << "keeping on editing never leaves";
}

// The bar's home button always asks first here, stating the editor's track count as the editor
// reports its tracks changing, and leaves through the sheet's way home.
TEST_F(PanelWorkflowSheetTest, TheWayHomeOfItsBarAsksFirstWithTheEditorsTrackCount) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  // The editor needs no more than this signal: the count itself comes from the trackCount service,
  // and the signal tells the way home to read it again.
  component.setData("import QtQml\nQtObject { signal tracksChanged() }\n", QUrl());
  std::unique_ptr<QObject> editor(component.create());
  ASSERT_NE(editor, nullptr) << component.errorString().toStdString();
  PanelWorkflowSheet::Services withEditor = services();
  // A plain pointer that hands over no ownership. The editor is declared before the workspace
  // sheet and so is destroyed after it.
  withEditor.engine = editor.get();
  state.tracks = 2;
  PanelWorkflowSheet workspace(navigation, std::move(withEditor), [this] { state.journal.push_back("home"); });
  auto* home = qobject_cast<PanelHomeExit*>(workspace.property("homeExit").value<QObject*>());
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->isOffered());
  EXPECT_TRUE(home->needsConfirmation());
  EXPECT_EQ(home->itemCount(), 2);
  EXPECT_FALSE(home->acceptsEscape()) << "Escape stays the sheet's own question";

  int changes = 0;
  QObject::connect(home, &PanelHomeExit::changed, [&] { ++changes; });
  // The signal makes the way home read 5 where it held 2, which is one change. The second signal
  // finds 5 again and reports nothing.
  state.tracks = 5;
  QMetaObject::invokeMethod(editor.get(), "tracksChanged");
  EXPECT_EQ(home->itemCount(), 5);
  EXPECT_EQ(changes, 1);
  QMetaObject::invokeMethod(editor.get(), "tracksChanged");
  EXPECT_EQ(changes, 1) << "the same count is no change";

  // Goes home straight away without opening a question. Asking first is up to whoever shows the
  // button, told by needsConfirmation().
  home->leave();
  EXPECT_THAT(state.journal, ElementsAre("home"));
}

TEST_F(PanelWorkflowSheetTest, EachBusySourceMakesEscapeDoNothing) {
  // Member pointers let the loop raise one flag at a time. Each is lowered before the next, so no
  // busy answer can come from an earlier flag.
  const std::vector<std::pair<std::string, bool WorkspaceState::*>> flags{
      {"a session opens", &WorkspaceState::openingSession},
      {"recognition runs", &WorkspaceState::recognizing},
      {"routes are read", &WorkspaceState::discoveringRoutes},
      {"placement anchors are read", &WorkspaceState::loadingAnchors}};
  EXPECT_FALSE(sheet.isBusy());
  for (const auto& [name, flag] : flags) {
    state.*flag = true;
    EXPECT_TRUE(sheet.isBusy()) << name;
    state.*flag = false;
  }
  // The fifth source is the queue itself, so a real job is needed. It has to be seen running
  // before the check, since starting goes through the event loop.
  const QueueJob running = queue.enqueue(testsupport::importKind(), "Running", "");
  queue.startEngine(std::set{running.id});
  ASSERT_TRUE(testsupport::pumpUntil([this, &running] { return runsJob(running); }));
  EXPECT_TRUE(sheet.isBusy()) << "a queued job runs";
}

TEST_F(PanelWorkflowSheetTest, TheSelectionCountsOnlyInTheEditorAndNotUnderTheSignInRequest) {
  // Stays true for the whole case, so each change in the answer comes from the screen or from the
  // sign-in request.
  state.timeSelection = true;
  navigation.setImportSubScreen(ImportScreens::sessionSettings);
  EXPECT_FALSE(sheet.hasSelection()) << "session settings: Escape asks to leave";
  navigation.setImportSubScreen(ImportScreens::editor);
  EXPECT_TRUE(sheet.hasSelection());

  // The sign-in request takes precedence over the leave question: askHome() calls leaveAccountGate
  // and opens nothing.
  state.askingForAccount = true;
  EXPECT_FALSE(sheet.hasSelection());
  sheet.askHome();
  EXPECT_FALSE(sheet.isAskingHome()) << "the account gate answers instead";
  EXPECT_THAT(state.journal, ElementsAre("account gate leave"));
}

TEST_F(PanelWorkflowSheetTest, DuringAnOnboardingEscapeIsLeftToTheExitCommandWhichEndsIt) {
  onboarding.engaged = true;
  EXPECT_FALSE(sheet.acceptsEscape());
  // Dismissing clears the engaged flag, and the sheet accepts Escape again without being told.
  sheet.exitCommand();
  EXPECT_EQ(onboarding.dismissed, 1);
  EXPECT_TRUE(sheet.acceptsEscape());
  sheet.exitCommand();
  EXPECT_EQ(onboarding.dismissed, 1) << "without an onboarding the exit command does nothing";
  EXPECT_FALSE(sheet.isAskingHome());
}

TEST_F(PanelWorkflowSheetTest, PresentsTheSettingsRequestedOverTheWorkflowAndClosesThem) {
  int changes = 0;
  QObject::connect(&sheet, &PanelWorkflowSheet::showsSettingsChanged, [&changes] { ++changes; });
  navigation.setPresentingSettings(true);
  EXPECT_TRUE(sheet.showsSettings());
  // Closing goes through the shared navigation, so the request itself is withdrawn and not just
  // hidden. The two changes counted are the showing and the closing.
  sheet.dismissSettings();
  EXPECT_FALSE(navigation.isPresentingSettings());
  EXPECT_EQ(changes, 2);
}

TEST_F(PanelWorkflowSheetTest, ClassifiesTheWidthItsContentAreaReports) {
  EXPECT_EQ(sheet.layoutWidth().layoutWidth(), LayoutWidth::regular) << "before the first measure";
  // The class follows the width passed in here, not the sheet's own, which is still 1280.
  sheet.classify(650);
  EXPECT_EQ(sheet.layoutWidth().layoutWidth(), LayoutWidth::narrow);
}

}  // namespace
}  // namespace orvin2
