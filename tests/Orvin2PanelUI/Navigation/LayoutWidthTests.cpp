// The panel's width classes: narrowing switches at once, widening only 60 points past the
// threshold, and a width on a threshold counts as the wider side.
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Navigation/LayoutWidth.h"

namespace orvin2 {
namespace {

TEST(LayoutWidthTest, ClassifiesWithHysteresisWhenWidening) {
  using enum LayoutWidth;
  struct Case {
    LayoutWidth from;
    double width;
    LayoutWidth expected;
  };
  const Case cases[] = {
      {regular, 1180, regular},  {regular, 1179.9, compact}, {regular, 699.9, narrow},
      {compact, 1150, compact},  {compact, 1200, compact},   {compact, 1239.9, compact},
      {compact, 1240, regular},  {compact, 700, compact},    {compact, 699, narrow},
      {narrow, 750, narrow},     {narrow, 760, compact},     {narrow, 1200, compact},
      {narrow, 1240, regular},   {narrow, 0, narrow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classifiedLayoutWidth(c.width, c.from), c.expected)
        << platform::rawValue(c.from) << " at " << c.width;
  }
}

TEST(LayoutWidthTest, AResizeSequenceKeepsTheClassUntilAThresholdIsPassed) {
  // A regular panel shrunk to 1150 turns compact, stays compact when widened back to 1200 and
  // turns regular again only at 1240.
  LayoutWidth current = LayoutWidth::regular;
  std::vector<LayoutWidth> seen;
  for (const double width : {1200.0, 1150.0, 1200.0, 1240.0}) {
    current = classifiedLayoutWidth(width, current);
    seen.push_back(current);
  }
  EXPECT_EQ(seen, (std::vector{LayoutWidth::regular, LayoutWidth::compact, LayoutWidth::compact, LayoutWidth::regular}));
}

}  // namespace
}  // namespace orvin2
