#include "OrvinEditorEngine/Core/OnsetEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackModel.h"

namespace orvin::editor::OnsetEnvelope {

namespace {

// The level whose bins last closest to one frame, judged on the first channel (the finer on a tie).
std::optional<std::size_t> levelNearestFrame(const PeakPyramid& pyramid, double sampleRate, double frameLength) {
  std::optional<std::size_t> best;
  double bestDistance = 0;
  for (std::size_t level = 0; level < pyramid.levelCount(); ++level) {
    const double distance = std::fabs(static_cast<double>(pyramid.binSize(level)) / sampleRate - frameLength);
    if (!best || distance < bestDistance) {
      best = level;
      bestDistance = distance;
    }
  }
  if (!best || !(pyramid.binSize(*best) > 0)) return std::nullopt;
  return best;
}

// The loudest bin in [firstBin, lastBin]: its RMS when the pyramid has RMS, else its peak magnitude.
float loudestBin(const PeakPyramid& pyramid, std::size_t level, std::int64_t firstBin, std::int64_t lastBin) {
  float loudest = 0;
  const bool rms = pyramid.hasRMS();
  for (std::int64_t bin = firstBin; bin <= lastBin; ++bin) {
    const auto b = static_cast<std::size_t>(bin);
    const WaveformPeak peak = pyramid.peak(level, b);
    const float value = rms ? pyramid.rms(level, b) : std::max(std::fabs(peak.min), std::fabs(peak.max));
    loudest = std::max(loudest, value);
  }
  return loudest;
}

// Raises each frame the clip covers to the clip's loudness there; answers whether any was written.
bool accumulate(const TrackClip& clip, std::vector<float>& amplitudes, double frameRate) {
  if (!(clip.duration > 0) || !clip.model) return false;
  const TrackModel& model = *clip.model;
  if (!(model.sampleRate() > 0) || model.pyramids().empty()) return false;
  const double frameLength = 1.0 / frameRate;
  const std::optional<std::size_t> chosen =
      levelNearestFrame(*model.pyramids().front(), model.sampleRate(), frameLength);
  if (!chosen) return false;

  const double start = clip.startTime;
  const double end = start + clip.duration;
  const auto lastFrame = static_cast<double>(amplitudes.size()) - 1;
  const double first = std::max(0.0, std::floor(frameRate * start));
  const double last = std::min(lastFrame, std::ceil(frameRate * end));
  if (!(first <= last)) return false;

  bool written = false;
  for (const auto& pyramid : model.pyramids()) {
    if (!pyramid || pyramid->levelCount() == 0) continue;
    const std::size_t level = std::min(*chosen, pyramid->levelCount() - 1);
    const auto binCount = static_cast<std::int64_t>(pyramid->binCount(level));
    const double binDuration = static_cast<double>(pyramid->binSize(level)) / model.sampleRate();
    if (binCount == 0 || !(binDuration > 0)) continue;
    for (auto j = static_cast<std::int64_t>(first); j <= static_cast<std::int64_t>(last); ++j) {
      const double frameStart = static_cast<double>(j) * frameLength;
      const double a = std::max(frameStart, start);
      const double b = std::min(frameStart + frameLength, end);
      if (!(a < b)) continue;
      const double sourceA = a - start + clip.sourceStart;
      const double sourceB = b - start + clip.sourceStart;
      auto firstBin = static_cast<std::int64_t>(std::floor(sourceA / binDuration));
      auto lastBin = static_cast<std::int64_t>(std::ceil(sourceB / binDuration)) - 1;
      firstBin = std::clamp<std::int64_t>(firstBin, 0, binCount - 1);
      lastBin = std::clamp<std::int64_t>(lastBin, firstBin, binCount - 1);
      float& frame = amplitudes[static_cast<std::size_t>(j)];
      frame = std::max(frame, loudestBin(*pyramid, level, firstBin, lastBin));
      written = true;
    }
  }
  return written;
}

// The smallest rise of the compressed curve from one frame to the next that counts as an onset:
// about 1 dB wherever the level is well above the compression's knee. Anything less is a level's
// wobble, not a sound starting: a steady tone beating against the pyramid's bins, the grain of
// noise. Scaled up to mean 1 with everything else, such wobbles would read as a clear beat in a
// lone sustained tone.
constexpr float kSmallestOnsetRise = 0.115f;

// The curve's rises after log compression, scaled to mean 1; nothing without any rise.
std::optional<std::vector<float>> normalisedOnsets(std::span<const float> amplitudes) {
  const std::size_t n = amplitudes.size();
  if (n < 2) return std::nullopt;
  std::vector<float> rises(n, 0.0f);
  float previous = std::log(1.0f + 1000.0f * std::max(amplitudes[0], 0.0f));
  double sum = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const float compressed = std::log(1.0f + 1000.0f * std::max(amplitudes[i], 0.0f));
    const float rise = compressed - previous;
    rises[i] = rise >= kSmallestOnsetRise ? rise : 0.0f;
    sum += rises[i];
    previous = compressed;
  }
  const double mean = sum / static_cast<double>(n);
  if (!(mean > 0)) return std::nullopt;
  for (float& rise : rises) rise = static_cast<float>(rise / mean);
  return rises;
}

// What stands above the mean of the surrounding 1.5 s, never below 0.
std::vector<float> withoutLocalMean(std::vector<float> curve, double frameRate) {
  const std::size_t n = curve.size();
  if (n < 2) return curve;
  const auto window = static_cast<std::int64_t>(1.5 * frameRate);
  const std::int64_t half = (window < 4 ? 3 : window) / 2;
  std::vector<double> prefix(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + curve[i];
  std::vector<float> result(n);
  const auto last = static_cast<std::int64_t>(n) - 1;
  for (std::int64_t i = 0; i <= last; ++i) {
    const std::int64_t lo = std::max<std::int64_t>(0, i - half);
    const std::int64_t hi = std::min(last, i + half);
    const double mean = (prefix[static_cast<std::size_t>(hi + 1)] - prefix[static_cast<std::size_t>(lo)]) /
                        static_cast<double>(hi - lo + 1);
    result[static_cast<std::size_t>(i)] = static_cast<float>(std::max(0.0, curve[static_cast<std::size_t>(i)] - mean));
  }
  return result;
}

}  // namespace

std::vector<float> envelope(std::span<const Track> tracks, double duration, double frameRate, std::stop_token stop) {
  if (!(frameRate > 0) || !(duration > 0) || tracks.empty()) return {};
  const double frames = std::ceil(duration * frameRate);
  if (!(frames > 1) || frames > 1e9) return {};
  const auto count = static_cast<std::size_t>(frames);
  std::vector<float> sum(count, 0.0f);
  std::int64_t lanes = 0;
  for (const Track& track : tracks) {
    if (stop.stop_requested()) return {};
    std::vector<float> amplitudes(count, 0.0f);
    bool any = false;
    for (const TrackClip& clip : track.clips) any = accumulate(clip, amplitudes, frameRate) || any;
    if (!any) continue;
    const auto onsets = normalisedOnsets(amplitudes);
    if (!onsets) continue;
    for (std::size_t i = 0; i < count; ++i) sum[i] += (*onsets)[i];
    ++lanes;
  }
  if (lanes == 0) return {};
  return withoutLocalMean(std::move(sum), frameRate);
}

std::vector<float> envelope(std::span<const float> amplitudes, double frameRate) {
  if (!(frameRate > 0)) return {};
  auto onsets = normalisedOnsets(amplitudes);
  if (!onsets) return {};
  return withoutLocalMean(std::move(*onsets), frameRate);
}

}  // namespace orvin::editor::OnsetEnvelope
