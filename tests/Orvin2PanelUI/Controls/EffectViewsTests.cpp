// The glow and the sweep in a window: the sweep turns only while shown and not with reduce motion,
// and draws its arc; the glow draws one layer per entry of its shortest list, takes a new gradient
// every interval on the panel's clock and eases each layer to it over the layer's own duration (at
// once with reduce motion). These run on the software backend, where both are
// painted, and once more on an OpenGL scene graph under a virtual X server, where shader effects
// draw them: the same pictures are expected of both.
#include <gtest/gtest.h>

#include <QSGRendererInterface>

#include <chrono>
#include <memory>
#include <tuple>
#include <utility>

#include "Orvin2PanelUI/Controls/ControlClock.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"
#include "tests/Orvin2PanelUI/Controls/SteppedFrames.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using EffectViewTest = testing::ControlViewTest;

// Whether the window draws on a GPU scene graph (where the effects, not the painter, draw).
bool onGpu(QQuickWindow& window) {
  return window.rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
}

TEST_F(EffectViewTest, TheSweepTurnsWhileShownAndPaintsItsArc) {
  QQuickItem* sweep = place(R"qml(
import QtQuick
import Orvin2.Panel
IntelligenceSweep { x: 20; y: 20; width: 200; height: 60; borderColor: "white"; phase: 0
                    blurRadius: 18; lineWidth: 2; sweepSpan: 130; sweepOffset: 140
                    property QtObject reduced: QtObject { property bool reduceMotion: true } }
)qml");
  ASSERT_NE(sweep, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return sweep->property("drawnByEffects").toBool() == onGpu(window_); }));
  EXPECT_EQ(sweep->property("painted").toBool(), !onGpu(window_)) << "one of the two draws it";
  EXPECT_TRUE(sweep->property("moving").toBool());
  sweep->setVisible(false);
  EXPECT_FALSE(sweep->property("moving").toBool()) << "nothing moves while hidden";
  sweep->setVisible(true);
  EXPECT_TRUE(sweep->property("moving").toBool());

  // With reduce motion the arc stays at phase 0, spanning 140 to 270 degrees: the top edge left
  // of centre is lit, the right end of the capsule only faintly.
  sweep->setProperty("theme", sweep->property("reduced"));
  EXPECT_FALSE(sweep->property("moving").toBool());
  EXPECT_EQ(sweep->property("phase").toDouble(), 0);
  const QImage image = grab();
  EXPECT_GT(qRed(image.pixel(80, 21)), 120) << "on the arc";
  EXPECT_LT(qRed(image.pixel(219, 50)), 120) << "off the arc";
}

TEST_F(EffectViewTest, TheGlowDrawsItsShortestListAndChangesOnTheClock) {
  platform::VirtualClock time;
  ControlClock clock(time);
  QQuickItem* glow = place(R"qml(
import QtQuick
import Orvin2.Panel
IntelligenceStroke {
    property int made: 0
    width: 200; height: 60; updateInterval: 2
    lineWidths: [6, 9, 11]; blurs: [0, 4]; animationDurations: [0.5, 0.6, 0.8, 1]
    generator: function() { made += 1; return [{ color: "red", position: 0 }, { color: "blue", position: 1 }] }
}
)qml");
  ASSERT_NE(glow, nullptr);
  glow->setProperty("clock", QVariant::fromValue<QObject*>(&clock));
  EXPECT_EQ(glow->property("layerCount").toInt(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return glow->property("drawnByEffects").toBool() == onGpu(window_); }));
  if (onGpu(window_)) {
    EXPECT_NE(shown("glowLayer1"), nullptr);
    EXPECT_EQ(shown("glowLayer2"), nullptr) << "no layer past the shortest list";
  }
  const int atStart = glow->property("made").toInt();
  EXPECT_GE(atStart, 1) << "the first gradient comes as soon as it shows";
  time.advance(1900ms);
  QTest::qWait(20);
  EXPECT_EQ(glow->property("made").toInt(), atStart);
  time.advance(100ms);
  EXPECT_TRUE(QTest::qWaitFor([&] { return glow->property("made").toInt() == atStart + 1; }));
  // The first stop, red, starts at 3 o'clock and the gradient turns clockwise to blue.
  const QImage image = grab();
  const QRgb belowThree = image.pixel(197, 34);
  EXPECT_GT(qRed(belowThree), qBlue(belowThree)) << "just clockwise of 3 o'clock: the start, red";
  const QRgb aboveThree = image.pixel(197, 26);
  EXPECT_GT(qBlue(aboveThree), qRed(aboveThree)) << "just before 3 o'clock: the end, blue";
}

// A new gradient comes in layer by layer: the wide layer (0.5 s) and the narrow one over it (1 s)
// each ease in and out from red to blue, so a quarter of a second in the wide one is halfway and the
// narrow one barely started, at half a second the wide one is there and the narrow one halfway, and
// at a second both are blue. With reduce motion the blue is there at once.
TEST_F(EffectViewTest, TheGlowEasesEachLayerToANewGradientOverItsOwnDuration) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduce motion" : "motion");
    SteppedFrames frames;
    const std::unique_ptr<QObject> animationsGoing = keepQmlAnimationsGoing(engine_);
    platform::VirtualClock time;
    ControlClock clock(time);
    QQuickItem* glow = place(R"qml(
import QtQuick
import Orvin2.Panel
IntelligenceStroke {
    property int made: 0
    property color colour: "red"
    property QtObject reduced: QtObject { property bool reduceMotion: true }
    width: 200; height: 60; updateInterval: 2
    lineWidths: [12, 4]; blurs: [0, 0]; animationDurations: [0.5, 1]
    generator: function() { made += 1; return [{ color: colour, position: 0 }, { color: colour, position: 1 }] }
}
)qml");
    ASSERT_NE(glow, nullptr);
    if (reduce) glow->setProperty("theme", glow->property("reduced"));
    glow->setProperty("clock", QVariant::fromValue<QObject*>(&clock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->property("drawnByEffects").toBool() == onGpu(window_); }));
    frames.step(32);
    // The left end's band, halfway down: the narrow layer's and, inside it, the wide layer's alone.
    const auto shares = [&] {
      const QImage image = grab();
      const auto blueShare = [](QRgb pixel) { return qBlue(pixel) / double(qRed(pixel) + qBlue(pixel) + 1); };
      return std::pair{blueShare(image.pixel(8, 30)), blueShare(image.pixel(2, 30))};
    };
    EXPECT_LT(shares().first, 0.05) << "red to begin with";
    const int before = glow->property("made").toInt();
    glow->setProperty("colour", QColor(Qt::blue));
    time.advance(2s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return glow->property("made").toInt() == before + 1; }));
    if (reduce) {
      frames.step(16);
      EXPECT_GT(shares().first, 0.95) << "wide layer at once";
      EXPECT_GT(shares().second, 0.95) << "narrow layer at once";
      continue;
    }
    frames.step(250);
    auto [wide, narrow] = shares();
    EXPECT_NEAR(wide, 0.5, 0.15) << "the wide layer halfway at a quarter of a second";
    EXPECT_LT(narrow, 0.25) << "the narrow layer barely started";
    frames.step(250);
    std::tie(wide, narrow) = shares();
    EXPECT_GT(wide, 0.95) << "the wide layer there at half a second";
    EXPECT_NEAR(narrow, 0.5, 0.15) << "the narrow layer halfway";
    frames.step(520);
    std::tie(wide, narrow) = shares();
    EXPECT_GT(wide, 0.95);
    EXPECT_GT(narrow, 0.95) << "both there at a second";
  }
}

}  // namespace
}  // namespace orvin2
