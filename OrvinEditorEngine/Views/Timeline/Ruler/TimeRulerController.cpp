/*
 * Turns a press, its moves and its release, all in timeline x, into seek, range and rename
 * callbacks. pressed() records what was hit, dragged() previews a range, and released() commits
 * the result and clears the gesture. Moves and releases without a recorded press do nothing.
 */
#include "OrvinEditorEngine/Views/Timeline/Ruler/TimeRulerController.h"

#include <algorithm>
#include <cmath>

namespace orvin::editor {

double TimeRulerController::timeAt(double x) const {
  // At 100 points per second, x = 250 gives 2.5 s and x = -30 gives 0; a division that is not
  // finite also gives 0.
  const double time = x / pointsPerSecond;
  return std::isfinite(time) ? std::max(time, 0.0) : 0.0;
}

std::optional<Marker> TimeRulerController::marker(double x) const {
  std::optional<Marker> nearest;
  double best = markerHitTolerance;
  for (const Marker& marker : markers) {
    const double distance = std::fabs(marker.time * pointsPerSecond - x);
    // A marker exactly 6 points away still counts, but a later one must be strictly nearer, so the
    // first of equals wins.
    if (distance <= best && (!nearest || distance < best)) {
      nearest = marker;
      best = distance;
    }
  }
  return nearest;
}

std::optional<TimeRulerController::SelectionEdge> TimeRulerController::selectionEdge(double x) const {
  if (!selection || selection->end <= selection->start || !(pointsPerSecond > 0)) return std::nullopt;
  const double ds = std::fabs(x - selection->start * pointsPerSecond);
  const double de = std::fabs(x - selection->end * pointsPerSecond);
  // Written as a negation so that a NaN x is rejected too.
  if (!(std::min(ds, de) <= selectionEdgeTolerance)) return std::nullopt;
  // With edges at x = 100 and 105, a press at 103 takes the end (2 against 3 points); a tie takes
  // the start.
  return de < ds ? SelectionEdge::end : SelectionEdge::start;
}

bool TimeRulerController::pressed(double x, int clickCount) {
  if (!(pointsPerSecond > 0) || !std::isfinite(pointsPerSecond)) return false;
  if (clickCount == 2) {
    // A rename drops the press, so the release that follows does not seek. A double click off the
    // markers goes on as an ordinary press.
    if (const auto hit = marker(x)) {
      pressStartX_.reset();
      pressedMarker_.reset();
      resizingAnchorTime_.reset();
      if (onRenameMarker) onRenameMarker(hit->id);
      return true;
    }
  }
  pressStartX_ = x;
  didDrag_ = false;
  if (const auto edge = selectionEdge(x)) {
    // The anchor is the edge that stays put; an edge within reach wins over a marker at the same
    // place.
    resizingAnchorTime_ = *edge == SelectionEdge::start ? selection->end : selection->start;
    pressedMarker_.reset();
  } else {
    resizingAnchorTime_.reset();
    pressedMarker_ = marker(x);
  }
  return true;
}

void TimeRulerController::dragged(double x) {
  if (!pressStartX_) return;
  if (resizingAnchorTime_) {
    didDrag_ = true;
    if (onSelectRangePreview) onSelectRangePreview(*resizingAnchorTime_, timeAt(x));
    return;
  }
  // Once set this stays set, so dragging back to the start still selects a range.
  if (std::fabs(x - *pressStartX_) > dragThreshold) didDrag_ = true;
  if (didDrag_ && onSelectRangePreview) onSelectRangePreview(timeAt(*pressStartX_), timeAt(x));
}

void TimeRulerController::released(double x) {
  if (!pressStartX_) return;
  if (resizingAnchorTime_) {
    if (onSelectRange) onSelectRange(*resizingAnchorTime_, timeAt(x));
  } else if (didDrag_) {
    if (onSelectRange) onSelectRange(timeAt(*pressStartX_), timeAt(x));
  } else if (onSeek) {
    // Seeks to where the press was, so a slip of up to 3 points does not shift the time.
    onSeek(pressedMarker_ ? pressedMarker_->time : timeAt(*pressStartX_));
  }
  pressStartX_.reset();
  pressedMarker_.reset();
  resizingAnchorTime_.reset();
}

}  // namespace orvin::editor
