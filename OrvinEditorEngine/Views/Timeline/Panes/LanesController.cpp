/*
 * Translates pointer travel over the lanes into engine edits, a drop highlight and a time range. A
 * clip drag runs from clipDragChanged, which only records a target lane, to either clipDragEnded,
 * which commits and clears it, or clipDragReset, which just clears it. Sweeps follow the same
 * pattern but keep their state in the range selection controller. Lane indices refer to the
 * current inputs, so they are checked against the track count before use.
 */
#include "OrvinEditorEngine/Views/Timeline/Panes/LanesController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Models/ValueHash.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RangeSelectionController.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RowProjection.h"

namespace orvin::editor {

namespace {

using valuehash::combine;
using valuehash::ofDouble;

std::size_t laneIdHash(const platform::Uuid& id) { return std::hash<platform::Uuid>{}(id); }

bool usable(double value) { return std::isfinite(value) && value > 0; }

}  // namespace

std::size_t lanesContentSignature(const LanesInputs& inputs) {
  std::size_t seed = 0;
  combine(seed, std::hash<std::int64_t>{}(inputs.orderVersion));
  combine(seed, ofDouble(inputs.timelineWidth));
  combine(seed, ofDouble(inputs.pointsPerSecond));
  combine(seed, static_cast<std::size_t>(inputs.renderMode));
  combine(seed, ofDouble(inputs.waveformDisplayScale));
  // Whether a clip is selected is hashed separately from its id, so no selection is a state of its
  // own.
  combine(seed, inputs.selectedClipID ? 1 : 0);
  if (inputs.selectedClipID) combine(seed, laneIdHash(*inputs.selectedClipID));
  // A set has no order: its members are summed so that equal sets hash alike.
  std::size_t selected = 0;
  for (const auto& id : inputs.selectedTrackIDs) selected += laneIdHash(id) * 0x9E3779B1ULL;
  combine(seed, selected);
  combine(seed, inputs.selectedTrackIDs.size());
  combine(seed, ofDouble(inputs.cardHeight));
  combine(seed, inputs.allowsClipHorizontalMove ? 1 : 0);
  combine(seed, inputs.allowsClipLaneMove ? 1 : 0);
  // Tracks and clips are combined one after another rather than summed, because their order
  // decides what each lane shows.
  for (const Track& track : inputs.tracks) {
    combine(seed, laneIdHash(track.id));
    combine(seed, std::hash<std::string>{}(track.name));
    combine(seed, std::hash<std::int64_t>{}(track.index));
    combine(seed, std::hash<std::string>{}(track.category.name));
    combine(seed, track.category.color);
    for (const TrackClip& clip : track.clips) {
      combine(seed, laneIdHash(clip.id));
      combine(seed, ofDouble(clip.startTime));
      combine(seed, ofDouble(clip.duration));
      combine(seed, ofDouble(clip.sourceStart));
    }
  }
  return seed;
}

LanesController::LanesController(EdgeAutoScroller& edgeScroller, RangeSelectionController& rangeSelection)
    : edgeScroller_(edgeScroller), rangeSelection_(rangeSelection) {}

bool LanesController::hasUsableZoom() const { return usable(inputs_.pointsPerSecond); }

void LanesController::setClipDrag(std::optional<ClipDrag> drag) {
  // Pointer reports mostly repeat the same target lane; the comparison keeps them from notifying.
  if (drag == clipDrag_) return;
  clipDrag_ = drag;
  if (onClipDragChanged) onClipDragChanged();
}

void LanesController::emptyLaneReleased(std::int64_t lane, double dx, double dy, double releaseX,
                                        platform::EventFlags modifiers) {
  // Each axis is tested on its own: travel of (2.9, 2.9) is still a click, while (3, 0) is not.
  if (!(std::max(std::fabs(dx), std::fabs(dy)) < clickTolerance)) return;  // no rubber band; NaN is no click
  if (engine_ == nullptr || lane < 0 || lane >= static_cast<std::int64_t>(inputs_.tracks.size())) return;
  // A copy of the id stays valid even if inputs_ is replaced during the engine calls below.
  const platform::Uuid id = inputs_.tracks[static_cast<std::size_t>(lane)].id;
  // The order sets the precedence: command wins over shift, and shift over option and control,
  // which do nothing. Only a plain click also seeks.
  if ((modifiers & platform::ModifierFlag::command) != 0) {
    engine_->toggleTrackSelection(id);
  } else if ((modifiers & platform::ModifierFlag::shift) != 0) {
    engine_->selectTrackRange(id);
  } else if ((modifiers & (platform::ModifierFlag::option | platform::ModifierFlag::control)) != 0) {
    return;
  } else {
    engine_->selectTrack(id);
    if (!hasUsableZoom()) return;
    const double time = releaseX / inputs_.pointsPerSecond;
    // At 100 points per second, a release at x 250 seeks to 2.5 s. A negative or non-finite time
    // seeks to 0.
    engine_->seek(std::isfinite(time) ? std::max(0.0, time) : 0.0);
  }
}

std::int64_t LanesController::projectedLane(std::int64_t fromLane, double translationY) const {
  const auto count = static_cast<std::int64_t>(inputs_.tracks.size());
  // With no tracks there is no valid lane; clipDragEnded rejects the -1 through its range check.
  if (count == 0) return -1;
  if (!usable(inputs_.cardHeight)) return fromLane;
  return projectedRow(fromLane, translationY, inputs_.cardHeight, count);
}

void LanesController::clipDragChanged(const TrackClip& clip, std::int64_t fromLane, double translationY) {
  edgeScroller_.begin();
  const std::int64_t target = projectedLane(fromLane, translationY);
  // The first report fixes the clip and the source lane; later ones move only the target.
  if (!clipDrag_) {
    setClipDrag(ClipDrag{clip.id, fromLane, target});
    return;
  }
  ClipDrag moved = *clipDrag_;
  moved.targetLane = target;
  setClipDrag(moved);
}

void LanesController::clipDragEnded(const TrackClip& clip, const Track& track, std::int64_t fromLane,
                                    double translationX, double translationY) {
  edgeScroller_.end();
  if (engine_ != nullptr) {
    // The target is projected again from the release position, so the commit does not depend on
    // the last clipDragChanged report.
    const std::int64_t target = projectedLane(fromLane, translationY);
    const auto count = static_cast<std::int64_t>(inputs_.tracks.size());
    // A permitted lane change takes precedence and passes no time, so horizontal travel is then
    // ignored. If lane moves are not allowed, a release over another lane can still move the clip
    // in time.
    if (target != fromLane && inputs_.allowsClipLaneMove && target >= 0 && target < count) {
      engine_->moveClip(clip.id, inputs_.tracks[static_cast<std::size_t>(target)].id);
    } else if (inputs_.allowsClipHorizontalMove && hasUsableZoom() && std::isfinite(translationX)) {
      // Points become seconds through the zoom: a clip starting at 4 s and dragged by -150 points
      // at 100 points per second is moved to 2.5 s.
      engine_->moveClip(track.id, clip.id, clip.startTime + translationX / inputs_.pointsPerSecond);
    }
  }
  // The drag is cleared on every path, also when nothing was committed, so the highlight cannot
  // outlast it.
  setClipDrag(std::nullopt);
}

void LanesController::clipDragReset() {
  edgeScroller_.end();
  setClipDrag(std::nullopt);
}

bool LanesController::laneFitsDraggedClip(std::int64_t targetLane, const ClipDrag& drag) const {
  if (targetLane < 0 || targetLane >= static_cast<std::int64_t>(inputs_.tracks.size())) return false;
  const TrackClip* dragged = nullptr;
  // The drag holds only an id, so the clip is looked up in the current inputs; one that has gone
  // in the meantime fits nowhere.
  for (const Track& track : inputs_.tracks) {
    const auto found = std::find_if(track.clips.begin(), track.clips.end(),
                                    [&](const TrackClip& clip) { return clip.id == drag.clipID; });
    if (found != track.clips.end()) {
      dragged = &*found;
      break;
    }
  }
  if (dragged == nullptr) return false;
  const Track& target = inputs_.tracks[static_cast<std::size_t>(targetLane)];
  return std::none_of(target.clips.begin(), target.clips.end(), [&](const TrackClip& clip) {
    // The dragged clip is tested at its present times, not shifted by the drag. The strict
    // comparisons let clips touch: one from 2 to 5 s fits beside one from 5 to 8 s. Skipping its
    // own id keeps the clip from blocking itself.
    return clip.id != dragged->id && clip.startTime < dragged->endTime() && clip.endTime() > dragged->startTime;
  });
}

std::optional<bool> LanesController::dropHighlight(std::int64_t lane) const {
  // No value means no highlight, which includes the source lane; false is a highlight for a lane
  // where the clip does not fit.
  if (!clipDrag_ || clipDrag_->targetLane != lane || lane == clipDrag_->sourceLane) return std::nullopt;
  return laneFitsDraggedClip(lane, *clipDrag_);
}

void LanesController::sweepChanged(double startX, double currentX) {
  if (!hasUsableZoom()) return;
  // Sweeping past the left edge stops at 0: from x 300 to -50 at 100 points per second previews 3
  // s and 0 s. The two ends are passed in sweep order, so a leftward sweep has the larger one
  // first. With 0.0 as the first argument, std::max also turns NaN into 0.
  rangeSelection_.preview(std::max(0.0, startX / inputs_.pointsPerSecond),
                          std::max(0.0, currentX / inputs_.pointsPerSecond));
}

void LanesController::sweepEnded(double startX, double endX) {
  if (!hasUsableZoom()) {
    // An ignored report would leave an earlier preview standing, so the end of a sweep clears it
    // instead.
    rangeSelection_.clear();
    return;
  }
  rangeSelection_.commit(std::max(0.0, startX / inputs_.pointsPerSecond),
                         std::max(0.0, endX / inputs_.pointsPerSecond));
}

void LanesController::sweepReset() { rangeSelection_.clear(); }

}  // namespace orvin::editor
