// SilenceDetector: finds the stretches of sound in audio from its per-bin peak amplitudes, so that
// the editor can trim leading and trailing silence from a clip and split a clip at its silences.
//
// It reads a pyramid's base bins, never samples, so a minute of audio costs one pass over a few
// thousand values. Stateless pure functions, callable from any thread; finding nothing gives an
// empty list, never an error.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace orvin::editor {

class PeakPyramid;

namespace SilenceDetector {

// A stretch of sound, in seconds from the start of the analysed audio; `end` is exclusive.
struct Segment {
  double start = 0;
  double end = 0;

  double duration() const { return end - start; }
  friend bool operator==(const Segment&, const Segment&) = default;
};

// peak x ratio, or `floor` when that is larger.
float adaptiveThreshold(float peak, float ratio, float floor);

// The sounding stretches of a run of bins, in time order, never overlapping. A bin sounds when its
// amplitude is at least `threshold` (NaN is quiet). Runs separated by fewer than `minSilence`
// seconds of quiet merge (the gap becomes part of the segment); merged runs shorter than
// `minSegment` are dropped. Durations become whole bins, halves rounded away from zero, at least
// one bin. Empty without amplitudes or with a bin duration that is not positive.
std::vector<Segment> segments(std::span<const float> amplitudes, double binDuration, float threshold, double minSilence,
                              double minSegment);

// The same over a pyramid's base level: each bin's amplitude is the larger magnitude of its minimum
// and maximum; without `threshold`, 0.1 x the loudest bin, at least 0.01. Empty for a pyramid
// without levels or a sample rate that is not positive.
std::vector<Segment> segments(const PeakPyramid& pyramid, double sampleRate, std::optional<float> threshold,
                              double minSilence, double minSegment);

}  // namespace SilenceDetector
}  // namespace orvin::editor
