// Cards and dividers in a window: a pressed card dims (and keeps its size with reduce motion on),
// and the card layouts, the divider and empty lists draw at zero size without fault.
#include <gtest/gtest.h>

#include "tests/Orvin2PanelUI/Controls/ControlViewFixture.h"

namespace orvin2 {
namespace {

using CardViewTest = testing::ControlViewTest;

TEST_F(CardViewTest, APressedCardDimsAndKeepsItsSizeWithReduceMotion) {
  QQuickItem* card = place(R"qml(
import QtQuick
import Orvin2.Panel
PressableCard {
    x: 10; y: 10; width: 200; height: 60
    theme: QtObject { property bool reduceMotion: true }
    Rectangle { anchors.fill: parent; color: "#333333" }
}
)qml");
  ASSERT_NE(card, nullptr);
  QQuickItem* body = child<QQuickItem>("pressableBody");
  QTest::mousePress(&window_, Qt::LeftButton, {}, QPoint(110, 40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(body->opacity(), 0.85); }));
  EXPECT_EQ(body->scale(), 1);
  QTest::mouseRelease(&window_, Qt::LeftButton, {}, QPoint(110, 40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(body->opacity(), 1.0); }));
}

TEST_F(CardViewTest, LayoutsDrawAtZeroSizeAndWithNothingInThem) {
  QQuickItem* view = place(R"qml(
import QtQuick
import Orvin2.Panel
Column {
    CardSessionView { width: 0; height: 0; title: "Routing" }
    CardFormView { width: 0; height: 0; cornerRadius: 12; spacing: 5; padding: 11 }
    TextDivider { width: 0; text: "Or"; color: "white" }
    InlineWarningBanner { width: 0; messages: [] }
    SlidingSegmentedControl { width: 0; segments: [] }
    MenuCellView { width: 0; items: []; emptyLabel: "No formats" }
    BottomNavigationBarView { width: 0; maxPages: 0; showsPageIndicator: true }
}
)qml");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(grab().isNull());
}

}  // namespace
}  // namespace orvin2
