// TempoAnalysis: one tempo detection over the timeline, the part that runs off the main thread.
//
// The engine copies what the analysis needs on the main thread (TempoAnalysis::Input::of: the
// tracks with their shared pyramids, the timeline's length, the number of lanes with clips and the
// time signature), then runs analyse() on a background thread: an onset envelope at 100 frames per
// second over every clip's span, then a tempo between 60 and 200 BPM scored on the signature's
// beat. The result carries the number of lanes analysed.
//
// Pure; any thread. Cancellation through the stop token is looked at between tracks and before
// the estimate, and then gives no estimate.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <vector>

#include "OrvinEditorEngine/Core/TempoEstimate.h"
#include "OrvinEditorEngine/Models/TimeSignature.h"
#include "OrvinEditorEngine/Models/Track.h"

namespace orvin::editor::TempoAnalysis {

inline constexpr double kFrameRate = 100;
inline constexpr double kLowestBpm = 60;
inline constexpr double kHighestBpm = 200;

struct Input {
  std::vector<Track> tracks;
  // The latest clip end, 0 without clips.
  double duration = 0;
  // Tracks with at least one clip.
  std::int64_t laneCount = 0;
  TimeSignature signature = TimeSignature::common();

  static Input of(const std::vector<Track>& tracks, const TimeSignature& signature);
};

std::optional<TempoEstimate> analyse(const Input& input, std::stop_token stop = {});

}  // namespace orvin::editor::TempoAnalysis
