// The windows the host materializes: rows with their overscan, held during a fast scroll of painted
// cards, columns with their quarter-width hysteresis, and the drag auto-scroll's edge zones.
#include <gtest/gtest.h>

#include <vector>

#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationPlanner.h"

namespace orvin::editor {
namespace {

using Decision = VirtualizationPlanner::RowDecision;

TEST(RowWindows, CoverTheVisibleRowsWithTheBackendsOverscan) {
  struct Case {
    double minY, maxY;
    bool gpu;
    RowRange expected;
  };
  for (const auto& c : std::vector<Case>{{0, 600, true, {0, 12}}, {0, 600, false, {0, 10}}, {960, 1560, false, {7, 20}}}) {
    VirtualizationPlanner planner;
    EXPECT_EQ(planner.updateRows(c.minY, c.maxY, 96, c.gpu, 10), Decision::changed);
    EXPECT_EQ(planner.rows(), c.expected) << c.minY << " " << c.gpu;
  }
  VirtualizationPlanner planner;
  planner.updateRows(0, 600, 96, false, 10);
  EXPECT_EQ(planner.updateRows(20, 620, 96, false, 11), Decision::unchanged);  // same rows: no publish
  EXPECT_EQ(planner.updateRows(0, 600, 0, false, 12), Decision::unchanged);     // no row height
}

TEST(RowWindows, AreHeldWhilePaintedCardsScrollFastAndCatchUpWhenItStops) {
  VirtualizationPlanner planner;
  planner.updateRows(0, 600, 96, false, 10.0);
  // 3000 pt/s in 1/60 s steps: past max(720, 576).
  double y = 0, t = 10.0;
  Decision last = Decision::unchanged;
  for (int i = 0; i < 20; ++i) {
    y += 50;
    t += 1.0 / 60;
    last = planner.updateRows(y, y + 600, 96, false, t);
  }
  EXPECT_EQ(last, Decision::held);
  EXPECT_EQ(planner.rows(), (RowRange{0, 10}));
  EXPECT_EQ(planner.updateRows(y, y + 600, 96, false, t + 0.12), Decision::changed);  // the quiet-time retry
  EXPECT_EQ(planner.rows()->lower, 7);

  VirtualizationPlanner gpu;  // never held with the overlay drawing the waveforms
  gpu.updateRows(0, 600, 96, true, 10.0);
  EXPECT_EQ(gpu.updateRows(2000, 2600, 96, true, 10.01), Decision::changed);
}

TEST(ColumnWindows, SpanAVisibleWidthEachSideAndMoveOnlyPastAQuarter) {
  VirtualizationPlanner planner;
  EXPECT_TRUE(planner.updateColumns(0, 1000));
  EXPECT_EQ(planner.columns(), (PointRange{0, 2000}));
  EXPECT_TRUE(planner.updateColumns(200, 1200));
  EXPECT_EQ(planner.columns(), (PointRange{0, 2200}));
  EXPECT_FALSE(planner.updateColumns(300, 1300));
  EXPECT_FALSE(planner.updateColumns(0, 0.5));
}

TEST(DragAutoScroll, StepsSixteenPointsOnlyInsideTheEdgeZones) {
  struct Case {
    double y, expected;
  };
  for (const auto& c : std::vector<Case>{{34, -16}, {64, 0}, {300, 16}, {324, 16}, {10, 0}, {325, 0}}) {
    EXPECT_EQ(VirtualizationPlanner::autoScrollStepAt(c.y, 24, 324), c.expected) << c.y;
  }
  EXPECT_EQ(VirtualizationPlanner::autoScrollStepAt(40, 24, 74), -16);  // a short pane: the top wins
}

}  // namespace
}  // namespace orvin::editor
