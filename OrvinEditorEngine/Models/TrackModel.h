// TrackModel: the decoded form of one audio file: its own sample rate, its length in frames, its
// channel count, one peak pyramid per channel and its duration.
//
// The decoder makes it once per file; every clip of that file, the player and the waveform views
// share it read-only as `std::shared_ptr<const TrackModel>`, and its pyramids are shared the same
// way, so copying a clip never copies peak data. Immutable; safe to read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orvin::editor {

class PeakPyramid;
struct TimelineGeometry;

class TrackModel {
 public:
  TrackModel() = default;
  // `duration` becomes frameCount / sampleRate, or 0 when the rate is not positive (or NaN).
  TrackModel(double sampleRate, std::int64_t frameCount, std::int64_t channelCount,
             std::vector<std::shared_ptr<const PeakPyramid>> pyramids);

  double sampleRate() const { return sampleRate_; }
  std::int64_t frameCount() const { return frameCount_; }
  std::int64_t channelCount() const { return channelCount_; }
  // One pyramid per channel, in channel order (never null entries).
  const std::vector<std::shared_ptr<const PeakPyramid>>& pyramids() const { return pyramids_; }
  double duration() const { return duration_; }
  // The conversions of this file's frames at `pointsPerSecond`.
  TimelineGeometry geometry(double pointsPerSecond) const;

  // Field by field, doubles numerically (a NaN field makes two models unequal), pyramids by their
  // levels; shared pyramids compare equal at once.
  friend bool operator==(const TrackModel& a, const TrackModel& b);

 private:
  double sampleRate_ = 0;
  std::int64_t frameCount_ = 0;
  std::int64_t channelCount_ = 0;
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids_;
  double duration_ = 0;
};

// Equality of two shared models: the same object, both absent, or equal values.
bool sameModel(const std::shared_ptr<const TrackModel>& a, const std::shared_ptr<const TrackModel>& b);

}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::TrackModel> {
  std::size_t operator()(const orvin::editor::TrackModel& model) const noexcept;
};
