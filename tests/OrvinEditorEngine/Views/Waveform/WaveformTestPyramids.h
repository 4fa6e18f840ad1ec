// Pyramids and identifiers for the waveform renderer's tests: a channel whose base bins ramp so that
// every column's values tell which bins it read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin::editor::waveformtest {

// `bins` base bins of `binSize` samples; bin i has max (i % 100) / 100, min -max / 2 and RMS max / 4
// (no RMS when `withRMS` is false).
inline std::shared_ptr<const PeakPyramid> rampPyramid(std::int64_t bins, std::int64_t binSize = 1, bool withRMS = true) {
  std::vector<float> mins(static_cast<std::size_t>(bins));
  std::vector<float> maxs(static_cast<std::size_t>(bins));
  std::vector<float> rms;
  if (withRMS) rms.resize(static_cast<std::size_t>(bins));
  for (std::int64_t i = 0; i < bins; ++i) {
    const float value = static_cast<float>(i % 100) / 100.0F;
    maxs[static_cast<std::size_t>(i)] = value;
    mins[static_cast<std::size_t>(i)] = -value / 2;
    if (withRMS) rms[static_cast<std::size_t>(i)] = value / 4;
  }
  return std::make_shared<const PeakPyramid>(std::move(mins), std::move(maxs), std::move(rms), binSize);
}

// A pyramid whose every bin has the extremes -peak / 2 and peak.
inline std::shared_ptr<const PeakPyramid> flatPyramid(std::int64_t bins, float peak, std::int64_t binSize = 1) {
  return std::make_shared<const PeakPyramid>(std::vector<float>(static_cast<std::size_t>(bins), -peak / 2),
                                             std::vector<float>(static_cast<std::size_t>(bins), peak),
                                             std::vector<float>(static_cast<std::size_t>(bins), peak / 4), binSize);
}

inline platform::Uuid clipID(std::uint8_t n) {
  platform::Uuid::Bytes bytes{};
  bytes[0] = n;
  bytes[15] = static_cast<std::uint8_t>(n * 7 + 1);
  return platform::Uuid(bytes);
}

}  // namespace orvin::editor::waveformtest
