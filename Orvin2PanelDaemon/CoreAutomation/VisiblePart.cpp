/*
 * Intersects an element's frame with those of its ancestors, climbing parent by parent, and
 * converts the remaining edges back to an origin and size.
 */
#include "Orvin2PanelDaemon/CoreAutomation/VisiblePart.h"

#include <algorithm>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"

namespace orvin2 {
namespace {

// Left, top, right and bottom edges.
struct Edges {
  double left;
  double top;
  double right;
  double bottom;

  // Disjoint frames intersect to crossed edges, such as left 50 and right 40, so those count as
  // empty too.
  bool empty() const { return right <= left || bottom <= top; }
};

std::optional<Edges> edgesOf(const AXUIElement& element) {
  const std::optional<platform::ax::Point> position = element.position();
  const std::optional<platform::ax::Size> size = element.size();
  if (!position || !size) return std::nullopt;
  return Edges{position->x, position->y, position->x + size->width, position->y + size->height};
}

}  // namespace

std::optional<VisiblePart> VisiblePart::of(const AXUIElement& element) {
  std::optional<Edges> part = edgesOf(element);
  if (!part || part->empty()) return std::nullopt;
  std::optional<AXUIElement> ancestor = element.elementAttribute(axname::kParent);
  // Reaching the level limit is no failure: the part cut so far is returned.
  for (int level = 0; ancestor && level < kMaxAncestors; ++level) {
    if (const std::optional<Edges> clip = edgesOf(*ancestor)) {
      // An element spanning y 90 to 120 in a list spanning 100 to 300 keeps 100 to 120.
      part = Edges{std::max(part->left, clip->left), std::max(part->top, clip->top),
                   std::min(part->right, clip->right), std::min(part->bottom, clip->bottom)};
      if (part->empty()) return std::nullopt;
    }
    const std::optional<std::string> role = ancestor->role();
    // Tested after the cut, so the window's own frame still clips.
    if (role == axname::kWindow || role == axname::kSheet) break;
    ancestor = ancestor->elementAttribute(axname::kParent);
  }
  return VisiblePart{{part->left, part->top}, {part->right - part->left, part->bottom - part->top}};
}

}  // namespace orvin2
