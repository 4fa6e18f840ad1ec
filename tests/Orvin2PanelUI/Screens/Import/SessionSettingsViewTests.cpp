// The session settings step on its real view in an offscreen window, over the real import model and
// a screen whose collaborators are fakes: the no-source dialog, the layouts by width class, the
// destination card (import only), the sample-rate card, the refresh without a session, a routing
// row's route pick going to the whole selection, "Below a Track" when Pro Tools cannot be reached,
// an empty catalogue from a helper that did not answer, read again by the refresh button, the
// reads following the step's window: a hide stops them, the next show reads again; the routing
// list as the tour's target in either layout, the Placement card resizing on the structural spring
// with the cards below following it, and the layouts cross-fading only when the width class changes
// animated.
#include <gmock/gmock.h>

#include <QSignalSpy>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <optional>
#include <vector>

#include "Orvin2PanelUI/Screens/Import/ProToolsImportSessionViewModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportRoutingRowsModel.h"
#include "Orvin2PanelUI/Screens/Import/ImportSessionSettingsScreen.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Orvin2PanelUI/Screens/Import/ImportViewFixture.h"
#include "tests/Support/ReferenceGrab.h"
#include "tests/Support/QuickItems.h"
#include "tests/Support/TemporaryFolder.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

// Answers every read at once with a fixed catalogue; the first `silentReads` reads get what the
// helper's route reader gives when the helper does not answer: nothing, with the part named missing.
// While held, a read waits until it is let go or stopped (counted in `stopped`).
class FixedRoutes final : public DAWRouteDiscovery {
 public:
  std::vector<RouteOutput> routes{{"Out 1-2", RouteOutputType::output, std::nullopt},
                                  {"Drum Bus", RouteOutputType::bus, std::nullopt}};
  std::atomic<int> silentReads = 0;
  std::atomic<int> reads = 0;
  std::atomic<int> stopped = 0;
  std::vector<RouteOutput> discoverRoutes(std::stop_token) override { return routes; }
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token stop) override {
    ++reads;
    {
      std::unique_lock lock(mutex_);
      letGo_.wait(lock, stop, [this] { return !held_; });
    }
    if (stop.stop_requested()) {
      ++stopped;
      return {};
    }
    if (silentReads.fetch_sub(1) > 0) return {{}, {"the session's routes (the helper did not answer in time)"}, {}};
    return {routes, {}, {}};
  }
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token) override { return {}; }
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token) override { return {}; }
  void hold(bool held) {
    {
      std::lock_guard lock(mutex_);
      held_ = held;
    }
    letGo_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable_any letGo_;
  bool held_ = false;
};

orvin::editor::Track settingsTrack(const char* name, double sampleRate, const char* file) {
  auto model = std::make_shared<orvin::editor::TrackModel>(sampleRate, 48000, 1, std::vector<std::shared_ptr<const orvin::editor::PeakPyramid>>{});
  std::vector<orvin::editor::TrackClip> clips;
  clips.emplace_back(platform::Uuid::random(), name, 0.0, file, model);
  return orvin::editor::Track(platform::Uuid::random(), name, std::move(clips), 0, {"Drums", 0xFFCC3300u});
}

const char* kSettingsHost = R"(
import QtQuick
import Orvin2.Panel
Item {
    id: host
    width: 1300; height: 760
    property QtObject theme
    property QtObject screen
    property string typeScreen: "import"
    property string layoutWidth: "regular"
    property bool layoutAnimates: true
    // The frames of the tour's targets on this surface.
    readonly property alias tourFrames: registry
    OnboardingAnchor.registry: registry
    OnboardingAnchorRegistry { id: registry }
    ProToolsImportSessionView {
        anchors.fill: parent
        theme: host.theme
        screen: host.screen
        typeScreen: host.typeScreen
        layoutWidth: host.layoutWidth
        layoutAnimates: host.layoutAnimates
    }
}
)";

class SessionSettingsViewTest : public ImportViewFixture {
 protected:
  // Lets the event loop run (bounded) until `done`, then lets the view settle; answers `done`.
  bool waitUntil(const std::function<bool()>& done) {
    for (int turn = 0; turn < 400 && !done(); ++turn) QTest::qWait(5);
    settle();
    return done();
  }

  void start(bool withSession) {
    defaults = std::make_shared<platform::Defaults>("com.varda.tests.import", folder.path());
    model = std::make_unique<ProToolsImportSessionViewModel>(defaults);
    if (withSession) session = ImportSessionSettingsScreen::SessionFacts{"Song", std::nullopt, 48000, 24};
    tracks = {settingsTrack("Kick", 44100, "/tmp/kick.wav"), settingsTrack("Snare", 44100, "/tmp/snare.wav"),
              settingsTrack("Hat", 48000, "/tmp/hat.wav")};
    stored.proTools.importAudio = ImportAudioMode::copy;
    ImportSessionSettingsScreen::Dependencies dependencies{*model};
    dependencies.importDefaults = [this] { return stored; };
    dependencies.currentSession = [this] { return session; };
    dependencies.editorTracks = [this] { return tracks; };
    dependencies.editorTempo = [] { return orvin::editor::Tempo(120, orvin::editor::TimeSignature(4, 4)); };
    dependencies.routeDiscovery = routes;
    dependencies.ptsl = ptsl;
    dependencies.leaveWithoutSource = [this] { ++leaves; };
    dependencies.openProTools = [this] { ++launches; };
    screen = std::make_unique<ImportSessionSettingsScreen>(std::move(dependencies));
    load(kSettingsHost, QSize(1300, 760));
    root->setProperty("screen", QVariant::fromValue<QObject*>(screen.get()));
    settle();
  }
  ~SessionSettingsViewTest() override {
    root.reset();
    screen.reset();
  }
  QString text(const char* name) {
    QQuickItem* found = item(name);
    return found ? found->property("text").toString() : QStringLiteral("<none>");
  }
  void waitForRoutes() {
    for (int turn = 0; turn < 200 && model->isDiscoveringRoutes(); ++turn) QTest::qWait(5);
    settle();
  }

  testsupport::TemporaryFolder folder{"import-screen"};
  std::shared_ptr<platform::Defaults> defaults;
  std::unique_ptr<ProToolsImportSessionViewModel> model;
  std::shared_ptr<FixedRoutes> routes = std::make_shared<FixedRoutes>();
  // Unscripted: every read of the session fails.
  std::shared_ptr<testsupport::FakePTSLClient> ptsl = std::make_shared<testsupport::FakePTSLClient>();
  std::optional<ImportSessionSettingsScreen::SessionFacts> session;
  std::vector<orvin::editor::Track> tracks;
  ImportDefaults stored;
  std::unique_ptr<ImportSessionSettingsScreen> screen;
  int leaves = 0;
  int launches = 0;
};

TEST_F(SessionSettingsViewTest, WithoutSessionOrTemplateItAsksForASessionAndCancelLeaves) {
  start(false);
  QObject* dialog = root->findChild<QObject*>("noSourceDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->property("isPresented").toBool());
  EXPECT_EQ(dialog->property("title").toString(), "Open a Pro Tools session");
  EXPECT_EQ(text("destinationPrompt"), "Open a session in Pro Tools to import audio.");
  EXPECT_EQ(item("sampleRateCard"), nullptr);  // no session: no rate to differ from
  screen->cancelNoSource();
  settle();
  EXPECT_EQ(leaves, 1);
  EXPECT_FALSE(dialog->property("isPresented").toBool());

  screen->refreshRoutes();
  settle();
  ASSERT_NE(item("rescanNotice"), nullptr);
  EXPECT_EQ(item("rescanNotice")->property("message").toString(),
            "Pro Tools session not open — open one to re-read its I/O.");
}

TEST_F(SessionSettingsViewTest, AnOpenSessionIsNamedAndFilesAtOtherRatesAreWarnedOf) {
  start(true);
  waitForRoutes();
  EXPECT_FALSE(root->findChild<QObject*>("noSourceDialog")->property("isPresented").toBool());
  EXPECT_EQ(text("destinationLine"), "Importing into “Song” session");
  ASSERT_NE(item("sampleRateCard"), nullptr);
  EXPECT_EQ(screen->sampleRateNotice().value("text").toString(),
            "2 files are 44.1 kHz; this session is 48 kHz. Import Audio is set to Copy — Pro Tools will bring them in "
            "as-is and they will play back at the wrong speed and pitch. Switch to Copy & Convert.");
  EXPECT_NE(item("sideBySideColumns"), nullptr);
  EXPECT_EQ(item("stackedColumns"), nullptr);

  root->setProperty("layoutWidth", "compact");
  root->setProperty("typeScreen", "organize");
  settle();
  EXPECT_NE(item("stackedColumns"), nullptr);
  EXPECT_EQ(item("destinationCard"), nullptr);  // organizing works on the open session
  EXPECT_NE(item("sampleRateCard"), nullptr);
}

TEST_F(SessionSettingsViewTest, APickOnARowOfASelectionRoutesTheWholeSelection) {
  start(true);
  waitForRoutes();
  const auto id = [this](int index) { return QString::fromStdString(tracks[static_cast<std::size_t>(index)].id.text()); };
  screen->clickRow(id(0), 0);
  screen->clickRow(id(1), 1);  // Ctrl adds the second row
  settle();
  const QVariantMap bus{{"name", "Drum Bus"}, {"type", "bus"}};
  screen->pickRoute(id(1), bus);
  EXPECT_EQ(model->selectedRoutes().at(tracks[0].id).name, "Drum Bus");
  EXPECT_EQ(model->selectedRoutes().at(tracks[1].id).name, "Drum Bus");
  screen->pickRoute(id(2), QVariantMap{{"name", "Out 1-2"}, {"type", "out"}});  // outside the selection: that row alone
  EXPECT_EQ(model->selectedRoutes().at(tracks[1].id).name, "Drum Bus");
  EXPECT_EQ(model->selectedRoutes().at(tracks[2].id).name, "Out 1-2");
  settle();
  auto* rows = qobject_cast<ImportRoutingRowsModel*>(screen->rowsObject());
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->rows().size(), 3u);
  EXPECT_TRUE(rows->rows()[0].isSelected);
  EXPECT_FALSE(rows->rows()[2].isSelected);
  EXPECT_NE(item(QStringLiteral("routingRow:") + id(0)), nullptr);
}

// Categories no Settings category claims are listed on one line, cut at its end when it is too long;
// the line's hover help holds the whole list.
TEST_F(SessionSettingsViewTest, TheCutListOfUnclaimedCategoriesIsWholeInItsHelp) {
  start(true);
  const std::vector<std::string> unclaimed = {"Theremin Section Left", "Glass Harmonica Ensemble", "Ondes Martenot Choir",
                                              "Waterphone Overdubs", "Daxophone Doubles"};
  for (std::size_t at = 0; at < tracks.size() && at < unclaimed.size(); ++at) {
    tracks[at].category = {unclaimed[at], 0xFF336699u};
  }
  tracks.push_back(settingsTrack("Creak", 48000, "/tmp/creak.wav"));
  tracks.back().category = {unclaimed[3], 0xFF336699u};
  tracks.push_back(settingsTrack("Squeal", 48000, "/tmp/squeal.wav"));
  tracks.back().category = {unclaimed[4], 0xFF336699u};
  waitForRoutes();
  model->applyRoutePrefill(tracks, {});
  settle();
  ASSERT_FALSE(model->unmatchedCategoriesList().isEmpty()) << "the tracks' categories are claimed by none";
  const QString whole = model->unmatchedCategoriesList().join(", ");
  QQuickItem* notice = item("unmatchedCategoriesNotice");
  ASSERT_NE(notice, nullptr);
  // The line's help: the tool tip attached to it (an attached object is a child of its item).
  QString help;
  for (QObject* child : notice->children()) {
    if (QByteArray(child->metaObject()->className()).contains("ToolTipAttached")) help = child->property("text").toString();
  }
  EXPECT_EQ(help, whole);
}

TEST_F(SessionSettingsViewTest, TracksThatMoveOrComeKeepTheRowsInSightInPlace) {
  start(true);
  waitForRoutes();
  auto* rows = qobject_cast<ImportRoutingRowsModel*>(screen->rowsObject());
  ASSERT_NE(rows, nullptr);
  const QString first = QString::fromStdString(tracks[0].id.text());
  QQuickItem* firstRow = item(QStringLiteral("routingRow:") + first);
  ASSERT_NE(firstRow, nullptr);
  QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
  QSignalSpy moves(rows, &QAbstractItemModel::rowsMoved);
  QSignalSpy removals(rows, &QAbstractItemModel::rowsRemoved);

  std::swap(tracks[0], tracks[1]);
  screen->tracksChanged();
  tracks.pop_back();
  screen->tracksChanged();
  settle();
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(moves.count(), 1);
  EXPECT_EQ(removals.count(), 1);
  EXPECT_EQ(rows->indexOf(first), 1);
  EXPECT_EQ(item(QStringLiteral("routingRow:") + first), firstRow) << "the row's delegate is kept";
}

TEST_F(SessionSettingsViewTest, TheSpotFieldKeepsTheFocusWhenTheLayoutFlips) {
  start(true);
  waitForRoutes();
  model->setImportTypeIndex(3);  // Spot
  // The section slides in from the top as it fades in: its entry takes the click once in place.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::testsupport::fadesAtRest(window.contentItem()); }));
  clickOn(item("spotDigit:Seconds"), Qt::NoModifier);
  ASSERT_TRUE(item("spotDigit:Seconds")->hasActiveFocus());
  root->setProperty("layoutWidth", "compact");
  settle();
  ASSERT_NE(item("stackedColumns"), nullptr);
  QQuickItem* field = item("spotPositionField");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->hasActiveFocus());  // the new layout's entry has it again
}

// The marker picker follows the model after a pick of the user's: when another session's markers
// replace the old ones (and the model chooses its first), picking the same number again still
// chooses it, so the import lands at the marker the picker shows.
TEST_F(SessionSettingsViewTest, TheMarkerPickerFollowsTheModelAfterAPick) {
  start(true);
  waitForRoutes();
  model->setImportType(ImportationType::marker);
  // The screen's own read of the markers (this fake Pro Tools answers none) ends first.
  QTest::qWait(300);
  settle();
  model->setMarkers({{1, "Verse"}, {2, "Chorus"}}, {{1, "2"}, {2, "4"}});
  settle();
  clickOn(item("markerPickerButton"), Qt::NoModifier);
  QTest::qWait(450);
  clickOn(item("popUpItem:2 \u00b7 Chorus"), Qt::NoModifier);
  ASSERT_EQ(model->selectedMarkerNumber(), 2);

  model->forgetSessionReads();
  model->setMarkers({{1, "Intro"}, {2, "Bridge"}}, {{1, "1"}, {2, "6"}});
  settle();
  ASSERT_EQ(model->selectedMarkerNumber(), 1) << "a fresh read chooses the first marker";
  QTest::qWait(450);
  clickOn(item("markerPickerButton"), Qt::NoModifier);
  QTest::qWait(450);
  clickOn(item("popUpItem:2 \u00b7 Bridge"), Qt::NoModifier);
  EXPECT_EQ(model->selectedMarkerNumber(), 2);
  EXPECT_EQ(model->resolvedMarkerStartTime(), std::optional<std::string>("6"));
}

// Pro Tools does not answer: "Below a Track" says the tracks could not be read, and the user can pick
// another placement.
TEST_F(SessionSettingsViewTest, BelowATrackSaysSoWhenProToolsCannotBeReached) {
  ptsl->onConnect([] { throw std::runtime_error("connection refused"); });
  start(true);
  waitForRoutes();
  clickOn(item("placeTracksPickerButton"), Qt::NoModifier);
  clickOn(item("popUpItem:Below a Track"), Qt::NoModifier);
  for (int turn = 0; turn < 400 && (model->isLoadingPlacementAnchors() || !item("anchorWarning")); ++turn) QTest::qWait(5);
  settle();
  EXPECT_EQ(model->placeTracksType(), PlaceTracksType::belowATrack);
  ASSERT_NE(item("anchorWarning"), nullptr);
  EXPECT_EQ(item("anchorWarning")->property("message").toString(),
            "Couldn’t read this session’s tracks from Pro Tools — try again, or pick another placement.");
  EXPECT_EQ(item("anchorPicker"), nullptr);
  clickOn(item("placeTracksPickerButton"), Qt::NoModifier);
  clickOn(item("popUpItem:Top of Session"), Qt::NoModifier);
  EXPECT_EQ(model->placeTracksType(), PlaceTracksType::topOfSession);
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("anchorWarning") == nullptr; })) << "the section fades out";
}

// A helper that does not answer leaves the catalogue empty, and the route picker says so; the
// refresh button reads it again, and the routes then come.
TEST_F(SessionSettingsViewTest, ASilentHelpersEmptyRoutesAreReadAgainOnRefresh) {
  routes->silentReads = 1;
  start(true);
  waitForRoutes();
  EXPECT_TRUE(model->availableRoutes().empty());
  clickOn(item("routeButton"), Qt::NoModifier);
  ASSERT_NE(item("line:empty"), nullptr);
  EXPECT_EQ(item("line:empty")->property("title").toString(), "No routes available");
  QTest::keyClick(&window, Qt::Key_Escape);
  settle();

  clickOn(item("refreshRoutesButton"), Qt::NoModifier);
  for (int turn = 0; turn < 400 && model->availableRoutes().empty(); ++turn) QTest::qWait(5);
  settle();
  EXPECT_EQ(model->availableRoutes().size(), 2u);
  clickOn(item("routeButton"), Qt::NoModifier);
  EXPECT_EQ(item("line:empty"), nullptr);
  EXPECT_NE(item("line:option:bus:Drum Bus"), nullptr);
}

// While the session's routes are read, every row's route button shimmers: its title and chevron
// stand as placeholder bars that a band of light crosses left to right (none with reduce motion),
// and a click opens nothing. The read ending takes the shimmer away and the button works.
TEST_F(SessionSettingsViewTest, TheRouteButtonsShimmerWhileTheRoutesAreReadAndWorkOnceTheyCome) {
  routes->hold(true);
  start(true);
  window.setColor(theme.screenSurface());  // the workspace's backdrop, which the step lies on
  ASSERT_TRUE(waitUntil([&] { return routes->reads == 1; }));
  QQuickItem* shimmer = item("routingRowShimmer");
  ASSERT_NE(shimmer, nullptr) << "a row shimmers while its routes are read";
  const QVariantList bars = shimmer->property("bars").toList();
  ASSERT_EQ(bars.size(), 2) << "the title and the chevron";
  EXPECT_EQ(item("routeButtonTitle")->opacity(), 0) << "the bars stand in for the title";
  EXPECT_TRUE(shimmer->property("moving").toBool());
  const double before = shimmer->property("phase").toDouble();
  QTest::qWait(120);
  EXPECT_NE(shimmer->property("phase").toDouble(), before) << "the band travels";

  // With the band over the leading third, the title's bar is lit and the chevron's is not.
  const QRectF title = bars[0].toRectF();
  const QRectF chevron = bars[1].toRectF();
  ASSERT_LT(title.center().x(), shimmer->width() / 3);
  ASSERT_GT(chevron.left(), shimmer->width() / 3);
  shimmer->setProperty("phase", 0.0);
  const QImage lit = window.grabWindow();
  const auto red = [&](const QImage& image, QPointF at) { return qRed(image.pixel(shimmer->mapToScene(at).toPoint())); };
  EXPECT_GT(red(lit, title.center()), red(lit, chevron.center()) + 30);

  clickOn(item("routeButton"), Qt::NoModifier);
  EXPECT_EQ(item("line:empty"), nullptr);
  EXPECT_EQ(item("popoverSearchField"), nullptr) << "the shimmering button opens nothing";

  // Reduce motion: the placeholders alone, still; as the reference shows them.
  theme.setReduceMotion(true);
  EXPECT_FALSE(shimmer->property("moving").toBool());
  EXPECT_FALSE(shimmer->property("bandVisible").toBool());
  testsupport::expectGrabLooksLikeReference(window, *shimmer->parentItem()->parentItem(), "import-routing-loading",
                                            ORVIN_SCREENSHOT_REFERENCES, ORVIN_SCREENSHOTS_TAKEN);
  theme.setReduceMotion(false);

  routes->hold(false);
  ASSERT_TRUE(waitUntil([&] { return !model->isDiscoveringRoutes() && model->availableRoutes().size() == 2u; }));
  EXPECT_EQ(item("routingRowShimmer"), nullptr) << "the shimmer goes when the read ends";
  EXPECT_FALSE(shimmer->property("moving").toBool());
  EXPECT_EQ(item("routeButtonTitle")->opacity(), 1);
  clickOn(item("routeButton"), Qt::NoModifier);
  EXPECT_NE(item("line:option:bus:Drum Bus"), nullptr);
}

// The step's window: its first show keeps the read the step started as it came; hidden mid-read,
// the read stops (hiding a window changes no item's `visible`) and the step, shown again inside the
// hidden window, reads nothing; the window shown again reads the routes anew, and they come.
TEST_F(SessionSettingsViewTest, HidingTheWindowStopsItsReadsAndShowingItReadsAgain) {
  routes->hold(true);
  start(true);
  ASSERT_TRUE(waitUntil([&] { return routes->reads == 1; }));
  QTest::qWait(50);
  EXPECT_EQ(routes->stopped, 0) << "the window's first show stopped the first read";
  EXPECT_TRUE(model->isDiscoveringRoutes());

  window.hide();
  EXPECT_TRUE(waitUntil([&] { return routes->stopped == 1; })) << "the hidden window's read went on";
  EXPECT_FALSE(model->isDiscoveringRoutes());
  root->setVisible(false);
  root->setVisible(true);
  settle();
  QTest::qWait(50);
  EXPECT_EQ(routes->reads, 1) << "a step shown in a hidden window reads nothing";

  routes->hold(false);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(waitUntil([&] { return model->availableRoutes().size() == 2u; }));
  EXPECT_EQ(routes->reads, 2);
  EXPECT_EQ(routes->stopped, 1);
  clickOn(item("routeButton"), Qt::NoModifier);
  EXPECT_EQ(item("line:empty"), nullptr);
  EXPECT_NE(item("line:option:bus:Drum Bus"), nullptr);
}

// Both layouts' routing lists carry scroll bars that lie over the list and hide themselves: nothing
// shows while the list is still, the bar shows while it moves, and fades once it is still again.
TEST_F(SessionSettingsViewTest, TheRoutingListsScrollBarsShowOnlyWhileTheListMoves) {
  start(true);
  waitForRoutes();
  struct Case {
    const char* layout;
    const char* list;
    const char* bar;
  };
  for (const Case& c : {Case{"regular", "routeTracksCard", "routingScrollers"},
                        Case{"compact", "stackedColumns", "stackedScrollers"}}) {
    SCOPED_TRACE(c.layout);
    root->setProperty("layoutWidth", c.layout);
    settle();
    QQuickItem* list = item(c.list);
    QQuickItem* bar = item(c.bar);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(bar, nullptr);
    QQuickItem* thumb = bar->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(thumb, nullptr);
    const auto thumbOpacity = [&] { return thumb->opacity(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return thumbOpacity() == 0.0; }, 3000)) << "a still list shows no bar";

    // Room to scroll, whatever the rows: the side-by-side list is shorter than its column, the
    // stacked one fills the screen.
    if (std::string(c.layout) == "regular") {
      list->setHeight(60);
    } else {
      root->setHeight(400);
    }
    settle();
    ASSERT_LT(bar->property("size").toReal(), 0.6);
    QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -1500));
    EXPECT_TRUE(QTest::qWaitFor([&] { return thumbOpacity() > 0.5; }, 2000)) << "a moving list shows its bar";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->property("moving").toBool() && thumbOpacity() == 0.0; }, 5000))
        << "and the bar fades once the list is still";
  }
}

}  // namespace
}  // namespace orvin2

namespace orvin2 {
namespace {

// The tour points at the routing list in either layout: side by side at the routing card (the list
// view), stacked at the list's own content, from its headings to its last row.
TEST_F(SessionSettingsViewTest, TheRoutingListIsTheToursTargetInEitherLayout) {
  start(true);
  waitForRoutes();
  window.resize(1300, 1600);
  root->setHeight(1600);  // every row in sight, stacked too
  const auto frame = [&] {
    settle();
    QObject* registry = root->property("tourFrames").value<QObject*>();
    QMetaObject::invokeMethod(registry, "refresh");
    return registry->property("frames").toMap().value("importRouting").toRectF();
  };
  const auto sceneRect = [](const QQuickItem* shown) {
    return shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height()));
  };
  const QString lastRow = QStringLiteral("routingRow:") + QString::fromStdString(tracks.back().id.text());

  EXPECT_EQ(frame(), sceneRect(item("routeTracksCard")));

  root->setProperty("layoutWidth", "compact");
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("sideBySideColumns") == nullptr; }));
  const QRectF stacked = frame();
  ASSERT_FALSE(stacked.isEmpty()) << "the stacked list is a target too";
  ASSERT_NE(item("routeTracksList"), nullptr);
  ASSERT_NE(item(lastRow), nullptr);
  EXPECT_DOUBLE_EQ(stacked.top(), sceneRect(item("routeTracksList")).top()) << "from its headings";
  EXPECT_NEAR(stacked.bottom(), sceneRect(item(lastRow)).bottom(), 0.5) << "to its last row";
  EXPECT_DOUBLE_EQ(stacked.left(), sceneRect(item("stackedColumns")).left());
  EXPECT_DOUBLE_EQ(stacked.width(), item("stackedColumns")->width());
}

// A change of where the tracks land resizes the Placement card on the structural spring, and the
// Destination card below follows it frame by frame; with reduce motion both land at once.
class SessionSettingsMotionTest : public SessionSettingsViewTest {
 protected:
  // Steps the clock by `milliseconds`, drawing every frame (which lays the columns out).
  void after(int milliseconds) {
    for (; milliseconds > 0; milliseconds -= 16) {
      frames.step(std::min(milliseconds, 16));
      (void)window.grabWindow();
    }
  }
  void expectPlacementFollows(bool reduce);
  SteppedFrames frames;
};

void SessionSettingsMotionTest::expectPlacementFollows(bool reduce) {
  theme.setReduceMotion(reduce);
  const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
  start(true);
  waitForRoutes();
  after(1500);
  QQuickItem* card = item("placementCard");
  QQuickItem* below = item("destinationCard");
  ASSERT_NE(card, nullptr);
  ASSERT_NE(below, nullptr);
  const double from = card->height();
  const auto followsTheCard = [&] { return below->y() == card->y() + card->height() + 18; };

  model->setImportTypeIndex(3);  // Spot: its section comes into the card
  after(16);
  const double to = card->implicitHeight();
  ASSERT_GT(to, from + 20);
  if (reduce) {
    EXPECT_EQ(card->height(), to) << "at once";
    EXPECT_TRUE(followsTheCard());
    return;
  }
  EXPECT_LT(card->height(), from + (to - from) * 0.2) << "the start";
  after(120);
  EXPECT_GT(card->height(), from + 1) << "the middle";
  EXPECT_LT(card->height(), to - 1);
  EXPECT_TRUE(followsTheCard()) << "the card below keeps its place under it";
  after(1500);
  EXPECT_EQ(card->height(), to) << "the end";
  EXPECT_TRUE(followsTheCard());
}

// A change of width class the host animates cross-fades the two layouts; with reduce motion, or a
// change the host applies at once, the stacked layout takes the other's place at once.
TEST_F(SessionSettingsMotionTest, TheLayoutsCrossFadeOnlyWhenTheWidthClassChangesAnimated) {
  struct Case {
    const char* what;
    bool reduce;
    bool animates;
  };
  const std::unique_ptr<QObject> keepGoing = keepQmlAnimationsGoing(engine);
  start(true);
  waitForRoutes();
  for (const Case& each : {Case{"animated", false, true}, Case{"reduce motion", true, true},
                           Case{"applied at once", false, false}}) {
    SCOPED_TRACE(each.what);
    theme.setReduceMotion(each.reduce);
    root->setProperty("layoutAnimates", each.animates);
    root->setProperty("layoutWidth", "regular");
    after(1500);
    ASSERT_NE(item("sideBySideColumns"), nullptr);
    root->setProperty("layoutWidth", "compact");
    after(120);
    QQuickItem* stacked = item("stackedColumns");
    ASSERT_NE(stacked, nullptr);
    if (each.reduce || !each.animates) {
      EXPECT_EQ(stacked->opacity(), 1);
      EXPECT_EQ(item("sideBySideColumns"), nullptr);
    } else {
      EXPECT_GT(stacked->opacity(), 0);
      EXPECT_LT(stacked->opacity(), 1);
      ASSERT_NE(item("sideBySideColumns"), nullptr);
      EXPECT_LT(item("sideBySideColumns")->opacity(), 1);
    }
    after(1500);
    EXPECT_EQ(stacked->opacity(), 1);
    EXPECT_EQ(item("sideBySideColumns"), nullptr);
  }
}

TEST_F(SessionSettingsMotionTest, ThePlacementCardResizesOnTheStructuralSpringAndTheCardsBelowFollow) {
  expectPlacementFollows(false);
}
TEST_F(SessionSettingsMotionTest, WithReduceMotionThePlacementCardTakesItsHeightAtOnce) { expectPlacementFollows(true); }

}  // namespace
}  // namespace orvin2
