// The timeline grid: which vertical lines each zoom, snap and metre produce, with which emphasis,
// the backdrop's row separators, and the item that draws each family only in its role.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "OrvinEditorEngine/Views/Timeline/Grid/GridLayout.h"
#include "OrvinEditorEngine/Views/Timeline/Grid/GridlineItem.h"

namespace orvin::editor {
namespace {

using GridMode = MultiTrackEngine::GridMode;

// Lines counted by alpha, and the x of the first few.
struct LineSet {
  std::map<double, int> byAlpha;
  std::vector<double> xs;
};

LineSet linesOf(const TimeGridInputs& in, double width) {
  LineSet set;
  for (const auto& line : GridLayout::timeGrid(in, width, 300, true)) {
    ++set.byAlpha[std::round(line.color.alpha * 1000) / 1000];
    set.xs.push_back(line.x);
  }
  return set;
}

TEST(GridLayoutLines, SecondsLinesFollowTheSnapAndMeetTheRulersStep) {
  TimeGridInputs in;
  in.snapInterval = 1;
  auto set = linesOf(in, 1000);
  EXPECT_EQ(set.byAlpha, (std::map<double, int>{{0.11, 11}}));  // every 100 pt, all major

  in.snapInterval = 0.1;
  set = linesOf(in, 1000);
  EXPECT_EQ(set.byAlpha, (std::map<double, int>{{0.055, 90}, {0.11, 11}}));  // every tenth line major

  in.snapInterval = 0.3;
  set = linesOf(in, 1000);
  EXPECT_EQ(set.byAlpha.count(0.11), 0U);  // 1 s / 0.3 s is not whole: all minor

  in.snapInterval = 0.06;  // 6 pt apart: drawn at 1000 pt wide, too dense at 2000
  EXPECT_FALSE(linesOf(in, 1000).xs.empty());
  EXPECT_TRUE(linesOf(in, 2000).xs.empty());

  in.snapInterval = 0;
  EXPECT_TRUE(linesOf(in, 1000).xs.empty());
  in.snapInterval = 1;
  in.contentOffsetX = -30;  // overscroll: the first line is at time 0
  EXPECT_EQ(linesOf(in, 1000).xs.front(), 30);
  for (const double pps : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    in.pointsPerSecond = pps;
    EXPECT_TRUE(linesOf(in, 1000).xs.empty()) << pps;
  }
}

TEST(GridLayoutLines, MusicalLinesNeverStackAndThinOutWithTheDivision) {
  TimeGridInputs in;
  in.gridMode = GridMode::musical;
  in.gridDivision = GridDivision::note(16);
  auto set = linesOf(in, 1000);  // 50 pt a quarter, 200 pt a bar
  EXPECT_EQ(set.byAlpha, (std::map<double, int>{{0.03, 60}, {0.055, 15}, {0.11, 6}}));

  in.gridDivision = GridDivision::note(2);  // half notes: no separate beats
  set = linesOf(in, 1000);
  EXPECT_EQ(set.byAlpha, (std::map<double, int>{{0.055, 5}, {0.11, 6}}));

  in.gridDivision = GridDivision::note(4000);  // finer than a tick: beats and bars only
  set = linesOf(in, 1000);
  EXPECT_EQ(set.byAlpha, (std::map<double, int>{{0.055, 15}, {0.11, 6}}));

  in.pointsPerSecond = 20000;  // deep zoom far into a ten-hour session: only the visible lines
  in.contentOffsetX = 20000.0 * 36000;
  EXPECT_LE(GridLayout::timeGrid(in, 1000, 300, false).size(), 500U);
}

TEST(GridLayoutRows, SeparatorsSitAtTheBottomOfEveryVisibleRow) {
  EXPECT_EQ(GridLayout::rowSeparators(96, 0, 300), (std::vector<double>{95, 191, 287, 383, 479}));
  EXPECT_EQ(GridLayout::rowSeparators(96, 100, 100).front(), 91);  // from the first visible row
  EXPECT_TRUE(GridLayout::rowSeparators(0, 0, 300).empty());
}

TEST(Gridlines, EachRoleDrawsOnlyItsOwnFamily) {
  GridlineItem grid;
  grid.setSize({1000, 300});
  grid.setSnapInterval(1);
  EXPECT_TRUE(grid.lines().empty());
  EXPECT_EQ(grid.rowSeparators().size(), 5U);
  grid.setRole(GridlineItem::Role::gridOverClips);
  EXPECT_EQ(grid.lines().size(), 11U);
  EXPECT_TRUE(grid.rowSeparators().empty());
  grid.setContentOffset(50, 0);
  EXPECT_EQ(grid.lines().front().x, 50);
}

}  // namespace
}  // namespace orvin::editor
