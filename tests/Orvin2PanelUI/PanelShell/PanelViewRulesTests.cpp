// The rules behind the root view's look and its window: the surface greys of each appearance as the
// theme hands them to the views, and when and how a window the panel fills is grown.
#include <gtest/gtest.h>

#include <vector>

#include "Orvin2PanelUI/CoreExtensions/PanelSurface.h"
#include "Orvin2PanelUI/CoreExtensions/PanelTheme.h"
#include "Orvin2PanelUI/PanelShell/PanelUndockGrowth.h"

namespace orvin2 {
namespace {

TEST(PanelSurfaceTest, EachSurfaceHasItsGreyInEachAppearance) {
  struct Row {
    PanelSurface surface;
    bool dark;
    int level;
  };
  for (const Row& row : std::vector<Row>{{PanelSurface::screen, true, 38},
                                         {PanelSurface::screen, false, 237},
                                         {PanelSurface::settings, true, 31},
                                         {PanelSurface::settings, false, 245}}) {
    // The white level is a fraction of full white, so multiplying by 255 turns it back into the
    // grey's 8-bit value: 38 / 255 is about 0.149 and must come back as 38, give or take the few
    // units of rounding EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(panelSurfaceWhiteLevel(row.surface, row.dark) * 255.0, row.level) << row.level;
  }
  // The theme is dark, and paints its surfaces in whole levels.
  const PanelTheme theme;
  EXPECT_TRUE(theme.darkAppearance());
  // The colours are read by property name, as a QML binding would read them. A misspelt or missing
  // name yields an invalid QColor, which compares unequal, so the check fails instead of passing
  // by accident.
  EXPECT_EQ(theme.property("screenSurface").value<QColor>(), QColor(38, 38, 38));
  EXPECT_EQ(theme.property("settingsSurface").value<QColor>(), QColor(31, 31, 31));
  EXPECT_FALSE(theme.reduceMotion());
  EXPECT_EQ(theme.property("fontFamily").toString(), QStringLiteral("DejaVu Sans"));
}

TEST(PanelUndockGrowthTest, OnlyANarrowWindowThePanelFillsIsGrown) {
  using Growth = PanelUndockGrowth;
  struct Row {
    const char* what;
    double frameWidth;
    double contentWidth;
    double panelWidth;
    bool sheet;
    bool grows;
  };
  // The two tolerance rows bracket the limit: a window 1.5 wider than the panel still counts as
  // filled, one 2 wider does not. The last row has equal widths too, so zero needs a refusal of
  // its own beyond the comparison with the panel.
  const std::vector<Row> rows{
      {"filled exactly", 342, 342, 342, false, true},
      {"filled within the tolerance", 343.5, 343.5, 342, false, true},
      {"wider than the panel by the tolerance", 344, 344, 342, false, false},
      {"docked beside the host", 900, 900, 342, false, false},
      {"already the working width", 1250, 1250, 1250, false, false},
      {"a sheet", 342, 342, 342, true, false},
      {"a panel not laid out", 0, 0, 0, false, false},
  };
  for (const Row& row : rows) {
    Growth::Window window;
    window.frame = {0, 0, row.frameWidth, 700};
    window.contentWidth = row.contentWidth;
    window.contentHeight = 700;
    window.isSheet = row.sheet;
    EXPECT_EQ(Growth::wantsGrowth(window, row.panelWidth), row.grows) << row.what;
  }
}

TEST(PanelUndockGrowthTest, AGrownWindowTakesTheWorkingWidthAndRoomForItsContentCentred) {
  using Rect = PanelUndockGrowth::Rect;
  struct Row {
    const char* what;
    double frameHeight;
    double contentHeight;
    Rect visible;
    Rect grown;
  };
  // Frame height minus content height is 28 in each row, and the grown frame keeps it: 754 is 726
  // for content plus 28. Centring uses the visible area with its origin: x = (1920 - 1250) / 2 =
  // 335 and y = 25 + (1055 - 754) / 2 = 175.5. In the last row both 1250 and 754 exceed the 1024
  // by 700 area, so the result is that whole area, offset 100 included.
  const std::vector<Row> rows{
      {"a short window on a large screen", 500, 472, {0, 25, 1920, 1055}, {335, 175.5, 1250, 754}},
      {"a tall window keeps its height", 900, 872, {0, 25, 1920, 1055}, {335, 102.5, 1250, 900}},
      {"a small screen bounds both", 500, 472, {100, 0, 1024, 700}, {100, 0, 1024, 700}},
  };
  for (const Row& row : rows) {
    PanelUndockGrowth::Window window;
    // The starting origin of 40, 40 appears in no expected frame, because the position comes from
    // the visible area and not from where the window was.
    window.frame = {40, 40, 342, row.frameHeight};
    window.contentWidth = 342;
    window.contentHeight = row.contentHeight;
    EXPECT_EQ(PanelUndockGrowth::grownFrame(window, row.visible), row.grown) << row.what;
  }
}

}  // namespace
}  // namespace orvin2
