/*
 * Holds a decoded source's format and its peak pyramids, and compares and hashes them by value.
 * Equality tries the cheap fields and shared pointers before it reads any peak data. The hash goes
 * no deeper than pyramid shapes, so models of the same shape but different peaks collide and are
 * told apart by equality.
 */
#include "OrvinEditorEngine/Models/TrackModel.h"

#include <utility>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TimelineGeometry.h"
#include "OrvinEditorEngine/Models/ValueHash.h"

namespace orvin::editor {

// The duration is worked out once from the parameters: 96000 frames at 48000 per second give 2 s.
// A rate that is zero, negative or NaN gives 0 instead of a meaningless quotient.
TrackModel::TrackModel(double sampleRate, std::int64_t frameCount, std::int64_t channelCount,
                       std::vector<std::shared_ptr<const PeakPyramid>> pyramids)
    : sampleRate_(sampleRate),
      frameCount_(frameCount),
      channelCount_(channelCount),
      pyramids_(std::move(pyramids)),
      duration_(sampleRate > 0 ? static_cast<double>(frameCount) / sampleRate : 0) {}

TimelineGeometry TrackModel::geometry(double pointsPerSecond) const { return {sampleRate_, pointsPerSecond}; }

bool operator==(const TrackModel& a, const TrackModel& b) {
  // The pyramid counts must match before the loop below, which indexes both lists by the first
  // one's size.
  if (!(a.sampleRate_ == b.sampleRate_ && a.frameCount_ == b.frameCount_ && a.channelCount_ == b.channelCount_ &&
        a.duration_ == b.duration_ && a.pyramids_.size() == b.pyramids_.size())) {
    return false;
  }
  for (std::size_t i = 0; i < a.pyramids_.size(); ++i) {
    const auto& left = a.pyramids_[i];
    const auto& right = b.pyramids_[i];
    // The same pyramid object, or a null on both sides, needs no look at its contents.
    if (left == right) continue;
    // The null tests must come before the dereference; a null on one side only makes the models
    // unequal.
    if (!left || !right || !(*left == *right)) return false;
  }
  return true;
}

bool sameModel(const std::shared_ptr<const TrackModel>& a, const std::shared_ptr<const TrackModel>& b) {
  // Copies of a clip share their model, so this usually settles the matter without a deep
  // comparison. It also accepts two null pointers.
  if (a == b) return true;
  return a && b && *a == *b;
}

}  // namespace orvin::editor

std::size_t std::hash<orvin::editor::TrackModel>::operator()(const orvin::editor::TrackModel& model) const noexcept {
  using orvin::editor::valuehash::combine;
  using orvin::editor::valuehash::ofDouble;
  std::size_t seed = ofDouble(model.sampleRate());
  combine(seed, std::hash<std::int64_t>{}(model.frameCount()));
  combine(seed, std::hash<std::int64_t>{}(model.channelCount()));
  combine(seed, model.pyramids().size());
  // The shape of each pyramid stands for its values: equal pyramids have equal shapes, and hashing
  // every bin would cost as much as the comparison the hash is meant to avoid.
  for (const auto& pyramid : model.pyramids()) {
    // A null entry is still counted through the list size above, and equal models have their nulls
    // in the same places.
    if (!pyramid) continue;
    for (const auto& level : pyramid->levels()) {
      combine(seed, level.mins.size());
      combine(seed, std::hash<std::int64_t>{}(level.binSize));
    }
  }
  combine(seed, ofDouble(model.duration()));
  return seed;
}
