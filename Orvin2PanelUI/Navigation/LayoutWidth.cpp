/*
 * Classifies by the plain thresholds first and takes an equal or narrower result at once; a wider
 * one must also pass the thresholds raised by the margin.
 */
#include "Orvin2PanelUI/Navigation/LayoutWidth.h"

namespace orvin2 {

namespace {

using Thresholds = LayoutWidthThresholds;

LayoutWidth classByNarrowingThresholds(double width) {
  if (width >= Thresholds::kCompactBelow) return LayoutWidth::regular;
  if (width >= Thresholds::kNarrowBelow) return LayoutWidth::compact;
  return LayoutWidth::narrow;
}

LayoutWidth classByWideningThresholds(double width, LayoutWidth current) {
  if (width >= Thresholds::kCompactBelow + Thresholds::kWideningMargin) return LayoutWidth::regular;
  if (width >= Thresholds::kNarrowBelow + Thresholds::kWideningMargin) return LayoutWidth::compact;
  return current;
}

}  // namespace

LayoutWidth classifiedLayoutWidth(double width, LayoutWidth current) {
  const LayoutWidth raw = classByNarrowingThresholds(width);
  if (raw == current) return current;
  if (isNarrower(raw, current)) return raw;
  // From narrow, 730 stays narrow because it is below 760, while 1200 gives compact: past 760 but
  // short of 1240.
  return classByWideningThresholds(width, current);
}

}  // namespace orvin2
