// ClipBodyDrag: what a body drag on a clip card does, and how the card decides it.
//
// A card decides once per gesture, at the first change that travels 6 pt on either axis, and keeps
// the decision to the gesture's end, whatever the modifiers and the direction do afterwards:
// Control held selects a time range; otherwise the dominant axis asks its permission (strictly
// wider than tall asks for a move in time; equal travel or taller asks for a lane move), and the
// drag moves when it is allowed and selects when it is not. Pure functions; any thread.
#pragma once

#include <optional>

#include "Platform/Events/EventFlags.h"

namespace orvin::editor {

namespace ClipBodyDrag {

enum class Mode { move, select };

// Travel (in points, on either axis) below which a body gesture changes nothing.
inline constexpr double decisionDistance = 6.0;

struct Permissions {
  bool allowsHorizontalMove = false;
  bool allowsLaneMove = false;
};

// Whether a translation has travelled far enough to count.
bool hasTravelled(double dx, double dy);

// Whether a move along the translation's dominant axis is allowed.
bool allowsMoveAlongDominantAxis(double dx, double dy, Permissions permissions);

// The mode decided at a change of translation (dx, dy) with `modifiers` held now; none while the
// travel is still below the decision distance.
std::optional<Mode> decide(double dx, double dy, platform::EventFlags modifiers, Permissions permissions);

}  // namespace ClipBodyDrag

}  // namespace orvin::editor
