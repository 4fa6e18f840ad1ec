#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayItem.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTileCache.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "WaveformShaderReference.h"
#include "WaveformTestPyramids.h"

namespace orvin::editor {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using waveformtest::clipID;
using waveformtest::flatPyramid;

// A 4-second mono clip of 48 kHz audio at `peak` in row `row`, starting at `start` seconds.
ClipRenderSnapshot clip(std::uint8_t id, std::int64_t row, double start = 0, float peak = 0.46F) {
  ClipRenderSnapshot s;
  s.clipID = clipID(id);
  s.row = row;
  s.startTime = start;
  s.duration = 4;
  s.sampleRate = 48000;
  s.pyramids = {flatPyramid(48000 * 4 / 64, peak, 64)};
  s.channelPeaks = {peak};
  s.colorRGB = 0x4A90E2;
  return s;
}

// An overlay over a 1000 × 300 body in an offscreen window, on a manual main loop and virtual time.
class WaveformOverlayItemTests : public ::testing::Test {
 protected:
  void SetUp() override { makeItem(); }

  void makeItem() {
    delete item_;
    item_ = new WaveformOverlayItem(loop_, clock_, window_.contentItem());
    window_.resize(1000, 300);
    item_->setSize(QSizeF(1000, 300));
  }
  QImage render() { return window_.grabWindow(); }
  // Draws, lets every build that queued land, and draws again.
  void settle() {
    render();
    while (item_->tileCache() != nullptr && item_->tileCache()->pendingBuildCount() > 0) {
      ASSERT_TRUE(loop_.waitForPost(10s));
      loop_.runPending();
    }
    render();
  }

  platform::VirtualClock clock_;
  ManualMainLoop loop_{clock_};
  QQuickWindow window_;
  WaveformOverlayItem* item_ = nullptr;
};

TEST_F(WaveformOverlayItemTests, framesDrawVisibleCardsAndTheirLanesOnceTilesLand) {
  item_->setPointsPerSecond(100);
  item_->setSnapshots({clip(1, 0), clip(2, 1, 2), clip(3, 5), clip(4, 0, 20)});
  render();
  EXPECT_EQ(item_->lastFrame().cards, 2);  // row 5 is below, x 2000 beyond the right edge
  EXPECT_EQ(item_->lastFrame().waves, 0);  // nothing built yet, no cold fallback
  settle();
  EXPECT_EQ(item_->lastFrame().waves, 2);
  EXPECT_EQ(item_->lastFrame().exact, 2);

  // Zoomed in twice: the old tiles cover and are drawn stretched while the new ones build.
  item_->setPointsPerSecond(200);
  render();
  EXPECT_EQ(item_->lastFrame().waves, 2);
  EXPECT_EQ(item_->lastFrame().stale + item_->lastFrame().exact, 2);

  item_->setSnapshots({});
  render();
  EXPECT_EQ(item_->lastFrame().cards, 0);
  EXPECT_EQ(item_->tileCache()->entryCount(), 0U);
}

TEST_F(WaveformOverlayItemTests, aLivePreviewRedrawsTheDraggedCardWhereThePointerIs) {
  item_->setPointsPerSecond(100);
  item_->setSnapshots({clip(1, 0)});
  auto store = ClipRenderOverrideStore::make(loop_);
  item_->setOverrides(store);
  render();
  store->update({clipID(1), 0, 4, 0, 30, 96});
  render();
  EXPECT_EQ(item_->lastFrame().cards, 1);
  store->gestureEnded();
  loop_.runUntilIdle();  // no commit lands: cleared two turns later, and drawn again
  EXPECT_FALSE(store->currentOverride());
  render();
  EXPECT_EQ(item_->lastFrame().cards, 1);
}

TEST_F(WaveformOverlayItemTests, warmupStartsAfterFourTenthsOfASecondOfQuiet) {
  item_->setSnapshots({clip(1, 0), clip(2, 6)});
  render();
  loop_.advance(1s);
  const std::int64_t before = item_->warmupStartCount();

  item_->setContentOffsetX(10);
  loop_.advance(300ms);
  item_->setContentOffsetX(20);
  loop_.advance(490ms);
  EXPECT_EQ(item_->warmupStartCount(), before);  // the first start found a newer change and re-armed
  loop_.advance(10ms);
  EXPECT_EQ(item_->warmupStartCount(), before + 1);  // 0.8 s after the first change

  item_->setContentOffsetX(20);  // the same value: nothing
  loop_.advance(1s);
  EXPECT_EQ(item_->warmupStartCount(), before + 1);

  item_->setSynchronousPresentation(false);
  item_->setContentOffsetX(30);
  loop_.advance(400ms);
  EXPECT_EQ(item_->warmupStartCount(), before + 1);  // zooming: waits
  item_->setSynchronousPresentation(true);  // a change too: 0.4 s of quiet from here
  loop_.advance(400ms);
  EXPECT_EQ(item_->warmupStartCount(), before + 1);
  loop_.advance(400ms);
  EXPECT_EQ(item_->warmupStartCount(), before + 2);
}

TEST_F(WaveformOverlayItemTests, warmupBuildsOffscreenRowsNearestFirstFourPerTurn) {
  platform::LogCapture capture({.subsystem = "OrvinEditorEngine", .category = "waveform-perf"});
  std::vector<ClipRenderSnapshot> snapshots = {clip(100, 1)};  // visible: never warmed
  for (std::uint8_t i = 0; i < 10; ++i) snapshots.push_back(clip(i + 1, 4 + i));
  item_->setSnapshots(snapshots);
  settle();  // the visible clip's own tile lands first
  const std::size_t visibleTiles = item_->tileCache()->entryCount();
  // A queued warm-up build is pending until its tile lands, then an entry.
  const auto queued = [&] {
    return item_->tileCache()->pendingBuildCount(true) + item_->tileCache()->entryCount() - visibleTiles;
  };
  loop_.advance(399ms);
  EXPECT_EQ(queued(), 0U);
  clock_.advance(1ms);
  loop_.runPending();  // the start, with the first turn inside it
  EXPECT_EQ(queued(), 4U);
  loop_.runPending();
  EXPECT_EQ(queued(), 8U);
  loop_.runPending();
  EXPECT_EQ(queued(), 10U);
  EXPECT_THAT(capture.messages().back(), HasSubstr("warmup: 10 tiles in"));
}

TEST_F(WaveformOverlayItemTests, thePerformanceLineNamesTheColdFallbackSetting) {
  for (const auto& [value, expected] : {std::pair{"1", "coldfb=1"}, {"true", "coldfb=0"}}) {
    setenv("ORVINEDITOR_WAVEFORM_COLD_FALLBACK", value, 1);
    makeItem();
    unsetenv("ORVINEDITOR_WAVEFORM_COLD_FALLBACK");
    platform::LogCapture capture({.subsystem = "OrvinEditorEngine", .category = "waveform-perf"});
    item_->setSnapshots({clip(1, 0)});
    render();
    loop_.advance(1s);
    item_->setContentOffsetX(item_->contentOffsetX() + 1);
    render();
    ASSERT_FALSE(capture.messages().empty()) << value;
    const std::string line = capture.messages().front();
    EXPECT_THAT(line, HasSubstr(expected));
    EXPECT_THAT(line, HasSubstr("overlay: 2 frames/1.00s"));
  }
}

TEST_F(WaveformOverlayItemTests, badZoomIsRefusedAndBadSnapshotsDrawNothing) {
  for (double zoom : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    item_->setPointsPerSecond(zoom);
    EXPECT_EQ(item_->pointsPerSecond(), 80) << zoom;
  }
  ClipRenderSnapshot empty = clip(1, 0);
  empty.duration = 0;
  ClipRenderSnapshot nan = clip(2, 0);
  nan.startTime = std::numeric_limits<double>::quiet_NaN();
  ClipRenderSnapshot noLevels = clip(3, 1);
  noLevels.pyramids = {std::make_shared<const PeakPyramid>()};
  item_->setSnapshots({empty, nan, noLevels});
  settle();
  EXPECT_EQ(item_->lastFrame().waves, 0);
}

// The GPU path, where the window draws through a graphics API (run under X with Mesa's GL).
TEST_F(WaveformOverlayItemTests, gpuOverlayMatchesTheReferenceColours) {
  render();
  if (!WaveformOverlayItem::isGpuAvailable(&window_)) GTEST_SKIP() << "the software renderer draws no materials";
  window_.setColor(Qt::black);
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  item_->setPointsPerSecond(100);
  item_->setRowHeight(140);  // card 5...135, waveform band 31...131, centre line 81
  item_->setSnapshots({clip(1, 0, 1)});
  settle();
  const QImage image = render();
  ASSERT_EQ(item_->lastFrame().waves, 1) << item_->lastFrame().cards << " cards, " << item_->tileCache()->entryCount() << " tiles";
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
  };
  EXPECT_TRUE(near(image.pixelColor(50, 81), Qt::black));                          // before the card
  EXPECT_TRUE(near(image.pixelColor(300, 15), QColor::fromRgbF(0.118F, 0.118F, 0.122F)));  // card, above the band
  EXPECT_TRUE(near(image.pixelColor(300, 81), QColor(74, 144, 226)));               // the opaque RMS core
  // Inside the body (peak 0.46 at gain 2 reaches y 35), clear of the core and the edge: the colour
  // at 62 % over the card.
  const auto over = [](double colour, double card) { return static_cast<int>(std::lround(0.62 * colour + 0.38 * card)); };
  const double card = 0.118 * 255;
  EXPECT_TRUE(near(image.pixelColor(300, 45), QColor(over(74, card), over(144, card), over(226, 0.122 * 255))))
      << qPrintable(image.pixelColor(300, 45).name());
  EXPECT_TRUE(near(image.pixelColor(300, 25), QColor::fromRgbF(0.118F, 0.118F, 0.122F)));  // above the envelope

  // Down the card's middle, pixel by pixel, against the shaders written again in C++: the card's
  // coverage and fill, the lane's body, core and edge over it (peak 0.46 at gain 2: the body
  // from +0.92 to -0.46, the core +-0.23), on the black window; then a silent clip in the next
  // row, whose outline along the midline is faded to 22 %.
  item_->setSnapshots({clip(1, 0, 1), clip(2, 1, 1, 0)});
  settle();
  const QImage both = render();
  namespace shader = waveformtest::shader;
  const auto colors = WaveformOverlayFrameBuilder::waveColors(0x4A90E2, item_->isDarkAppearance());
  const auto color = [](WaveformFloat4 c) { return shader::Color{c.r, c.g, c.b, c.a}; };
  const shader::Color cardFill{0.118, 0.118, 0.122, 1};
  const auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  int checked = 0;
  for (const auto& [rowTop, peak, gain] : {std::tuple{0.0, 0.46, 2.0}, std::tuple{140.0, 0.0, 1.0}}) {
    const double cardTop = rowTop + 5, cardHeight = 130, laneTop = rowTop + 31, laneHeight = 100;
    for (int y = static_cast<int>(rowTop); y < static_cast<int>(rowTop) + 140; ++y) {
      const double centre = y + 0.5;
      const double coverage = shader::cardCoverage(200, centre - cardTop, 200, cardHeight / 2, 10);
      shader::Color expected = shader::scaled(cardFill, coverage);
      if (centre >= laneTop && centre <= laneTop + laneHeight) {
        shader::WaveFragment f;
        f.a = f.b = {-peak / 2, peak, peak / 4};
        f.gain = gain;
        f.amplitude = 1 - 2 * (centre - laneTop) / laneHeight;
        f.ampPerPixel = 2 / laneHeight;
        f.body = color(colors.body);
        f.core = color(colors.core);
        f.edge = color(colors.edge);
        expected = shader::over(shader::scaled(shader::waveColor(f), coverage), expected);
      }
      const QColor got = both.pixelColor(300, y);
      EXPECT_LE(std::abs(got.red() - channel(expected.r)), 3) << "y " << y;
      EXPECT_LE(std::abs(got.green() - channel(expected.g)), 3) << "y " << y;
      EXPECT_LE(std::abs(got.blue() - channel(expected.b)), 3) << "y " << y;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 280);
  // The silent clip's midline: the outline's colour at 22 % of its strength over the card.
  EXPECT_GT(both.pixelColor(300, 140 + 81).blue(), channel(0.122));
}

}  // namespace
}  // namespace orvin::editor
