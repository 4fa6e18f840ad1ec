// How much room each notification view takes, from the rules' own examples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Orvin2PanelUI/Screens/Notifications/NotificationSizing.h"

namespace orvin2 {
namespace {

using namespace NotificationSizing;

// Sets the sizes directly, past the bounds applied when a record is read, so a test can also try a
// width of 0.
InAppNotification::Custom page(double width, double height) {
  InAppNotification::Custom custom;
  custom.width = width;
  custom.height = height;
  return custom;
}

TEST(NotificationSizing, ACustomPageFitsItsSpace) {
  struct Case {
    double designWidth, designHeight;
    Size space;
    // The height the page reported, in its own units before the zoom; none until it has reported
    // one.
    std::optional<double> measured;
    CustomFit expected;
  };
  // The width is the smaller of design and space; the zoom drops below 1 once that is under the
  // design width or 360, whichever is less. So 320 in 300 gives 0.9375, and a measured 200 becomes
  // 187.5. 600 in 300 gives 300 / 360, and 900 becomes 750. The height stops at the space's. A
  // zero or NaN size gives an empty fit at zoom 1.
  const Case cases[] = {
      {600, 300, {500, 400}, std::nullopt, {500, 300, 1}},
      {320, 480, {300, 400}, std::nullopt, {300, 400, 0.9375}},
      {320, 480, {300, 400}, 200, {300, 187.5, 0.9375}},
      {600, 300, {300, 900}, 900, {300, 750, 300.0 / 360}},
      {0, 300, {300, 900}, std::nullopt, {0, 0, 1}},
      {400, 300, {0, 900}, std::nullopt, {0, 0, 1}},
      {400, 300, {300, std::numeric_limits<double>::quiet_NaN()}, std::nullopt, {0, 0, 1}},
      {640, 300, {1000, 1000}, std::nullopt, {640, 300, 1}},
  };
  for (const Case& c : cases) {
    const CustomFit fitted = fit(page(c.designWidth, c.designHeight), c.measured, c.space);
    EXPECT_DOUBLE_EQ(fitted.width, c.expected.width) << c.designWidth << " in " << c.space.width;
    EXPECT_DOUBLE_EQ(fitted.height, c.expected.height) << c.designWidth << " in " << c.space.width;
    EXPECT_DOUBLE_EQ(fitted.zoom, c.expected.zoom) << c.designWidth << " in " << c.space.width;
  }
}

TEST(NotificationSizing, ListColumnsStandardWidthsAndTheRoomEachViewOffers) {
  // The column stops at 320 and its text is 68 narrower: 252, or 0 in a column of 60.
  EXPECT_EQ(listColumnWidth(500), 320);
  EXPECT_EQ(listTextWidth(500), 252);
  EXPECT_EQ(listColumnWidth(60), 60);
  EXPECT_EQ(listTextWidth(60), 0) << "never negative";

  EXPECT_EQ(standardWidth(Placement::popover, 500), 320);
  EXPECT_EQ(standardWidth(Placement::popup, 500), 440);
  EXPECT_EQ(standardWidth(Placement::popup, 300), 300);
  // The body gets the height less 160: 500 leaves 340, while 200 would leave 40 and is raised to
  // 60.
  EXPECT_EQ(standardBodyCap(200), 60) << "a low space still gives the body 60";
  EXPECT_EQ(standardBodyCap(500), 340);

  // A popover loses 32 in width and 120 in height, a pop-up 32 and 64; what would fall below 0
  // becomes 0.
  EXPECT_EQ(popoverSpace({358, 780}), (Size{326, 660}));
  EXPECT_EQ(popoverSpace({20, 100}), (Size{0, 0}));
  EXPECT_EQ(popupSpace({400, 50}), (Size{368, 0}));
  EXPECT_EQ(popupSpace({400, 700}), (Size{368, 636}));

  EXPECT_EQ(pageSheet(Size{1440, 875}), (Size{1280, 760}));
  // The sheet is the screen less 80 each way, at most 1280 by 760. Here 1280 by 775 gives 1200 by
  // 695; without a screen the maximum is used.
  EXPECT_EQ(pageSheet(Size{1280, 775}), (Size{1200, 695}));
  EXPECT_EQ(pageSheet(std::nullopt), (Size{1280, 760}));
}

}  // namespace
}  // namespace orvin2
