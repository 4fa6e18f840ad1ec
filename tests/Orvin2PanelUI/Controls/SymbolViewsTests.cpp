// The panel's icons drawn in a real window: untinted in the colours of their own drawing, tinted in
// one colour with their knockout marks cut out, and retinted at once when the colour changes.
#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QTest>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

namespace orvin2 {
namespace {

using SymbolViewTest = testing::ControlViewTest;

// Close to `expected` in each channel (antialiasing and rounding aside).
::testing::AssertionResult near(QRgb pixel, QColor expected, int tolerance = 6) {
  const QColor got = QColor::fromRgb(pixel);
  if (std::abs(got.red() - expected.red()) <= tolerance && std::abs(got.green() - expected.green()) <= tolerance &&
      std::abs(got.blue() - expected.blue()) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << got.name().toStdString() << " where " << expected.name().toStdString()
                                       << " was expected";
}

// A 48-point icon at (0, 0) on a blue ground, so that what a knockout cuts out shows blue.
constexpr const char* kIcons = R"qml(
import QtQuick
import Orvin2.Panel
Rectangle {
    width: 400; height: 60; color: "#0000ff"
    Row {
        PanelIcon { objectName: "plain"; symbol: "stop.fill"; size: 48 }
        PanelIcon { objectName: "tinted"; symbol: "stop.fill"; size: 48; color: "#ff0000" }
        PanelIcon { objectName: "check"; symbol: "checkmark.circle.fill"; size: 48; color: "#00ff00" }
        PanelIcon { objectName: "plainCheck"; symbol: "checkmark.circle.fill"; size: 48 }
        PanelIcon { objectName: "white"; symbol: "chevron.left"; size: 48; color: "#ff0000" }
        PanelIcon { objectName: "faint"; symbol: "stop.fill"; size: 48; color: "#80ff0000" }
    }
}
)qml";

TEST_F(SymbolViewTest, AColourTintsTheInkAndCutsOutTheKnockoutMarks) {
  ASSERT_NE(place(kIcons), nullptr);
  const QImage image = grab();
  const QColor blue(0, 0, 255);
  struct Case {
    const char* what;
    QPoint at;
    QColor expected;
  };
  const Case cases[] = {
      {"untinted: the drawing's own grey", {24, 24}, QColor("#aeaeb2")},
      {"tinted: the ink in the colour", {48 + 24, 24}, QColor("#ff0000")},
      {"tinted: outside the ink stays the ground", {48 + 3, 3}, blue},
      {"filled circle: the disc in the colour", {96 + 24, 10}, QColor("#00ff00")},
      // The check's stroke passes through the symbol's (10.5, 15.5) in its 24-point drawing.
      {"filled circle: the check cut out to the ground", {96 + 21, 31}, blue},
      {"untinted filled circle: the dark check stays", {144 + 21, 31}, QColor("#1f1f1f")},
      {"a drawing in white alone: white is its ink", {192 + 15, 24}, QColor("#ff0000")},
      {"the colour's alpha is the symbol's opacity", {240 + 24, 24}, QColor(128, 0, 127)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(image.pixel(c.at), c.expected)) << c.what;
  }
}

TEST_F(SymbolViewTest, ANewColourShowsAtOnceAndClearingItRestoresTheDrawing) {
  ASSERT_NE(place(kIcons), nullptr);
  auto* tinted = child<QQuickItem>("tinted");
  ASSERT_NE(tinted, nullptr);
  tinted->setProperty("color", QColor("#00ff00"));
  EXPECT_TRUE(near(grab().pixel(48 + 24, 24), QColor("#00ff00")));
  tinted->setProperty("color", QColor(Qt::transparent));
  EXPECT_TRUE(near(grab().pixel(48 + 24, 24), QColor("#aeaeb2")));
}

}  // namespace
}  // namespace orvin2
