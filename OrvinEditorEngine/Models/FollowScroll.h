// FollowScroll and PlayheadFollowConfiguration: when the timeline scrolls to keep a playing
// playhead in view, and where it puts it.
//
// While following is on, the timeline asks targetOrigin() whenever the playhead moves (not during a
// drag, nor while a follow scroll is still animating). The playhead past `triggerFraction` of the
// visible width, or before `minFraction` of it (after a jump back), brings it to `recenterFraction`
// of the width, the view kept inside the document; the view animates there for
// `animationDuration` seconds.
//
// Plain values and a pure rule; any thread.
#pragma once

#include <optional>

namespace orvin::editor {

struct PlayheadFollowConfiguration {
  double triggerFraction = 0.82;
  double recenterFraction = 0.3;
  double minFraction = 0.05;
  double animationDuration = 0.25;

  static PlayheadFollowConfiguration defaults() { return {}; }

  friend bool operator==(const PlayheadFollowConfiguration&, const PlayheadFollowConfiguration&) = default;
};

namespace FollowScroll {

// The visible origin to scroll to, or nothing when the view stays. `playheadX`, `visibleOrigin`
// are points from the timeline's origin; `visibleWidth` and `documentWidth` are positive.
std::optional<double> targetOrigin(double playheadX, double visibleOrigin, double visibleWidth, double documentWidth,
                                   const PlayheadFollowConfiguration& configuration);

}  // namespace FollowScroll
}  // namespace orvin::editor
