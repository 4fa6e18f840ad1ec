// TimelineGeometry: conversions between a source's sample frames, seconds and timeline points at
// one zoom (points per second). The waveform views and hit tests use it; a decoded file gives its
// own with TrackModel::geometry().
//
// A plain value; any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvin::editor {

struct TimelineGeometry {
  double sampleRate = 0;
  double pointsPerSecond = 0;

  double x(double sample) const { return sample / sampleRate * pointsPerSecond; }
  double sample(double x) const { return x / pointsPerSecond * sampleRate; }
  double width(double duration) const { return duration * pointsPerSecond; }
  double samplesPerPixel() const { return sampleRate / pointsPerSecond; }

  // The frame under a point: truncated toward zero, then kept between 0 and `totalFrames`.
  std::int64_t frame(double x, std::int64_t totalFrames) const {
    const double exact = std::trunc(x / pointsPerSecond * sampleRate);
    if (!(exact > 0)) return 0;
    if (exact >= static_cast<double>(totalFrames)) return totalFrames;
    return static_cast<std::int64_t>(exact);
  }

  friend bool operator==(const TimelineGeometry&, const TimelineGeometry&) = default;
};

}  // namespace orvin::editor
