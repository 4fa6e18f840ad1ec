// The editor step in the real workspace window (PanelWorkflowSheet's view) over the panel's editor
// engine and mix player on a null output the test pulls, on a virtual clock: the transport plays
// the stems (read back from the output) while the play button and the LCD follow, Stop returns to
// 0, Forward and Back seek; no ring exists before the first Play; Space and Return follow the stored
// bindings at once (Return while stopped bringing the playhead into view, before the workspace bar
// can take it), Ctrl+Z undoes and plain Escape is left to the workspace; a dragged clip stays put; the track list's "+" opens the
// injected picker whose files reach the intake; the track menu reorders by the import categories
// and offers them; a drag of the track panel's edge is stored; a range dragged out on the ruler shows
// its length in the selection readout; the load status shows its capsule and its card with their
// actions; under the guided tour, the "Track controls" step's zones lie on the first track header's
// mute-and-solo cells and fader, and its card looks as its reference.
#include <gmock/gmock.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlListReference>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/Navigation/EditorKeyBindingsSetting.h"
#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboarding.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigation.h"
#include "Orvin2PanelUI/PanelCore/PanelNavigator.h"
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"
#include "Orvin2PanelUI/PanelShell/PanelOnboardingRoot.h"
#include "Orvin2PanelUI/PanelShell/Sheets/PanelWorkflowSheet.h"
#include "Orvin2PanelUI/Screens/Editor/EditSessionScreen.h"
#include "Orvin2PanelUI/Screens/Editor/EditorPlaybackSettings.h"
#include "Orvin2PanelUI/Screens/Editor/SessionLoadStatusModel.h"
#include "Orvin2PanelUI/Screens/Home/HomeViewModel.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "OrvinEditorEngine/Models/KeyShortcut.h"
#include "OrvinEditorEngine/Models/TimelineShortcut.h"
#include "OrvinEditorEngine/Models/Timecode.h"
#include "OrvinEditorEngine/Views/ControlBar/ControlBarModel.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/MultiTrackLayoutItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterItem.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderItem.h"
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadItem.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/Orvin2PanelUI/Screens/Home/HomeTestFixture.h"
#include "tests/Orvin2PanelUI/Screens/Processing/QueueScreenTestJobs.h"
#include "tests/OrvinEditorEngine/Support/ClickTrack.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TrackMenuEntries.h"
#include "tests/Support/QtEventLoopDriver.h"
#include "tests/Support/ReferenceGrab.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using orvin::editor::ClipPlacement;
using orvin::editor::TrackCategory;
using orvin::editor::TrackPlacement;

constexpr int kRate = 48'000;

// Runs the fixture's event loop until `condition` holds; a failure names the condition.
#define DRIVE_UNTIL(condition) drive([&] { return condition; }, #condition)

// A mono sine of `seconds` at `frequency`, 16-bit WAV.
void writeTone(const std::filesystem::path& file, double frequency, double seconds) {
  constexpr std::int32_t kWav16 = 0x010000 | 0x0002;
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, kRate, 1, kWav16});
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * frequency * static_cast<double>(i) / kRate));
  }
  writer.write(samples.data(), samples.size());
  writer.close();
}

QQuickItem* findItem(QQuickItem* root, const QString& name) {
  std::vector<QQuickItem*> pending{root};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return nullptr;
}

// The first item named `name` that is shown (its ancestors too).
QQuickItem* shownItem(QQuickItem* root, const QString& name) {
  std::vector<QQuickItem*> pending{root};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (!item->isVisible()) continue;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return nullptr;
}

std::vector<QQuickItem*> itemsInheriting(QQuickItem* root, const char* className) {
  std::vector<QQuickItem*> found;
  std::vector<QQuickItem*> pending{root};
  while (!pending.empty()) {
    QQuickItem* item = pending.back();
    pending.pop_back();
    if (item->inherits(className)) found.push_back(item);
    for (QQuickItem* child : item->childItems()) pending.push_back(child);
  }
  return found;
}

ImportCategoryDefault category(std::string name) {
  ImportCategoryDefault made;
  made.id = name;
  made.name = std::move(name);
  made.colorArgb = 0xFF3366CC;
  return made;
}

class EditorStepViewTest : public ::testing::Test {
 protected:
  EditorStepViewTest() {
    defaults.categories = {category("Drums"), category("Bass")};
    writeTone(folder.path() / "bass.wav", 110, 2.0);
    writeTone(folder.path() / "kick.wav", 440, 2.0);
    editor = std::make_unique<PanelEditorEngine>(clock, output);
    EditSessionScreen::Services services;
    services.importDefaults = [this] { return defaults; };
    services.addFiles = [this](std::vector<std::filesystem::path> files) { added.push_back(std::move(files)); };
    services.leave = [this] { ++leaves; };
    build(std::move(services), statusServices(), [this] { ++homes; });
    navigation.setCurrentState(AppState::import);
  }

  // The load status over the fixture's phase, counting cancels and leaves.
  SessionLoadStatusModel::Services statusServices() {
    SessionLoadStatusModel::Services status;
    status.loadPhase = [this] { return phase; };
    status.isOpenInFlight = [this] { return openInFlight; };
    status.recognition = [this] { return recognition; };
    status.cancelLoad = [this] { ++cancels; };
    status.leave = [this] { ++leaves; };
    return status;
  }

  // The screen, the bar, the load status and the workspace sheet over them.
  void build(EditSessionScreen::Services services, SessionLoadStatusModel::Services status, std::function<void()> onHome) {
    workflow.reset();
    screen = std::make_unique<EditSessionScreen>(engine(), clock, settings, std::move(services));
    bar = std::make_unique<orvin::editor::ControlBarModel>(engine(), 10);
    loadStatus = std::make_unique<SessionLoadStatusModel>(std::move(status));
    PanelWorkflowSheet::Services sheet;
    sheet.engine = &editor->model();
    sheet.editSession = screen.get();
    sheet.controlBar = bar.get();
    sheet.loadStatus = loadStatus.get();
    sheet.trackCount = [this] { return static_cast<int>(engine().tracks().size()); };
    workflow = std::make_unique<PanelWorkflowSheet>(navigation, std::move(sheet), std::move(onHome));
  }

  // A picker object in place of the panel's: show() counts, picked(urls) is the test's to send.
  std::unique_ptr<QObject> injectPicker() {
    QQmlComponent pickerComponent(&qml);
    pickerComponent.setData(
        "import QtQml\nQtObject { property int shown: 0; signal picked(var urls); function show() { shown++ } }", QUrl());
    std::unique_ptr<QObject> picker(pickerComponent.create());
    EXPECT_NE(picker, nullptr) << pickerComponent.errorString().toStdString();
    item("EditSessionView")->setProperty("filePicker", QVariant::fromValue(picker.get()));
    return picker;
  }

  // The user picks `files` of the fixture's folder in `picker`.
  void pick(QObject& picker, const std::vector<std::string>& files) {
    QVariantList urls;
    for (const auto& file : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString((folder.path() / file).string())));
    QMetaObject::invokeMethod(&picker, "picked", Q_ARG(QVariant, QVariant(urls)));
  }

  // The timeline's layout item in the workspace window.
  orvin::editor::MultiTrackLayoutItem* timeline() const {
    return item("multiTrackView")->property("host").value<orvin::editor::MultiTrackLayoutItem*>();
  }
  ~EditorStepViewTest() override {
    window.reset();
    QCoreApplication::processEvents();
  }

  orvin::editor::MultiTrackEngine& engine() const { return editor->engine(); }
  orvin::editor::StreamingMixPlayer& player() const {
    return dynamic_cast<orvin::editor::StreamingMixPlayer&>(engine().player());
  }

  // The workspace window, shown, with the two stems in the editor.
  void open(bool withStems = true) {
    if (withStems) {
      engine().addTracks({stem("Kick", "Drums", "kick.wav"), stem("Bass", "Bass", "bass.wav")});
      DRIVE_UNTIL(engine().tracks().size() == 2 && engine().timelineDuration() > 1.9);
    }
    QQmlComponent component(&qml);
    component.setData("import Orvin2.Panel\nPanelWorkflowSheet {}", QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
        {{"workflow", QVariant::fromValue<QObject*>(workflow.get())},
         {"navigation", QVariant::fromValue<QObject*>(&navigation)}})));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  TrackPlacement stem(const std::string& name, const std::string& categoryName, const std::string& file) {
    return {name, TrackCategory{categoryName, 0}, {{platform::Uuid::random(), folder.path() / file, 0, 0, std::nullopt, std::nullopt}}};
  }

  QQuickItem* item(const char* name) const { return findItem(window->contentItem(), name); }

  // The item as the window draws it, judged against its reference in the panel's screenshots as the
  // screenshot run judges; the grab is written to the build's screenshots folder, to take a missing
  // or changed reference from.
  void expectLooksLikeItsReference(const char* name, const std::string& shot) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    testsupport::expectGrabLooksLikeReference(*window, *target, shot, ORVIN_SCREENSHOT_REFERENCES, ORVIN_SCREENSHOTS_TAKEN);
  }
  QString text(const char* name) const { return item(name)->property("text").toString(); }

  void click(const char* name) {
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name;
    (void)window->grabWindow();
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  }

  // Runs the event loop (virtual time jumping to each wake 50 ms or less away) until `done` holds;
  // a failure names `what` was awaited.
  void drive(const std::function<bool()>& done, const char* what = "") {
    SCOPED_TRACE(std::string("waiting for ") + what);
    testsupport::driveQtEventLoop(clock, done, 50ms);
  }

  // Pulls the output, as its device would, `frames` frames in device-sized steps; the left channel.
  std::vector<float> play(std::uint32_t frames) {
    std::vector<float> heard;
    for (std::uint32_t pulled = 0; pulled < frames; pulled += 960) {
      output->pull(960);
      clock.advance(20ms);  // the 960 frames' time, on the clock the readout's throttle reads
      const std::vector<float> block = output->lastPull(0);
      heard.insert(heard.end(), block.begin(), block.end());
      QCoreApplication::processEvents();
    }
    return heard;
  }

  // The amplitude of `frequency` in `samples` (one Goertzel bin).
  static double amplitudeAt(const std::vector<float>& samples, double frequency) {
    if (samples.empty()) return 0;
    const double w = 2 * M_PI * frequency / kRate;
    double s1 = 0, s2 = 0;
    for (const float x : samples) {
      const double s0 = x + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(samples.size());
  }

  testsupport::TemporaryFolder folder{"orvin-editor-step"};
  platform::VirtualClock clock;
  std::shared_ptr<platform::NullAudioOutput> output = std::make_shared<platform::NullAudioOutput>(kRate);
  std::unique_ptr<PanelEditorEngine> editor;
  platform::Defaults settings = platform::Defaults::inMemory("com.varda.Orvin2.settings");
  ImportDefaults defaults;
  std::unique_ptr<EditSessionScreen> screen;
  std::unique_ptr<orvin::editor::ControlBarModel> bar;
  LoadPhase phase;
  bool openInFlight = false;
  SessionLoadStatus::Recognition recognition;
  std::unique_ptr<SessionLoadStatusModel> loadStatus;
  PanelNavigation navigation;
  std::unique_ptr<PanelWorkflowSheet> workflow;
  PanelTheme theme;
  QQmlEngine qml;
  std::unique_ptr<QQuickWindow> window;
  std::vector<std::vector<std::filesystem::path>> added;
  int leaves = 0;
  int homes = 0;
  int cancels = 0;
};

TEST_F(EditorStepViewTest, PlayIsHeardWhileTheBarAndTheReadoutFollowThenStopAndTheSeeksMoveThePlayhead) {
  ASSERT_NO_FATAL_FAILURE(open());
  EXPECT_EQ(player().ringCount(), 0) << "nothing holds rings before the first Play";
  EXPECT_EQ(text("transportPlay"), "Play");
  EXPECT_EQ(text("lcd"), "00:00.00");
  EXPECT_FALSE(item("transportStop")->isEnabled());
  EXPECT_FALSE(item("transportBack")->isEnabled()) << "at 0";
  EXPECT_TRUE(item("transportForward")->isEnabled());

  click("transportPlay");
  DRIVE_UNTIL(engine().isPlaying());
  EXPECT_EQ(text("transportPlay"), "Pause");
  EXPECT_TRUE(item("transportStop")->isEnabled());
  EXPECT_GT(player().ringCount(), 0);
  // Both stems are heard: the kick's 440 Hz and the bass's 110 Hz, each well above the other
  // frequencies' floor (the player fills its rings on its own thread: pull until they sound).
  std::vector<float> heard;
  for (int round = 0; round < 200 && amplitudeAt(heard, 440) < 0.05; ++round) heard = play(4800);
  EXPECT_GT(amplitudeAt(heard, 440), 0.05);
  EXPECT_GT(amplitudeAt(heard, 110), 0.05);
  EXPECT_LT(amplitudeAt(heard, 1000), 0.01);
  heard = play(4800);
  DRIVE_UNTIL(text("lcd") != "00:00.00");
  EXPECT_THAT(text("lcd").toStdString(), testing::MatchesRegex("00:0[0-2]\\.[0-9][0-9]"));

  click("transportStop");
  DRIVE_UNTIL(!engine().isPlaying());
  EXPECT_EQ(text("transportPlay"), "Play");
  DRIVE_UNTIL(text("lcd") == "00:00.00");
  EXPECT_EQ(engine().currentTime(), 0);

  // Forward 10 s stops at the end of the two-second stems; Back 10 s returns to 0.
  click("transportForward");
  DRIVE_UNTIL(text("lcd") == "00:02.00");
  EXPECT_FALSE(item("transportForward")->isEnabled());
  click("transportBack");
  DRIVE_UNTIL(text("lcd") == "00:00.00");
  EXPECT_EQ(engine().currentTime(), 0);
}

// The selection readout beside the real timeline, over the screen's report and the bar's model: a
// range being dragged out on the ruler shows its length as it moves, the engine's selection keeps it
// shown once the range lands, and the capsule goes when the selection does.
TEST_F(EditorStepViewTest, ARangeDraggedOutOnTheRulerShowsItsLengthInTheSelectionReadout) {
  ASSERT_NO_FATAL_FAILURE(open());
  engine().setSnapEnabled(false);  // the range lands where it was let go
  QQmlComponent component(&qml);
  component.setData("import QtQuick\nimport OrvinEditor.ControlBar\n"
                    "TimecodeReadout { property QtObject screen; selectionLength: screen ? screen.selectionLength : null }",
                    QUrl());
  ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
  std::unique_ptr<QObject> made(component.createWithInitialProperties(
      {{"model", QVariant::fromValue<QObject*>(bar.get())}, {"screen", QVariant::fromValue<QObject*>(screen.get())}}));
  auto* readout = qobject_cast<QQuickItem*>(made.get());
  ASSERT_NE(readout, nullptr) << component.errorString().toStdString();
  readout->setParentItem(window->contentItem());
  QQuickItem* capsule = findItem(readout, "selectionCapsule");
  QQuickItem* length = findItem(readout, "selectionLengthText");
  ASSERT_NE(capsule, nullptr);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(findItem(readout, "readoutPlayhead")->property("text").toString(), "0:00.00");
  EXPECT_FALSE(capsule->isVisible()) << "nothing is selected";

  orvin::editor::MultiTrackLayoutItem* host = timeline();
  DRIVE_UNTIL(!host->isZooming());  // the zoom to fit of the arrived stems
  (void)window->grabWindow();
  const double pps = host->pointsPerSecond();
  const auto onRuler = [&](double seconds) {
    return host->mapToScene(QPointF(host->trackPanelWidth() + seconds * pps - host->contentX(), 12)).toPoint();
  };
  const auto shown = [](double seconds) {
    return QString::fromStdString(orvin::editor::Timecode::string(seconds, orvin::editor::TimecodeFormat::centiseconds));
  };
  QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, onRuler(0.5));
  for (const double to : {0.8, 1.2, 1.75}) QTest::mouseMove(window.get(), onRuler(to));
  ASSERT_TRUE(screen->selectingRange().has_value()) << "the drag is reported while it moves";
  EXPECT_NEAR(screen->selectingRange()->duration(), 1.25, 0.05);
  EXPECT_FALSE(engine().selection().has_value()) << "nothing has landed yet";
  DRIVE_UNTIL(capsule->isVisible());
  EXPECT_EQ(length->property("text").toString(), shown(screen->selectingRange()->duration()));
  EXPECT_EQ(findItem(readout, "selectionLabel")->property("text").toString(), "Selection");

  QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, onRuler(1.75));
  ASSERT_TRUE(engine().selection().has_value());
  EXPECT_FALSE(screen->selectingRange().has_value());
  EXPECT_EQ(length->property("text").toString(), shown(engine().selection()->duration()));
  EXPECT_NEAR(engine().selection()->duration(), 1.25, 0.05);
  EXPECT_TRUE(capsule->isVisible());

  engine().clearSelection();
  DRIVE_UNTIL(!capsule->isVisible());
  EXPECT_EQ(readout->property("selectionText").toString(), "");

  // The style's thousandths reach both readouts, the playhead's capsule too.
  readout->setProperty("milliseconds", true);
  EXPECT_EQ(findItem(readout, "readoutPlayhead")->property("text").toString(), "0:00.000");
  engine().selectRange(0.5, 1.75);
  DRIVE_UNTIL(capsule->isVisible());
  EXPECT_EQ(length->property("text").toString(), "0:01.250");
}

TEST_F(EditorStepViewTest, SpaceFollowsTheStoredBindingsAtOnceCtrlZUndoesAndPlainEscapeIsLeftToTheWorkspace) {
  ASSERT_NO_FATAL_FAILURE(open());
  window->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_Space);
  DRIVE_UNTIL(engine().isPlaying());
  QTest::keyClick(window.get(), Qt::Key_Space);
  DRIVE_UNTIL(!engine().isPlaying());

  EditorKeyBindingsSetting(settings).record(orvin::editor::TimelineShortcut::playPause, orvin::editor::KeyShortcut("p"));
  QCoreApplication::processEvents();
  QTest::keyClick(window.get(), Qt::Key_Space);
  QCoreApplication::processEvents();
  EXPECT_FALSE(engine().isPlaying()) << "Space is no longer bound";
  QTest::keyClick(window.get(), Qt::Key_P);
  DRIVE_UNTIL(engine().isPlaying());
  click("transportStop");
  DRIVE_UNTIL(!engine().isPlaying());

  const std::string before = engine().tracks()[0].name;
  engine().reorderTracks({engine().tracks()[1].id, engine().tracks()[0].id});
  DRIVE_UNTIL(engine().canUndo());
  // The window's commands read the editor's undo state through the screen, while it has focus.
  FocusedTimelineUndo& undo = *screen->timelineUndo();
  DRIVE_UNTIL(undo.canUndo());
  EXPECT_FALSE(undo.undoActionName().isEmpty()) << "the step is named";
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  DRIVE_UNTIL(engine().tracks()[0].name == before);
  DRIVE_UNTIL(undo.canRedo());
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  DRIVE_UNTIL(engine().tracks()[0].name != before);
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  DRIVE_UNTIL(engine().tracks()[0].name == before);

  // Escape does not clear the timeline's selection: the workspace asks to leave instead.
  engine().selectRange(0.5, 1.0);
  QTest::keyClick(window.get(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(engine().selection().has_value());
  EXPECT_TRUE(workflow->isAskingHome());
}

// Return goes to the start and, while stopped, scrolls the zoomed-in timeline back to the playhead,
// before the workspace bar's Return (its Next) can take it; once the stored bindings give going to
// the start another key, that key does it at once and Return is the bar's again.
TEST_F(EditorStepViewTest, ReturnFollowsTheStoredBindingsAndWhileStoppedBringsThePlayheadIntoView) {
  ASSERT_NO_FATAL_FAILURE(open());
  window->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  orvin::editor::MultiTrackLayoutItem* host = timeline();
  DRIVE_UNTIL(!host->isZooming());  // the zoom to fit of the arrived stems
  host->setPointsPerSecond(750);    // 1,500 points of stems, wider than the lanes
  const auto goToStartBy = [&](Qt::Key key) {
    engine().seek(1.9);
    host->scrollTo(1e9, 0);
    DRIVE_UNTIL(host->contentX() > 200);
    QTest::keyClick(window.get(), key);
    DRIVE_UNTIL(engine().currentTime() == 0);
    DRIVE_UNTIL(host->contentX() == 0);
  };

  goToStartBy(Qt::Key_Return);
  EXPECT_TRUE(item("EditSessionView")->isVisible()) << "the workspace stayed on the editor step";

  EditorKeyBindingsSetting(settings).record(orvin::editor::TimelineShortcut::goToStart, orvin::editor::KeyShortcut("h"));
  QCoreApplication::processEvents();
  goToStartBy(Qt::Key_H);
  QTest::keyClick(window.get(), Qt::Key_Return);
  DRIVE_UNTIL(!item("EditSessionView")->isVisible());  // the bar's Next: the settings step
  EXPECT_FALSE(screen->timelineUndo()->isPublished()) << "a hidden editor withdraws its undo state";
}

// The editor step does not move clips: a card dragged along its lane stays where it was.
TEST_F(EditorStepViewTest, AClipDraggedAlongItsLaneStaysPut) {
  ASSERT_NO_FATAL_FAILURE(open());
  orvin::editor::MultiTrackLayoutItem* host = timeline();
  DRIVE_UNTIL(!host->isZooming());
  DRIVE_UNTIL(!itemsInheriting(window->contentItem(), "orvin::editor::ClipCardItem").empty());
  QQuickItem* card = itemsInheriting(window->contentItem(), "orvin::editor::ClipCardItem").front();
  const std::optional<std::string> undoBefore = engine().undoActionName();
  (void)window->grabWindow();
  const QPoint from = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
  QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 8; ++step) QTest::mouseMove(window.get(), from + QPoint(15 * step, 0));
  QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(120, 0));
  for (int tick = 0; tick < 20; ++tick) {  // a second of the graph's clock for anything the drop set off
    clock.advance(50ms);
    QCoreApplication::processEvents();
  }
  for (const auto& track : engine().tracks()) {
    ASSERT_EQ(track.clips.size(), 1u);
    EXPECT_EQ(track.clips[0].startTime, 0) << track.name;
  }
  EXPECT_EQ(engine().undoActionName(), undoBefore) << "nothing was edited";
}

TEST_F(EditorStepViewTest, TheAddButtonOpensTheInjectedPickerAndTheTrackMenuReordersAndOffersTheCategories) {
  ASSERT_NO_FATAL_FAILURE(open());
  click("transportForward");
  DRIVE_UNTIL(text("lcd") == "00:02.00");
  const std::unique_ptr<QObject> picker = injectPicker();
  ASSERT_NE(picker, nullptr);

  click("addButton");
  EXPECT_EQ(picker->property("shown").toInt(), 1);
  pick(*picker, {"kick.wav"});
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], (std::vector<std::filesystem::path>{folder.path() / "kick.wav"}));
  EXPECT_EQ(screen->pickerFolder(), QUrl::fromLocalFile(QString::fromStdString(folder.path().string())));

  // Bass first, Kick second: the menu's reorder puts Drums before Bass, whichever track it is on.
  engine().reorderTracks({engine().tracks()[1].id, engine().tracks()[0].id});
  DRIVE_UNTIL(itemsInheriting(window->contentItem(), "orvin::editor::TrackHeaderItem").size() == 2);
  QQuickItem* header = itemsInheriting(window->contentItem(), "orvin::editor::TrackHeaderItem").front();
  const testsupport::TrackMenuEntries menu(*header);
  EXPECT_EQ(menu.submenu("Category"), (QStringList{"Drums", "Bass"}));
  const int reorder = menu.indexOf("Reorder by Varda Rename");
  ASSERT_GE(reorder, 0);
  QMetaObject::invokeMethod(header, "triggerMenu", Q_ARG(int, reorder), Q_ARG(int, -1));
  DRIVE_UNTIL(engine().tracks()[0].name == "Kick");
  EXPECT_EQ(engine().tracks()[1].name, "Bass");
}

TEST_F(EditorStepViewTest, DraggingTheTrackPanelsEdgeStoresItsWidth) {
  ASSERT_NO_FATAL_FAILURE(open());
  QQuickItem* handle = item("panelResizeHandle");
  ASSERT_NE(handle, nullptr);
  (void)window->grabWindow();
  const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, 300)).toPoint();
  QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 6; ++step) QTest::mouseMove(window.get(), from + QPoint(10 * step, 0));
  QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
  DRIVE_UNTIL(settings.object(EditSessionScreen::kTrackPanelWidthKey).has_value());
  EXPECT_EQ(settings.object(EditSessionScreen::kTrackPanelWidthKey)->asDouble(), 260.0);
}

// The guided tour finds the track headers and the lanes in the workspace window's registry, and
// both follow the track panel's width.
TEST_F(EditorStepViewTest, TheTourFindsTheTrackHeadersAndTheLanesAndTheyFollowThePanelWidth) {
  ASSERT_NO_FATAL_FAILURE(open());
  QObject* registry = window->property("anchorFrames").value<QObject*>();
  ASSERT_NE(registry, nullptr);
  QQuickItem* surface = item("editorSurface");
  ASSERT_NE(surface, nullptr);
  const auto frame = [&](const char* id) { return registry->property("frames").toMap().value(id).toRectF(); };
  for (const double panel : {200.0, 300.0}) {
    screen->setTrackPanelWidth(panel);
    const QRectF area = surface->mapRectToScene(QRectF(0, 0, surface->width(), surface->height()));
    const double bottomInset = item("EditSessionView")->property("bottomInset").toDouble();
    const QRectF headers(area.x() + 6, area.y() + 6, panel - 6, std::max(160.0, area.height() - bottomInset + 49));
    const QRectF lanes(area.x() + panel + 10, area.y(), area.width() - panel - 10, area.height());
    DRIVE_UNTIL(frame("vizTrackHeaders") == headers && frame("vizTimeline") == lanes);
  }
}

// The editor step under the guided tour, joined to the walkthrough as the panel joins it: the
// workspace window's overlay over the panel's onboarding root, and the editor screen's control
// frames copied into the tour's geometry as the panel's container copies them.
class EditorStepTourTest : public EditorStepViewTest {
 protected:
  EditorStepTourTest() {
    QObject::connect(screen.get(), &EditSessionScreen::controlFramesChanged, &root,
                     [this] { root.editorControlFramesChanged(screen->controlFrameRects()); });
  }
  ~EditorStepTourTest() override {
    window.reset();
    QCoreApplication::processEvents();
  }

  // The workspace window with the two stems, its graph naming the walkthrough, which it owns.
  void openUnderTheTour() {
    ASSERT_NO_FATAL_FAILURE(open());
    QQmlComponent component(&qml);
    component.setData("import QtQml\nQtObject { property QtObject onboarding }", QUrl());
    graph.reset(component.create());
    ASSERT_NE(graph, nullptr) << component.errorString().toStdString();
    graph->setProperty("onboarding", QVariant::fromValue<QObject*>(&root));
    window->setProperty("graph", QVariant::fromValue<QObject*>(graph.get()));
    root.cameOnScreen();
  }

  OnboardingState& state() { return walk->state(); }
  orvin::editor::TrackHeaderItem* header(std::size_t row) {
    return timeline()->gutter()->header(engine().tracks().at(row).id);
  }
  // The tour's model in the workspace window, once its overlay shows.
  QObject* tour() {
    QQuickItem* overlay = nullptr;
    DRIVE_UNTIL((overlay = shownItem(window->contentItem(), "GuidedTourOverlay")) != nullptr);
    return overlay->property("model").value<QObject*>();
  }
  // The highlight zone `id` of the tour's spotlight, in window coordinates; empty when there is none.
  static QRectF zone(QObject& tour, QQuickItem& overlay, const char* id) {
    const QPointF origin = overlay.mapToScene(QPointF(0, 0));
    for (const QVariant& entry : tour.property("highlight").toMap().value("zones").toList()) {
      const QVariantMap map = entry.toMap();
      if (map.value("id").toString() != QLatin1String(id)) continue;
      return QRectF(map.value("x").toDouble(), map.value("y").toDouble(), map.value("width").toDouble(),
                    map.value("height").toDouble())
          .translated(origin);
    }
    return {};
  }
  // The spotlight's cutout, in window coordinates.
  static QRectF cutout(QObject& tour, QQuickItem& overlay) {
    const QVariantMap map = tour.property("highlight").toMap().value("cutout").toMap();
    return QRectF(map.value("x").toDouble(), map.value("y").toDouble(), map.value("width").toDouble(),
                  map.value("height").toDouble())
        .translated(overlay.mapToScene(QPointF(0, 0)));
  }
  // A control's frame in the window, grown by the tour's zone inset (6) and kept inside the spotlight.
  static QRectF zoneAround(QQuickItem& control, const QRectF& spotlight) {
    return control.mapRectToScene(QRectF(0, 0, control.width(), control.height())).adjusted(-6, -6, 6, 6) & spotlight;
  }
  // Within half a point, which no eye tells apart: where the rows spring into place, the header is
  // measured as a frame is prepared, and a slow build (the sanitizers') may end a spring with a
  // step of a fraction of a point after its last measured frame.
  static bool near(const QRectF& a, const QRectF& b) {
    constexpr double kPoint = 0.5;
    return !a.isEmpty() && std::abs(a.x() - b.x()) < kPoint && std::abs(a.y() - b.y()) < kPoint &&
           std::abs(a.width() - b.width()) < kPoint && std::abs(a.height() - b.height()) < kPoint;
  }

  std::shared_ptr<platform::Defaults> suite =
      std::make_shared<platform::Defaults>(platform::Defaults::inMemory("com.example.editor-tour"));
  std::shared_ptr<PanelOnboarding> walk = std::make_shared<PanelOnboarding>(suite, [](std::function<void()> later) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(later), Qt::QueuedConnection);
  });
  PanelNavigator navigator{navigation, {}};
  queuetest::RecordingQueue queue;
  PanelOnboardingRoot root{PanelOnboardingRoot::Services{
      .onboarding = walk, .navigation = navigation, .navigator = navigator, .queue = queue}};
  std::unique_ptr<QObject> graph;
};

// "Track controls" spotlights the track headers, and its zones, which the demo cursor visits, lie
// on the first header's mute-and-solo cells and its fader; no other header reports. After a
// reorder the new first track's header takes over.
TEST_F(EditorStepTourTest, TrackControlsZonesLieOnTheFirstHeadersMuteSoloCellsAndFaderAndFollowTheFirstTrack) {
  ASSERT_NO_FATAL_FAILURE(openUnderTheTour());
  state().start(OnboardingCatalog::importFlow());
  state().next();
  ASSERT_EQ(state().currentStep()->id, "import-2a");
  QObject* model = tour();
  QQuickItem* overlay = shownItem(window->contentItem(), "GuidedTourOverlay");
  const auto zonesOn = [&](orvin::editor::TrackHeaderItem* first) {
    QQuickItem* picker = first->findChild<QQuickItem*>("muteSoloPicker");
    QQuickItem* fader = first->findChild<QQuickItem*>("fader");
    const QRectF spot = cutout(*model, *overlay);
    return near(zone(*model, *overlay, "track-mute-solo"), zoneAround(*picker, spot)) &&
           near(zone(*model, *overlay, "track-volume"), zoneAround(*fader, spot));
  };
  DRIVE_UNTIL(zonesOn(header(0)));
  QQuickItem* picker = header(0)->findChild<QQuickItem*>("muteSoloPicker");
  EXPECT_EQ(screen->controlFrames().value("trackHeaderMuteSolo").toRectF(),
            picker->mapRectToScene(QRectF(0, 0, picker->width(), picker->height())));
  EXPECT_TRUE(screen->controlFrames().contains("transport")) << "the bar's frames stay beside the header's";
  EXPECT_TRUE(header(1)->controlFrames().isEmpty()) << "only the first track's header reports";

  const platform::Uuid kick = engine().tracks().at(0).id;
  engine().moveTrack(kick, 1);
  DRIVE_UNTIL(engine().tracks().at(1).id == kick);
  DRIVE_UNTIL(zonesOn(header(0)));
  EXPECT_TRUE(header(1)->controlFrames().isEmpty()) << "the header that moved down stopped reporting";

  // The editor moved within the window (as a screen slides in): the zones go with the header.
  QQuickItem* editor = item("EditSessionView");
  // The reordered rows spring into place: the first header has stood still for a while (a slower
  // build draws fewer frames and springs for longer).
  double lastY = -1;
  auto stillSince = std::chrono::steady_clock::now();
  const auto atRest = [&] {
    const double y = header(0)->mapToScene(QPointF()).y();
    if (y != lastY) {
      lastY = y;
      stillSince = std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::now() - stillSince > std::chrono::milliseconds(300);
  };
  DRIVE_UNTIL(atRest() && zonesOn(header(0)));
  const QRectF before = zone(*model, *overlay, "track-mute-solo");
  // Moved by a transform: nothing in the timeline changes but where it is in the window.
  QQmlComponent shift(&qml);
  shift.setData("import QtQuick\nTranslate { y: 40 }", QUrl());
  std::unique_ptr<QObject> translate(shift.create());
  ASSERT_NE(translate, nullptr) << shift.errorString().toStdString();
  QQmlListReference(editor, "transform").append(translate.get());
  editor->update();
  DRIVE_UNTIL(zone(*model, *overlay, "track-mute-solo").y() > before.y() + 39 && zonesOn(header(0)));
}

// The "Track controls" card over the editor step as the user meets it, against its reference.
TEST_F(EditorStepTourTest, TheTrackControlsCardLooksAsItsReference) {
  theme.setReduceMotion(true);
  ASSERT_NO_FATAL_FAILURE(openUnderTheTour());
  window->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
  state().start(OnboardingCatalog::importFlow());
  state().next();
  QObject* model = tour();
  DRIVE_UNTIL(model->property("highlight").toMap().value("zones").toList().size() == 2);
  DRIVE_UNTIL(item("tourCard") != nullptr && item("tourCard")->isVisible());
  // The headers and the clip cards have faded in, the stems are fitted and the waveforms drawn.
  const auto settled = [&] {
    for (QQuickItem* faded : itemsInheriting(window->contentItem(), "orvin::editor::TrackHeaderItem")) {
      if (faded->opacity() < 1) return false;
    }
    for (QQuickItem* faded : itemsInheriting(window->contentItem(), "orvin::editor::ClipCardItem")) {
      if (faded->opacity() < 1) return false;
    }
    return true;
  };
  // The fit of the arrived stems eases in on the test's clock, which only the drive advances.
  DRIVE_UNTIL(settled() && !timeline()->isZooming());
  QTest::qWait(500);
  expectLooksLikeItsReference("workflowOnboarding", "editor-track-controls-card");
}

// A host that turns on the bar's optional segments: the marker buttons, the zoom and track height
// sliders over the host's zoom, and an accessory with the delete-clip button before it.
const char* kBarWithSegments = R"(
import QtQuick
import QtQuick.Window
import OrvinEditor.ControlBar
Window {
    id: host
    width: 1180; height: 60
    property QtObject model
    property real zoom: 25
    property real trackHeight: 1
    MultiTrackControlBar {
        objectName: "hostedBar"
        width: parent.width
        model: host.model
        enableMarkers: true
        showsZoomSliders: true
        pointsPerSecond: host.zoom
        verticalZoom: host.trackHeight
        accessory: Component { Text { objectName: "accessoryText"; text: "Stems"; color: "white"; height: 24; verticalAlignment: Text.AlignVCenter } }
        onZoomEdited: (pointsPerSecond, verticalZoom) => { host.zoom = pointsPerSecond; host.trackHeight = verticalZoom }
    }
}
)";

class EditorBarSegmentsTest : public EditorStepViewTest {
 protected:
  void openBar() {
    engine().addTracks({stem("Kick", "Drums", "kick.wav"), stem("Bass", "Bass", "bass.wav")});
    DRIVE_UNTIL(engine().tracks().size() == 2 && engine().timelineDuration() > 1.9);
    QQmlComponent component(&qml);
    component.setData(kBarWithSegments, QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    window.reset(qobject_cast<QQuickWindow*>(
        component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(bar.get())}})));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  bool enabled(const char* name) const { return item(name)->isEnabled(); }
  std::vector<double> markerTimes() const {
    std::vector<double> times;
    for (const auto& marker : engine().markers()) times.push_back(marker.time);
    return times;
  }
  // Seeks the playhead, as the timeline would, and lets the bar follow.
  void seek(double time) {
    engine().seek(time);
    bar->followPlayhead();
    QCoreApplication::processEvents();
  }
};

TEST_F(EditorBarSegmentsTest, TheMarkerButtonsAddJumpAndDeleteFromThePlayhead) {
  ASSERT_NO_FATAL_FAILURE(openBar());
  EXPECT_TRUE(enabled("addMarker"));
  EXPECT_FALSE(enabled("previousMarker"));
  EXPECT_FALSE(enabled("nextMarker"));
  EXPECT_FALSE(enabled("removeNearestMarker")) << "no markers";

  seek(1.0);
  click("addMarker");
  EXPECT_THAT(markerTimes(), ::testing::ElementsAre(1.0));
  EXPECT_FALSE(enabled("previousMarker")) << "on the only marker";
  EXPECT_FALSE(enabled("nextMarker")) << "on the only marker";
  EXPECT_TRUE(enabled("removeNearestMarker"));
  seek(0.5);
  click("addMarker");
  seek(1.5);
  click("addMarker");
  EXPECT_THAT(markerTimes(), ::testing::ElementsAre(0.5, 1.0, 1.5));

  seek(1.0);
  click("previousMarker");
  EXPECT_EQ(engine().currentTime(), 0.5) << "the earlier neighbour";
  EXPECT_FALSE(enabled("previousMarker"));
  click("nextMarker");
  click("nextMarker");
  EXPECT_EQ(engine().currentTime(), 1.5) << "the later neighbours, one by one";
  EXPECT_FALSE(enabled("nextMarker"));

  // Jumping while playing plays on from the marker.
  engine().play();
  click("previousMarker");
  EXPECT_TRUE(engine().isPlaying());
  EXPECT_NEAR(engine().currentTime(), 1.0, 0.05);
  engine().stop();

  // Equally near two markers: the earlier goes.
  seek(0.75);
  click("removeNearestMarker");
  EXPECT_THAT(markerTimes(), ::testing::ElementsAre(1.0, 1.5));
  seek(1.5);
  click("removeNearestMarker");
  click("removeNearestMarker");
  EXPECT_TRUE(markerTimes().empty());
  EXPECT_FALSE(enabled("removeNearestMarker"));
}

TEST_F(EditorBarSegmentsTest, TheAccessoryShowsDeleteClipOnlyForASelectedClipAndTheSlidersZoom) {
  ASSERT_NO_FATAL_FAILURE(openBar());
  EXPECT_TRUE(item("accessorySegment")->isVisible());
  EXPECT_TRUE(item("accessoryText")->isVisible());
  EXPECT_FALSE(item("deleteClip")->isVisible()) << "no clip selected: the accessory alone";
  EXPECT_TRUE(item("hostedBar")->property("controlFrames").toMap().contains("accessory"));

  const platform::Uuid bass = engine().tracks()[1].clips[0].id;
  engine().selectClip(bass);
  QCoreApplication::processEvents();
  ASSERT_TRUE(item("deleteClip")->isVisible());
  click("deleteClip");
  ASSERT_EQ(engine().tracks().size(), 1u) << "the clip's track goes with its only clip";
  EXPECT_EQ(engine().tracks()[0].name, "Kick");
  EXPECT_FALSE(item("deleteClip")->isVisible());

  // A click along a slider moves it there and the host's zoom follows, shown by the slider again.
  const auto clickAlong = [&](const char* name, double share) {
    QQuickItem* slider = item(name);
    (void)window->grabWindow();
    const QPointF at = slider->mapToScene(QPointF(slider->width() * share, slider->height() / 2));
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
  };
  clickAlong("zoomSlider", 0.8);
  const double zoom = window->property("zoom").toDouble();
  EXPECT_GT(zoom, 400) << "toward the top of 2 to 750";
  EXPECT_EQ(item("zoomSlider")->property("value").toDouble(), zoom);
  clickAlong("trackHeightSlider", 0.1);
  const double trackHeight = window->property("trackHeight").toDouble();
  EXPECT_LT(trackHeight, 1) << "toward the bottom of 0.5 to 4";
  EXPECT_EQ(window->property("zoom").toDouble(), zoom) << "the zoom stays";
  window->setProperty("zoom", 100.0);
  EXPECT_EQ(item("zoomSlider")->property("value").toDouble(), 100.0) << "the host's zoom reaches the slider";
}

// The tempo field speaks the tempo in whole beats per minute, halves rounded up, and follows it.
TEST_F(EditorBarSegmentsTest, TheTempoFieldsAccessibleValueIsTheRoundedTempoInBpm) {
  ASSERT_NO_FATAL_FAILURE(openBar());
  engine().setGridMode(orvin::editor::MultiTrackEngine::GridMode::musical);
  QCoreApplication::processEvents();
  QQuickItem* field = item("tempoField");
  ASSERT_TRUE(field->isVisible());
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->text(QAccessible::Name), "Tempo");
  EXPECT_EQ(iface->text(QAccessible::Value), "120 BPM") << "the engine's first tempo";
  for (const auto& [bpm, spoken] : {std::pair{120.5, "121 BPM"}, {97.4, "97 BPM"}, {1.0, "1 BPM"}, {999.0, "999 BPM"}}) {
    engine().setBPM(bpm);
    QCoreApplication::processEvents();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value), spoken) << bpm;
  }
}

// The grid and time-signature menus are named by what they set and speak its setting as their value,
// the grid's without the "Grid " its label starts with.
TEST_F(EditorBarSegmentsTest, TheGridAndSignatureMenusSpeakTheirSettingAsTheirValue) {
  ASSERT_NO_FATAL_FAILURE(openBar());
  const auto spoken = [&](const char* name, QAccessible::Text text) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item(name));
    return iface ? iface->text(text) : QString();
  };
  EXPECT_EQ(spoken("gridMenu", QAccessible::Name), "Grid resolution");
  EXPECT_EQ(spoken("gridMenu", QAccessible::Value), "1 s") << "the engine's first spacing";
  engine().setSnapInterval(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(spoken("gridMenu", QAccessible::Value), "Off");
  EXPECT_EQ(spoken("gridMenu", QAccessible::Description), "") << "the label is not said again";

  engine().setGridMode(orvin::editor::MultiTrackEngine::GridMode::musical);
  QCoreApplication::processEvents();
  EXPECT_EQ(spoken("divisionMenu", QAccessible::Name), "Grid resolution");
  EXPECT_EQ(spoken("divisionMenu", QAccessible::Value), "1/4") << "the engine's first division";
  EXPECT_EQ(spoken("signatureMenu", QAccessible::Name), "Time signature");
  EXPECT_EQ(spoken("signatureMenu", QAccessible::Value), "4/4");
}

// The bar with every segment on, a marker on the playhead and a clip selected.
TEST_F(EditorBarSegmentsTest, TheBarWithItsSegmentsLooksAsItsReference) {
  ASSERT_NO_FATAL_FAILURE(openBar());
  seek(0.5);
  engine().addMarker(1.0);
  engine().selectClip(engine().tracks()[0].clips[0].id);
  QCoreApplication::processEvents();
  ASSERT_TRUE(item("deleteClip")->isVisible());
  expectLooksLikeItsReference("hostedBar", "editor-bar-segments");
}

TEST_F(EditorStepViewTest, TheLoadStatusShowsTheOpeningCapsuleWithCancelAndTheFailureCardWithoutTryAgainForAaf) {
  ASSERT_NO_FATAL_FAILURE(open(false));
  EXPECT_FALSE(item("SessionLoadStatusView")->isVisible());

  phase = LoadPhase::opening();
  openInFlight = true;
  loadStatus->refresh();
  DRIVE_UNTIL(item("loadStatusCapsule")->isVisible());
  EXPECT_EQ(text("progressPhase"), "Opening session in Pro Tools…");
  ASSERT_TRUE(item("loadStatusCancel")->isVisible());
  click("loadStatusCancel");
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(leaves, 1) << "Cancel stops the open and leaves the editor";

  SessionLoadFailure aaf;
  aaf.kind = SessionLoadFailure::Kind::aafUnsupported;
  aaf.sessionURL = platform::FileUrl(std::filesystem::path("/sessions/Film.ptx"));
  phase = LoadPhase::failed(aaf);
  openInFlight = false;
  loadStatus->refresh();
  DRIVE_UNTIL(item("loadStatusCard")->isVisible());
  EXPECT_EQ(text("loadStatusTitle"), "AAF sessions aren’t supported");
  EXPECT_FALSE(item("retryButton")->isVisible());
  click("backButton");
  EXPECT_EQ(leaves, 2);
}

// The capsule's sweep turns round its edge while the capsule shows and stands at its rest phase with
// reduce motion; hidden, it stops.
TEST_F(EditorStepViewTest, TheLoadStatusSweepTurnsRoundTheCapsuleUnlessMotionIsReduced) {
  ASSERT_NO_FATAL_FAILURE(open(false));
  window->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
  QQuickItem* sweep = item("loadStatusSweep");
  ASSERT_NE(sweep, nullptr);
  EXPECT_FALSE(sweep->property("moving").toBool()) << "nothing turns while no capsule shows";
  recognition = {.inProgress = 5, .batchCompleted = 2, .batchTotal = 8};
  loadStatus->refresh();
  DRIVE_UNTIL(item("loadStatusCapsule")->isVisible());
  EXPECT_TRUE(sweep->property("moving").toBool());
  EXPECT_EQ(sweep->property("cornerRadius").toDouble(), item("loadStatusCapsule")->property("radius").toDouble());
  const QSizeF capsule = item("loadStatusCapsule")->size();
  EXPECT_EQ(sweep->size(), capsule) << "the sweep runs round the capsule's own edge";
  const double before = sweep->property("phase").toDouble();
  QTest::qWait(120);
  EXPECT_NE(sweep->property("phase").toDouble(), before) << "the arc travels";

  theme.setReduceMotion(true);
  EXPECT_FALSE(sweep->property("moving").toBool());
  EXPECT_EQ(sweep->property("phase").toDouble(), 0) << "reduce motion holds the arc at its start";

  theme.setReduceMotion(false);
  recognition = {};
  loadStatus->refresh();
  DRIVE_UNTIL(!item("loadStatusCapsule")->isVisible());
  EXPECT_FALSE(sweep->property("moving").toBool());
}

// The analysing capsule (a determinate bar, its sweep held at its rest phase by reduce motion:
// nothing moves while it is grabbed), the AAF card without Try Again and the card of a failure that
// can be retried, each in the panel's theme against its reference.
TEST_F(EditorStepViewTest, TheLoadStatusCapsuleAndCardsLookAsTheirReferences) {
  ASSERT_NO_FATAL_FAILURE(open(false));
  theme.setReduceMotion(true);
  window->setProperty("theme", QVariant::fromValue<QObject*>(&theme));
  recognition = {.inProgress = 5, .batchCompleted = 2, .batchTotal = 8};
  loadStatus->refresh();
  // Even with reduce motion the capsule fades in: it is compared once it is whole.
  DRIVE_UNTIL(item("loadStatusCapsule")->isVisible() && item("loadStatusCapsule")->opacity() == 1);
  ASSERT_EQ(text("progressPhase"), "Analyzing track 3 of 8…");
  // The bar's fill springs out to the share done (two of eight) before it is compared.
  QQuickItem* fill = item("progressFill");
  ASSERT_NE(fill, nullptr);
  DRIVE_UNTIL(std::abs(fill->width() - 0.25 * fill->parentItem()->width()) < 0.5);
  expectLooksLikeItsReference("loadStatusCapsule", "editor-load-status-analyzing");

  SessionLoadFailure aaf;
  aaf.kind = SessionLoadFailure::Kind::aafUnsupported;
  aaf.sessionURL = platform::FileUrl(std::filesystem::path("/sessions/Film.ptx"));
  phase = LoadPhase::failed(aaf);
  loadStatus->refresh();
  DRIVE_UNTIL(item("loadStatusCard")->isVisible() && item("loadStatusCard")->parentItem()->opacity() == 1);
  expectLooksLikeItsReference("loadStatusCard", "editor-load-status-aaf");

  SessionLoadFailure failure;
  failure.sessionURL = platform::FileUrl(std::filesystem::path("/sessions/Song.ptx"));
  phase = LoadPhase::failed(failure);
  loadStatus->refresh();
  DRIVE_UNTIL(item("retryButton")->isVisible());
  expectLooksLikeItsReference("loadStatusCard", "editor-load-status-failed");
}

// The editor step as the panel composes it: files picked go through the panel's own intake
// (recognition, categories, order, the engine's addition), Home and a failure card's Back leave
// through the panel's navigator, and Try Again runs the intake for the failed session. Recognition
// can be held to leave in the middle of an addition; a file's instrument word is its name.
class EditorStepIntakeTest : public EditorStepViewTest {
 protected:
  EditorStepIntakeTest() {
    defaults.categories = {hometest::category("Drums", "kick"), hometest::category("Bass", "bass")};
    HomeLoadServices intake;
    intake.editor = &editor->model();
    intake.session = std::shared_ptr<HomeSessionSource>(std::shared_ptr<void>(), &session);
    intake.importDefaults = [this] { return defaults; };
    intake.recognize = [this](std::vector<std::filesystem::path>, RecognitionProgress) -> QCoro::Task<void> {
      ++recognitions;
      if (holdRecognition) {
        const varda::panelkit::PanelClientPromise<bool> held = recognitionHeld;
        auto waiting = held.wait();
        co_await waiting;
      }
    };
    intake.classification = [](const std::filesystem::path& file) -> std::optional<AudioClassification> {
      AudioClassification verdict;
      verdict.instruments = {file.stem().string()};
      return verdict;
    };
    home = std::make_unique<HomeViewModel>(std::move(intake));
    PanelNavigator::Services moves;
    moves.engine = editor.get();
    moves.sessionLoader = home.get();
    navigator = std::make_unique<PanelNavigator>(navigation, std::move(moves));

    EditSessionScreen::Services services;
    services.importDefaults = [this] { return defaults; };
    services.addFiles = [this](std::vector<std::filesystem::path> files) { home->addFiles(std::move(files)); };
    services.leave = [this] { navigator->leaveToHome(); };
    SessionLoadStatusModel::Services status = statusServices();
    status.leave = [this] { navigator->leaveToHome(); };
    status.beginRetry = [this] { return retrySession; };
    status.reopen = [this](std::filesystem::path file) {
      home->runExclusively([this, file](std::stop_token stop) { return home->setSession(file, AppState::import, stop); });
    };
    build(std::move(services), std::move(status), [this] { navigator->leaveToHome(); });
  }
  ~EditorStepIntakeTest() override {
    window.reset();
    QCoreApplication::processEvents();
  }

  // Presses the shown Home button.
  void pressHome() {
    QQuickItem* button = shownItem(window->contentItem(), "homeButton");
    ASSERT_NE(button, nullptr);
    (void)window->grabWindow();
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  }
  // Asks to leave with the shown Home button and answers the question it puts with `key`.
  void answerHome(Qt::Key key) {
    ASSERT_NO_FATAL_FAILURE(pressHome());
    QObject* question = shownItem(window->contentItem(), "homeButton")->findChild<QObject*>("homeExitConfirmation");
    ASSERT_NE(question, nullptr);
    DRIVE_UNTIL(question->property("opened").toBool());
    QTest::keyClick(window.get(), key);
  }
  std::vector<std::string> trackNames() const {
    std::vector<std::string> names;
    for (const auto& track : engine().tracks()) names.push_back(track.name);
    return names;
  }

  hometest::FakeSession session;
  std::optional<std::filesystem::path> retrySession;
  bool holdRecognition = false;
  varda::panelkit::PanelClientPromise<bool> recognitionHeld;
  int recognitions = 0;
  std::unique_ptr<HomeViewModel> home;
  std::unique_ptr<PanelNavigator> navigator;
};

TEST_F(EditorStepIntakeTest, HomeAsksEscapeStaysAndReturnLeavesAnEmptyStoppedEditorWithoutAnUndoStep) {
  ASSERT_NO_FATAL_FAILURE(open());
  window->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  click("transportPlay");
  DRIVE_UNTIL(engine().isPlaying());

  answerHome(Qt::Key_Escape);
  DRIVE_UNTIL(!workflow->isAskingHome());
  EXPECT_EQ(navigation.currentState(), AppState::import);
  EXPECT_EQ(engine().tracks().size(), 2u);
  EXPECT_TRUE(engine().isPlaying());

  answerHome(Qt::Key_Return);
  DRIVE_UNTIL(navigation.currentState() == AppState::dashboard);
  EXPECT_FALSE(engine().isPlaying());
  EXPECT_TRUE(engine().tracks().empty());
  EXPECT_FALSE(engine().canUndo()) << "leaving is not an edit";
}

TEST_F(EditorStepIntakeTest, ThreeWavsOneCorruptTwoLandInCategoryOrderZoomedToFitAndTheNoticeNamesTheThird) {
  {
    std::ofstream broken(folder.path() / "broken.wav", std::ios::binary);
    broken << "RIFF\x24\x00\x00\x00WAVEfmt this is not audio";
  }
  ASSERT_NO_FATAL_FAILURE(open(false));
  const std::unique_ptr<QObject> picker = injectPicker();
  ASSERT_NE(picker, nullptr);
  const double fitBefore = timeline()->pointsPerSecond();
  click("addButton");
  pick(*picker, {"bass.wav", "broken.wav", "kick.wav"});
  DRIVE_UNTIL(engine().tracks().size() == 2 && item("editorLoadNotice")->isVisible());
  EXPECT_THAT(trackNames(), testing::ElementsAre(testing::HasSubstr("kick"), testing::HasSubstr("bass")))
      << "Drums before Bass";
  EXPECT_THAT(text("editorLoadNoticeMessage").toStdString(), testing::HasSubstr("broken.wav"));
  EXPECT_THAT(text("editorLoadNoticeMessage").toStdString(), testing::Not(testing::HasSubstr("kick.wav")));
  // Two seconds fill the lanes' width, with the fit's 2 % margin.
  orvin::editor::MultiTrackLayoutItem* host = timeline();
  const double lanes = host->width() - host->trackPanelWidth();
  DRIVE_UNTIL(std::abs(host->pointsPerSecond() - lanes / (2 * 1.02)) < 1e-6);
  EXPECT_NE(host->pointsPerSecond(), fitBefore);
}

TEST_F(EditorStepIntakeTest, LeavingInTheMiddleOfAnAdditionLandsNothingInTheNextSession) {
  holdRecognition = true;
  ASSERT_NO_FATAL_FAILURE(open(false));
  const std::unique_ptr<QObject> picker = injectPicker();
  ASSERT_NE(picker, nullptr);
  pick(*picker, {"kick.wav", "bass.wav"});
  DRIVE_UNTIL(recognitions == 1);
  answerHome(Qt::Key_Return);
  DRIVE_UNTIL(navigation.currentState() == AppState::dashboard);

  platform::LogCapture capture({.subsystem = "com.varda.Orvin2", .category = "audio"});
  recognitionHeld.resolve(true);
  DRIVE_UNTIL(!capture.messages().empty());
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_THAT(capture.messages().back(), testing::HasSubstr("cancelled after recognition"));
  for (int turn = 0; turn < 20; ++turn) {
    clock.advance(50ms);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(engine().tracks().empty());
}

// A 120 BPM click: with "Detect BPM" on the editor finds it by itself; with it off nothing is
// detected until Detect Tempo is clicked, which shows the spinner and then what it found.
TEST_F(EditorStepIntakeTest, DetectTempoFindsA120BpmClickAndDetectBpmOffDetectsNothingByItself) {
  testsupport::writeClicks(folder.path() / "click.wav", 0.5, 1, 12, kRate);
  const QString found = "Detect Tempo — found 120 BPM (high confidence)";
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "Detect BPM on" : "Detect BPM off");
    settings.set(EditorPlaybackSettings::kAutoDetectBPMKey, automatic);
    EditorPlaybackSettings playback(settings, engine());
    engine().clearTracks();
    ASSERT_NO_FATAL_FAILURE(open(false));
    engine().addTracks({stem("Click", "Drums", "click.wav")});
    DRIVE_UNTIL(engine().tracks().size() == 1 && engine().timelineDuration() > 11.9);
    QQuickItem* detect = item("detectTempoButton");
    ASSERT_NE(detect, nullptr);
    if (automatic) {
      // The detection starts 0.4 s (virtual) after the track landed; the loop only jumps to wakes
      // 50 ms away, so the clock is moved past that wait here rather than left to other timers.
      for (int turn = 0; turn < 10; ++turn) {
        clock.advance(50ms);
        QCoreApplication::processEvents();
      }
      DRIVE_UNTIL(detect->property("help").toString() == found);
      continue;
    }
    for (int turn = 0; turn < 40; ++turn) {
      clock.advance(50ms);
      QCoreApplication::processEvents();
    }
    EXPECT_FALSE(bar->isDetectingTempo());
    EXPECT_EQ(detect->property("help").toString(), "Detect Tempo from the loaded audio");
    click("lcdUnit");  // the tempo controls show on the musical grid
    DRIVE_UNTIL(detect->isVisible());
    QQuickItem* spinner = item("detectTempoSpinner");
    bool spun = false;
    QObject::connect(spinner, &QQuickItem::visibleChanged, spinner, [&] { spun = spun || spinner->isVisible(); });
    click("detectTempoButton");
    DRIVE_UNTIL(spun && !bar->isDetectingTempo());
    EXPECT_EQ(detect->property("help").toString(), found);
    EXPECT_NEAR(engine().tempo().bpm(), 120, 0.5);
  }
}

TEST_F(EditorStepIntakeTest, TryAgainOnTheFailureCardLoadsTheSessionsTracksIntoTheEditor) {
  session.add("/sessions/Song.ptx", {hometest::sessionTrack("Kick", {folder.path() / "kick.wav"}),
                                     hometest::sessionTrack("Bass", {folder.path() / "bass.wav"})});
  retrySession = "/sessions/Song.ptx";
  ASSERT_NO_FATAL_FAILURE(open(false));
  SessionLoadFailure failure;
  failure.sessionURL = platform::FileUrl(std::filesystem::path("/sessions/Song.ptx"));
  phase = LoadPhase::failed(failure);
  loadStatus->refresh();
  DRIVE_UNTIL(item("loadStatusCard")->isVisible() && item("retryButton")->isVisible());
  EXPECT_EQ(text("loadStatusTitle"), "Couldn't open the session");
  click("retryButton");
  DRIVE_UNTIL(engine().tracks().size() == 2);
  EXPECT_THAT(trackNames(), testing::ElementsAre("Kick", "Bass"));
}

// A click on the ruler while stopped seeks there at once and glides the playhead over on the
// graph's clock; while it glides nothing puts it back.
TEST_F(EditorStepIntakeTest, ARulerClickWhileStoppedSeeksAndGlidesThePlayheadThere) {
  ASSERT_NO_FATAL_FAILURE(open());
  orvin::editor::MultiTrackLayoutItem* host = timeline();
  DRIVE_UNTIL(!host->isZooming());  // the zoom to fit of the arrived stems
  (void)window->grabWindow();
  const double pps = host->pointsPerSecond();
  const QPointF at = host->mapToScene(QPointF(host->trackPanelWidth() + 1.5 * pps, 12));
  QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
  const double time = (at.toPoint().x() - host->mapToScene(QPointF(host->trackPanelWidth(), 0)).x()) / pps;
  EXPECT_NEAR(engine().currentTime(), time, 0.01);
  EXPECT_TRUE(host->isAnimatingPausedSeek());
  const double target = time * pps - host->contentX() - 6;
  EXPECT_LT(host->playhead()->x(), target - 1) << "gliding, not jumped";
  DRIVE_UNTIL(!host->isAnimatingPausedSeek());
  EXPECT_NEAR(host->playhead()->x(), target, 0.5);
}

}  // namespace
}  // namespace orvin2
