/*
 * Turns per-bin amplitudes into sounding segments: loudRuns() collects the loud stretches,
 * mergedAcrossShortSilences() joins those with short gaps, and segments() drops what is too short
 * and converts bins to seconds. Merging has to come before the length check, so that short bursts
 * close together can survive as one segment. The pyramid overload works out amplitudes, threshold
 * and bin duration from level 0, then calls the span overload.
 */
#include "OrvinEditorEngine/Models/SilenceDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "OrvinEditorEngine/Models/PeakPyramid.h"

namespace orvin::editor::SilenceDetector {

namespace {

// A duration in whole bins, halves away from zero, at least one bin. A duration too long for any
// file saturates (an endless silence merges everything, an endless segment keeps nothing); a NaN
// duration counts as the one-bin minimum.
std::int64_t durationInBins(double seconds, double binDuration) {
  const double bins = std::round(seconds / binDuration);
  if (!(bins >= 1)) return 1;
  // The cast needs a value below 2^63, about 9.22e18; this bound stops infinity too.
  if (bins >= 9.0e18) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(bins);
}

// A half-open range of bin indices, so end - begin is its length in bins.
struct Run {
  std::int64_t begin;
  std::int64_t end;
};

std::vector<Run> loudRuns(std::span<const float> amplitudes, float threshold) {
  std::vector<Run> runs;
  const auto count = static_cast<std::int64_t>(amplitudes.size());
  // -1 means that no run is open, since bin indices start at 0.
  std::int64_t open = -1;
  for (std::int64_t i = 0; i < count; ++i) {
    const bool loud = amplitudes[static_cast<std::size_t>(i)] >= threshold;
    if (loud && open < 0) open = i;
    if (!loud && open >= 0) {
      runs.push_back({open, i});
      open = -1;
    }
  }
  // A sound that lasts to the final bin has no quiet bin after it to close its run.
  if (open >= 0) runs.push_back({open, count});
  return runs;
}

std::vector<Run> mergedAcrossShortSilences(const std::vector<Run>& runs, std::int64_t minSilenceBins) {
  std::vector<Run> merged;
  for (const Run& run : runs) {
    // With minSilenceBins 3, runs [0, 4) and [6, 9) lie 2 bins apart and become [0, 9); a gap of
    // exactly 3 keeps them separate.
    if (!merged.empty() && run.begin - merged.back().end < minSilenceBins) {
      merged.back().end = run.end;
    } else {
      merged.push_back(run);
    }
  }
  return merged;
}

}  // namespace

float adaptiveThreshold(float peak, float ratio, float floor) { return std::max(peak * ratio, floor); }

std::vector<Segment> segments(std::span<const float> amplitudes, double binDuration, float threshold, double minSilence,
                              double minSegment) {
  if (amplitudes.empty() || !(binDuration > 0)) return {};
  const std::int64_t minSilenceBins = durationInBins(minSilence, binDuration);
  const std::int64_t minSegmentBins = durationInBins(minSegment, binDuration);
  std::vector<Segment> result;
  for (const Run& run : mergedAcrossShortSilences(loudRuns(amplitudes, threshold), minSilenceBins)) {
    if (run.end - run.begin < minSegmentBins) continue;
    result.push_back({static_cast<double>(run.begin) * binDuration, static_cast<double>(run.end) * binDuration});
  }
  return result;
}

std::vector<Segment> segments(const PeakPyramid& pyramid, double sampleRate, std::optional<float> threshold,
                              double minSilence, double minSegment) {
  if (pyramid.levelCount() == 0 || !(sampleRate > 0)) return {};
  const auto mins = pyramid.mins(0);
  const auto maxs = pyramid.maxs(0);
  std::vector<float> amplitudes(mins.size());
  float loudest = 0;
  for (std::size_t i = 0; i < amplitudes.size(); ++i) {
    amplitudes[i] = std::max(std::fabs(mins[i]), std::fabs(maxs[i]));
    // The comparison is false for NaN, so a NaN amplitude cannot become the loudest.
    if (amplitudes[i] > loudest) loudest = amplitudes[i];
  }
  // A loudest bin of 0.5 gives a threshold of 0.05; one of 0.05 would give 0.005, so 0.01 applies.
  const float level = threshold.value_or(adaptiveThreshold(loudest, 0.1f, 0.01f));
  const double binDuration = static_cast<double>(pyramid.binSize(0)) / sampleRate;
  return segments(amplitudes, binDuration, level, minSilence, minSegment);
}

}  // namespace orvin::editor::SilenceDetector
