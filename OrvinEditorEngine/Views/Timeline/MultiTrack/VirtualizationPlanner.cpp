/*
 * Stores the last accepted row and column windows and tells the caller of each update whether a
 * new one was stored. A rejected or withheld update leaves the old window in place.
 */
#include "OrvinEditorEngine/Views/Timeline/MultiTrack/VirtualizationPlanner.h"

#include <algorithm>
#include <cmath>

namespace orvin::editor {

namespace {

// Far beyond any row count; keeps the conversion to an integer defined.
constexpr double kRowLimit = 1e12;

}  // namespace

VirtualizationPlanner::RowDecision VirtualizationPlanner::updateRows(double minY, double maxY, double rowHeight,
                                                                     bool gpuBackend, double now) {
  const double h = maxY - minY;
  // The negated comparisons also reject NaN. Returning this early keeps a bad report out of the
  // velocity samples.
  if (!(rowHeight > 0) || !std::isfinite(rowHeight) || !(h >= 1) || !std::isfinite(minY) || !std::isfinite(maxY)) {
    return RowDecision::unchanged;
  }
  const double dt = now - lastSampleTime_;
  // Samples a millisecond or less apart leave the velocity alone, and a gap over 0.1 s discards
  // its history. In between, 2000 points/s measured after 1000 gives 0.4 × 2000 + 0.6 × 1000 =
  // 1400.
  if (dt > 0.001) {
    double v = std::fabs(minY - lastSampleY_) / dt;
    if (dt <= 0.1) v = 0.4 * v + 0.6 * velocity_;
    velocity_ = v;
  }
  lastSampleY_ = minY;
  lastSampleTime_ = now;
  const double overscan = gpuBackend ? 5 : 3;
  const double first = std::floor(minY / rowHeight) - overscan;
  const double last = std::ceil(maxY / rowHeight) + overscan;
  const double lo = std::clamp(first, 0.0, kRowLimit);
  const double hi = std::clamp(last, lo, kRowLimit);
  const RowRange range{static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi)};
  if (rows_ == range) return RowDecision::unchanged;
  // rows_ keeps the old window, so a later call with the same range still sees a difference and
  // can return changed once the velocity has dropped.
  if (!gpuBackend && velocity_ > std::max(1.2 * h, 6 * rowHeight)) return RowDecision::held;
  rows_ = range;
  return RowDecision::changed;
}

bool VirtualizationPlanner::updateColumns(double minX, double maxX) {
  const double w = maxX - minX;
  if (!(w >= 1) || !std::isfinite(minX) || !std::isfinite(maxX)) return false;
  // A body showing 1000 to 1800 gets the window 200 to 2600, which is kept while the visible part
  // lies within 400 to 2400.
  if (columns_ && minX >= columns_->lower + 0.25 * w && maxX <= columns_->upper - 0.25 * w) return false;
  columns_ = PointRange{std::max(0.0, minX - w), maxX + w};
  return true;
}

double VirtualizationPlanner::autoScrollStepAt(double y, double paneMinY, double paneMaxY) {
  if (paneMinY <= y && y < paneMinY + autoScrollZone) return -autoScrollStep;
  if (paneMaxY - autoScrollZone < y && y <= paneMaxY) return autoScrollStep;
  return 0;
}

}  // namespace orvin::editor
