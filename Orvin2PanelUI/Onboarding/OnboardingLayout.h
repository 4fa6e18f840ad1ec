// OnboardingLayout: the tour's rectangle rules: cleaning up a spotlight, the area the tour card may
// occupy (margins to the surface's edges, below the window's top inset, above its footer), clamping
// a card centre into that area, choosing the best of several centres around the spotlight, and the
// step card's placement rule built on them.
//
// Used by the tour overlay and the hub on every layout. Pure; rectangles in overlay points, y down.
#pragma once

#include <optional>
#include <vector>

#include "Orvin2PanelUI/CoreExtensions/OnboardingAnchorID.h"
#include "Orvin2PanelUI/CoreExtensions/OnboardingRect.h"

namespace orvin2 {

class OnboardingLayout final {
 public:
  OnboardingLayout() = delete;

  // The card's width at most, and its height before it has been measured.
  static constexpr double kCardMaximumWidth = 320;
  static constexpr double kCardDefaultHeight = 200;
  // The narrowest card put beside a spotlight that leaves no room for the full width.
  static constexpr double kCardMinimumWidth = 200;
  // The top of a spotlight the step card leaves uncovered where it cannot keep off the whole of it:
  // a section's title and first row, a table's header and first row.
  static constexpr double kSpotlightTopRow = 64;

  static bool isFinite(const OnboardingRect& rect) { return rect.isFinite(); }
  // The part of `spotlight` inside `bounds` inset by 6; none when either is unusable or the part is
  // under 24 points wide or high.
  static std::optional<OnboardingRect> sanitizedSpotlight(const OnboardingRect& spotlight, const OnboardingRect& bounds);
  // The area the card may use: 12 points from the left, right and top (below `topInset`) and 12
  // above the footer when it lies within the bounds.
  static OnboardingRect cardBounds(const OnboardingRect& bounds, const std::optional<OnboardingRect>& footer,
                                   double topInset);
  // `center` moved so the card lies in `area`; the area's middle on an axis where it cannot.
  static OnboardingPoint clampCard(OnboardingPoint center, OnboardingSize cardSize, const OnboardingRect& area);
  // The first candidate whose card fits unclamped; else the first clamped one clear of `hole`; else
  // the clamped one overlapping it least (the earlier on a tie). The area's middle when empty.
  static OnboardingPoint bestCardCenter(const std::vector<OnboardingPoint>& candidates, OnboardingSize cardSize,
                                        const OnboardingRect& hole, const OnboardingRect& area);

  // What the step card's placement reads of its step and surface.
  struct CardPlacement {
    // The card area (cardBounds of the overlay).
    OnboardingRect area;
    // The sanitised spotlight; none without one.
    std::optional<OnboardingRect> hole;
    // The step shows the Pro Tools status, and the Pro Tools column it then sits under.
    bool showsPTStatus = false;
    std::optional<OnboardingRect> column;
    std::optional<OnboardingAnchorID> anchor;
    // The card's last measured height; 0 before it was measured.
    double measuredHeight = 0;
  };
  // The card's size for `placement`: at most 320 wide, its measured height (200 before). Where a
  // spotlight leaves the full width no place clear of it, the card takes the wider side's room
  // beside it instead, when that is at least kCardMinimumWidth.
  static OnboardingSize cardSize(const CardPlacement& placement);
  // Where the step card's centre goes: under the Pro Tools column, at the top right for the
  // settings button without a spotlight, low in the middle without a spotlight, else beside the
  // spotlight (below, above, right, left) where it fits best; over a spotlight it cannot keep off,
  // clear of the spotlight's top row where it can be.
  static OnboardingPoint cardCenter(const CardPlacement& placement);
};

}  // namespace orvin2
