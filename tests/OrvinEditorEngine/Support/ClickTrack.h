// A click track written to a WAV file: the audio tempo detection is tried on.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "Platform/AudioFile/AudioFileWriter.h"

namespace testsupport {

// `seconds` of mono 32-bit float clicks at `rate`: one every `interval` seconds, every
// `accentEvery`-th one loud and the others soft. Each click is a 1 kHz tone that swells over 80 ms
// and dies away, as a struck sound does through the envelope's 10 ms frames (an onset a single
// frame wide lands on alternating frames when the beat period falls between two, and then reads
// weaker than every other beat).
inline std::filesystem::path writeClicks(const std::filesystem::path& file, double interval, int accentEvery,
                                         double seconds, int rate = 48000) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  std::vector<float> samples(frames, 0.0f);
  const auto clickLength = static_cast<std::size_t>(0.15 * rate);
  for (int k = 0;; ++k) {
    const auto at = static_cast<std::size_t>(std::llround(k * interval * rate));
    if (at >= frames) break;
    const float level = k % accentEvery == 0 ? 0.9f : 0.005f;
    for (std::size_t i = 0; i < clickLength && at + i < frames; ++i) {
      const double t = static_cast<double>(i) / rate;
      // Rising evenly in dB to full level at 80 ms, then dying away.
      const double envelope = t < 0.08 ? std::exp((t - 0.08) / (0.08 / 12)) : std::exp(-(t - 0.08) * 60);
      samples[at + i] = level * static_cast<float>(envelope * std::sin(2 * M_PI * 1000 * t));
    }
  }
  platform::AudioFileWriter writer(file, {0, rate, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT});
  writer.write(samples.data(), frames);
  writer.close();
  return file;
}

}  // namespace testsupport
