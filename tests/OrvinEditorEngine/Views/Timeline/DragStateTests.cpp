// Drag states of the timeline: how a clip body drag decides between moving and sweeping a range,
// where a vertical drag over rows points, and how range sweeps are relayed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Views/Timeline/Interaction/ClipBodyDrag.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/ClipDrag.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RangeSelectionController.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/ReorderDrag.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RowProjection.h"

namespace orvin::editor {
namespace {

using Mode = ClipBodyDrag::Mode;
constexpr platform::EventFlags kNone = platform::ModifierFlag::none;
constexpr platform::EventFlags kControl = platform::ModifierFlag::control;

TEST(ClipBodyDragDecision, DecidesOnceTravelReachesSixPointsByAxisPermissionAndControl) {
  struct Case {
    const char* name;
    double dx, dy;
    platform::EventFlags modifiers;
    bool horizontal, lane;
    std::optional<Mode> expected;
  };
  const std::vector<Case> cases{
      {"5.9 pt is still a click", 5.9, -5.9, kNone, true, true, std::nullopt},
      {"exactly 6 pt decides", 6, 0, kNone, true, true, Mode::move},
      {"-6 pt vertical decides", 0, -6, kNone, true, true, Mode::move},
      {"diagonal asks the lane permission: allowed", 8, 8, kNone, false, true, Mode::move},
      {"diagonal asks the lane permission: refused", 8, -8, kNone, true, false, Mode::select},
      {"horizontal on a lane-only card sweeps", 20, 3, kNone, false, true, Mode::select},
      {"vertical on a lane-only card moves", 3, 20, kNone, false, true, Mode::move},
      {"vertical on a time-only card sweeps", 3, 20, kNone, true, false, Mode::select},
      {"Control sweeps even when both are allowed", 20, 0, kControl, true, true, Mode::select},
      {"neither allowed always sweeps", 0, 30, kNone, false, false, Mode::select},
      {"NaN travel never decides", std::nan(""), 2, kNone, true, true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClipBodyDrag::decide(c.dx, c.dy, c.modifiers, {c.horizontal, c.lane}), c.expected) << c.name;
  }
}

TEST(RowProjectionOfAVerticalDrag, RoundsHalvesAwayFromZeroAndClampsToTheRows) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::int64_t source;
    double dy, rowHeight;
    std::int64_t rows, expected;
  };
  const std::vector<Case> cases{
      {0, 144, 96, 5, 2},     // 1.5 rows rounds away from zero
      {3, -144, 96, 5, 1},    // -1.5 too
      {2, 47.9, 96, 5, 2},    // under half a row stays
      {0, -500, 96, 5, 0},    // clamped to the first row
      {1, 1e300, 96, 5, 4},   // clamped to the last row without converting a huge double
      {1, inf, 96, 5, 1},     // unusable input stays on the source row
      {1, 50, 0, 5, 1},
      {1, 50, std::nan(""), 5, 1},
      {0, 50, 96, 0, 0},      // no rows
  };
  for (const auto& c : cases) {
    EXPECT_EQ(projectedRow(c.source, c.dy, c.rowHeight, c.rows), c.expected) << c.source << " " << c.dy;
  }
}

TEST(DragValues, DifferOnlyWhenAFieldDiffersAndShowATargetAwayFromTheSource) {
  const auto id = platform::Uuid::random();
  EXPECT_EQ((ClipDrag{id, 1, 2}), (ClipDrag{id, 1, 2}));
  EXPECT_NE((ClipDrag{id, 1, 2}), (ClipDrag{id, 1, 3}));
  EXPECT_FALSE((ClipDrag{id, 1, 1}).showsDropTarget());
  EXPECT_NE((ReorderDrag{0, 1}), (ReorderDrag{0, 2}));
  EXPECT_TRUE((ReorderDrag{0, 2}).showsDropTarget());
}

TEST(RangeSelectionRelay, PreviewsCommitsAndClearsOnlyWhatIsShowing) {
  RangeSelectionController controller;
  std::vector<std::string> calls;
  // Without callbacks the flag still follows the operations.
  controller.preview(1, 2);
  EXPECT_TRUE(controller.isPreviewing());
  controller.clear();
  EXPECT_FALSE(controller.isPreviewing());

  controller.onPreview = [&](double a, double b) { calls.push_back("preview " + std::to_string(int(a)) + "-" + std::to_string(int(b))); };
  controller.onCommit = [&](double a, double b) { calls.push_back("commit " + std::to_string(int(a)) + "-" + std::to_string(int(b))); };
  controller.onClear = [&] { calls.push_back("clear"); };

  controller.preview(5, 3);  // passed through unordered
  controller.preview(5, 2);
  controller.clear();
  controller.clear();        // nothing showing any more
  controller.preview(1, 4);
  controller.commit(1, 4);
  controller.clear();        // the commit ended the preview
  controller.commit(7, 8);   // a commit needs no preview
  EXPECT_EQ(calls, (std::vector<std::string>{"preview 5-3", "preview 5-2", "clear", "preview 1-4", "commit 1-4",
                                             "commit 7-8"}));
}

}  // namespace
}  // namespace orvin::editor
