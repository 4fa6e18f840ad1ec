// The timeline host on a window with a real engine: the panes' geometry, one scroll position for
// body, ruler and headers, wheels over the ruler scrolling the body, clicks reaching the engine
// through the lanes, windows following the scroll, and panes rebuilt only on a content change.
#include <QtQml/QQmlExtensionPlugin>

#include <QAccessible>
#include <QCursor>
#include <QSignalSpy>
#include <QVariantMap>
#include <QWheelEvent>

#include <chrono>
#include <functional>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/PlayheadDriving.h"
#include "OrvinEditorEngine/Core/TrackPlacement.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Views/Timeline/FocalPaneItem.h"
#include "OrvinEditorEngine/Views/Timeline/Grid/GridlineItem.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/MultiTrackLayoutItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesItem.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/TrackListHeaderItem.h"
#include "OrvinEditorEngine/Views/TimelineKeyBindingsValue.h"
#include "OrvinEditorEngine/Views/Timeline/Playhead/PlayheadItem.h"
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerAccessible.h"
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerItem.h"
#include "OrvinEditorEngine/Views/Timeline/SyncedPaneItem.h"
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardItem.h"
#include "OrvinEditorEngine/Views/Timeline/Track/TrackHeaderItem.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformCanvasItem.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayItem.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TimelineViewFixture.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TrackMenuEntries.h"

namespace orvin::editor {
namespace {

using testing::makeClip;
using testing::makeModel;
using testing::makeTrack;

struct LayoutHost : testing::TimelineViewTest {
  LayoutHost() {
    std::vector<Track> tracks;
    for (int i = 0; i < 40; ++i) {
      tracks.push_back(makeTrack("t" + std::to_string(i), {makeClip(i % 5, 20, makeModel(30))}, i));
    }
    h.engine.replaceTracks(tracks);
    h.engine.setSnapEnabled(false);
    h.settle();
    host = make<MultiTrackLayoutItem>("import OrvinEditor.Timeline\nMultiTrackLayoutItem { width: 1000; height: 600 }");
    host->setEngine(&h.engine, &h.loop);
    auto driver = std::make_unique<ManualPlayheadDriver>();
    this->driver = driver.get();
    host->setPlayheadDriver(std::move(driver));  // playback ticks only when a test says so
    settle();
  }
  // Lets the host's queued publishes and refreshes run.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  void wheelAt(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(at, window_.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window_, &event);
    settle();
  }
  MultiTrackLayoutItem* host = nullptr;
  ManualPlayheadDriver* driver = nullptr;
};

TEST_F(LayoutHost, LaysOutThePanesAndClampsThemToNothingWhenTooSmall) {
  EXPECT_EQ(host->body()->position(), QPointF(200, 24));
  EXPECT_EQ(host->body()->size(), QSizeF(800, 576));
  EXPECT_EQ(host->ruler()->size(), QSizeF(800, 24));
  EXPECT_EQ(host->lanes()->height(), 40 * 96);
  host->setSize({150, 20});
  EXPECT_EQ(host->body()->size(), QSizeF(0, 0));
  EXPECT_EQ(host->rulerPane()->width(), 0);
}

// Assistive technology finds the ruler by walking the window's accessible tree, and reads its role,
// its label and a value that follows the engine's grid and tempo.
TEST_F(LayoutHost, TheRulerIsInTheWindowsAccessibleTreeWithItsRoleLabelAndValue) {
  const std::function<QAccessibleInterface*(QAccessibleInterface*)> find =
      [&](QAccessibleInterface* node) -> QAccessibleInterface* {
    if (node == nullptr) return nullptr;
    if (node->object() == host->ruler()) return node;
    for (int i = 0; i < node->childCount(); ++i) {
      if (QAccessibleInterface* found = find(node->child(i))) return found;
    }
    return nullptr;
  };
  QAccessibleInterface* windowNode = QAccessible::queryAccessibleInterface(&window_);
  ASSERT_NE(windowNode, nullptr);
  QAccessibleInterface* ruler = find(windowNode);
  ASSERT_NE(ruler, nullptr) << "the ruler is not in the window's accessible tree";
  EXPECT_EQ(ruler, QAccessible::queryAccessibleInterface(host->ruler()));
  EXPECT_EQ(ruler->role(), TimeRulerAccessible::kRole);
  EXPECT_EQ(ruler->text(QAccessible::Name).toStdString(), "Timeline ruler");
  EXPECT_EQ(ruler->text(QAccessible::Value).toStdString(), "Minutes and seconds");
  EXPECT_FALSE(ruler->state().invisible);
  const QPoint topLeft = window_.mapToGlobal(QPoint(200, 0));
  EXPECT_EQ(ruler->rect(), QRect(topLeft, QSize(800, 24)));
  QAccessibleInterface* up = ruler->parent();
  while (up != nullptr && up != windowNode) up = up->parent();
  EXPECT_EQ(up, windowNode) << "the ruler's parents do not lead back to its window";

  h.engine.setGridMode(MultiTrackEngine::GridMode::musical);
  h.engine.setBPM(119.5);
  h.settle();
  settle();
  EXPECT_EQ(ruler->text(QAccessible::Value).toStdString(), "Bars and beats, Tempo 120 BPM");
}

// The seconds grid over the clips is the snap interval's whether snapping is on or off (the fixture
// turns it off): turning snap off leaves the grid in place.
TEST_F(LayoutHost, TheSecondsGridStaysWhenSnapIsOff) {
  GridlineItem* front = nullptr;
  for (auto* grid : host->findChildren<GridlineItem*>()) {
    if (grid->role() == GridlineItem::Role::gridOverClips) front = grid;
  }
  ASSERT_NE(front, nullptr);
  ASSERT_EQ(h.engine.gridMode(), MultiTrackEngine::GridMode::seconds);
  EXPECT_FALSE(h.engine.isSnapEnabled());
  const std::size_t withSnapOff = front->lines().size();
  EXPECT_GT(withSnapOff, 0U);
  h.engine.setSnapEnabled(true);
  h.settle();
  settle();
  EXPECT_EQ(front->lines().size(), withSnapOff);
}

TEST_F(LayoutHost, AWheelOverTheRulerScrollsTheBodyAndEveryPaneFollows) {
  wheelAt(QPoint(500, 12), QPoint(0, -240));  // over the ruler: two notches down
  EXPECT_EQ(host->contentY(), 96);
  EXPECT_EQ(host->lanes()->y(), -96);
  EXPECT_EQ(host->gutter()->y(), -96);
  wheelAt(QPoint(500, 300), QPoint(0, -240), Qt::ShiftModifier);  // Shift: sideways
  EXPECT_EQ(host->contentX(), 96);
  EXPECT_EQ(host->ruler()->contentX(), 96);
  wheelAt(QPoint(100, 300), QPoint(0, 1200000));  // over the headers, far up: clamped at 0
  EXPECT_EQ(host->contentY(), 0);
}

TEST_F(LayoutHost, WindowsFollowTheScrollAndOnlyVisibleRowsAreBuilt) {
  EXPECT_EQ(host->rowWindow().visibleRows(), (RowRange{0, 9}));  // 576 pt of body, three rows of overscan
  EXPECT_NE(host->gutter()->header(h.engine.tracks()[9].id), nullptr);
  EXPECT_EQ(host->gutter()->header(h.engine.tracks()[20].id), nullptr);
  h.loop.advance(std::chrono::milliseconds(16));
  host->scrollTo(0, 960);  // a jump this fast holds the painted rows back until the scrolling is quiet
  settle();
  EXPECT_EQ(host->rowWindow().visibleRows(), (RowRange{0, 9}));
  h.loop.advance(std::chrono::milliseconds(200));  // quiet on the engine's clock, not the wall's
  settle();
  EXPECT_EQ(host->rowWindow().visibleRows(), (RowRange{7, 19}));
  EXPECT_NE(host->gutter()->header(h.engine.tracks()[19].id), nullptr);
  EXPECT_EQ(host->gutter()->header(h.engine.tracks()[20].id), nullptr);
  EXPECT_EQ(host->lanes()->card(h.engine.tracks()[2].clips[0].id), nullptr);
}

TEST_F(LayoutHost, ATenHourClipAtDeepZoomLeavesNoItemWiderThanTheViewAndItsMargins) {
  h.engine.replaceTracks({makeTrack("long", {makeClip(0, 36000, makeModel(36000))}), makeTrack("empty", {}, 1)});
  h.settle();
  host->setPointsPerSecond(20000);
  host->scrollTo(20000.0 * 18000, 0);  // five hours in: 360 million points
  settle();
  const double view = host->body()->width();
  EXPECT_LE(host->lanes()->width(), 3 * view);
  ClipCardItem* card = host->lanes()->card(h.engine.tracks()[0].clips[0].id);
  ASSERT_NE(card, nullptr);
  EXPECT_LE(card->width(), host->lanes()->width());
  const QPointF cardInBody = host->body()->mapFromItem(card, QPointF(0, 0));
  EXPECT_LE(cardInBody.x(), 0);
  EXPECT_GE(cardInBody.x() + card->width(), view);
  ASSERT_NE(card->waveform(), nullptr);
  EXPECT_EQ(card->waveform()->columnOrigin(), card->leadingCut());
  EXPECT_LE(card->waveform()->width(), card->width());

  // Pointer positions still read as document times: on the card, and on the empty lane below it.
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 400, 24 + 50));
  ASSERT_FALSE(h.player->seeks.empty());
  EXPECT_NEAR(h.player->seeks.back(), 18000 + 400 / 20000.0, 1e-6);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 600, 24 + 96 + 50));
  EXPECT_NEAR(h.player->seeks.back(), 18000 + 600 / 20000.0, 1e-6);
}

TEST_F(LayoutHost, TheGpuOverlayDrawsTheEnginesClipsAtTheHostsScrollAndZoom) {
  WaveformOverlayItem* overlay = host->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->isVisible());  // the cards paint their own waveforms
  host->setWaveformBackend(ResolvedWaveformBackend::metal);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->size(), host->body()->size());
  EXPECT_EQ(overlay->snapshots().size(), 40U);
  host->scrollTo(96, 192);
  EXPECT_EQ(overlay->contentOffsetX(), 96);
  EXPECT_EQ(overlay->contentOffsetY(), 192);
  wheelAt(QPoint(200 + 160, 300), QPoint(0, 120), Qt::ControlModifier);
  EXPECT_EQ(overlay->pointsPerSecond(), 120);
  EXPECT_EQ(overlay->renderMode(), WaveformRenderMode::full);
  host->setDrawsMinMax(true);  // the Visualizer's "Simplified" detail reaches the overlay's waveforms
  EXPECT_EQ(overlay->renderMode(), WaveformRenderMode::minMax);
  host->setDrawsMinMax(false);
  EXPECT_EQ(overlay->renderMode(), WaveformRenderMode::full);
  EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->lastFrame().cards > 0; }, 2000));
  h.engine.removeTrack(h.engine.tracks()[0].id);
  h.settle();
  settle();
  EXPECT_EQ(overlay->snapshots().size(), 39U);
}

TEST_F(LayoutHost, NewCardsAndHeadersFadeInWithPaintedWaveformsAndReorderedRowsSpringIntoPlace) {
  host->scrollTo(0, 96 * 3);  // rows 10 to 12 come into the window
  settle();
  const Track& entering = h.engine.tracks()[12];
  ClipCardItem* card = host->lanes()->card(entering.clips[0].id);
  TrackHeaderItem* header = host->gutter()->header(entering.id);
  ASSERT_NE(card, nullptr);
  ASSERT_NE(header, nullptr);
  EXPECT_LT(card->opacity(), 1);
  EXPECT_LT(header->opacity(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return card->opacity() == 1 && header->opacity() == 1; }, 2000));

  host->setWaveformBackend(ResolvedWaveformBackend::metal);  // the overlay draws: nothing fades
  host->scrollTo(0, 96 * 6);
  settle();
  ClipCardItem* drawnByOverlay = host->lanes()->card(h.engine.tracks()[15].clips[0].id);
  ASSERT_NE(drawnByOverlay, nullptr);
  EXPECT_EQ(drawnByOverlay->opacity(), 1);
  EXPECT_EQ(host->gutter()->header(h.engine.tracks()[15].id)->opacity(), 1);

  ClipCardItem* moved = host->lanes()->card(h.engine.tracks()[10].clips[0].id);
  ASSERT_NE(moved, nullptr);
  h.engine.moveTrack(h.engine.tracks()[10].id, 2);
  h.settle();
  settle();
  const double target = 12 * 96 + LanesItem::cardInset;
  EXPECT_LT(moved->y(), target);  // on its way
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(moved->y() - target) < 0.5; }, 3000));
}

TEST_F(LayoutHost, TheDragAutoScrollTicksOnTheLoopsClock) {
  QCursor::setPos(window_.mapToGlobal(QPoint(500, 590)));  // in the body's bottom zone
  host->edgeScroller().begin();
  EXPECT_TRUE(host->isAutoScrolling());  // the drag's scrolling is the host's: no follow page turns
  h.loop.advance(std::chrono::microseconds(16667 * 3));
  EXPECT_EQ(host->contentY(), 48);  // three ticks of 16 pt
  host->edgeScroller().end();
  EXPECT_FALSE(host->isAutoScrolling());
  h.loop.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(host->contentY(), 48);
}

// A header dragged to the bottom edge during playback scrolls the rows, and the playhead's page
// turns wait until the drag ends.
TEST_F(LayoutHost, AGutterReorderDragHoldsOffFollowPageTurnsUntilItEnds) {
  QCursor::setPos(window_.mapToGlobal(QPoint(100, 590)));  // over the headers, in the bottom zone
  host->edgeScroller().begin();
  host->followPlayhead(10);  // 800 pt: past 82 % of the 800-point body
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(host->contentX(), 0);
  EXPECT_GT(host->contentY(), 0);
  host->edgeScroller().end();
  host->followPlayhead(10);
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_GT(host->contentX(), 0);
}

TEST_F(LayoutHost, AnEmptyLaneClickSelectsThenSeeksAndPlaybackRebuildsNothing) {
  const int lanesBefore = host->lanesRehosts();
  const int gutterBefore = host->gutterRehosts();
  h.engine.seek(3);
  h.engine.play();
  settle();
  EXPECT_EQ(host->lanesRehosts(), lanesBefore);
  EXPECT_EQ(host->gutterRehosts(), gutterBefore);
  h.engine.pause();
  // Row 1's clip starts at 1 s (80 pt): click left of it, at 0.5 s.
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 40, 24 + 96 + 50));
  settle();
  EXPECT_EQ(h.engine.selectedTrackIDs(), MultiTrackEngine::IDSet{h.engine.tracks()[1].id});
  EXPECT_DOUBLE_EQ(h.player->seeks.back(), 0.5);
  EXPECT_EQ(host->gutterRehosts(), gutterBefore + 1);  // the selection is drawn by the headers
}

TEST_F(LayoutHost, ARangeSweptOnTheRulerShowsAndLandsInTheEngine) {
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 80, 12));
  QTest::mouseMove(&window_, QPoint(200 + 160, 12));
  EXPECT_TRUE(host->selectionHighlight()->isVisible());
  EXPECT_EQ(host->selectionHighlight()->width(), 80);
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 240, 12));
  settle();
  ASSERT_TRUE(h.engine.selection().has_value());
  EXPECT_DOUBLE_EQ(h.engine.selection()->start, 1);
  EXPECT_DOUBLE_EQ(h.engine.selection()->end, 3);  // 80 pt a second
  EXPECT_EQ(host->selectionHighlight()->width(), 160);
}

// A clear that asks for a fade eases the highlight out over 0.2 s on the loop's clock (half
// gone at half time: the curve is symmetric); a plain clear, or any clear with reduce motion,
// hides it at once.
TEST_F(LayoutHost, AClearedRangeFadesOutOnlyWhenAskedAndMotionIsOn) {
  struct Case {
    const char* name;
    double fade;
    bool reduceMotion;
    bool fades;
  };
  for (const Case& c : {Case{"eased", 0.2, false, true}, Case{"plain", 0, false, false},
                        Case{"reduce motion", 0.2, true, false}}) {
    SCOPED_TRACE(c.name);
    host->setReduceMotion(c.reduceMotion);
    h.engine.selectRange(1, 3);
    settle();
    QQuickItem* highlight = host->selectionHighlight();
    ASSERT_TRUE(highlight->isVisible());
    h.engine.clearSelection(c.fade);
    settle();
    EXPECT_EQ(highlight->isVisible(), c.fades);
    if (!c.fades) continue;
    EXPECT_EQ(highlight->width(), 160);  // it fades where it stood
    h.loop.advance(std::chrono::milliseconds(110));  // six 60 Hz steps: half time
    EXPECT_NEAR(highlight->opacity(), 0.5, 1e-9);
    h.loop.advance(std::chrono::milliseconds(120));
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_EQ(highlight->opacity(), 1);  // ready for the next range
  }
  // A new range during a fade shows at once, fully.
  h.engine.selectRange(1, 3);
  settle();
  host->setReduceMotion(false);
  h.engine.clearSelection(0.2);
  settle();
  h.loop.advance(std::chrono::milliseconds(50));
  h.engine.selectRange(2, 3);
  settle();
  EXPECT_TRUE(host->selectionHighlight()->isVisible());
  EXPECT_EQ(host->selectionHighlight()->opacity(), 1);
  EXPECT_EQ(host->selectionHighlight()->width(), 80);
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_TRUE(host->selectionHighlight()->isVisible());
}

TEST_F(LayoutHost, CtrlEqualsZoomsFrom80To120AboutTheCentreOnTheLoopsClock) {
  host->scrollTo(400, 0);
  QTest::keyClick(&window_, Qt::Key_Equal, Qt::ControlModifier);
  EXPECT_TRUE(host->isZooming());
  h.loop.advance(std::chrono::milliseconds(90));
  EXPECT_GT(host->pointsPerSecond(), 100);  // eased out: most of the way at half time
  EXPECT_LT(host->pointsPerSecond(), 120);
  h.loop.advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(host->isZooming());
  EXPECT_EQ(host->pointsPerSecond(), 120);
  EXPECT_DOUBLE_EQ(host->contentX(), (400 + 400) / 80.0 * 120 - 400);  // the centre time stays centred

  host->animateZoom(std::numeric_limits<double>::quiet_NaN(), 0, 0);  // refused
  host->animateZoom(0, 0, 0);                                          // clamped to the range
  EXPECT_EQ(host->pointsPerSecond(), 120);
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(host->pointsPerSecond(), 10);
  host->zoomToFit();  // 24 s of material in 800 pt, with a 2 % margin
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_NEAR(host->pointsPerSecond(), 800 / (24 * 1.02), 1e-9);
  EXPECT_EQ(host->contentX(), 0);
}

TEST_F(LayoutHost, ZoomToFitShowsTheWholeTimelineWithATwoPercentMargin) {
  ASSERT_EQ(host->body()->width(), 800);
  // 800 / 61.2 = 13.07… and 800 / 1.02 = 784.3… points per second.
  for (const auto& [seconds, hundredths] : {std::pair{60.0, 1307.0}, std::pair{1.0, 78431.0}}) {
    h.engine.replaceTracks({makeTrack("fit", {makeClip(0, seconds)})});
    h.settle();
    settle();
    host->scrollTo(500, 0);
    host->zoomToFit();
    h.loop.advance(std::chrono::milliseconds(300));
    EXPECT_NEAR(host->pointsPerSecond(), 800 / (seconds * 1.02), 1e-9) << seconds << " s";
    EXPECT_EQ(std::floor(host->pointsPerSecond() * 100), hundredths) << seconds << " s";
    EXPECT_EQ(host->contentX(), 0);
  }
}

// The editor asks for a fit when the first tracks land, while its window is still being sized and
// before the last decode has set the length: the fit it shows is the one of the final layout, until
// the user zooms.
TEST_F(LayoutHost, AFitFollowsTheWidthAndTheLengthThatSettleAfterItUntilTheUserZooms) {
  h.engine.clearTracks();
  h.loader->add("/stems/kick.wav", makeModel(10));
  h.loader->add("/stems/pad.wav", makeModel(30));
  h.loader->hold("/stems/pad.wav");
  host->setWidth(600);  // a body of 400 pt
  settle();
  std::vector<TrackPlacement> placements;
  for (const char* file : {"/stems/kick.wav", "/stems/pad.wav"}) {
    placements.push_back({std::filesystem::path(file).stem().string(), TrackCategory{"Drums", 0},
                          {{platform::Uuid::random(), file, 0, 0, std::nullopt, std::nullopt}}});
  }
  h.engine.addTracks(std::move(placements));
  h.land([&] { return h.engine.tracks().size() == 1; });
  settle();
  host->requestZoomToFit(1);
  settle();
  h.loop.advance(std::chrono::milliseconds(50));
  ASSERT_TRUE(host->isZooming());
  host->setWidth(900);  // resized while the fit eases in
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_NEAR(host->pointsPerSecond(), 700 / (10 * 1.02), 1e-9);
  host->setWidth(1280);  // and after it settled
  settle();
  EXPECT_NEAR(host->pointsPerSecond(), 1080 / (10 * 1.02), 1e-9);

  h.loader->finish("/stems/pad.wav");
  h.land([&] { return h.engine.tracks().size() == 2; });
  settle();
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_NEAR(host->pointsPerSecond(), 1080 / (30 * 1.02), 1e-9);
  EXPECT_EQ(host->contentX(), 0);
  EXPECT_TRUE(host->holdsFit());

  // The user's zoom ends it: a later width leaves the scale where the user put it.
  QTest::keyClick(&window_, Qt::Key_Equal, Qt::ControlModifier);
  h.loop.advance(std::chrono::milliseconds(300));
  const double zoomed = host->pointsPerSecond();
  EXPECT_NEAR(zoomed, 1.5 * 1080 / (30 * 1.02), 1e-9);
  EXPECT_FALSE(host->holdsFit());
  host->setWidth(1000);
  settle();
  EXPECT_EQ(host->pointsPerSecond(), zoomed);
  // So does the owner's: a new fit holds until the owner sets a scale of its own.
  host->zoomToFit();
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_NEAR(host->pointsPerSecond(), 800 / (30 * 1.02), 1e-9);
  host->setPointsPerSecond(40);
  host->setWidth(1280);
  settle();
  EXPECT_EQ(host->pointsPerSecond(), 40);
}

// Zero and NaN times, clips of no and of endless length, audio without levels, 500 tracks: drawn
// without a crash, and no item wider than the view and its margins.
TEST_F(LayoutHost, BadInputDrawsWithoutACrashAndWithinTheViewAndItsMargins) {
  const auto levelless = std::make_shared<const TrackModel>(1000.0, 5000, 1, std::vector<std::shared_ptr<const PeakPyramid>>{
                                                                              std::make_shared<const PeakPyramid>()});
  std::vector<Track> tracks;
  for (int i = 0; i < 500; ++i) {
    std::vector<TrackClip> clips;
    switch (i % 5) {
      case 0: clips.push_back(makeClip(1, 0)); break;                          // no length
      case 1: clips.push_back(makeClip(2, 5, levelless)); break;              // no levels
      case 2: clips.push_back(makeClip(std::nan(""), 5)); break;              // no start
      case 3: clips.push_back(makeClip(3, std::numeric_limits<double>::infinity(), makeModel(5))); break;
      default: clips.push_back(makeClip(4, 36000, makeModel(36000))); break;  // ten hours
    }
    tracks.push_back(makeTrack("t" + std::to_string(i), std::move(clips), i));
  }
  h.engine.replaceTracks(std::move(tracks));
  h.settle();
  settle();
  const double view = host->body()->width();
  for (const double pointsPerSecond : {0.0, std::nan(""), 20000.0, 10.0}) {
    host->setPointsPerSecond(pointsPerSecond);
    for (const double y : {0.0, 250 * 96.0, 1e12}) {
      host->scrollTo(std::isfinite(pointsPerSecond) ? pointsPerSecond * 18000 : 0, y);
      settle();
      window_.grabWindow();
      settle();
      EXPECT_LE(host->lanes()->width(), 3 * view) << pointsPerSecond;
      for (QQuickItem* card : host->lanes()->childItems()) {
        EXPECT_LE(card->width(), 3 * view) << pointsPerSecond;
        EXPECT_TRUE(std::isfinite(card->x()) && std::isfinite(card->width()));
      }
      EXPECT_LE(host->lanes()->childItems().size(), 60);  // only rows in the window are built
    }
  }
}

TEST_F(LayoutHost, SpacePlaysButTypesIntoAFocusedRenameField) {
  TrackHeaderItem* header = host->gutter()->header(h.engine.tracks()[0].id);
  ASSERT_NE(header, nullptr);
  header->beginRename();
  settle();
  QTest::keyClick(&window_, Qt::Key_End);
  QTest::keyClick(&window_, Qt::Key_Space);
  EXPECT_FALSE(h.engine.isPlaying());
  EXPECT_EQ(header->draftName(), "t0 ");
  QTest::keyClick(&window_, Qt::Key_Return);
  settle();
  EXPECT_EQ(h.engine.tracks()[0].name, "t0");  // trimmed: the same name, nothing renamed
  host->forceActiveFocus();
  QTest::keyClick(&window_, Qt::Key_Space);
  EXPECT_TRUE(h.engine.isPlaying());
}

// After typing in a field outside the timeline (the control bar's tempo, say), which keeps the
// focus after Return, a click anywhere in the timeline brings its keys back; a click into a text
// field of its own leaves the typing there.
TEST_F(LayoutHost, AClickAnywhereInTheTimelineGivesItTheKeysBack) {
  auto* field = make<QQuickItem>("import QtQuick.Controls\nTextField { x: 0; y: 0; width: 10; height: 10; z: -1 }");
  ASSERT_NE(field, nullptr);
  struct Place {
    const char* name;
    QPoint at;
  };
  bool playing = false;
  for (const Place& place : {Place{"lanes", {200 + 700, 24 + 40}}, Place{"header", {100, 24 + 96 + 30}},
                             Place{"ruler", {200 + 300, 12}}, Place{"empty lanes", {200 + 790, 590}}}) {
    field->forceActiveFocus();
    QTest::keyClick(&window_, Qt::Key_Space);
    EXPECT_EQ(h.engine.isPlaying(), playing) << place.name << ": the field takes the key";
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, place.at);
    settle();
    EXPECT_TRUE(host->hasActiveFocus()) << place.name;
    QTest::keyClick(&window_, Qt::Key_Space);
    playing = !playing;
    EXPECT_EQ(h.engine.isPlaying(), playing) << place.name;
  }
  EXPECT_EQ(field->property("text").toString(), "    ");

  TrackHeaderItem* header = host->gutter()->header(h.engine.tracks()[0].id);
  ASSERT_NE(header, nullptr);
  header->beginRename();
  settle();
  auto* nameField = header->findChild<QQuickItem*>("nameField");
  ASSERT_NE(nameField, nullptr);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, nameField->mapToScene({4, 4}).toPoint());
  settle();
  EXPECT_TRUE(nameField->hasActiveFocus());
  QTest::keyClick(&window_, Qt::Key_Space);
  EXPECT_EQ(h.engine.isPlaying(), playing);
  EXPECT_TRUE(header->editingName());
}

TEST_F(LayoutHost, CtrlWheelZoomsAboutThePointerAndCtrlShiftWheelTheRowHeight) {
  wheelAt(QPoint(200 + 160, 300), QPoint(0, 120), Qt::ControlModifier);  // at 2 s
  EXPECT_EQ(host->pointsPerSecond(), 120);
  EXPECT_DOUBLE_EQ(host->contentX(), 2 * 120 - 160);
  wheelAt(QPoint(200 + 160, 24 + 288), QPoint(0, 120), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(host->verticalZoom(), 1.25);
  EXPECT_EQ(host->lanes()->height(), 40 * 120);
}

TEST_F(LayoutHost, FollowingTurnsAPageAt82PercentAndAUserScrollDuringPlaybackStopsIt) {
  host->setSize({1200, 600});  // a 1000-point body
  host->setPointsPerSecond(250);  // 24 s: 6000 points of lanes
  settle();
  host->followPlayhead(820 / 250.0);
  EXPECT_EQ(host->contentX(), 0);
  host->followPlayhead(821 / 250.0);
  EXPECT_TRUE(host->isAutoScrolling());
  h.loop.advance(std::chrono::milliseconds(120));
  EXPECT_GT(host->contentX(), 300);  // eased out: most of the way at half time
  EXPECT_LT(host->contentX(), 521);
  h.loop.advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(host->isAutoScrolling());
  EXPECT_DOUBLE_EQ(host->contentX(), 521);

  h.engine.play();
  settle();
  h.player->time = 10;  // the player jumps: the playhead glides to 10.18 s and the page turns with it
  host->tick(1.0 / 60);
  EXPECT_TRUE(host->isAnimatingSeek());
  const double origin = 250 * (10 + 0.18) - 300;
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_FALSE(host->isAnimatingSeek());
  EXPECT_NEAR(host->smoothedTime(), 10.18, 1e-9);
  EXPECT_NEAR(host->contentX(), origin, 1e-6);
  EXPECT_NEAR(host->playhead()->x(), 300 - 6, 1e-6);
  h.player->time = 10.2;
  host->tick(1.0 / 60);  // small gaps are smoothed, not jumped
  EXPECT_GT(host->smoothedTime(), 10.18);
  EXPECT_LT(host->smoothedTime(), 10.2);

  wheelAt(QPoint(700, 300), QPoint(0, -120));
  EXPECT_FALSE(host->isFollowing());
  EXPECT_FALSE(h.engine.isFollowingPlayhead());
  h.player->time = 20;
  host->tick(1.0 / 60);
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_NEAR(host->contentX(), origin, 1e-6);  // no page turn any more
}

TEST_F(LayoutHost, ALoopWrapSeeksOnceAndGlidesBackToTheLoopStart) {
  h.engine.selectRange(2, 4);
  h.engine.toggleLooping();
  ASSERT_TRUE(h.engine.loopRange().has_value());
  h.engine.play();
  settle();
  h.player->time = 3.9;
  host->tick(1.0 / 60);  // from wherever play started: a glide
  h.loop.advance(std::chrono::milliseconds(300));
  const std::size_t seeks = h.player->seeks.size();
  h.player->time = 4.05;
  host->tick(1.0 / 60);
  ASSERT_EQ(h.player->seeks.size(), seeks + 1);
  EXPECT_EQ(h.player->seeks.back(), 2);
  EXPECT_TRUE(host->isAnimatingLoopBack());
  host->tick(1.0 / 60);  // nothing while it glides: no second seek
  EXPECT_EQ(h.player->seeks.size(), seeks + 1);
  h.loop.advance(std::chrono::milliseconds(250));
  EXPECT_FALSE(host->isAnimatingLoopBack());
  EXPECT_NEAR(host->playhead()->x(), 80 * 2.2 - 6, 1e-6);  // at the loop start plus 0.2 s
}

TEST_F(LayoutHost, ChoosesTheWaveformBackendOnceAndLogsTheChoice) {
  platform::LogCapture capture({.subsystem = "OrvinEditorEngine", .category = "waveform-backend"});
  EXPECT_FALSE(host->isGpuAvailable());  // the software renderer
  EXPECT_EQ(host->chooseWaveformBackend(WaveformRenderingBackend::automatic, host->isGpuAvailable(), {}),
            ResolvedWaveformBackend::shapeLayers);
  EXPECT_EQ(host->chooseWaveformBackend(WaveformRenderingBackend::metal, true, {}),
            ResolvedWaveformBackend::shapeLayers);  // chosen once
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"waveform backend resolved: shapeLayers (requested: "
                                                         "automatic, env: unset, metalAvailable: false)"});
  MultiTrackLayoutItem other;
  other.chooseWaveformBackend(WaveformRenderingBackend::automatic, true, {{"ORVINEDITOR_WAVEFORM_BACKEND", "METAL"}});
  EXPECT_EQ(capture.messages().back(),
            "waveform backend resolved: metal (requested: automatic, env: METAL, metalAvailable: true)");
}

// Run by the gpu label, in a window drawn through OpenGL: automatic resolves to the overlay and
// says so; "shape" in the environment gives the cards' painted waveforms.
TEST_F(LayoutHost, gpuWindowResolvesTheOverlayUnlessTheEnvironmentAsksForShapes) {
  if (!host->isGpuAvailable()) GTEST_SKIP() << "the software renderer draws no materials";
  platform::LogCapture capture({.subsystem = "OrvinEditorEngine", .category = "waveform-backend"});
  EXPECT_EQ(host->chooseWaveformBackend(WaveformRenderingBackend::automatic, host->isGpuAvailable(), {}),
            ResolvedWaveformBackend::metal);
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"waveform backend resolved: metal (requested: "
                                                         "automatic, env: unset, metalAvailable: true)"});
  host->setWaveformBackend(ResolvedWaveformBackend::metal);
  settle();
  EXPECT_TRUE(host->overlay()->isVisible());
  ClipCardItem* card = host->lanes()->card(h.engine.tracks()[0].clips[0].id);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->waveform(), nullptr);

  auto* shapes = make<MultiTrackLayoutItem>("import OrvinEditor.Timeline\nMultiTrackLayoutItem { width: 1000; height: 600 }");
  shapes->setEngine(&h.engine, &h.loop);
  const auto resolved = shapes->chooseWaveformBackend(WaveformRenderingBackend::automatic, shapes->isGpuAvailable(),
                                                      {{std::string(WaveformRenderingBackends::kEnvironmentVariable), "shape"}});
  EXPECT_EQ(resolved, ResolvedWaveformBackend::shapeLayers);
  EXPECT_EQ(capture.messages().back(),
            "waveform backend resolved: shapeLayers (requested: automatic, env: shape, metalAvailable: true)");
  shapes->setWaveformBackend(resolved);
  settle();
  EXPECT_FALSE(shapes->overlay()->isVisible());
  ClipCardItem* painted = shapes->lanes()->card(h.engine.tracks()[0].clips[0].id);
  ASSERT_NE(painted, nullptr);
  EXPECT_NE(painted->waveform(), nullptr);
  shapes->setEngine(nullptr, nullptr);
}

TEST_F(LayoutHost, ZoomRequestsByCounterRunOnceAtTheNextTurn) {
  host->requestZoomToFit(1);
  host->requestZoomToFit(1);
  EXPECT_EQ(host->pointsPerSecond(), 80);
  settle();
  EXPECT_TRUE(host->isZooming());
  h.loop.advance(std::chrono::milliseconds(300));
  EXPECT_NEAR(host->pointsPerSecond(), 800 / (24 * 1.02), 1e-9);
  host->requestZoomToFit(1);  // the same tick asks for nothing
  settle();
  EXPECT_FALSE(host->isZooming());
}

TEST_F(LayoutHost, TheTrackPanelResizesWithinItsRangeAndItsHandleKeepsNoCursorBehind) {
  auto* view = make<QQuickItem>("import OrvinEditor.Timeline\nMultiTrackView { width: 1000; height: 600 }");
  auto* timeline = view->property("host").value<MultiTrackLayoutItem*>();
  ASSERT_NE(timeline, nullptr);
  timeline->setEngine(&h.engine, &h.loop);
  host->setVisible(false);
  settle();
  std::vector<double> edited;
  QObject::connect(timeline, &MultiTrackLayoutItem::trackPanelWidthEdited, [&](double w) { edited.push_back(w); });
  auto* handle = view->findChild<QQuickItem*>(QStringLiteral("panelResizeHandle"));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->cursor().shape(), Qt::SizeHorCursor);
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200, 300));
  QTest::mouseMove(&window_, QPoint(260, 300));
  QTest::mouseMove(&window_, QPoint(200 + 400, 300));
  QTest::mouseMove(&window_, QPoint(20, 300));
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
  EXPECT_EQ(edited, (std::vector<double>{260, 400, 160}));
  EXPECT_EQ(timeline->trackPanelWidth(), 160);
  EXPECT_EQ(timeline->body()->x(), 160);
  EXPECT_EQ(handle->x(), 156);
  timeline->setEngine(nullptr, nullptr);
}

}  // namespace
}  // namespace orvin::editor

namespace orvin::editor {
namespace {

// What an owner hands the timeline: its zoom ranges replace the host's own and every zoom the host
// makes is announced back; the track menu's titles come back as the chosen title and track; the
// categories reach the headers' menu; "+" is offered only when asked for; clip moves can be turned
// off; key bindings apply at once and garbage gives the defaults.
TEST_F(LayoutHost, TheOwnersRangesMenuCategoriesAddButtonClipMovesAndBindingsReachTheTimeline) {
  QSignalSpy zooms(host, &MultiTrackLayoutItem::zoomChanged);
  host->setMinimumZoom(2);
  host->setMaximumZoom(750);
  host->applyZoom(1, 0, 0);
  EXPECT_EQ(host->pointsPerSecond(), 2);
  host->applyZoom(5000, 0, 0);
  EXPECT_EQ(host->pointsPerSecond(), 750);
  EXPECT_EQ(zooms.count(), 2);
  host->setMinimumVerticalZoom(0.5);
  host->setVerticalZoom(0.25);
  EXPECT_EQ(host->verticalZoom(), 0.5);
  EXPECT_EQ(host->lanes()->height(), 40 * 48);
  host->setMinimumZoom(std::nan(""));
  EXPECT_EQ(host->minimumZoom(), 2) << "refused";

  QSignalSpy chosen(host, &MultiTrackLayoutItem::trackMenuActionChosen);
  host->setTrackMenuTitles({"Reorder by Varda Rename"});
  host->setTrackCategories({QVariantMap{{"name", "Drums"}, {"color", 0xFF11225Fu}}, QVariantMap{{"color", 1}}});
  EXPECT_EQ(host->trackCategories().size(), 1) << "an entry without a name is left out";
  settle();
  TrackHeaderItem* header = nullptr;
  for (auto* item : host->findChildren<TrackHeaderItem*>()) {
    if (item->isVisible()) header = item;
  }
  ASSERT_NE(header, nullptr);
  const testsupport::TrackMenuEntries menu(*header);
  EXPECT_EQ(menu.submenu("Category"), QStringList{"Drums"});
  const int reorder = menu.indexOf("Reorder by Varda Rename");
  ASSERT_GE(reorder, 0);
  header->triggerMenu(reorder);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen[0][0].toString(), "Reorder by Varda Rename");

  auto* corner = host->findChild<TrackListHeaderItem*>();
  ASSERT_NE(corner, nullptr);
  EXPECT_FALSE(corner->canAddTrack());
  QSignalSpy adds(host, &MultiTrackLayoutItem::addTrackRequested);
  host->setCanAddTrack(true);
  EXPECT_TRUE(corner->canAddTrack());
  corner->addTrack();
  EXPECT_EQ(adds.count(), 1);

  host->setAllowsClipMoves(false);
  EXPECT_FALSE(host->lanes()->controller().inputs().allowsClipHorizontalMove);
  EXPECT_FALSE(host->lanes()->controller().inputs().allowsClipLaneMove);

  host->forceActiveFocus();
  const auto bindings = TimelineKeyBindings::defaults().overriding({{TimelineShortcut::playPause, KeyShortcut("p")}});
  host->setKeyBindings(QVariant::fromValue(bindings));
  QTest::keyClick(&window_, Qt::Key_Space);
  EXPECT_FALSE(h.engine.isPlaying());
  QTest::keyClick(&window_, Qt::Key_P);
  EXPECT_TRUE(h.engine.isPlaying());
  host->setKeyBindings(QVariant(QStringLiteral("garbage")));
  EXPECT_EQ(host->keyBindings().value<TimelineKeyBindings>(), TimelineKeyBindings::defaults());
}

}  // namespace
}  // namespace orvin::editor

namespace orvin::editor {
namespace {

// A click on the ruler while stopped glides the playhead to the clicked time over 0.18 s on the
// loop's clock (nothing puts it back meanwhile); with a range selected the click only clears it.
TEST_F(LayoutHost, ARulerClickWhileStoppedGlidesThePlayheadThereAndARangeIsClearedFirst) {
  h.player->length = 24;  // the fixture's tracks reach the recording player only through the engine's edits
  ASSERT_NEAR(host->playhead()->x(), -6, 1e-9);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 400, 12));  // 5 s
  EXPECT_DOUBLE_EQ(h.player->seeks.back(), 5);
  EXPECT_TRUE(host->isAnimatingPausedSeek());
  settle();  // the engine's publish of the new time does not jump the playhead there
  h.loop.advance(std::chrono::milliseconds(50));
  EXPECT_GT(host->playhead()->x(), -6);
  EXPECT_LT(host->playhead()->x(), 394);
  h.loop.advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(host->isAnimatingPausedSeek());
  EXPECT_NEAR(host->playhead()->x(), 394, 1e-9);

  h.engine.selectRange(1, 2);
  settle();
  const std::size_t seeks = h.player->seeks.size();
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 720, 12));
  EXPECT_FALSE(h.engine.selection().has_value());
  EXPECT_EQ(h.player->seeks.size(), seeks);
  EXPECT_FALSE(host->isAnimatingPausedSeek());
}

// Transport keys while stopped bring the playhead into view with a margin of min(15 %, 80 pt) of
// the 800-point body, clamped to the 24 s (1,920-point) document; a key that moves nothing
// scrolls nothing.
TEST_F(LayoutHost, TransportKeysWhileStoppedRevealThePlayhead) {
  h.player->length = 24;
  host->forceActiveFocus();
  struct Case {
    const char* name;
    double startTime;
    double startX;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    double contentX;
  };
  for (const Case& c : {Case{"Return from 15 s, scrolled to 10 s", 15, 800, Qt::Key_Return, Qt::NoModifier, 0},
                        Case{"Ctrl+Return from 0 s", 0, 0, Qt::Key_Return, Qt::ControlModifier, 1120},
                        Case{"Right from 9.5 s, near the right edge", 9.5, 0, Qt::Key_Right, Qt::NoModifier, 120},
                        Case{"Left at 0 s, scrolled away", 0, 400, Qt::Key_Left, Qt::NoModifier, 400},
                        Case{"Right from 2 s, well inside", 2, 0, Qt::Key_Right, Qt::NoModifier, 0}}) {
    h.engine.seek(c.startTime);
    settle();
    host->scrollTo(c.startX, 0);
    QTest::keyClick(&window_, c.key, c.modifiers);
    EXPECT_DOUBLE_EQ(host->contentX(), c.contentX) << c.name;
    EXPECT_NEAR(host->playhead()->x(), h.player->time * 80 - host->contentX() - 6, 1e-9) << c.name;
  }
}

// The rebuild statistics: a window closes only on a rebuild at least a second after it opened.
TEST_F(LayoutHost, RebuildsAreLoggedOncePerSecondWithTheirCountsAndTimes) {
  host->recordRehost(0, false, false);
  h.loop.advance(std::chrono::seconds(1));
  host->recordRehost(0, false, false);  // closes whatever the set-up opened
  platform::LogCapture capture({.subsystem = "OrvinEditorEngine", .category = "rehost-perf"});
  host->recordRehost(0.001, true, true);
  h.loop.advance(std::chrono::milliseconds(200));
  host->recordRehost(0.001, true, false);
  h.loop.advance(std::chrono::milliseconds(300));
  host->recordRehost(0.001, false, true);
  EXPECT_TRUE(capture.messages().empty());
  h.loop.advance(std::chrono::milliseconds(700));
  host->recordRehost(0.004, true, false);
  EXPECT_EQ(capture.messages(),
            std::vector<std::string>{"rehost: 4x/1.20s (lanes 3, gutter 2) avg 1.75ms max 4.00ms"});

  // The host's own rebuilds are counted: a removed track rebuilds both panes, a mute the headers.
  h.engine.removeTrack(h.engine.tracks()[0].id);
  h.settle();
  settle();
  h.loop.advance(std::chrono::seconds(1));
  h.engine.toggleMute(h.engine.tracks()[0].id);
  h.settle();
  settle();
  ASSERT_EQ(capture.messages().size(), 2U);
  EXPECT_EQ(capture.messages()[1].rfind("rehost: 2x/1.", 0), 0U) << capture.messages()[1];
  EXPECT_NE(capture.messages()[1].find("(lanes 1, gutter 2) avg "), std::string::npos) << capture.messages()[1];
}

// Every zoom step, horizontal or vertical, lets the overlay present on its own; synchronous
// presentation returns 0.15 s after the last step. Snapshots are built only for an overlay that
// draws, and new ones end a finished drag's preview.
TEST_F(LayoutHost, ZoomPresentsTheOverlayOnItsOwnAndNewSnapshotsLandTheDragPreview) {
  WaveformOverlayItem* overlay = host->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->snapshots().empty()) << "the cards draw: nothing to snapshot";
  host->setWaveformBackend(ResolvedWaveformBackend::metal);
  EXPECT_EQ(overlay->snapshots().size(), 40U);
  EXPECT_TRUE(overlay->isSynchronousPresentation());
  wheelAt(QPoint(200 + 160, 300), QPoint(0, 120), Qt::ControlModifier);
  EXPECT_FALSE(overlay->isSynchronousPresentation());
  h.loop.advance(std::chrono::milliseconds(100));
  wheelAt(QPoint(200 + 160, 300), QPoint(0, 120), Qt::ControlModifier | Qt::ShiftModifier);
  h.loop.advance(std::chrono::milliseconds(100));
  EXPECT_FALSE(overlay->isSynchronousPresentation()) << "0.1 s after the last step";
  h.loop.advance(std::chrono::milliseconds(60));
  EXPECT_TRUE(overlay->isSynchronousPresentation());

  auto& store = *host->clipOverrides();
  const Track& track = h.engine.tracks()[3];
  store.update({track.clips[0].id, 9, 20, 0, 0, 0});
  store.gestureEnded();
  ASSERT_EQ(store.phase().kind, ClipRenderOverrideStore::PhaseKind::pendingCommit);
  h.engine.moveClip(track.id, track.clips[0].id, 9);
  EXPECT_EQ(store.phase().kind, ClipRenderOverrideStore::PhaseKind::pendingCommit);
  settle();  // the host's refresh, with no turn of the main loop that could clear it otherwise
  EXPECT_EQ(store.phase().kind, ClipRenderOverrideStore::PhaseKind::idle);
}

// Room below the last row for the owner's bars: the body and the headers scroll into it.
TEST_F(LayoutHost, TheBottomInsetScrollsTheBodyAndHeadersPastTheLastRow) {
  for (const auto& [inset, taken] : {std::pair{100.0, 100.0}, std::pair{-5.0, 0.0}, std::pair{std::nan(""), 0.0}}) {
    host->setBottomContentInset(inset);
    host->scrollTo(0, 1e9);
    EXPECT_EQ(host->contentY(), 40 * 96 + taken - 576) << inset;
    EXPECT_EQ(host->gutter()->y(), -host->contentY()) << inset;
  }
}

// A range dragged out on the ruler is announced while it moves and ended once it lands.
TEST_F(LayoutHost, ARangeBeingSweptIsAnnouncedAndItsEndToo) {
  QSignalSpy selecting(host, &MultiTrackLayoutItem::selectingRange);
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 240, 12));
  QTest::mouseMove(&window_, QPoint(200 + 80, 12));
  ASSERT_GE(selecting.count(), 1);
  EXPECT_EQ(selecting.last(), (QList<QVariant>{true, 1.0, 3.0}));
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 80, 12));
  EXPECT_EQ(selecting.last(), (QList<QVariant>{false, 0.0, 0.0}));
}

// A double-clicked marker gets a field on the ruler: Return renames, Escape keeps the name, and
// Space typed there is text, not playback.
TEST_F(LayoutHost, ADoubleClickedMarkerIsRenamedInAFieldOnTheRuler) {
  auto* view = make<QQuickItem>("import OrvinEditor.Timeline\nMultiTrackView { width: 1000; height: 600 }");
  auto* timeline = view->property("host").value<MultiTrackLayoutItem*>();
  ASSERT_NE(timeline, nullptr);
  host->setVisible(false);
  timeline->setEngine(&h.engine, &h.loop);
  h.engine.addMarker(2);
  h.settle();
  settle();
  ASSERT_EQ(h.engine.markers().size(), 1U);
  const std::string before = h.engine.markers()[0].name;
  auto* field = view->findChild<QQuickItem*>(QStringLiteral("markerRenameField"));
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->isVisible());

  QTest::mouseDClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 160, 12));
  settle();
  ASSERT_TRUE(field->isVisible());
  EXPECT_EQ(field->x(), 200 + 160);
  EXPECT_EQ(field->property("text").toString().toStdString(), before);
  EXPECT_TRUE(field->hasActiveFocus());
  for (const char c : std::string("Big Verse")) QTest::keyClick(&window_, c);
  QTest::keyClick(&window_, Qt::Key_Return);
  settle();
  EXPECT_EQ(h.engine.markers()[0].name, "Big Verse");
  EXPECT_FALSE(field->isVisible());
  EXPECT_FALSE(h.engine.isPlaying());

  QTest::mouseDClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(200 + 160, 12));
  settle();
  ASSERT_TRUE(field->isVisible());
  for (const char c : std::string("Chorus")) QTest::keyClick(&window_, c);
  QTest::keyClick(&window_, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(field->isVisible());
  EXPECT_EQ(h.engine.markers()[0].name, "Big Verse");
  QTest::keyClick(&window_, Qt::Key_Space);  // the timeline has the keys again
  EXPECT_TRUE(h.engine.isPlaying());
  timeline->setEngine(nullptr, nullptr);
}

}  // namespace
}  // namespace orvin::editor
