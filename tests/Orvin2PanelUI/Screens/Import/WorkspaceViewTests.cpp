// The import and organize workspace on its real view in an offscreen window, with a real navigation,
// a real run over the real import model and fakes for the editor and the session: "Next" goes to
// the session settings; there, without a session, the button reads "Import", is disabled and the bar
// says why; organizing says "Organize" and names the missing session; a selection Pro Tools could not
// be asked for leaves the placement incomplete; the confirmation names the tempo the run writes and
// answers Return and Escape itself, over the bar's own keys; on the stepped clock, the steps and the
// zoom panel move in and out from their edges and the step pill fills on the structural spring.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/Screens/Import/ImportRun.h"
#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Import/ImportViewFixture.h"
#include "tests/Support/TemporaryFolder.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

const char* kWorkspaceHost = R"(
import QtQuick
import Orvin2.Panel
Item {
    id: host
    width: 1280; height: 700
    property QtObject theme
    property QtObject navigation
    property QtObject run
    property QtObject settingsScreen
    property QtObject onboarding: null
    property QtObject engine: QtObject {
        property var tracks: [{}, {}]
        property string gridMode: "seconds"
        property int stops: 0
        function stop() { stops += 1 }
    }
    ImportationSessionView {
        anchors.fill: parent
        theme: host.theme
        navigation: host.navigation
        run: host.run
        settingsScreen: host.settingsScreen
        engine: host.engine
        onboarding: host.onboarding
    }
}
)";

class WorkspaceViewTest : public ImportViewFixture {
 protected:
  void start(AppState state) {
    navigation.setCurrentState(state);
    defaults = std::make_shared<platform::Defaults>("com.varda.tests.workspace", folder.path());
    model = std::make_unique<ProToolsImportSessionViewModel>(defaults);
    auto trackModel = std::make_shared<orvin::editor::TrackModel>(48000, 48000, 1,
                                                                  std::vector<std::shared_ptr<const orvin::editor::PeakPyramid>>{});
    std::vector<orvin::editor::TrackClip> clips;
    clips.emplace_back(platform::Uuid::random(), "Kick", 0.0, "/tmp/kick.wav", trackModel);
    tracks.emplace_back(platform::Uuid::random(), "Kick", std::move(clips), 0, orvin::editor::TrackCategory{"Drums", 0xFFCC3300u});

    ImportRun::Dependencies runs;
    runs.model = model.get();
    runs.tracks = [this] { return tracks; };
    runs.screen = [this] { return navigation.currentState(); };
    runs.currentSession = [this] {
      std::optional<varda::protools::SessionInfo> session;
      if (hasSession) session.emplace().name = "Song";
      return session;
    };
    runs.loadedAudioTrackNames = [this] { return loadedAudioTracks; };
    runs.loadedStereoPairs = [] { return std::vector<StereoTrackPair>{}; };
    runs.importDefaults = [] { return ImportDefaults{}; };
    runs.linkedBPM = [] { return true; };
    runs.gridIsMusical = [this] { return gridIsMusical; };
    runs.tempo = [this] { return orvin::editor::Tempo(bpm, orvin::editor::TimeSignature(4, 4)); };
    runs.isTempoBelieved = [this] { return tempoBelieved; };
    runs.sink.runNow = [this](const ImportJobPayload& payload, const std::string&, const std::string&) {
      committed.push_back(payload);
    };
    run = std::make_unique<ImportRun>(std::move(runs));

    ImportSessionSettingsScreen::Dependencies screens{*model};
    screens.importDefaults = [] { return ImportDefaults{}; };
    screens.currentSession = [this] {
      std::optional<ImportSessionSettingsScreen::SessionFacts> session;
      if (hasSession) session = ImportSessionSettingsScreen::SessionFacts{"Song", std::nullopt, 48000, 24};
      return session;
    };
    screens.editorTracks = [this] { return tracks; };
    screens.ptsl = ptsl;
    settings = std::make_unique<ImportSessionSettingsScreen>(std::move(screens));

    load(kWorkspaceHost, QSize(1280, 700));
    root->setProperty("navigation", QVariant::fromValue<QObject*>(&navigation));
    root->setProperty("run", QVariant::fromValue<QObject*>(run.get()));
    root->setProperty("settingsScreen", QVariant::fromValue<QObject*>(settings.get()));
    settle();
  }
  ~WorkspaceViewTest() override { root.reset(); }

  QString shownText(QQuickItem* under) {
    std::vector<QQuickItem*> pending{under};
    QStringList texts;
    while (!pending.empty()) {
      QQuickItem* each = pending.back();
      pending.pop_back();
      if (each->isVisible() && each->property("text").isValid()) texts << each->property("text").toString();
      for (QQuickItem* child : each->childItems()) pending.push_back(child);
    }
    return texts.join("|");
  }

  testsupport::TemporaryFolder folder{"import-workspace"};
  bool hasSession = false;
  // The audio tracks of the session an organize loaded.
  std::vector<std::string> loadedAudioTracks;
  // The editor's grid and tempo, and whether it believes that tempo.
  bool gridIsMusical = false;
  double bpm = 120;
  bool tempoBelieved = false;
  // The job bodies the run handed on.
  std::vector<ImportJobPayload> committed;
  // Unscripted: every read of the session fails.
  std::shared_ptr<testsupport::FakePTSLClient> ptsl = std::make_shared<testsupport::FakePTSLClient>();
  PanelNavigation navigation;
  std::shared_ptr<platform::Defaults> defaults;
  std::unique_ptr<ProToolsImportSessionViewModel> model;
  std::vector<orvin::editor::Track> tracks;
  std::unique_ptr<ImportRun> run;
  std::unique_ptr<ImportSessionSettingsScreen> settings;
};

TEST_F(WorkspaceViewTest, NextGoesToTheSettingsWhereImportWaitsForASession) {
  start(AppState::import);
  EXPECT_NE(item("zoomPanel"), nullptr);
  EXPECT_THAT(shownText(item("importBar")).toStdString(), testing::HasSubstr("Next"));
  QQuickItem* bar = item("importBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->property("currentPage").toInt(), 0);
  QMetaObject::invokeMethod(bar, "clicked", Q_ARG(int, 1));
  settle();
  EXPECT_EQ(navigation.importSubScreen(), ImportScreens::sessionSettings);
  EXPECT_EQ(root->property("engine").value<QObject*>()->property("stops").toInt(), 1);  // playback stops first
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("zoomPanel") == nullptr; })) << "it leaves with the editor";
  EXPECT_NE(item("ProToolsImportSessionView"), nullptr);
  EXPECT_TRUE(bar->property("isFinalActionDisabled").toBool());
  EXPECT_EQ(bar->property("finalActionLabel").toString(), "Import");
  EXPECT_EQ(bar->property("statusText").toString(), "Destination incomplete.");
}

// The zoom sliders are the panel's own: pressing the groove near its right end zooms in, counts
// the ticks for the usage report, and the handle follows the value.
TEST_F(WorkspaceViewTest, PressingTheZoomGrooveZoomsInAndTheHandleFollows) {
  start(AppState::import);
  QQuickItem* slider = item("horizontalZoom");
  ASSERT_NE(slider, nullptr);
  QQuickItem* view = item("ImportationSessionView");
  ASSERT_NE(view, nullptr);
  const double before = view->property("pointsPerSecond").toDouble();
  QQuickItem* handle = slider->property("handle").value<QQuickItem*>();
  ASSERT_NE(handle, nullptr);
  const double handleBefore = handle->x();

  const QPointF nearRightEnd = slider->mapToScene(QPointF(slider->width() - 6, slider->height() / 2));
  QTest::mouseClick(&window, Qt::LeftButton, {}, nearRightEnd.toPoint());
  settle();

  EXPECT_GT(view->property("pointsPerSecond").toDouble(), before);
  EXPECT_NE(view->property("zoomTicks").toInt(), 0);
  EXPECT_GT(handle->x(), handleBefore);
}

TEST_F(WorkspaceViewTest, OrganizingWithoutASessionSaysSo) {
  start(AppState::organize);
  navigation.setImportSubScreen(ImportScreens::sessionSettings);
  settle();
  QQuickItem* bar = item("importBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->property("finalActionLabel").toString(), "Organize");
  EXPECT_TRUE(bar->property("isFinalActionDisabled").toBool());
  EXPECT_EQ(bar->property("statusText").toString(), "No Pro Tools session open.");
}

// With a session open, "Import" waits only for the placement: a selection Pro Tools could not be asked
// for is warned of in the card and named in the bar.
TEST_F(WorkspaceViewTest, AFailedSelectionReadLeavesThePlacementIncomplete) {
  hasSession = true;
  start(AppState::import);
  navigation.setImportSubScreen(ImportScreens::sessionSettings);
  settle();
  QQuickItem* bar = item("importBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->property("isFinalActionDisabled").toBool());
  clickOn(item("importAtPickerButton"), Qt::NoModifier);
  clickOn(item("popUpItem:Selection"), Qt::NoModifier);
  for (int turn = 0; turn < 400 && !model->didTimelineSelectionReadFail(); ++turn) QTest::qWait(5);
  settle();
  ASSERT_NE(item("selectionReadFailure"), nullptr);
  EXPECT_EQ(item("selectionReadFailure")->property("message").toString(),
            "Couldn't read the Pro Tools selection — open the session you want to import into, or pick another placement.");
  EXPECT_TRUE(bar->property("isFinalActionDisabled").toBool());
  EXPECT_EQ(bar->property("statusText").toString(), "Placement incomplete.");

  clickOn(item("importAtPickerButton"), Qt::NoModifier);
  clickOn(item("popUpItem:Session Start"), Qt::NoModifier);
  EXPECT_FALSE(bar->property("isFinalActionDisabled").toBool());
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// An organize that deletes sixty tracks names each of them, yet its confirmation stays inside the
// workspace window with both buttons in sight: the names scroll inside the card.
TEST_F(WorkspaceViewTest, AConfirmationNamingManyDeletedTracksKeepsItsButtonsInTheWindow) {
  hasSession = true;
  for (int number = 1; number <= 60; ++number) loadedAudioTracks.push_back("Old Take " + std::to_string(number));
  start(AppState::organize);
  navigation.setImportSubScreen(ImportScreens::sessionSettings);
  run->setConfirmingImport(true);
  settle();
  EXPECT_THAT(run->confirmationMessage().toStdString(), testing::HasSubstr("\nOld Take 60"));
  QQuickItem* card = item("PanelImportConfirmation");
  ASSERT_NE(card, nullptr);
  EXPECT_LE(card->height(), root->height() - 40);
  for (const char* button : {"confirmButton", "keepEditingButton"}) {
    QQuickItem* shown = item(button);
    ASSERT_NE(shown, nullptr) << button;
    const QRectF place = shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
    EXPECT_GE(place.top(), 0) << button;
    EXPECT_LE(place.bottom(), root->height()) << button;
  }
  QQuickItem* scroll = item("confirmationMessageScroll");
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->property("interactive").toBool()) << "the names scroll";
  clickOn(item("keepEditingButton"), Qt::NoModifier);
  EXPECT_FALSE(run->isConfirmingImport());
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// In bars and beats with the tempo linked (the defaults), the confirmation says which tempo the run
// writes and the job carries it; once detection doubts the tempo, the same confirmation says nothing
// of a tempo and the job carries none, so the session keeps its own.
TEST_F(WorkspaceViewTest, TheConfirmationNamesTheTempoTheRunWritesAndNoneTheDetectorDoubts) {
  hasSession = true;
  gridIsMusical = true;
  bpm = 75;
  tempoBelieved = true;
  start(AppState::import);
  navigation.setImportSubScreen(ImportScreens::sessionSettings);
  settle();
  const auto confirmedMessage = [&]() -> std::string {
    clickOn(item("barPrimary"), Qt::NoModifier);
    QQuickItem* message = item("confirmationMessage");
    if (message == nullptr) return "no confirmation";
    const std::string shown = message->property("text").toString().toStdString();
    clickOn(item("confirmButton"), Qt::NoModifier);
    return shown;
  };
  const std::string placed = "Into the session open in Pro Tools at Session Start, placed In Routing Folder. 1 without routing.";

  EXPECT_EQ(confirmedMessage(), placed + " Sets the session tempo to 75 BPM.");
  ASSERT_EQ(committed.size(), 1u);
  EXPECT_EQ(committed[0].data.sessionTempoBPM, 75.0);

  tempoBelieved = false;
  run->refresh();
  EXPECT_EQ(confirmedMessage(), placed);
  ASSERT_EQ(committed.size(), 2u);
  EXPECT_EQ(committed[1].data.sessionTempoBPM, std::nullopt);
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// The question before a run holds the keyboard: Return (sent to the window, as a user types it)
// starts the run, Escape chooses "Keep Editing"; either way the card goes and the workspace stays on
// its step, whatever the bar behind it would have done with those keys (go back a step, ask again).
// The card keeps its 260 points in a wide workspace.
TEST_F(WorkspaceViewTest, TheConfirmationAnswersReturnAndEscapeOverTheBarsKeys) {
  struct Case {
    const char* key;
    Qt::Key code;
    std::size_t runs;
  };
  hasSession = true;
  start(AppState::import);
  navigation.setImportSubScreen(ImportScreens::sessionSettings);
  // The window in front, as the user's: its shortcuts (the bar's Return and Escape) are live.
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  settle();
  for (const Case& each : {Case{"Return", Qt::Key_Return, 1}, Case{"Escape", Qt::Key_Escape, 0}}) {
    SCOPED_TRACE(each.key);
    committed.clear();
    clickOn(item("barPrimary"), Qt::NoModifier);
    ASSERT_TRUE(run->isConfirmingImport());
    QQuickItem* card = item("PanelImportConfirmation");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 260);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->hasActiveFocus(); })) << "the card holds the keyboard";

    QTest::keyClick(&window, each.code);
    settle();
    EXPECT_EQ(committed.size(), each.runs);
    EXPECT_FALSE(run->isConfirmingImport());
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("PanelImportConfirmation") == nullptr; })) << "the card goes";
    EXPECT_EQ(navigation.importSubScreen(), ImportScreens::sessionSettings) << "the step behind stays";
  }
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// The step change on the panel's stepped clock: the session settings come in from the trailing edge
// by their own width as the editor leaves to the leading edge, both fading, and the zoom panel sinks
// behind the bar as it fades; back again, the editor comes in from the leading edge. With reduce
// motion everything only fades; while the walkthrough walks a block the steps only fade and the
// zoom panel still moves.
class WorkspaceMotionTest : public WorkspaceViewTest {
 protected:
  // The shown item's place in the window and opacity; a failure (and NaN) when it is not shown.
  QQuickItem* shown(const char* name) {
    QQuickItem* found = item(name);
    if (found == nullptr) ADD_FAILURE() << name << " is not shown";
    return found;
  }
  double sceneX(const char* name) {
    QQuickItem* found = shown(name);
    return found ? found->mapToScene(QPointF(0, 0)).x() : std::nan("");
  }
  double sceneY(const char* name) {
    QQuickItem* found = shown(name);
    return found ? found->mapToScene(QPointF(0, 0)).y() : std::nan("");
  }
  double opacity(const char* name) {
    QQuickItem* found = shown(name);
    return found ? found->opacity() : std::nan("");
  }
  SteppedFrames frames;
};

TEST_F(WorkspaceMotionTest, TheStepsMoveInFromTheirEdgesAndTheZoomPanelFromTheBar) {
  struct Case {
    const char* what;
    bool reduceMotion;
    bool walking;
  };
  const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
  QQmlComponent walkthrough(&engine);
  walkthrough.setData("import QtQml\nQtObject { property bool walking: true }", QUrl());
  const std::unique_ptr<QObject> walks(walkthrough.create());
  hasSession = true;  // no question about a missing session over the settings step
  for (const Case& each : {Case{"motion", false, false}, Case{"reduce motion", true, false}, Case{"walkthrough", false, true}}) {
    SCOPED_TRACE(each.what);
    root.reset();
    theme.setReduceMotion(each.reduceMotion);
    start(AppState::import);
    root->setProperty("onboarding", QVariant::fromValue<QObject*>(each.walking ? walks.get() : nullptr));
    frames.step(16);
    const bool stepsMove = !each.reduceMotion && !each.walking;
    const bool zoomMoves = !each.reduceMotion;
    const double width = root->width();
    const double zoomY = sceneY("zoomPanel");
    const double zoomOpacity = opacity("zoomPanel");

    clickOn(item("barPrimary"), Qt::NoModifier);  // "Next"
    ASSERT_EQ(navigation.importSubScreen(), ImportScreens::sessionSettings);
    frames.step(16);
    ASSERT_NE(item("sessionSettingsStep"), nullptr);
    EXPECT_LT(opacity("sessionSettingsStep"), 0.1) << "the start";
    EXPECT_GT(opacity("editorStep"), 0.9);
    if (stepsMove) EXPECT_GT(sceneX("sessionSettingsStep"), 26 + (width - 52) * 0.8);

    frames.step(200);  // the middle
    const double comingIn = opacity("sessionSettingsStep");
    const double goingOut = opacity("editorStep");
    EXPECT_GT(comingIn, 0.1);
    EXPECT_LT(comingIn, 0.9);
    EXPECT_GT(goingOut, 0.1);
    EXPECT_LT(goingOut, 0.9);
    EXPECT_NE(item("zoomPanel"), nullptr) << "it fades out rather than vanishing";
    EXPECT_LT(opacity("zoomPanel"), zoomOpacity);
    EXPECT_GT(opacity("zoomPanel"), 0);
    if (stepsMove) {
      EXPECT_GT(sceneX("sessionSettingsStep"), 26) << "from the trailing edge";
      EXPECT_LT(sceneX("sessionSettingsStep"), 26 + width - 52);
      EXPECT_LT(sceneX("editorStep"), 0) << "to the leading edge";
      EXPECT_GT(sceneX("editorStep"), -width);
    } else {
      EXPECT_EQ(sceneX("sessionSettingsStep"), 26) << "a fade in place";
      EXPECT_EQ(sceneX("editorStep"), 0);
    }
    if (zoomMoves) {
      EXPECT_GT(sceneY("zoomPanel"), zoomY) << "sinking towards the bar";
    } else {
      EXPECT_EQ(sceneY("zoomPanel"), zoomY);
    }

    frames.step(1000);  // the end
    EXPECT_EQ(opacity("sessionSettingsStep"), 1);
    EXPECT_EQ(sceneX("sessionSettingsStep"), 26);
    EXPECT_EQ(item("editorStep"), nullptr);
    EXPECT_EQ(item("zoomPanel"), nullptr);

    clickOn(item("barBack"), Qt::NoModifier);
    ASSERT_EQ(navigation.importSubScreen(), ImportScreens::editor);
    frames.step(200);
    ASSERT_NE(item("editorStep"), nullptr);
    if (stepsMove) {
      EXPECT_LT(sceneX("editorStep"), 0) << "back from the leading edge";
      EXPECT_GT(sceneX("sessionSettingsStep"), 26) << "away to the trailing edge";
    }
    if (zoomMoves) EXPECT_GT(sceneY("zoomPanel"), zoomY) << "rising from behind the bar";
    frames.step(1000);
    EXPECT_EQ(opacity("editorStep"), 1);
    EXPECT_EQ(sceneX("editorStep"), 0);
    EXPECT_EQ(item("sessionSettingsStep"), nullptr) << "dropped once it has gone";
    EXPECT_EQ(sceneY("zoomPanel"), zoomY);
    EXPECT_EQ(opacity("zoomPanel"), zoomOpacity);
  }
}

// The step indicator's pill for the step reached fills on the structural spring: a touch past its
// 25 points before it settles; with reduce motion at once.
TEST_F(WorkspaceMotionTest, TheStepPillFillsOnTheStructuralSpring) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
    root.reset();
    theme.setReduceMotion(reduce);
    navigation.setImportSubScreen(ImportScreens::editor);
    start(AppState::import);
    frames.step(16);
    QQuickItem* steps = item("barSteps");
    ASSERT_NE(steps, nullptr);
    QQuickItem* second = nullptr;
    for (QQuickItem* pill : steps->childItems()) {
      for (QQuickItem* fill : pill->childItems()) {
        if (fill->objectName() == QLatin1String("stepFill")) second = fill;
      }
    }
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->width(), 0);

    clickOn(item("barPrimary"), Qt::NoModifier);
    frames.step(16);
    if (reduce) {
      EXPECT_EQ(second->width(), 25);
      continue;
    }
    EXPECT_LT(second->width(), 25 * 0.5) << "the start";
    double peak = 0;
    for (int t = 0; t < 1500; t += 16) {
      frames.step(16);
      peak = std::max(peak, second->width());
    }
    EXPECT_GT(peak, 25.3) << "the structural spring's overshoot";
    EXPECT_LT(peak, 26.5);
    EXPECT_NEAR(second->width(), 25, 0.1) << "at rest";
  }
}

}  // namespace
}  // namespace orvin2
