/*
 * Picks the mode of a body drag from its travel, the modifiers and the permissions, in that order
 * of tests, with no state kept.
 */
#include "OrvinEditorEngine/Views/Timeline/Interaction/ClipBodyDrag.h"

#include <algorithm>
#include <cmath>

namespace orvin::editor::ClipBodyDrag {

bool hasTravelled(double dx, double dy) {
  // NaN travel never counts: std::max with a NaN first argument would pass it through.
  const double travel = std::max(std::fabs(dx), std::fabs(dy));
  // The axes count singly: (6, 0) passes, (5, 5) does not.
  return travel >= decisionDistance;
}

bool allowsMoveAlongDominantAxis(double dx, double dy, Permissions permissions) {
  // Equal travel goes to the lanes: (9, 8) asks allowsHorizontalMove, (8, 8) asks allowsLaneMove.
  return std::fabs(dx) > std::fabs(dy) ? permissions.allowsHorizontalMove : permissions.allowsLaneMove;
}

std::optional<Mode> decide(double dx, double dy, platform::EventFlags modifiers, Permissions permissions) {
  if (!hasTravelled(dx, dy)) return std::nullopt;
  if ((modifiers & platform::ModifierFlag::control) != 0) return Mode::select;
  return allowsMoveAlongDominantAxis(dx, dy, permissions) ? Mode::move : Mode::select;
}

}  // namespace orvin::editor::ClipBodyDrag
