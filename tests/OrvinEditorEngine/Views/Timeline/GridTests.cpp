// The timeline grid: which vertical lines each zoom, snap and metre produce, with which emphasis,
// the backdrop's row separators, and the item that draws each family only in its role.
#include <gtest/gtest.h>

#include <QImage>
#include <QQuickWindow>
#include <QSGNode>
#include <QSGRectangleNode>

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

// The lines as rectangle nodes of their own, one a line: how the grid drew them before it tiled.
class LinesAsRectangles : public QQuickItem {
 public:
  explicit LinesAsRectangles(std::vector<GridLine> lines, QQuickItem* parent) : QQuickItem(parent), lines_(std::move(lines)) {
    setFlag(ItemHasContents, true);
  }
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
    delete old;
    auto* root = new QSGNode;
    for (const GridLine& line : lines_) {
      QSGRectangleNode* rect = window()->createRectangleNode();
      rect->setRect(QRectF(line.x, 0, 1, height()));
      rect->setColor(toQColor(line.color));
      root->appendChildNode(rect);
    }
    return root;
  }

 private:
  std::vector<GridLine> lines_;
};

// Pixels of two windows' grabs that differ.
int differingPixels(QQuickWindow& a, QQuickWindow& b) {
  const QImage got = a.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage expected = b.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (got.size() != expected.size()) return -1;
  int differing = 0;
  for (int y = 0; y < got.height(); ++y) {
    for (int x = 0; x < got.width(); ++x) differing += got.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
  }
  return differing;
}

TEST(Gridlines, TheSoftwareRenderersTilesDrawWhatALineANodeDrewWhereverTheItemSits) {
  // Four tiles tall at first, the lines at fractional offsets, the grid away from the origin.
  QQuickWindow tiled;
  QQuickWindow reference;
  for (QQuickWindow* window : {&tiled, &reference}) {
    window->resize(1000, 340);
    window->setColor(QColor(40, 90, 200));
  }
  auto* grid = new GridlineItem(tiled.contentItem());
  grid->setRole(GridlineItem::Role::gridOverClips);
  grid->setPosition({10, 20});
  grid->setSize({900, 300});
  grid->setSnapInterval(0.25);
  grid->setPointsPerSecond(37.3);
  grid->setContentOffset(13.37, 0);
  ASSERT_GT(grid->lines().size(), 50U);
  const auto drawnAsRectangles = [&] {
    auto* rectangles = new LinesAsRectangles(grid->lines(), reference.contentItem());
    rectangles->setPosition(grid->position());
    rectangles->setSize(grid->size());
    rectangles->setClip(true);
    return rectangles;
  };
  QQuickItem* rectangles = drawnAsRectangles();
  EXPECT_EQ(differingPixels(tiled, reference), 0);
  const QImage drawn = tiled.grabWindow();
  EXPECT_NE(drawn.pixel(10 + static_cast<int>(grid->lines()[3].x), 200), QColor(40, 90, 200).rgba());

  // Fewer lines, then a taller grid of more lines: tiles made in later frames land in place too.
  grid->setPointsPerSecond(80);
  tiled.grabWindow();
  grid->setSize({900, 320});
  grid->setPointsPerSecond(29.9);
  delete rectangles;
  rectangles = drawnAsRectangles();
  EXPECT_EQ(differingPixels(tiled, reference), 0);
}

TEST(Gridlines, RowSeparatorsAndTheWashAddedInALaterFrameLandInPlace) {
  QQuickWindow grown;
  QQuickWindow fresh;
  for (QQuickWindow* window : {&grown, &fresh}) {
    window->resize(1000, 340);
    window->setColor(QColor(40, 90, 200));
  }
  const auto backdrop = [](QQuickWindow& window, double rowHeight) {
    auto* grid = new GridlineItem(window.contentItem());
    grid->setPosition({10, 20});
    grid->setSize({900, 300});
    grid->setRowHeight(rowHeight);
    return grid;
  };
  GridlineItem* grid = backdrop(grown, 96);
  grown.grabWindow();
  grid->setRowHeight(40);  // more separators
  backdrop(fresh, 40);
  EXPECT_EQ(differingPixels(grown, fresh), 0);
}

}  // namespace
}  // namespace orvin::editor
