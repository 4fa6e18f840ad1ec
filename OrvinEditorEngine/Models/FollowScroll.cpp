/*
 * Scrolls by the playhead's share of the visible width: with the defaults, 830 in a 1000-wide view
 * from 0 is 0.83, past 0.82, so the target is 530, or 200 when the document is 1200 wide.
 */
#include "OrvinEditorEngine/Models/FollowScroll.h"

#include <algorithm>

namespace orvin::editor::FollowScroll {

std::optional<double> targetOrigin(double playheadX, double visibleOrigin, double visibleWidth, double documentWidth,
                                   const PlayheadFollowConfiguration& configuration) {
  const double fraction = (playheadX - visibleOrigin) / visibleWidth;
  // A NaN fraction fails both comparisons and leaves the view where it is.
  if (!(fraction < configuration.minFraction || fraction > configuration.triggerFraction)) return std::nullopt;
  double target = std::max(playheadX - configuration.recenterFraction * visibleWidth, 0.0);
  target = std::min(target, std::max(documentWidth - visibleWidth, 0.0));
  // Happens when the view already rests against a document edge.
  if (target == visibleOrigin) return std::nullopt;
  return target;
}

}  // namespace orvin::editor::FollowScroll
