// LanesController: what the lanes pane does between its clip cards, without the view: clicks on
// empty lane space (select the track, seek), a clip dragged across lanes (target lane, fits or
// does-not-fit, commit through the engine on release), range sweeps on cards relayed in seconds,
// and the content signature that tells the host when the lanes must be rebuilt.
//
// Lane i spans y from i × cardHeight to (i + 1) × cardHeight and shows the track at position i;
// x / pointsPerSecond is a time. A zoom or a lane height that is not positive and finite is
// treated as no geometry: reports that would divide by it are ignored (a drag keeps its source
// lane, a click does not seek, a sweep clears).
//
// GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/WaveformRenderMode.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/ClipDrag.h"
#include "Platform/Events/EventFlags.h"

namespace orvin::editor {

class EdgeAutoScroller;
class MultiTrackEngine;
class RangeSelectionController;

// Everything the lanes draw from; what changes here changes the content signature.
struct LanesInputs {
  std::vector<Track> tracks;
  double timelineWidth = 0;
  double pointsPerSecond = 0;
  WaveformRenderMode renderMode = WaveformRenderMode::full;
  float waveformDisplayScale = 1.0F;
  std::optional<platform::Uuid> selectedClipID;
  std::unordered_set<platform::Uuid> selectedTrackIDs;
  double cardHeight = 96;
  bool allowsClipHorizontalMove = false;
  bool allowsClipLaneMove = false;
  std::int64_t orderVersion = 0;
};

// A hash of the inputs that change what the lanes draw; stable within one run.
std::size_t lanesContentSignature(const LanesInputs& inputs);

class LanesController {
 public:
  // Travel (points) from which a press on empty lane space is no longer a click.
  static constexpr double clickTolerance = 3.0;

  LanesController(EdgeAutoScroller& edgeScroller, RangeSelectionController& rangeSelection);
  LanesController(const LanesController&) = delete;
  LanesController& operator=(const LanesController&) = delete;

  // Without an engine clicks and drops edit nothing.
  void setEngine(MultiTrackEngine* engine) { engine_ = engine; }
  MultiTrackEngine* engine() const { return engine_; }
  const LanesInputs& inputs() const { return inputs_; }
  void setInputs(LanesInputs inputs) { inputs_ = std::move(inputs); }

  // Called after clipDrag changes (its highlight moves).
  std::function<void()> onClipDragChanged;

  // A press on lane `lane`'s empty space released after travelling (dx, dy), at timeline x.
  void emptyLaneReleased(std::int64_t lane, double dx, double dy, double releaseX, platform::EventFlags modifiers);

  // The card reports of a move drag.
  void clipDragChanged(const TrackClip& clip, std::int64_t fromLane, double translationY);
  void clipDragEnded(const TrackClip& clip, const Track& track, std::int64_t fromLane, double translationX,
                     double translationY);
  void clipDragReset();

  // The card reports of a range sweep, in timeline x.
  void sweepChanged(double startX, double currentX);
  void sweepEnded(double startX, double endX);
  void sweepReset();

  const std::optional<ClipDrag>& clipDrag() const { return clipDrag_; }
  // The lane the drag over `translationY` points at; -1 with no tracks.
  std::int64_t projectedLane(std::int64_t fromLane, double translationY) const;
  bool laneFitsDraggedClip(std::int64_t targetLane, const ClipDrag& drag) const;
  // The drop highlight of `lane`: none, or whether the dragged clip fits there.
  std::optional<bool> dropHighlight(std::int64_t lane) const;

 private:
  bool hasUsableZoom() const;
  void setClipDrag(std::optional<ClipDrag> drag);

  EdgeAutoScroller& edgeScroller_;
  RangeSelectionController& rangeSelection_;
  MultiTrackEngine* engine_ = nullptr;
  LanesInputs inputs_;
  std::optional<ClipDrag> clipDrag_;
};

}  // namespace orvin::editor
