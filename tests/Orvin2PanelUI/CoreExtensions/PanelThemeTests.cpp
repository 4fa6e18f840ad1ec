// The theme object the views read: the accent and palettes as Qt colours, and gradient stops the
// views can use as they are.
#include <gtest/gtest.h>

#include <QVariantMap>

#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"

namespace orvin2 {
namespace {

TEST(PanelThemeTest, OffersTheAccentPalettesAndFreshStyles) {
  const PanelTheme theme;
  EXPECT_EQ(theme.property("accent").value<QColor>().rgba(), 0xFFFF5E27u);
  EXPECT_EQ(theme.colorFromARGB(0x80FF0000).rgba(), 0x80FF0000u);

  const QVariantList cool = theme.property("intelligenceColors").toList();
  ASSERT_EQ(cool.size(), 6);
  EXPECT_EQ(cool.front().value<QColor>().rgba(), 0xFFBC82F3u);
  EXPECT_EQ(theme.property("emberIntelligenceColors").toList().at(1).value<QColor>(), theme.accent());

  for (const QVariantList& style : {theme.intelligenceStyle(), theme.emberIntelligenceStyle()}) {
    ASSERT_EQ(style.size(), 6);
    double previous = 0;
    for (const QVariant& stop : style) {
      const QVariantMap map = stop.toMap();
      EXPECT_TRUE(map.value("color").canConvert<QColor>());
      EXPECT_GE(map.value("position").toDouble(), previous);
      previous = map.value("position").toDouble();
    }
  }
}

}  // namespace
}  // namespace orvin2
