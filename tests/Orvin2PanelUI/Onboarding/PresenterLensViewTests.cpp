// The presenter's lens view on the real QML module, drawn and read back: on the software scene
// graph the lens item paints both passes with their C++ form; on a GPU scene graph (the `gpu` run:
// xvfb, Mesa's software GL, at one and at two pixels per point) the two shader passes draw it and
// must match that form, and the item paints it once a shader fails to load.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Orvin2PanelUI/Onboarding/PresenterLensItem.h"
#include "tests/Support/QuickItems.h"

// The panel's QML module is imported once for the program, by the anchors' tests.

namespace orvin2 {
namespace {

// A lens view 200 points high (a lens of 122) on black, stepped by the test rather than the display.
constexpr const char* kLensScene = R"qml(
import QtQuick
import Orvin2.Panel
Item {
    width: 320; height: 240
    PresenterLensView {
        objectName: "lensView"
        x: 10; y: 20; width: 300; height: 200
        animating: false
    }
}
)qml";

class PresenterLensViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent component(&engine_);
    component.setData(kLensScene, QUrl());
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(root_, nullptr) << component.errorString().toStdString();
    window_.setColor(Qt::black);
    window_.resize(320, 240);
    root_->setParentItem(window_.contentItem());
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    view_ = testsupport::findQuickItem(root_.get(), "lensView");
    ASSERT_NE(view_, nullptr);
    lens_ = qobject_cast<PresenterLensItem*>(view_->property("lens").value<QObject*>());
    ASSERT_NE(lens_, nullptr);
  }

  bool gpu() const { return window_.rendererInterface()->graphicsApi() != QSGRendererInterface::Software; }
  // The meter of a speaking voice, on a lens that does not bob (the comparisons want it in place).
  void speak() {
    view_->setProperty("reduceMotion", true);
    for (const char* name : {"rms", "peak", "low", "lowMid", "highMid", "high"}) view_->setProperty(name, 0.8);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) lens_->advance(1.0 / 60);
  }
  // The lens square as drawn, and the port's two passes of the same frame over the black window.
  QImage drawnLens() {
    const QImage window = window_.grabWindow();
    const double scale = window_.effectiveDevicePixelRatio();
    const QPointF origin = lens_->mapToScene(QPointF(0, 0)) * scale;
    const QSize size(static_cast<int>(std::lround(lens_->width() * scale)), static_cast<int>(std::lround(lens_->height() * scale)));
    return window.copy(QRect(origin.toPoint(), size));
  }
  QImage expectedLens() {
    // Premultiplied colour over black is the colour itself.
    QImage over = PresenterLensItem::portImage(lens_->lensUniforms());
    for (int y = 0; y < over.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(over.scanLine(y));
      for (int x = 0; x < over.width(); ++x) line[x] = qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
    }
    return over;
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> root_;
  QQuickItem* view_ = nullptr;
  PresenterLensItem* lens_ = nullptr;
};

// Per channel, the largest and the mean absolute difference of two images of one size.
struct ImageDifference {
  int largest = 0;
  double mean = 0;
  int over = 0;  // channels off by more than the tolerance
};
ImageDifference difference(const QImage& a, const QImage& b, int tolerance) {
  ImageDifference d;
  long total = 0, channels = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (const int delta : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) {
        d.largest = std::max(d.largest, delta);
        total += delta;
        ++channels;
        if (delta > tolerance) ++d.over;
      }
    }
  }
  d.mean = channels > 0 ? static_cast<double>(total) / static_cast<double>(channels) : 0;
  return d;
}

TEST_F(PresenterLensViewTest, TheSoftwareSceneGraphShowsTheLensPaintedByItsPort) {
  if (gpu()) GTEST_SKIP() << "the GPU run draws with the shaders";
  // A square of 0.61 × the view's height, centred in the view.
  ASSERT_EQ(lens_->width(), 122);
  ASSERT_EQ(lens_->height(), 122);
  EXPECT_EQ(lens_->mapToItem(view_, QPointF(61, 61)), QPointF(150, 100));
  EXPECT_FALSE(view_->property("shaded").toBool());
  EXPECT_TRUE(lens_->painted());

  // The idle lens: its neutral rim on clear glass, no colour inside.
  QImage idle = drawnLens();
  ASSERT_EQ(idle.size(), QSize(122, 122));
  EXPECT_LE(difference(idle, expectedLens(), 1).largest, 1);
  // The brightest of the rim on the diagonal to the lower right, the side the key light faces.
  QColor rim;
  for (int k = 30; k < 61; ++k) {
    if (idle.pixelColor(61 + k, 61 + k).red() > rim.red()) rim = idle.pixelColor(61 + k, 61 + k);
  }
  const QColor centre = idle.pixelColor(61, 40);
  EXPECT_GT(rim.red(), 20);
  EXPECT_EQ(rim.red(), rim.blue()) << "the rim is neutral";
  EXPECT_LT(centre.red() + centre.green() + centre.blue(), 6) << "clear glass halfway out";

  // A speaking voice swells the shells within a few frames; the view shows the new frame.
  const int drawnBefore = lens_->drawCount();
  speak();
  frames(6);
  EXPECT_EQ(lens_->drawCount(), drawnBefore + 6) << "a speaking lens draws every frame";
  const QImage speaking = drawnLens();
  EXPECT_LE(difference(speaking, expectedLens(), 1).largest, 1);
  const QColor lit = speaking.pixelColor(61, 40);
  EXPECT_GT(std::max({lit.red(), lit.green(), lit.blue()}) - std::min({lit.red(), lit.green(), lit.blue()}), 30)
      << "the shells' colour fills the lens";

  // Silence again: the bands drop at once, the lens draws its idle picture once more, and then,
  // still and silent, it keeps that picture however its aurora turns, and wants no more frames.
  EXPECT_TRUE(lens_->live());
  for (const char* name : {"rms", "peak", "low", "lowMid", "highMid", "high"}) view_->setProperty(name, 0.0);
  frames(1);
  const int silentFrom = lens_->drawCount();
  EXPECT_EQ(silentFrom, drawnBefore + 7);
  EXPECT_LE(difference(drawnLens(), idle, 1).largest, 1) << "the idle picture again";
  frames(24);
  EXPECT_EQ(lens_->drawCount(), silentFrom);
  EXPECT_FALSE(lens_->live());
  // A new input wakes it for a frame, which finds nothing to draw.
  view_->setProperty("darkAppearance", false);
  view_->setProperty("peak", 0.0);
  EXPECT_FALSE(lens_->live()) << "an unchanged input is no change";
  view_->setProperty("darkAppearance", true);
  EXPECT_TRUE(lens_->live());
  frames(1);
  EXPECT_EQ(lens_->drawCount(), silentFrom + 1) << "the dark appearance's rim";
  frames(1);
  EXPECT_FALSE(lens_->live());
}

TEST_F(PresenterLensViewTest, TheLensBobsWhileItSpeaksOrMovesAndStretchesWithItsMotionButNotUnderReducedMotion) {
  const auto centre = [&] { return lens_->mapToScene(QPointF(61, 61)); };
  const QPointF rest = centre();
  frames(39);  // 0.65 s: a quarter of the bob's 2.6 s, its lowest point
  EXPECT_EQ(centre(), rest) << "a still, silent lens holds still";
  EXPECT_FALSE(lens_->live());

  // Speaking, the bob swells in over a second, then dips by 2 points at its lowest.
  for (const char* name : {"rms", "peak", "low", "lowMid", "highMid", "high"}) view_->setProperty(name, 0.8);
  EXPECT_TRUE(lens_->live());
  frames(1);
  EXPECT_LT(std::abs(centre().y() - rest.y()), 0.05) << "no jump as it starts";
  frames(155);  // 3.25 s in: the lowest point again
  EXPECT_NEAR(centre().y() - rest.y(), 2, 0.01);
  EXPECT_TRUE(lens_->live());

  view_->setProperty("velocity", QPointF(650, 0));
  frames(1);
  // Travelling right: the lens is 4.5 % wider along its travel, leaning by 650 / 450 degrees.
  const QPointF right = lens_->mapToScene(QPointF(122, 61)) - centre();
  EXPECT_NEAR(std::hypot(right.x(), right.y()), 61 * 1.045, 0.01);
  EXPECT_NEAR(std::atan2(right.y(), right.x()), 650.0 / 450 * M_PI / 180, 1e-4);

  // Still and silent again: the bob fades out within a second, the lens comes to rest where it
  // stood and wants no more frames.
  view_->setProperty("velocity", QPointF(0, 0));
  for (const char* name : {"rms", "peak", "low", "lowMid", "highMid", "high"}) view_->setProperty(name, 0.0);
  double farthest = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    farthest = std::max(farthest, std::abs(centre().y() - rest.y()));
  }
  EXPECT_LT(farthest, 2) << "it fades, it does not jump";
  frames(40);
  EXPECT_EQ(centre(), rest);
  EXPECT_FALSE(lens_->live());

  // Under reduced motion a speaking, travelling lens neither bobs nor stretches.
  view_->setProperty("reduceMotion", true);
  for (const char* name : {"rms", "peak", "low", "lowMid", "highMid", "high"}) view_->setProperty(name, 0.8);
  view_->setProperty("velocity", QPointF(650, 0));
  frames(200);
  EXPECT_EQ(lens_->mapToScene(QPointF(122, 61)) - centre(), QPointF(61, 0));
  EXPECT_EQ(centre(), rest);
}

TEST_F(PresenterLensViewTest, gpuShaderPassesMatchThePort) {
  if (!gpu()) GTEST_SKIP() << "the software scene graph runs no shaders";
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_->property("shaded").toBool(); }, 5000)) << "a shader did not load";
  EXPECT_FALSE(lens_->painted()) << "what shows is the shaders' drawing";
  // The idle lens, then a speaking one part-way through its swell, with the aurora turned.
  for (const bool speaking : {false, true}) {
    if (speaking) {
      speak();
      frames(3);
    }
    window_.grabWindow();  // the first grab after a change may show the frame before it
    const QImage drawn = drawnLens();
    const QImage expected = expectedLens();
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_EQ(lens_->lensUniforms().metrics.x, static_cast<float>(window_.effectiveDevicePixelRatio()));
    // The GPU keeps the aurora in half floats, filters it in fixed point and takes its derivatives
    // as differences across 2 × 2 quads, where the port takes gradients; on Mesa's llvmpipe that
    // moves a channel by at most 7 of 255 on the shells' and the rim's soft edges, and by more than
    // 6 in a handful of channels only. The bounds below leave room for another rasteriser; a lens a
    // quarter of a pixel out of place already gives a mean of 2 and single channels of 40.
    const ImageDifference d = difference(drawn, expected, 6);
    EXPECT_LE(d.over, drawn.width() * drawn.height() / 200) << "speaking " << speaking << ", largest " << d.largest;
    EXPECT_LT(d.mean, 0.5) << "speaking " << speaking;
    EXPECT_LE(d.largest, 16) << "speaking " << speaking;
  }

  // A shader that does not load leaves the lens to the item, which paints the same frame.
  testsupport::findQuickItem(root_.get(), "presenterLensGlass")->setProperty("fragmentShader", QUrl("qrc:/missing.frag.qsb"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lens_->painted(); }, 5000));
  EXPECT_FALSE(view_->property("shaded").toBool());
  window_.grabWindow();
  const ImageDifference painted = difference(drawnLens(), expectedLens(), 1);
  EXPECT_LE(painted.largest, 1);
}

}  // namespace
}  // namespace orvin2
