// The colour swatch picker in a window: it opens on the palette stored for the panel, a swatch
// writes its colour and closes, and the current colour marks its cell.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Coding/Value.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

namespace orvin2 {
namespace {

using SwatchPickerViewTest = testing::ControlViewTest;

constexpr const char* kPicker = R"qml(
import QtQuick
import Orvin2.Panel
ProToolsColorSwatchPicker { x: 20; y: 20; width: 34; paletteDomain: "orvin-swatch-test"; argb: 0xff445566 }
)qml";

TEST_F(SwatchPickerViewTest, OpensOnTheStoredPaletteAndWritesThePick) {
  platform::Defaults("orvin-swatch-test")
      .set("proToolsColorPalette", platform::Value(platform::Array{platform::Value(std::string("#112233")),
                                                                    platform::Value(std::string("445566")),
                                                                    platform::Value(std::string("nonsense"))}));
  QQuickItem* picker = place(kPicker);
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(&window_, Qt::LeftButton, {}, QPoint(37, 31));
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("isPresented").toBool(); }));
  ASSERT_NE(shown("swatch:1_1"), nullptr);
  ASSERT_NE(shown("swatch:2_1"), nullptr);
  EXPECT_EQ(shown("swatch:3_1"), nullptr) << "two usable colours make two rows of one";
  EXPECT_TRUE(shown("swatch:2_1")->property("marked").toBool());
  EXPECT_FALSE(shown("swatch:1_1")->property("marked").toBool());

  QQuickItem* first = shown("swatch:1_1");
  QTest::mouseClick(&window_, Qt::LeftButton, {}, first->mapToScene(QPointF(7, 7)).toPoint());
  EXPECT_EQ(static_cast<quint32>(picker->property("argb").toDouble()), 0xff112233u);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->property("isPresented").toBool(); }));
}

TEST_F(SwatchPickerViewTest, NoneWritesItsGreyAndTheBuiltInPaletteShowsWithoutAStoredOne) {
  window_.resize(600, 400);  // the built-in palette is 23 swatches wide
  QQuickItem* picker = place(R"qml(
import QtQuick
import Orvin2.Panel
ProToolsColorSwatchPicker { x: 20; y: 20; width: 34; paletteDomain: "orvin-swatch-empty"; argb: 0xff2d2ff3 }
)qml");
  ASSERT_NE(picker, nullptr);
  QMetaObject::invokeMethod(picker, "present");
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("isPresented").toBool(); }));
  ASSERT_NE(shown("swatch:3_23"), nullptr);
  EXPECT_TRUE(shown("swatch:1_1")->property("marked").toBool());
  QQuickItem* none = shown("swatchNone");
  ASSERT_NE(none, nullptr);
  // The popover lays its rows out on the next polish: "None" then sits below the last row.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return none->mapToScene(QPointF()).y() > shown("swatch:3_23")->mapToScene(QPointF(0, 15)).y();
  }));
  QTest::mouseClick(&window_, Qt::LeftButton, {}, none->mapToScene(QPointF(5, 5)).toPoint());
  EXPECT_EQ(static_cast<quint32>(picker->property("argb").toDouble()), 0xff2a2a2au);
}

}  // namespace
}  // namespace orvin2
