// The clip card on a window, driven by real mouse events: a click selects then seeks, a drag on a
// selected card's edge trims through the engine, and the resize cursor follows the pointer over the
// trim handles without being left behind.
#include <QtQml/QQmlExtensionPlugin>

#include <cmath>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Views/Timeline/Track/ClipCardItem.h"
#include "tests/OrvinEditorEngine/Views/Timeline/TimelineViewFixture.h"

Q_IMPORT_QML_PLUGIN(OrvinEditorTimelineQmlPlugin)

namespace orvin::editor {
namespace {

using testing::makeClip;
using testing::makeModel;
using testing::makeTrack;

struct ClipCardView : testing::TimelineViewTest {
  ClipCardView() {
    h.engine.replaceTracks({makeTrack("a", {makeClip(2, 4, makeModel(10), 1)})});
    h.engine.setSnapEnabled(false);
    h.settle();
    lane = make("import QtQuick\nItem { x: 20; y: 40; width: 980; height: 96 }");
    card = make<ClipCardItem>("import OrvinEditor.Timeline\nTrackCard { height: 96 }", lane);
    bind(false);
  }
  const TrackClip& clip() const { return h.engine.tracks()[0].clips[0]; }
  // Places the card as its lane would: at the committed start, 100 pt/s.
  void bind(bool selected) {
    card->setClip(h.engine, {clip(), 100, selected, true, true});
    card->setX(clip().startTime * 100);
  }
  QPoint inWindow(double x, double y) const { return card->mapToScene({x, y}).toPoint(); }

  QQuickItem* lane = nullptr;
  ClipCardItem* card = nullptr;
};

TEST_F(ClipCardView, AClickSelectsTheClipThenSeeksToThePointer) {
  EXPECT_EQ(card->width(), 400);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, inWindow(150, 50));
  EXPECT_EQ(h.engine.selectedClipID(), clip().id);
  ASSERT_EQ(h.player->seeks.size(), 1U);
  EXPECT_DOUBLE_EQ(h.player->seeks[0], 3.5);
  QTest::mouseClick(&window_, Qt::LeftButton, Qt::AltModifier, inWindow(250, 50));  // Option: seek only
  EXPECT_DOUBLE_EQ(h.player->seeks.back(), 4.5);
}

TEST_F(ClipCardView, ADragAtASelectedCardsLeadingEdgeTrimsThroughTheEngine) {
  bind(true);
  // Window points taken before the card starts following the pointer.
  const QPoint edge = inWindow(2, 50), halfway = inWindow(30, 50), end = inWindow(52, 50);
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, edge);
  QTest::mouseMove(&window_, halfway);
  QTest::mouseMove(&window_, end);
  EXPECT_DOUBLE_EQ(card->offsetX(), 50);  // the leading edge follows; the trailing one stays
  EXPECT_DOUBLE_EQ(card->cardWidth(), 350);
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, end);
  EXPECT_DOUBLE_EQ(clip().startTime, 2.5);
  EXPECT_DOUBLE_EQ(clip().endTime(), 6);

  // An unselected card has no handles: the same press moves the body instead.
  bind(false);
  const QPoint press = inWindow(2, 50), moved = inWindow(40, 50);
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, press);
  QTest::mouseMove(&window_, moved);
  EXPECT_EQ(card->controller()->dragMode(), ClipBodyDrag::Mode::move);
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, moved);
  EXPECT_DOUBLE_EQ(clip().startTime, 2.5);  // moves are the lane's to commit
}

TEST_F(ClipCardView, TheResizeCursorShowsOnlyOverATrimHandle) {
  bind(true);
  QTest::mouseMove(&window_, inWindow(200, 50));
  EXPECT_FALSE(card->trimExpanding());
  for (int pass = 0; pass < 2; ++pass) {  // re-entering never leaves the cursor behind
    QTest::mouseMove(&window_, inWindow(397, 50));
    EXPECT_TRUE(card->trimExpanding());
    EXPECT_EQ(card->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(&window_, inWindow(300, 50));
    EXPECT_FALSE(card->trimExpanding());
    EXPECT_EQ(card->cursor().shape(), Qt::ArrowCursor);
  }
}

// A card moved on its lane lifts with a soft shadow below it: darkest at its edge, fading out
// over the blur to nothing beyond its reach (6 pt down, blurred by 12 pt), not a hard band.
TEST_F(ClipCardView, AMovedCardCastsASoftShadowBelowIt) {
  auto* shadow = card->findChild<QQuickItem*>(QStringLiteral("liftShadow"));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->opacity(), 0) << "resting: no shadow";
  QTest::mousePress(&window_, Qt::LeftButton, Qt::NoModifier, inWindow(150, 50));
  QTest::mouseMove(&window_, inWindow(150, 60));
  QTest::mouseMove(&window_, inWindow(150, 80));
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(shadow->opacity() - 0.28) < 0.002; }, 5000));
  const QImage image = window_.grabWindow();
  const auto darkness = [&](double below) {
    const double reach = shadow->property("reach").toDouble();
    const QPointF at = shadow->mapToScene(QPointF(shadow->width() / 2, shadow->height() - reach + below));
    return 255 - qGreen(image.pixel(at.toPoint()));
  };
  EXPECT_GT(darkness(2), darkness(6));
  EXPECT_GT(darkness(6), darkness(10));
  EXPECT_GT(darkness(10), darkness(14)) << "fading over the blur";
  EXPECT_GT(darkness(14), 0) << "reaching past the card's moved edge";
  EXPECT_LE(darkness(2), 0.28 * 255 + 2);
  EXPECT_EQ(darkness(26), 0) << "nothing beyond the blur's reach";
  QTest::mouseRelease(&window_, Qt::LeftButton, Qt::NoModifier, inWindow(150, 80));
}

}  // namespace
}  // namespace orvin::editor
