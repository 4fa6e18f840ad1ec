#include "Orvin2PanelUI/Onboarding/OnboardingLayout.h"

#include <algorithm>
#include <cmath>

namespace orvin2 {

namespace {

constexpr double kSpotlightInset = 6;
constexpr double kSpotlightMinimum = 24;
constexpr double kCardMargin = 12;
constexpr double kHoleGap = 12;
constexpr double kColumnGap = 16;
// Without a spotlight the card sits this far down its area.
constexpr double kCardRestingHeight = 0.62;

OnboardingRect CardAt(OnboardingPoint center, OnboardingSize size) {
  return {center.x - size.width * 0.5, center.y - size.height * 0.5, size.width, size.height};
}

double ClampAxis(double center, double extent, double areaMin, double areaMax, double areaMid) {
  const double lo = areaMin + extent * 0.5;
  const double hi = areaMax - extent * 0.5;
  if (std::isfinite(center) && std::isfinite(lo) && std::isfinite(hi) && lo <= hi) return std::min(std::max(center, lo), hi);
  return areaMid;
}

double OverlapArea(const OnboardingRect& a, const OnboardingRect& b) {
  const OnboardingRect common = a.intersection(b);
  return common.isEmpty() ? 0 : common.width * common.height;
}

}  // namespace

std::optional<OnboardingRect> OnboardingLayout::sanitizedSpotlight(const OnboardingRect& spotlight,
                                                                   const OnboardingRect& bounds) {
  if (!spotlight.isFinite() || spotlight.width < 0 || spotlight.height < 0) return std::nullopt;
  if (!bounds.isFinite() || !(bounds.absWidth() > 2 * kSpotlightInset) || !(bounds.absHeight() > 2 * kSpotlightInset)) {
    return std::nullopt;
  }
  const OnboardingRect inner = bounds.outset(-kSpotlightInset, -kSpotlightInset);
  const OnboardingRect visible = spotlight.intersection(inner);
  if (visible.isEmpty() || !visible.isFinite() || visible.width < kSpotlightMinimum || visible.height < kSpotlightMinimum) {
    return std::nullopt;
  }
  return visible;
}

OnboardingRect OnboardingLayout::cardBounds(const OnboardingRect& bounds, const std::optional<OnboardingRect>& footer,
                                            double topInset) {
  double bottom = bounds.maxY();
  if (footer && footer->isFinite() && footer->intersects(bounds)) {
    bottom = std::min(std::max(footer->minY(), bounds.minY()), bounds.maxY());
  }
  const double inset = std::isfinite(topInset) && topInset >= 0 ? topInset : 0;
  const double top = bounds.minY() + kCardMargin + inset;
  return {bounds.minX() + kCardMargin, top, std::max(bounds.absWidth() - 2 * kCardMargin, 0.0),
          std::max(bottom - top - kCardMargin, 0.0)};
}

OnboardingPoint OnboardingLayout::clampCard(OnboardingPoint center, OnboardingSize cardSize, const OnboardingRect& area) {
  return {ClampAxis(center.x, cardSize.width, area.minX(), area.maxX(), area.midX()),
          ClampAxis(center.y, cardSize.height, area.minY(), area.maxY(), area.midY())};
}

OnboardingPoint OnboardingLayout::bestCardCenter(const std::vector<OnboardingPoint>& candidates, OnboardingSize cardSize,
                                                 const OnboardingRect& hole, const OnboardingRect& area) {
  const auto usable = [](double extent) { return std::isnan(extent) || extent < 0 ? 0.0 : extent; };
  const OnboardingSize size{usable(cardSize.width), usable(cardSize.height)};
  if (candidates.empty()) return {area.midX(), area.midY()};
  for (const auto& candidate : candidates) {
    if (area.contains(CardAt(candidate, size))) return candidate;
  }
  std::vector<OnboardingPoint> clamped;
  for (const auto& candidate : candidates) clamped.push_back(clampCard(candidate, size, area));
  for (const auto& candidate : clamped) {
    if (!CardAt(candidate, size).intersects(hole)) return candidate;
  }
  if (clamped.size() == 1) return clamped.front();
  OnboardingPoint best = clamped.front();
  double bestOverlap = OverlapArea(CardAt(best, size), hole);
  for (std::size_t i = 1; i < clamped.size(); ++i) {
    const double overlap = OverlapArea(CardAt(clamped[i], size), hole);
    if (overlap < bestOverlap) {
      best = clamped[i];
      bestOverlap = overlap;
    }
  }
  return best;
}

namespace {

// Whether a card at `center` covers the top row of `hole`, where a section shows its title and a
// table its header and first row.
bool CoversTopRow(OnboardingPoint center, OnboardingSize size, const OnboardingRect& hole) {
  const OnboardingRect topRow{hole.minX(), hole.minY(), hole.absWidth(),
                              std::min(hole.absHeight(), OnboardingLayout::kSpotlightTopRow)};
  return CardAt(center, size).intersects(topRow);
}

// The card beside `hole` (below, above, right, left), where it fits best. Where it cannot help
// covering the hole and would cover its top row (the card clamped above a spotlight taller than the
// room around it), it goes down over the hole's lower part instead when that leaves the top row
// clear: what the step is about starts there.
OnboardingPoint BesideHole(const OnboardingRect& hole, OnboardingSize size, const OnboardingRect& area) {
  const double w = size.width;
  const double h = size.height;
  const OnboardingPoint below{hole.midX(), hole.maxY() + kHoleGap + h / 2};
  const OnboardingPoint best =
      OnboardingLayout::bestCardCenter({below,
                                        {hole.midX(), hole.minY() - kHoleGap - h / 2},
                                        {hole.maxX() + kHoleGap + w / 2, hole.midY()},
                                        {hole.minX() - kHoleGap - w / 2, hole.midY()}},
                                       size, hole, area);
  if (!CardAt(best, size).intersects(hole) || !CoversTopRow(best, size, hole)) return best;
  const OnboardingPoint low = OnboardingLayout::clampCard(below, size, area);
  return CoversTopRow(low, size, hole) ? best : low;
}

}  // namespace

OnboardingSize OnboardingLayout::cardSize(const CardPlacement& placement) {
  const OnboardingSize size{std::min(placement.area.absWidth(), kCardMaximumWidth),
                            placement.measuredHeight > 0 ? placement.measuredHeight : kCardDefaultHeight};
  if (!placement.hole || (placement.showsPTStatus && placement.column)) return size;
  // A spotlight that leaves no room for the card above, below or beside it at its full width
  // would have the card over what it lights: the card narrows to the wider side's room instead,
  // when that room still holds a readable card.
  const OnboardingRect& hole = *placement.hole;
  const OnboardingRect& area = placement.area;
  if (!CardAt(BesideHole(hole, size, area), size).intersects(hole)) return size;
  const double room = std::max(hole.minX() - kHoleGap - area.minX(), area.maxX() - hole.maxX() - kHoleGap);
  if (room >= kCardMinimumWidth && room < size.width) return {room, size.height};
  return size;
}

OnboardingPoint OnboardingLayout::cardCenter(const CardPlacement& placement) {
  const OnboardingSize size = cardSize(placement);
  const double w = size.width;
  const double h = size.height;
  const OnboardingRect& area = placement.area;
  if (placement.showsPTStatus && placement.column) {
    return clampCard({placement.column->midX(), placement.column->maxY() + kColumnGap + h / 2}, size, area);
  }
  if (!placement.hole && placement.anchor == OnboardingAnchorID::chromeSettingsButton) {
    return clampCard({area.maxX() - w / 2, area.minY() + h / 2}, size, area);
  }
  if (!placement.hole) return clampCard({area.midX(), area.minY() + kCardRestingHeight * area.absHeight()}, size, area);
  return BesideHole(*placement.hole, size, area);
}

}  // namespace orvin2
