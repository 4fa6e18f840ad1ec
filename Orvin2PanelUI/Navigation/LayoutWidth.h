// LayoutWidth: the three width classes by which the panel's screens adapt their layout, and the
// rule that picks one from the panel's width.
//
// The root view and the workflow sheet classify their own width each time it changes, passing the
// class in force, and publish the result to the screens below. Shrinking switches to the narrower
// class at once; widening waits 60 points past the narrowing threshold, so a width resting near a
// threshold (a window being dragged, a scroll bar coming and going) does not flip the layout back
// and forth. A width exactly on a threshold counts as the wider side.
//
// A plain value; the rule is a pure function.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

// Widest first; the declaration order is the order of widths.
enum class LayoutWidth {
  regular,
  compact,
  narrow,
};

inline constexpr platform::RawValueTable<LayoutWidth, 3> kLayoutWidthCases{
    "LayoutWidth",
    {{{LayoutWidth::regular, "regular"}, {LayoutWidth::compact, "compact"}, {LayoutWidth::narrow, "narrow"}}}};
constexpr const auto& rawValueTable(LayoutWidth) { return kLayoutWidthCases; }

struct LayoutWidthThresholds {
  // A shrinking width becomes compact below this, narrow below kNarrowBelow.
  static constexpr double kCompactBelow = 1180;
  static constexpr double kNarrowBelow = 700;
  // A widening width must reach this much more before it takes a wider class.
  static constexpr double kWideningMargin = 60;
};

// The class for a panel `width` points wide when `current` is in force.
LayoutWidth classifiedLayoutWidth(double width, LayoutWidth current);

// Whether `a` is narrower than `b`.
constexpr bool isNarrower(LayoutWidth a, LayoutWidth b) { return static_cast<int>(a) > static_cast<int>(b); }

}  // namespace orvin2
