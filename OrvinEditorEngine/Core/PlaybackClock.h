// PlaybackClock: turns a count of rendered samples into a position in material of known length.
// The single-file player keeps one. A plain value.
#pragma once

#include <algorithm>
#include <cstdint>

namespace orvin::editor {

struct PlaybackClock {
  // The frame playback started from.
  std::int64_t seekFrame = 0;
  double sampleRate = 44'100;
  // The material's length in frames.
  std::int64_t frameLength = 0;

  // seekFrame plus the elapsed samples (a negative count as 0), never past frameLength.
  std::int64_t absoluteFrame(std::int64_t elapsedSamples) const {
    return std::min(seekFrame + std::max<std::int64_t>(elapsedSamples, 0), frameLength);
  }
  double time(std::int64_t frame) const { return static_cast<double>(frame) / sampleRate; }

  friend bool operator==(const PlaybackClock&, const PlaybackClock&) = default;
};

}  // namespace orvin::editor
