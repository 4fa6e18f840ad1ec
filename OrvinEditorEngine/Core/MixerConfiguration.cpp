/*
 * Works out how long a lane's ring really lasts and which bounded settings apply at a given rate,
 * leaving the configuration itself unchanged.
 */
#include "OrvinEditorEngine/Core/MixerConfiguration.h"

#include <algorithm>
#include <cmath>

namespace orvin::editor {

double MixerConfiguration::effectiveRingDuration(double rate) const {
  const std::int64_t channels = channelCount < 2 ? 1 : channelCount;
  const std::int64_t frames = std::llround(ringBufferDuration * rate);
  const std::int64_t samples = std::max<std::int64_t>(channels * frames, 2);
  // With the defaults at 48,000 Hz, 32,640 frames of 2 channels are 65,280 samples; the capacity
  // becomes 65,536, which lasts about 0.683 s.
  std::int64_t capacity = 1;
  while (capacity < samples) capacity *= 2;
  return static_cast<double>(capacity) / static_cast<double>(channels) / rate;
}

MixerConfiguration MixerConfiguration::clamped(double rate) const {
  // Starts from the defaults, so a field added to the struct must be copied here too or its
  // requested value is lost.
  MixerConfiguration effective;
  effective.outputSampleRate = rate;
  effective.channelCount = std::min<std::int64_t>(std::max<std::int64_t>(channelCount, 1), 8);
  effective.ringBufferDuration = std::min(std::max(ringBufferDuration, 0.1), 10.0);
  effective.prefetchChunkFrames = std::min<std::int64_t>(std::max<std::int64_t>(prefetchChunkFrames, 256), 262'144);
  effective.maxTracks = std::min<std::int64_t>(std::max<std::int64_t>(maxTracks, 1), laneCeiling);
  return effective;
}

}  // namespace orvin::editor
