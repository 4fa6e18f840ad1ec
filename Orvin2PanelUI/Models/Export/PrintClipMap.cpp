/*
 * Counts, for equal time slices, how many clips touch each slice, then divides by the busiest
 * count to get values up to 1. The window cut resamples that profile by taking the greatest value
 * under each new slice. Input that gives no length or no values comes back as the empty map.
 */
#include "Orvin2PanelUI/Models/Export/PrintClipMap.h"

#include <algorithm>
#include <cmath>

namespace orvin2 {
namespace {

// Clamps while still in double, so a quotient too large for int is never cast.
int sliceIndex(double seconds, double slice, int low, int high) {
  return static_cast<int>(std::clamp(std::trunc(seconds / slice), static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

PrintClipMap PrintClipMap::make(const std::vector<varda::protools::SessionTrackImport>& tracks, int resolution) {
  if (resolution <= 0) return empty();
  std::vector<const varda::protools::SessionClipImport*> clips;
  for (const auto& track : tracks) {
    for (const auto& clip : track.clips) clips.push_back(&clip);
  }
  if (clips.empty()) return empty();
  const auto end = [](const varda::protools::SessionClipImport& clip) { return clip.startTime + clip.duration.value_or(0); };
  double total = 0;
  // Starting from 0 means clips that end before the session start add no length.
  for (const auto* clip : clips) total = std::max(total, end(*clip));
  if (!(total > 0)) return empty();

  std::vector<int> counts(static_cast<std::size_t>(resolution), 0);
  const double slice = total / resolution;
  for (const auto* clip : clips) {
    const double start = std::max(clip->startTime, 0.0);
    const int first = sliceIndex(start, slice, 0, resolution - 1);
    // Extending the end to at least one slice past the start, and using `first` as the lower
    // bound, keeps the range non-empty. With 4 slices over 8 s, a clip from 3 to 4 s is stretched
    // to 5 s and marks slices 1 and 2.
    const int last = sliceIndex(std::max(end(*clip), start + slice), slice, first, resolution - 1);
    for (int i = first; i <= last; ++i) ++counts[static_cast<std::size_t>(i)];
  }
  const int peak = *std::max_element(counts.begin(), counts.end());
  if (peak < 1) return empty();
  PrintClipMap map;
  map.duration = total;
  for (const int count : counts) map.activity.push_back(static_cast<float>(count) / static_cast<float>(peak));
  return map;
}

PrintClipMap PrintClipMap::window(double from, double to) const {
  if (!std::isfinite(from) || !std::isfinite(to) || from >= to || duration <= 0 || activity.empty()) return empty();
  const auto n = static_cast<int>(activity.size());
  const double span = to - from;
  const double slice = duration / n;
  PrintClipMap result;
  result.duration = span;
  result.isMeasured = isMeasured;
  for (int g = 0; g < n; ++g) {
    const double t0 = from + g * span / n;
    const double t1 = from + (g + 1) * span / n;
    float value = 0;
    if (t1 > 0 && t0 < duration) {
      const int i = std::max(static_cast<int>(std::floor(t0 / slice)), 0);
      // Ceil less one leaves out a slice that begins exactly at t1: with 2 s slices, t1 = 4 gives
      // j = 1, not 2.
      const int j = std::min(static_cast<int>(std::ceil(t1 / slice)) - 1, n - 1);
      for (int k = i; k <= j; ++k) value = std::max(value, activity[static_cast<std::size_t>(k)]);
    }
    result.activity.push_back(value);
  }
  return result;
}

}  // namespace orvin2
