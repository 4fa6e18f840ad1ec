/*
 * Builds small accessibility trees in memory and checks which rectangle of a control remains
 * visible once its ancestors have clipped it. Each case gets its own tree, whose elements receive
 * a frame through the position and size attributes, and the result is compared as an optional
 * part. No value means that nothing shows.
 */
#include "Orvin2PanelDaemon/CoreAutomation/VisiblePart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Accessibility/TreeBackend.h"

namespace orvin2 {
namespace {

namespace ax = platform::ax;

struct Rect {
  double x, y, width, height;
};

// window (0, 0, 400, 300) ▸ group without a frame ▸ list (0, 100, 400, 100) ▸ row ▸ control: what
// of the control shows, by where the row and the control lie.
TEST(VisiblePartTest, IsTheControlCutByEveryFramedAncestorUpToItsWindow) {
  struct Case {
    const char* what;
    Rect row;
    std::optional<Rect> control;
    std::optional<VisiblePart> shown;
  };
  // In the second case the control spans y 192 to 208 and the list ends at 200, so 8 of its 16
  // points remain. In the third the row ends at 130 and cuts 122 to 138 to the same height.
  // Sharing only an edge leaves no height and counts as not shown.
  const std::vector<Case> cases = {
      {"inside the list", {0, 120, 400, 20}, Rect{10, 122, 100, 16}, VisiblePart{{10, 122}, {100, 16}}},
      {"its bottom below the list", {0, 190, 400, 20}, Rect{10, 192, 100, 16}, VisiblePart{{10, 192}, {100, 8}}},
      {"sticking out of its row", {0, 120, 400, 10}, Rect{10, 122, 100, 16}, VisiblePart{{10, 122}, {100, 8}}},
      {"scrolled below the list, inside the window", {0, 220, 400, 20}, Rect{10, 222, 100, 16}, std::nullopt},
      {"touching the list's bottom edge only", {0, 200, 400, 20}, Rect{10, 200, 100, 16}, std::nullopt},
      {"above the window", {0, -60, 400, 20}, Rect{10, -58, 100, 16}, std::nullopt},
      {"without a frame", {0, 120, 400, 20}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ax::TreeBackend tree;
    const auto framed = [&](const ax::Element& element, Rect r) {
      tree.setAttribute(element, "AXPosition", ax::Value::fromPoint({r.x, r.y}));
      tree.setAttribute(element, "AXSize", ax::Value::fromSize({r.width, r.height}));
    };
    const ax::Element window = tree.addElement(tree.application(), "AXWindow", "Edit: Song");
    framed(window, {0, 0, 400, 300});
    // Above the window nothing cuts: an application frame elsewhere is not the window's.
    framed(tree.application(), {1000, 1000, 10, 10});
    const ax::Element list = tree.addElement(tree.addElement(window, "AXGroup"), "AXScrollArea");
    framed(list, {0, 100, 400, 100});
    const ax::Element row = tree.addElement(list, "AXGroup");
    framed(row, c.row);
    const ax::Element control = tree.addElement(row, "AXPopUpButton");
    // Left without position and size, the control has no visible part, whereas the unframed group
    // above the list is merely passed over.
    if (c.control) framed(control, *c.control);
    EXPECT_EQ(VisiblePart::of(AXUIElement(tree, control)), c.shown) << c.what;
  }
  EXPECT_EQ((VisiblePart{{10, 192}, {100, 8}}).centre(), (ax::Point{60, 196}));
}

}  // namespace
}  // namespace orvin2
