/*
 * Turns the decibel floor into a linear amplitude once, then streams each file through one reused
 * buffer and returns at the first sample that reaches it, so later files are not even opened.
 */
#include "Orvin2PanelDaemon/CoreAudio/BounceSilenceCheck.h"

#include <algorithm>
#include <cmath>

#include "Platform/AudioFile/AudioFileReader.h"

namespace orvin2 {

bool BounceSilenceCheck::isSilent(const std::vector<std::filesystem::path>& files) {
  // Amplitude, not power, hence the 20: -90 dBFS comes to about 0.0000316 of full scale.
  const auto threshold = static_cast<float>(std::pow(10.0, kSilenceDbfs / 20.0));
  std::vector<float> buffer;
  for (const std::filesystem::path& file : files) {
    platform::AudioFileReader reader(file);
    const auto channels = static_cast<std::size_t>(std::max(1, reader.info().channels));
    buffer.resize(kBufferFrames * channels);
    for (std::size_t frames = 0; (frames = reader.read(buffer.data(), kBufferFrames)) > 0;) {
      const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(frames * channels);
      if (std::any_of(buffer.begin(), end, [threshold](float sample) { return std::abs(sample) >= threshold; })) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace orvin2
