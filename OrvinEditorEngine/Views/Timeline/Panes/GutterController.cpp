/*
 * Turns the vertical travel of a header drag into a source and target row, and hashes the gutter's
 * inputs into one signature. Drag reports go through one setter that notifies only on a real
 * change, so a pointer moving within the same target row costs the listener nothing. The row count
 * and height must be set before a report can produce a target, since the count starts at zero.
 */
#include "OrvinEditorEngine/Views/Timeline/Panes/GutterController.h"

#include <cmath>
#include <functional>

#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Models/ValueHash.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/EdgeAutoScroller.h"
#include "OrvinEditorEngine/Views/Timeline/Interaction/RowProjection.h"

namespace orvin::editor {

namespace {

using valuehash::combine;
using valuehash::ofDouble;

std::size_t gutterIdHash(const platform::Uuid& id) { return std::hash<platform::Uuid>{}(id); }

// Sets have no order: members are summed so that equal sets hash alike.
std::size_t gutterSetHash(const std::unordered_set<platform::Uuid>& ids) {
  std::size_t sum = ids.size();
  for (const auto& id : ids) sum += gutterIdHash(id) * 0x9E3779B1ULL;
  return sum;
}

}  // namespace

float GutterInputs::faderLevel(const platform::Uuid& id) const {
  const auto found = faderDB.find(id);
  return found == faderDB.end() ? 0.0F : found->second;
}

std::optional<std::int64_t> GutterInputs::channelCount(const Track& track) {
  // A first clip without a model also yields none; later clips are not consulted.
  if (track.clips.empty() || !track.clips.front().model) return std::nullopt;
  return track.clips.front().model->channelCount();
}

std::size_t gutterContentSignature(const GutterInputs& inputs) {
  std::size_t seed = 0;
  combine(seed, std::hash<std::int64_t>{}(inputs.orderVersion));
  combine(seed, ofDouble(inputs.cardHeight));
  combine(seed, gutterSetHash(inputs.selectedTrackIDs));
  combine(seed, gutterSetHash(inputs.mutedTrackIDs));
  combine(seed, gutterSetHash(inputs.soloedTrackIDs));
  std::size_t levels = inputs.faderDB.size();
  // Map order is unspecified too, hence a sum again. Each id is mixed with its own level first,
  // which ties the level to its track.
  for (const auto& [id, level] : inputs.faderDB) levels += gutterIdHash(id) ^ (ofDouble(level) * 31);
  combine(seed, levels);
  // The list's length goes in ahead of its items, so the boundary to the next list is part of the
  // hash.
  combine(seed, inputs.trackCategories.size());
  for (const TrackCategory& category : inputs.trackCategories) {
    combine(seed, std::hash<std::string>{}(category.name));
    combine(seed, category.color);
  }
  combine(seed, inputs.trackMenuActionTitles.size());
  for (const std::string& title : inputs.trackMenuActionTitles) combine(seed, std::hash<std::string>{}(title));
  for (const Track& track : inputs.tracks) {
    combine(seed, gutterIdHash(track.id));
    combine(seed, std::hash<std::string>{}(track.name));
    combine(seed, std::hash<std::int64_t>{}(track.index));
    combine(seed, std::hash<std::string>{}(track.category.name));
    combine(seed, track.category.color);
    const auto channels = GutterInputs::channelCount(track);
    // The added 1 separates a count from no count: where integers hash to themselves, zero
    // channels give 1 and no clip gives 0.
    combine(seed, channels ? std::hash<std::int64_t>{}(*channels) + 1 : 0);
  }
  return seed;
}

void GutterController::setReorderDrag(std::optional<ReorderDrag> drag) {
  if (drag == reorderDrag_) return;
  reorderDrag_ = drag;
  if (onReorderDragChanged) onReorderDragChanged();
}

void GutterController::reorderChanged(std::int64_t sourceRow, double translationY) {
  // This runs on every report and before the geometry check, so the scroller is started even by a
  // report that yields no target.
  edgeScroller_.begin();
  // A report without usable geometry is ignored; the drag keeps its last target.
  if (rowCount_ <= 0 || !std::isfinite(rowHeight_) || rowHeight_ <= 0 || !std::isfinite(translationY)) return;
  const std::int64_t target = projectedRow(sourceRow, translationY, rowHeight_, rowCount_);
  // The source row is fixed by the first report of the drag; later reports replace only the
  // target.
  setReorderDrag(ReorderDrag{reorderDrag_ ? reorderDrag_->source : sourceRow, target});
}

void GutterController::reorderEnded() {
  edgeScroller_.end();
  setReorderDrag(std::nullopt);
}

}  // namespace orvin::editor
