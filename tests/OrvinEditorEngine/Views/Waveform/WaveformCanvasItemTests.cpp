#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThreadPool>

#include <cmath>

#include "OrvinEditorEngine/Views/EditorInk.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformCanvasItem.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformPath.h"
#include "WaveformTestPyramids.h"

namespace orvin::editor {
namespace {

using waveformtest::clipID;
using waveformtest::flatPyramid;
using waveformtest::rampPyramid;

TEST(WaveformPathTests, columnsReadTheLevelOfTheZoomAndEndWithTheAudio) {
  const auto pyramid = rampPyramid(1000, 4);  // 4,000 samples
  // At or below the base bin size: level 0, one bin per column at 4 samples per column.
  const auto fine = WaveformPath::columns(*pyramid, 4, 10, 3);
  ASSERT_EQ(fine.size(), 3U);
  EXPECT_FLOAT_EQ(fine[0].max, 0.10F);
  EXPECT_FLOAT_EQ(fine[2].min, -0.06F);
  // Four times the base: level 2, bins of 16 samples (4 base bins each).
  const auto coarse = WaveformPath::columns(*pyramid, 16, 1, 1);
  EXPECT_FLOAT_EQ(coarse[0].max, 0.07F);
  EXPECT_EQ(WaveformPath::columns(*pyramid, 4, 995, 10).size(), 5U);  // the audio ends inside
  EXPECT_TRUE(WaveformPath::columns(*pyramid, 4, 0, 0).empty());
  EXPECT_TRUE(WaveformPath::columns(PeakPyramid(), 4, 0, 10).empty());
  EXPECT_TRUE(WaveformPath::rmsBand(*rampPyramid(100, 1, false), 1, 0, 10).empty());
  const auto band = WaveformPath::rmsBand(*pyramid, 4, 10, 1);
  EXPECT_EQ(band[0], (WaveformPeak{-0.025F, 0.025F}));
}

TEST(WaveformPathTests, outlineGainsAndLanes) {
  const std::vector<WaveformPeak> columns = {{-0.5F, 0.5F}, {-2, 2}};
  const std::vector<WaveformPath::Point> expected = {{10, 25}, {11, 0}, {11, 100}, {10, 75}};
  EXPECT_EQ(WaveformPath::outline(columns, 10, 100, 1), expected);  // clamped past full scale
  EXPECT_TRUE(WaveformPath::outline({}, 0, 100, 1).empty());

  for (const auto& [peak, gain] : {std::pair{0.46F, 2.0}, {0.05F, 10.0}, {1.0F, 1.0}, {0.0F, 1.0}}) {
    EXPECT_NEAR(WaveformPath::normalisingGain(peak, 1), gain, 1e-6) << peak;
  }
  EXPECT_FLOAT_EQ(WaveformPath::peakAmplitude(*flatPyramid(100, 0.3F)), 0.3F);
  EXPECT_FLOAT_EQ(WaveformPath::peakAmplitude(*flatPyramid(100, 0.3F), 0, 0), 0);

  EXPECT_EQ(WaveformPath::laneGapAndHeight(100, 1, 6), (std::pair{0.0, 100.0}));
  EXPECT_EQ(WaveformPath::laneGapAndHeight(100, 2, 6), (std::pair{6.0, 47.0}));
  EXPECT_EQ(WaveformPath::laneGapAndHeight(100, 2, 30), (std::pair{20.0, 40.0}));
}

// A canvas in an offscreen window, drawn by the software renderer.
class WaveformCanvasItemTests : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(1000, 200);
    canvas_ = new WaveformCanvasItem(window_.contentItem());
    canvas_->setClipID(clipID(7));
    canvas_->setWaveformColor(QColor(0, 0, 255));
  }
  // Draws once every strip in sight has landed; the painting runs on the pool, the landing here.
  QImage render() {
    window_.grabWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas_->isPainting(); }, 10000));
    return window_.grabWindow();
  }
  // Also lets the margins painted ahead land.
  QImage renderAll() {
    render();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    return window_.grabWindow();
  }

  QQuickWindow window_;
  WaveformCanvasItem* canvas_ = nullptr;
};

TEST_F(WaveformCanvasItemTests, onlyTheVisibleColumnsAndTheirMarginAreDrawnAndScrollingWithinItCostsNothing) {
  canvas_->setSize(QSizeF(5000, 100));
  canvas_->setPyramids({flatPyramid(5000, 0.5F, 441)});
  canvas_->setVisibleRect(QRectF(1000, 0, 400, 100));
  render();
  const auto margin = static_cast<std::int64_t>(std::floor(canvas_->marginFactor() * 400));
  EXPECT_GE(margin, 100);
  EXPECT_LE(margin, 180);
  ASSERT_TRUE(canvas_->renderedRange());
  EXPECT_EQ(*canvas_->renderedRange(), (std::pair<std::int64_t, std::int64_t>{1000 - margin, 1400 + margin}));
  EXPECT_EQ(canvas_->rebuildCount(), 1);

  canvas_->setVisibleRect(QRectF(1000 + static_cast<double>(margin) - 1, 0, 400, 100));
  render();
  EXPECT_EQ(canvas_->rebuildCount(), 1);
  canvas_->setVisibleRect(QRectF(1000 + static_cast<double>(margin) + 1, 0, 400, 100));
  render();
  EXPECT_EQ(canvas_->rebuildCount(), 2);

  canvas_->setPyramids({});
  render();
  EXPECT_FALSE(canvas_->renderedRange());
}

TEST_F(WaveformCanvasItemTests, theVisiblePartFollowsAScrollingClippedAncestor) {
  // A 400-point clipping viewport over a content item that scrolls, as a flickable's would.
  auto* viewport = new QQuickItem(window_.contentItem());
  viewport->setClip(true);
  viewport->setSize(QSizeF(400, 100));
  auto* content = new QQuickItem(viewport);
  canvas_->setParentItem(content);
  canvas_->setSize(QSizeF(5000, 100));
  canvas_->setPyramids({flatPyramid(5000, 0.5F, 441)});
  render();
  const auto margin = static_cast<std::int64_t>(std::floor(canvas_->marginFactor() * 400));
  EXPECT_EQ(*canvas_->renderedRange(), (std::pair<std::int64_t, std::int64_t>{0, 400 + margin}));
  content->setX(-2000);
  canvas_->recull();
  render();
  EXPECT_EQ(*canvas_->renderedRange(), (std::pair<std::int64_t, std::int64_t>{2000 - margin, 2400 + margin}));
}

TEST_F(WaveformCanvasItemTests, aTenHourClipAtHighZoomDrawsNoMoreThanTheViewAndItsMargins) {
  canvas_->setSamplesPerPixel(48000.0 / 20000);
  canvas_->setSize(QSizeF(36000.0 * 20000, 100));
  canvas_->setPyramids({flatPyramid(1000, 0.5F, 64)});
  canvas_->setVisibleRect(QRectF(5e8, 0, 1000, 100));
  render();
  ASSERT_TRUE(canvas_->renderedRange());
  const auto [lo, hi] = *canvas_->renderedRange();
  EXPECT_LE(hi - lo, 1000 + 2 * 450);
}

TEST_F(WaveformCanvasItemTests, theWaveformIsPaintedNormalisedWithItsCore) {
  // Peak 0.46 (gain 2): the body spans y 4...73 of a 100-point lane, the RMS core 38.5...61.5.
  canvas_->setSize(QSizeF(400, 100));
  canvas_->setSamplesPerPixel(64);
  canvas_->setPyramids({flatPyramid(1000, 0.46F, 64)});
  const QImage image = render();
  const QColor background = image.pixelColor(500, 150);
  EXPECT_EQ(image.pixelColor(200, 50), QColor(0, 0, 255));  // the opaque core
  const QColor body = image.pixelColor(200, 20);
  EXPECT_NE(body, background);
  EXPECT_NE(body, QColor(0, 0, 255));  // translucent
  EXPECT_EQ(image.pixelColor(200, 1), background);
  EXPECT_EQ(image.pixelColor(200, 90), background);

  canvas_->setRenderMode(WaveformRenderMode::minMax);  // no core: the centre is body only
  EXPECT_EQ(render().pixelColor(200, 50), body);
}

TEST_F(WaveformCanvasItemTests, aDenseStereoWaveformIsPaintedAsOneUncutOutlineWouldBeWholeOrInStrips) {
  // Every column differs from its neighbours. The reference fills and strokes each channel's whole
  // outline in one piece, clipped to the lane, and lays the lane over the window's background. The
  // canvas paints it whole, then only a visible part, then the strip its margin scrolls into view.
  const auto pyramid = rampPyramid(900);
  QImage lane(900, 100, QImage::Format_ARGB32_Premultiplied);
  lane.fill(Qt::transparent);
  {
    QPainter painter(&lane);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(lane.rect());
    const auto path = [](const std::vector<WaveformPath::Point>& points) {
      QPainterPath p(QPointF(points.front().x, points.front().y));
      for (std::size_t i = 1; i < points.size(); ++i) p.lineTo(points[i].x, points[i].y);
      p.closeSubpath();
      return p;
    };
    const auto tinted = [](double alpha) {
      QColor c(0, 0, 255);
      c.setAlphaF(alpha);
      return c;
    };
    const auto [gap, height] = WaveformPath::laneGapAndHeight(100, 2, 6);
    const double gain = WaveformPath::normalisingGain(WaveformPath::peakAmplitude(*pyramid), 1);
    const QPainterPath body = path(WaveformPath::outline(WaveformPath::columns(*pyramid, 1, 0, 900), 0, height, gain));
    const QPainterPath core = path(WaveformPath::outline(WaveformPath::rmsBand(*pyramid, 1, 0, 900), 0, height, gain));
    for (int k = 0; k < 2; ++k) {
      painter.save();
      painter.translate(0, k * (height + gap));
      painter.fillPath(body, tinted(EditorInk::waveBodyAlpha));
      painter.fillPath(core, tinted(EditorInk::waveCoreAlpha));
      painter.strokePath(body, QPen(tinted(EditorInk::waveEdgeAlpha), WaveformOverlayFrameBuilder::kEdgeWidth,
                                    Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.restore();
    }
  }
  QImage expected(window_.size(), QImage::Format_ARGB32_Premultiplied);
  expected.fill(window_.color());
  QPainter(&expected).drawImage(0, 0, lane);
  // Pixels of columns [from, to) that differ from the reference.
  const auto differing = [&](int from, int to) {
    const QImage got = render().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (int y = 0; y < got.height(); ++y) {
      for (int x = from; x < to; ++x) count += got.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
    return count;
  };

  canvas_->setSize(QSizeF(900, 100));
  canvas_->setSamplesPerPixel(1);
  canvas_->setPyramids({pyramid, pyramid});
  EXPECT_EQ(differing(0, 1000), 0);
  EXPECT_NE(expected.pixel(450, 20), expected.pixel(950, 150));  // something was drawn

  canvas_->setSamplesPerPixel(2);
  render();
  canvas_->setSamplesPerPixel(1);
  canvas_->setVisibleRect(QRectF(300, 0, 200, 100));
  EXPECT_EQ(differing(300, 500), 0);
  canvas_->setVisibleRect(QRectF(340, 0, 200, 100));
  EXPECT_EQ(differing(340, 540), 0);
  EXPECT_EQ(canvas_->rebuildCount(), 3);  // the margin was there; only its strip was painted
}

TEST_F(WaveformCanvasItemTests, marginsArePaintedAheadAndAMovedOriginMovesTheStripsWithoutRepainting) {
  canvas_->setSize(QSizeF(900, 100));
  canvas_->setSamplesPerPixel(1);
  canvas_->setPyramids({rampPyramid(2000)});
  canvas_->setVisibleRect(QRectF(300, 0, 200, 100));
  const QImage before = renderAll();
  // Within the margin painted ahead: shown at once, nothing left to paint.
  canvas_->setVisibleRect(QRectF(340, 0, 200, 100));
  window_.grabWindow();
  EXPECT_FALSE(canvas_->isPainting());
  EXPECT_EQ(canvas_->rebuildCount(), 1);

  // The card cut 40 columns further at a scrolled edge: the same source columns, 40 points left.
  canvas_->setVisibleRect(QRectF(300, 0, 200, 100));
  canvas_->setColumnOrigin(40);
  const QImage moved = window_.grabWindow();
  EXPECT_FALSE(canvas_->isPainting());
  EXPECT_EQ(canvas_->rebuildCount(), 1);
  int differing = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 300; x < 460; ++x) differing += moved.pixel(x, y) != before.pixel(x + 40, y) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);

  // Past the margin: rebuilt, with the columns both rebuilds draw away from their ends kept; what
  // shows is what a canvas drawn there afresh shows.
  canvas_->setColumnOrigin(0);
  const std::int64_t painted = canvas_->paintedColumnCount();
  canvas_->setVisibleRect(QRectF(500, 0, 200, 100));
  const QImage scrolled = renderAll();
  EXPECT_EQ(canvas_->rebuildCount(), 2);
  const auto [lo, hi] = *canvas_->renderedRange();
  EXPECT_LT(canvas_->paintedColumnCount() - painted, hi - lo);
  auto* fresh = new WaveformCanvasItem(window_.contentItem());
  fresh->setClipID(clipID(7));
  fresh->setWaveformColor(QColor(0, 0, 255));
  fresh->setSize(QSizeF(900, 100));
  fresh->setSamplesPerPixel(1);
  fresh->setPyramids({canvas_->pyramids()});
  fresh->setVisibleRect(QRectF(500, 0, 200, 100));
  fresh->setY(100);
  window_.grabWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh->isPainting(); }, 10000));
  const QImage both = window_.grabWindow();
  differing = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 500; x < 700; ++x) differing += both.pixel(x, y) != both.pixel(x, y + 100) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_NE(scrolled.pixel(600, 50), scrolled.pixel(950, 150));
}

TEST_F(WaveformCanvasItemTests, aRebuildKeepsTheLastOneInSightStretchedUntilItsFirstStripLands) {
  canvas_->setSize(QSizeF(900, 100));
  canvas_->setSamplesPerPixel(1);
  canvas_->setPyramids({flatPyramid(2000, 0.5F)});
  const QImage painted = render();
  const QColor background = painted.pixelColor(950, 150);
  ASSERT_NE(painted.pixelColor(200, 50), background);

  canvas_->setSamplesPerPixel(2);  // the same audio in half the width; nothing lands before the draw
  const QImage meanwhile = window_.grabWindow();
  EXPECT_TRUE(canvas_->isPainting());
  EXPECT_EQ(canvas_->rebuildCount(), 2);
  EXPECT_EQ(meanwhile.pixelColor(200, 50), painted.pixelColor(200, 50));  // the last strips, squeezed
  EXPECT_EQ(render().pixelColor(200, 50), painted.pixelColor(200, 50));

  // A lane out of sight below its clipping viewport is painted too, so that it is ready to show.
  auto* viewport = new QQuickItem(window_.contentItem());
  viewport->setClip(true);
  viewport->setSize(QSizeF(1000, 50));
  canvas_->setParentItem(viewport);
  canvas_->setY(60);
  canvas_->setPyramids({rampPyramid(2000)});
  window_.grabWindow();
  EXPECT_TRUE(canvas_->isPainting());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas_->isPainting(); }, 10000));

  // Going while strips are painted: their results are dropped.
  canvas_->setPyramids({rampPyramid(3000)});
  window_.grabWindow();
  delete canvas_;
  canvas_ = nullptr;
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace orvin::editor
