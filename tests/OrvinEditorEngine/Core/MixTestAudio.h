// Audio for the mixer's tests: files written with the project's writer, and an offline reference
// read and resampled with libsndfile and libsoxr directly, independent of the code under test.
#pragma once

#include <sndfile.h>
#include <soxr.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Platform/AudioFile/AudioFileInfo.h"
#include "Platform/AudioFile/AudioFileWriter.h"

namespace orvin::editor::mixtest {

// Channel c, frame k of a deterministic test signal that differs per file and per channel.
inline float toneSample(int seed, int channel, std::int64_t k) {
  const double t = static_cast<double>(k);
  return static_cast<float>(0.3 * std::sin(t * (0.01 + 0.003 * seed + 0.002 * channel)) +
                            0.2 * std::sin(t * (0.137 + 0.011 * channel) + seed));
}

// Writes a 32-bit float WAV file of `frames` frames; `sample(channel, frame)` gives its content.
template <class Sample>
void writeWav(const std::filesystem::path& file, int rate, int channels, std::int64_t frames, Sample sample) {
  platform::AudioFileInfo format;
  format.sampleRate = rate;
  format.channels = channels;
  format.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  platform::AudioFileWriter writer(file, format);
  std::vector<float> interleaved(static_cast<std::size_t>(frames * channels));
  for (std::int64_t k = 0; k < frames; ++k) {
    for (int c = 0; c < channels; ++c) interleaved[static_cast<std::size_t>(k * channels + c)] = sample(c, k);
  }
  writer.write(interleaved.data(), static_cast<std::size_t>(frames));
  writer.close();
}

// The file's channels, de-interleaved, read with libsndfile.
inline std::vector<std::vector<float>> readChannels(const std::filesystem::path& file, int* rate = nullptr) {
  SF_INFO info{};
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
  if (handle == nullptr) throw std::runtime_error("cannot read the reference file");
  std::vector<float> interleaved(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(handle, interleaved.data(), info.frames);
  sf_close(handle);
  std::vector<std::vector<float>> channels(static_cast<std::size_t>(info.channels));
  for (int c = 0; c < info.channels; ++c) {
    for (sf_count_t k = 0; k < info.frames; ++k)
      channels[c].push_back(interleaved[static_cast<std::size_t>(k * info.channels + c)]);
  }
  if (rate != nullptr) *rate = info.samplerate;
  return channels;
}

// One channel converted in one go with libsoxr at the quality the mixer uses.
inline std::vector<float> resample(const std::vector<float>& input, double from, double to) {
  std::vector<float> output(static_cast<std::size_t>(std::ceil(input.size() * to / from)) + 16);
  std::size_t done = 0;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_error_t error = soxr_oneshot(from, to, 1, input.data(), input.size(), nullptr, output.data(),
                                          output.size(), &done, &io, &quality, nullptr);
  if (error != nullptr) throw std::runtime_error(error);
  output.resize(done);
  return output;
}

}  // namespace orvin::editor::mixtest
