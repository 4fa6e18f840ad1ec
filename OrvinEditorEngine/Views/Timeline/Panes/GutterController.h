// GutterController: the header pane's part of a track reorder drag, without the view: the armed
// header's vertical travel becomes a target row (half a row away, clamped to the rows), shown as
// the drop target while it differs from the source, and the shared edge auto-scroller runs from the
// first report to the drag's end. The move itself is the dragged header's to commit. It also hashes
// what the headers draw, so the host rebuilds the pane only on a change.
//
// GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/ReorderDrag.h"

namespace orvin::editor {

class EdgeAutoScroller;

// Everything the headers draw from; what changes here changes the content signature.
struct GutterInputs {
  std::vector<Track> tracks;
  std::unordered_set<platform::Uuid> selectedTrackIDs;
  std::unordered_set<platform::Uuid> mutedTrackIDs;
  std::unordered_set<platform::Uuid> soloedTrackIDs;
  std::unordered_map<platform::Uuid, float> faderDB;
  std::vector<TrackCategory> trackCategories;
  std::vector<std::string> trackMenuActionTitles;
  double cardHeight = 96;
  std::int64_t orderVersion = 0;

  // The level shown for a track: 0 dB without an entry.
  float faderLevel(const platform::Uuid& id) const;
  // The channel count of the track's first clip; none for a track without clips.
  static std::optional<std::int64_t> channelCount(const Track& track);
};

std::size_t gutterContentSignature(const GutterInputs& inputs);

class GutterController {
 public:
  explicit GutterController(EdgeAutoScroller& edgeScroller) : edgeScroller_(edgeScroller) {}
  GutterController(const GutterController&) = delete;
  GutterController& operator=(const GutterController&) = delete;

  // Called after reorderDrag changes (the drop target moves).
  std::function<void()> onReorderDragChanged;

  void setRowCount(std::int64_t rows) { rowCount_ = rows; }
  void setRowHeight(double height) { rowHeight_ = height; }

  void reorderChanged(std::int64_t sourceRow, double translationY);
  void reorderEnded();

  const std::optional<ReorderDrag>& reorderDrag() const { return reorderDrag_; }
  bool isDropTarget(std::int64_t row) const {
    return reorderDrag_ && reorderDrag_->showsDropTarget() && reorderDrag_->target == row;
  }

 private:
  void setReorderDrag(std::optional<ReorderDrag> drag);

  EdgeAutoScroller& edgeScroller_;
  std::int64_t rowCount_ = 0;
  double rowHeight_ = 96;
  std::optional<ReorderDrag> reorderDrag_;
};

}  // namespace orvin::editor
