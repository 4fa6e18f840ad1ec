// TrackClip: one clip on an editor track: a window of a source file placed on the timeline.
//
// Timeline time t plays source time t - startTime + sourceStart. Every edit returns a new clip and
// leaves the receiver unchanged; moves and trims keep the id, splits give new ids. The decoded
// model is shared, never copied. A plain value; the engine makes and changes clips on the main
// thread, and copies may be read from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

class TrackModel;

struct TrackClip {
  // Without `duration`, the clip plays the rest of the source after `sourceStart` (0 when the
  // source is shorter, or when its duration is unknown).
  TrackClip(platform::Uuid id, std::string name, double startTime, std::filesystem::path sourceURL,
            std::shared_ptr<const TrackModel> model, double sourceStart = 0,
            std::optional<double> duration = std::nullopt);

  platform::Uuid id;
  std::string name;
  double startTime = 0;
  double sourceStart = 0;
  double duration = 0;
  std::filesystem::path sourceURL;
  std::shared_ptr<const TrackModel> model;

  double endTime() const { return startTime + duration; }

  // The clip at another start time; nothing is clamped.
  TrackClip movedTo(double newStartTime) const;
  // The left edge moved to `time`, kept between the source's start and endTime - minDuration (the
  // latter wins); the right edge stays.
  TrackClip trimmedStart(double time, double minDuration) const;
  // The right edge moved to `time`, kept between startTime + minDuration and the end of the source
  // material (the latter wins).
  TrackClip trimmedEnd(double time, double minDuration) const;
  // Two new clips cut at timeline time `time`, or nothing unless the time lies strictly inside.
  std::optional<std::pair<TrackClip, TrackClip>> split(double time) const;

  // Silence cut from one end, from the first channel's sounding stretches (no threshold: adaptive).
  // The clip comes back unchanged when there is no peak data or nothing to cut.
  TrackClip trimmedLeadingSilence(std::optional<float> threshold, double minSilence, double minSegment) const;
  TrackClip trimmedTrailingSilence(std::optional<float> threshold, double minSilence, double minSegment) const;
  // One new clip per sounding stretch of the whole source, placed at startTime + the stretch's
  // start. A clip without peak data comes back alone and unchanged; an all-silent source gives none.
  std::vector<TrackClip> segments(std::optional<float> threshold, double minSilence, double minSegment) const;

  // All seven fields; the model by value (doubles numerically, so NaN fields make clips unequal).
  friend bool operator==(const TrackClip& a, const TrackClip& b);
};

}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::TrackClip> {
  std::size_t operator()(const orvin::editor::TrackClip& clip) const noexcept;
};
