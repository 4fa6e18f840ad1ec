// StereoTestAudio: the 16-bit WAV files the stereo merge tests write and read back through
// libsndfile itself, so samples are compared as the integers stored in the files.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace orvin2::stereotest {

struct WavContents {
  int channels = 0;
  int sampleRate = 0;
  // Interleaved samples.
  std::vector<std::int16_t> samples;
};

// Writes `samples` as a 16-bit PCM WAV file of `channels` interleaved channels.
inline void writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate = 48000,
                     int channels = 1) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  if (sound == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  const sf_count_t written = sf_writef_short(sound, samples.data(), frames);
  sf_close(sound);
  if (written != frames) throw std::runtime_error("short write");
}

inline WavContents readWav(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
  if (sound == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  WavContents contents{.channels = info.channels, .sampleRate = info.samplerate, .samples = {}};
  contents.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_short(sound, contents.samples.data(), info.frames);
  sf_close(sound);
  return contents;
}

// A recognisable ramp of `count` samples starting at `first`, stepping by `step`, including
// full-scale values when the range reaches them.
inline std::vector<std::int16_t> ramp(std::size_t count, int first, int step) {
  std::vector<std::int16_t> samples;
  samples.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const long value = first + static_cast<long>(i) * step;
    samples.push_back(static_cast<std::int16_t>(std::clamp<long>(value, -32768, 32767)));
  }
  return samples;
}

// Interleaves two mono channels (the shorter padded with zeros).
inline std::vector<std::int16_t> interleaved(const std::vector<std::int16_t>& left, const std::vector<std::int16_t>& right) {
  const std::size_t frames = std::max(left.size(), right.size());
  std::vector<std::int16_t> samples;
  samples.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    samples.push_back(i < left.size() ? left[i] : std::int16_t{0});
    samples.push_back(i < right.size() ? right[i] : std::int16_t{0});
  }
  return samples;
}

}  // namespace orvin2::stereotest
