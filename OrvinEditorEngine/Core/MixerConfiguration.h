// MixerConfiguration: what the panel asks of the streaming mix player: output rate (0 follows the
// device), channel count, ring length, prefetch chunk and lane count.
//
// The configuration stores what it is given; the player keeps the requested one unchanged and
// plays with its clamped form (clamped()), derived again whenever the output rate changes.
#pragma once

#include <cstdint>

namespace orvin::editor {

struct MixerConfiguration {
  // The most lanes any player mixes; the render tables are sized for it.
  static constexpr std::int64_t laneCeiling = 512;

  // Hz; 0 or less follows the output device.
  double outputSampleRate = 0;
  std::int64_t channelCount = 2;
  // Seconds of audio each lane's ring is asked to hold.
  double ringBufferDuration = 0.68;
  // The most frames one lane produces per prefetch pass.
  std::int64_t prefetchChunkFrames = 4096;
  std::int64_t maxTracks = 512;

  static MixerConfiguration defaults() { return {}; }

  // The duration in seconds that a ring sized by the player's rule really holds at `outputSampleRate`
  // (the ring rounds its sample count up to a power of two).
  double effectiveRingDuration(double outputSampleRate) const;

  // What the player plays with at `rate`: that rate, and every other field raised to its lower
  // bound and then lowered to its upper (channels 1-8, ring 0.1-10 s, chunk 256-262,144 frames,
  // lanes 1-512).
  MixerConfiguration clamped(double rate) const;

  friend bool operator==(const MixerConfiguration&, const MixerConfiguration&) = default;
};

}  // namespace orvin::editor
