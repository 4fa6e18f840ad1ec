// The lanes between their cards: clicks on empty lane space, clips dragged across lanes with the
// fits or does-not-fit highlight and the commit, sweeps relayed in seconds, and the signature that
// decides when the lanes are rebuilt; then the same on a window with real mouse events.
#include <QPointer>
#include <QtQml/QQmlExtensionPlugin>

#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RangeSelectionController.h"
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationWindow.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesController.h"
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesItem.h"
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardItem.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformCanvasItem.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TimelineViewFixture.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"
#include "tests/Support/SpringSettling.h"

namespace orvin::editor {
namespace {

using testing::makeClip;
using testing::makeModel;
using testing::makeTrack;
namespace Flag = platform::ModifierFlag;

// Three lanes of 96 pt at 100 pt/s: a clip at 2–4 s, one at 4–6 s (touching 2–4), one at 3–5 s.
struct Lanes : ::testing::Test {
  Lanes() {
    h.engine.replaceTracks({makeTrack("a", {makeClip(2, 2, makeModel(10))}), makeTrack("b", {makeClip(4, 2)}, 1),
                            makeTrack("c", {makeClip(3, 2)}, 2)});
    h.engine.setSnapEnabled(false);
    h.settle();
    lanes.setEngine(&h.engine);
    refresh();
  }
  void refresh(bool lane = true, bool horizontal = true) {
    LanesInputs inputs;
    inputs.tracks = h.engine.tracks();
    inputs.timelineWidth = 2000;
    inputs.pointsPerSecond = 100;
    inputs.allowsClipLaneMove = lane;
    inputs.allowsClipHorizontalMove = horizontal;
    lanes.setInputs(inputs);
  }
  const Track& track(int i) const { return h.engine.tracks()[static_cast<std::size_t>(i)]; }

  testing::EngineHarness h;
  EdgeAutoScroller scroller;
  RangeSelectionController ranges;
  LanesController lanes{scroller, ranges};
};

TEST_F(Lanes, AClickOnEmptyLaneSpaceSelectsAndSeeksByItsModifiers) {
  lanes.emptyLaneReleased(1, 3, 0, 300, 0);  // 3 pt of travel is no click
  EXPECT_TRUE(h.engine.selectedTrackIDs().empty());
  lanes.emptyLaneReleased(1, 2.9, -2, -1, 0);  // released left of time 0: seeks to 0
  EXPECT_EQ(h.engine.selectedTrackIDs(), MultiTrackEngine::IDSet{track(1).id});
  EXPECT_EQ(h.player->seeks, std::vector<double>{0});
  lanes.emptyLaneReleased(2, 0, 0, 250, Flag::shift);  // extends from the anchor, no seek
  EXPECT_EQ(h.engine.selectedTrackIDs().size(), 2U);
  lanes.emptyLaneReleased(1, 0, 0, 250, Flag::command);  // toggles
  EXPECT_EQ(h.engine.selectedTrackIDs(), MultiTrackEngine::IDSet{track(2).id});
  lanes.emptyLaneReleased(0, 0, 0, 250, Flag::option);
  lanes.emptyLaneReleased(0, 0, 0, 250, Flag::control);
  EXPECT_EQ(h.engine.selectedTrackIDs(), MultiTrackEngine::IDSet{track(2).id});
  EXPECT_EQ(h.player->seeks.size(), 1U);
}

TEST_F(Lanes, ADragProjectsHalfALaneAndHighlightsWhetherTheClipFits) {
  struct Case {
    double dy;
    std::int64_t expected;
  };
  for (const auto& c : std::vector<Case>{{47, 0}, {48, 1}, {-48, 0}, {-5000, 0}, {5000, 2}}) {
    EXPECT_EQ(lanes.projectedLane(0, c.dy), c.expected) << c.dy;
  }
  EXPECT_EQ(lanes.projectedLane(1, -48), 0);

  const TrackClip dragged = track(0).clips[0];
  lanes.clipDragChanged(dragged, 0, 10);
  EXPECT_TRUE(scroller.isActive());
  EXPECT_FALSE(lanes.dropHighlight(0).has_value());  // over its own lane: nothing
  lanes.clipDragChanged(dragged, 0, 96);
  EXPECT_EQ(lanes.dropHighlight(1), true);  // 2–4 s only touches 4–6 s
  lanes.clipDragChanged(dragged, 0, 192);
  EXPECT_EQ(lanes.dropHighlight(2), false);  // overlaps 3–5 s
  EXPECT_FALSE(lanes.dropHighlight(1).has_value());
  EXPECT_EQ(lanes.clipDrag()->sourceLane, 0);

  lanes.clipDragEnded(dragged, track(0), 0, 0, 192);  // refused by the engine: nothing moves
  EXPECT_FALSE(scroller.isActive());
  EXPECT_FALSE(lanes.clipDrag().has_value());
  EXPECT_EQ(track(0).clips.size(), 1U);

  lanes.clipDragChanged(dragged, 0, 100);
  lanes.clipDragEnded(dragged, track(0), 0, 100, 100);  // down one lane and right: keeps its start
  ASSERT_EQ(track(0).name, "b");                         // the emptied track is gone
  ASSERT_EQ(track(0).clips.size(), 2U);
  EXPECT_DOUBLE_EQ(track(0).clips[0].startTime, 2);
}

TEST_F(Lanes, WithoutLaneMovesAReleaseMovesTheClipInTimeOnly) {
  refresh(false, true);
  const TrackClip dragged = track(0).clips[0];
  lanes.clipDragChanged(dragged, 0, 100);
  EXPECT_EQ(lanes.dropHighlight(1), true);  // the highlight still follows the pointer
  lanes.clipDragEnded(dragged, track(0), 0, 150, 100);
  EXPECT_TRUE(track(1).clips.size() == 1U);
  EXPECT_DOUBLE_EQ(track(0).clips[0].startTime, 3.5);

  lanes.clipDragChanged(dragged, 0, 100);  // a reset ends the drag without an edit
  lanes.clipDragReset();
  EXPECT_FALSE(scroller.isActive());
  EXPECT_FALSE(lanes.clipDrag().has_value());
  EXPECT_DOUBLE_EQ(track(0).clips[0].startTime, 3.5);
}

TEST_F(Lanes, SweepsReachTheRangeControllerInSecondsInGestureOrder) {
  std::vector<std::string> calls;
  ranges.onPreview = [&](double a, double b) { calls.push_back("preview " + std::to_string(a) + " " + std::to_string(b)); };
  ranges.onCommit = [&](double a, double b) { calls.push_back("commit " + std::to_string(a) + " " + std::to_string(b)); };
  ranges.onClear = [&] { calls.push_back("clear"); };
  lanes.sweepChanged(300, 100);
  lanes.sweepEnded(300, -100);
  lanes.sweepReset();  // nothing previewing any more
  EXPECT_EQ(calls, (std::vector<std::string>{"preview 3.000000 1.000000", "commit 3.000000 0.000000"}));
}

TEST_F(Lanes, TheSignatureFollowsWhatTheLanesDrawOnly) {
  LanesInputs base = lanes.inputs();
  const auto signature = lanesContentSignature(base);
  auto changed = [&](auto&& change) {
    LanesInputs copy = base;
    change(copy);
    return lanesContentSignature(copy) != signature;
  };
  EXPECT_TRUE(changed([](LanesInputs& i) { i.tracks[0].clips[0].startTime += 0.5; }));
  EXPECT_TRUE(changed([](LanesInputs& i) { i.tracks[0].clips[0].sourceStart = 1; }));
  EXPECT_TRUE(changed([](LanesInputs& i) { i.tracks[1].name = "renamed"; }));
  EXPECT_TRUE(changed([](LanesInputs& i) { i.tracks[1].category.color = 1; }));
  EXPECT_TRUE(changed([&](LanesInputs& i) { i.selectedTrackIDs.insert(track(0).id); }));
  EXPECT_TRUE(changed([](LanesInputs& i) { i.pointsPerSecond = 120; }));
  EXPECT_FALSE(changed([](LanesInputs& i) { i.tracks[0].clips[0].name = "other"; }));
  EXPECT_FALSE(changed([](LanesInputs& i) { i.timelineWidth = -0.0 + i.timelineWidth; }));
}

// The lanes on a window: cards only inside the windows, an empty-lane click, a clip dragged half a
// lane down.
struct LanesView : testing::TimelineViewTest {
  LanesView() {
    h.engine.replaceTracks({makeTrack("a", {makeClip(2, 2, makeModel(10))}), makeTrack("b", {makeClip(30, 2)}, 1)});
    h.engine.setSnapEnabled(false);
    h.settle();
    item = make<LanesItem>("import OrvinEditor.Timeline\nLanesItem { x: 0; y: 0 }");
    item->setEngine(&h.engine);
    item->setWindows(&rows, &columns);
    refresh();
  }
  void refresh() {
    LanesInputs inputs;
    inputs.tracks = h.engine.tracks();
    inputs.timelineWidth = 4000;
    inputs.pointsPerSecond = 100;
    inputs.allowsClipLaneMove = true;
    inputs.allowsClipHorizontalMove = true;
    inputs.selectedClipID = h.engine.selectedClipID();
    inputs.orderVersion = h.engine.orderVersion();
    item->setInputs(inputs);
  }

  RowVirtualizationWindow rows;
  ColumnVirtualizationWindow columns;
  LanesItem* item = nullptr;
};

TEST_F(LanesView, BuildsCardsOnlyInsideThePublishedWindows) {
  const auto first = h.engine.tracks()[0].clips[0].id;
  const auto far = h.engine.tracks()[1].clips[0].id;
  EXPECT_EQ(item->card(first), nullptr);  // nothing before the first publish
  rows.setVisibleRows(RowRange{0, 1});
  columns.setVisiblePoints(PointRange{0, 1000});
  ASSERT_NE(item->card(first), nullptr);
  EXPECT_EQ(item->card(far), nullptr);
  EXPECT_EQ(item->card(first)->position(), QPointF(200, 5));
  EXPECT_EQ(item->card(first)->height(), 86);
  EXPECT_EQ(item->height(), 192);
  columns.setVisiblePoints(PointRange{3000, 4000});
  EXPECT_NE(item->card(far), nullptr);
}

TEST_F(LanesView, AnEmptyLaneClickSelectsThenSeeks) {
  rows.setVisibleRows(RowRange{0, 1});
  columns.setVisiblePoints(PointRange{0, 4000});
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(800, 150));
  EXPECT_EQ(h.engine.selectedTrackIDs(), MultiTrackEngine::IDSet{h.engine.tracks()[1].id});
  ASSERT_EQ(h.player->seeks.size(), 1U);
  EXPECT_DOUBLE_EQ(h.player->seeks[0], 8);
}

TEST_F(LanesView, ACardDraggedHalfALaneDownShowsTheTargetAndMovesOnRelease) {
  rows.setVisibleRows(RowRange{0, 1});
  columns.setVisiblePoints(PointRange{0, 4000});
  const auto clipID = h.engine.tracks()[0].clips[0].id;
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
  QTest::mouseMove(&window_, QPoint(300, 70));
  QTest::mouseMove(&window_, QPoint(300, 98));
  ASSERT_TRUE(item->controller().clipDrag().has_value());
  EXPECT_EQ(item->controller().clipDrag()->targetLane, 1);
  EXPECT_EQ(item->controller().dropHighlight(1), true);
  EXPECT_EQ(item->card(clipID)->offsetY(), 48);  // the card follows the pointer
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 98));
  EXPECT_FALSE(item->controller().clipDrag().has_value());
  ASSERT_EQ(h.engine.tracks().size(), 1U);  // the emptied track is gone
  EXPECT_EQ(h.engine.tracks()[0].clips[0].id, clipID);
}

// Reduce motion reaches the cards already built and those built later: a card being moved is not
// lifted, yet it still follows the pointer.
TEST_F(LanesView, ReduceMotionKeepsAMovingCardFlatOnEveryCard) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce);
    rows.setVisibleRows(RowRange{0, 1});
    columns.setVisiblePoints(PointRange{0, 4000});
    ClipCardItem* card = item->card(h.engine.tracks()[0].clips[0].id);
    ASSERT_NE(card, nullptr);
    item->setReduceMotion(reduce);
    EXPECT_EQ(card->reduceMotion(), reduce);
    QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    QTest::mouseMove(&window_, QPoint(300, 70));
    QTest::mouseMove(&window_, QPoint(300, 80));
    EXPECT_EQ(card->lifted(), !reduce);
    EXPECT_EQ(card->offsetY(), 30);
    QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    // A card built after the change takes the setting too.
    columns.setVisiblePoints(PointRange{3000, 4000});
    ClipCardItem* far = item->card(h.engine.tracks()[1].clips[0].id);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->reduceMotion(), reduce);
    columns.setVisiblePoints(PointRange{0, 1000});
    h.settle();
  }
}

// The drop highlight on a frame clock the test steps: it fades in on the lane a card is dragged to,
// moves to the next lane and fades out as the card goes back over its own, each over 0.15 s easing
// out; with reduce motion every change lands at once.
TEST_F(LanesView, TheDropHighlightFadesInMovesLaneToLaneAndFadesOut) {
  h.engine.replaceTracks({makeTrack("a", {makeClip(2, 2, makeModel(10))}), makeTrack("b", {makeClip(30, 2)}, 1),
                          makeTrack("c", {makeClip(30, 2)}, 1)});
  h.settle();
  refresh();
  rows.setVisibleRows(RowRange{0, 2});
  columns.setVisiblePoints(PointRange{0, 4000});
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    orvin2::SteppedFrames frames;
    item->setReduceMotion(reduce);
    const auto glow = [&] { return item->drawnDropHighlight(); };
    QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
    QTest::mouseMove(&window_, QPoint(300, 70));
    ASSERT_TRUE(item->controller().clipDrag().has_value());
    EXPECT_EQ(glow().opacity, 0) << "over its own lane: none";

    QTest::mouseMove(&window_, QPoint(300, 98));  // half a lane down
    frames.step(48);
    if (reduce) {
      EXPECT_EQ(glow().opacity, 1);
    } else {
      EXPECT_GT(glow().opacity, 0.2);
      EXPECT_LT(glow().opacity, 1) << "fading in";
    }
    EXPECT_EQ(glow().y, 96) << "where it comes";
    frames.step(150);
    EXPECT_EQ(glow().opacity, 1);
    EXPECT_EQ(glow().color.rgb(), QColor(52, 199, 89).rgb()) << "the clip fits";

    QTest::mouseMove(&window_, QPoint(300, 194));  // one lane further
    frames.step(48);
    if (reduce) {
      EXPECT_EQ(glow().y, 192);
    } else {
      EXPECT_GT(glow().y, 96 + 20);
      EXPECT_LT(glow().y, 192) << "on its way";
    }
    frames.step(150);
    EXPECT_EQ(glow().y, 192);

    QTest::mouseMove(&window_, QPoint(300, 52));  // back over its own lane
    frames.step(48);
    if (reduce) {
      EXPECT_EQ(glow().opacity, 0);
    } else {
      EXPECT_GT(glow().opacity, 0);
      EXPECT_LT(glow().opacity, 0.8) << "fading out";
      EXPECT_EQ(glow().y, 192) << "where it stood";
    }
    frames.step(150);
    EXPECT_EQ(glow().opacity, 0);
    QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 52));
    frames.step(200);
  }
}

// A lane whose track moved takes its cards to the new row on the card spring (response 0.4 s, damping
// fraction 0.82), as the spring on paper moves; with reduce motion they are there at once.
TEST_F(LanesView, AReorderedLanesCardsSlideToTheirNewRowOnTheCardSpring) {
  rows.setVisibleRows(RowRange{0, 2});
  columns.setVisiblePoints(PointRange{0, 4000});
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    orvin2::SteppedFrames frames;
    item->setReduceMotion(reduce);
    const platform::Uuid moved = h.engine.tracks()[0].id;
    const platform::Uuid clip = h.engine.tracks()[0].clips[0].id;
    const double from = item->card(clip)->y();
    h.engine.moveTrack(moved, 1);
    h.settle();
    refresh();
    ClipCardItem* card = item->card(clip);
    ASSERT_NE(card, nullptr);
    const double to = from + 96;
    if (reduce) {
      frames.step(16);
      EXPECT_EQ(card->y(), to);
    } else {
      const testsupport::SpringSettling got = testsupport::followMotion(
          [&](int ms) { frames.step(ms); }, [&] { return card->y(); }, from, to);
      const testsupport::SpringSettling want = testsupport::springOnPaper(0.4, 0.82);
      EXPECT_NEAR(got.overshoot, want.overshoot, 0.004);
      EXPECT_NEAR(got.seconds, want.seconds, 0.04);
    }
    EXPECT_EQ(card->y(), to);
    h.engine.moveTrack(moved, -1);  // back, for the next round
    h.settle();
    refresh();
    frames.step(1000);
  }
}

// A removed track's cards fade out and then go; a card that only leaves the windows goes at once.
TEST_F(LanesView, ARemovedTracksCardsFadeOutWhileCardsScrolledAwayGoAtOnce) {
  rows.setVisibleRows(RowRange{0, 1});
  columns.setVisiblePoints(PointRange{0, 4000});
  QPointer<ClipCardItem> first = item->card(h.engine.tracks()[0].clips[0].id);
  QPointer<ClipCardItem> far = item->card(h.engine.tracks()[1].clips[0].id);
  ASSERT_TRUE(first && far);
  ASSERT_TRUE(QTest::qWaitFor([&] { return far->opacity() == 1; }));  // its own fade in is over
  h.engine.removeTrack(h.engine.tracks()[1].id);
  h.settle();
  refresh();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(far) << "it stays while it fades";
  EXPECT_FALSE(far->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !far || far->opacity() < 1; }));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return far.isNull();
  }));

  columns.setVisiblePoints(PointRange{3000, 4000});
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "out of the windows: no fade";
}

TEST_F(LanesView, CardsPaintTheirOwnWaveformOnlyWithoutTheGpuOverlay) {
  rows.setVisibleRows(RowRange{0, 1});
  columns.setVisiblePoints(PointRange{0, 4000});
  ClipCardItem* card = item->card(h.engine.tracks()[0].clips[0].id);
  ASSERT_NE(card->waveform(), nullptr);
  EXPECT_EQ(card->waveform()->width(), 200);
  EXPECT_EQ(card->waveform()->sampleCount(), 2000);
  item->setWaveformBackend(ResolvedWaveformBackend::metal);
  EXPECT_EQ(card->waveform(), nullptr);
  EXPECT_FALSE(card->paintsOwnFill());
}

TEST_F(LanesView, ADecidedDragBackWithinSixPointsKeepsTheCardAndTheOverrideTogether) {
  auto store = ClipRenderOverrideStore::make(h.loop);
  item->setClipOverrides(store);
  rows.setVisibleRows(RowRange{0, 1});
  columns.setVisiblePoints(PointRange{0, 4000});
  ClipCardItem* card = item->card(h.engine.tracks()[0].clips[0].id);
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
  QTest::mouseMove(&window_, QPoint(330, 50));
  QTest::mouseMove(&window_, QPoint(303, 52));
  ASSERT_TRUE(store->currentOverride().has_value());
  EXPECT_EQ(store->currentOverride()->offsetX, card->offsetX());
  EXPECT_EQ(store->currentOverride()->offsetY, card->offsetY());
  EXPECT_EQ(card->offsetX(), 3);
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, QPoint(303, 52));
  EXPECT_EQ(store->phase().kind, ClipRenderOverrideStore::PhaseKind::pendingCommit);
}

}  // namespace
}  // namespace orvin::editor
