/*
 * Reduces tracks to an Input, then chains onset envelope and tempo detector over it, returning
 * nullopt once either yields nothing.
 */
#include "OrvinEditorEngine/Core/TempoAnalysis.h"

#include <algorithm>

#include "OrvinEditorEngine/Core/OnsetEnvelope.h"
#include "OrvinEditorEngine/Core/TempoDetector.h"

namespace orvin::editor::TempoAnalysis {

Input Input::of(const std::vector<Track>& tracks, const TimeSignature& signature) {
  Input input{tracks, 0, 0, signature};
  for (const Track& track : tracks) {
    if (!track.clips.empty()) ++input.laneCount;
    for (const TrackClip& clip : track.clips) input.duration = std::max(input.duration, clip.endTime());
  }
  return input;
}

std::optional<TempoEstimate> analyse(const Input& input, std::stop_token stop) {
  const std::vector<float> envelope = OnsetEnvelope::envelope(input.tracks, input.duration, kFrameRate, stop);
  // The detector takes no stop token, so a stop arriving after this check no longer prevents a
  // result.
  if (envelope.empty() || stop.stop_requested()) return std::nullopt;
  const auto estimate =
      TempoDetector::estimate(envelope, kFrameRate, TempoDetector::Range{kLowestBpm, kHighestBpm}, input.signature);
  if (!estimate) return std::nullopt;
  // The detector sees only the envelope and fills in 0 lanes, so the estimate is rebuilt with the
  // real count.
  return TempoEstimate(estimate->bpm(), estimate->confidence(), input.laneCount);
}

}  // namespace orvin::editor::TempoAnalysis
