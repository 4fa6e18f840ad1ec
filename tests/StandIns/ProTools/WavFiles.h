// WavFiles: the real audio files the stand-in tests make and read back with libsndfile: a file of
// a constant level (one per channel), a sine, clicks at a tempo or noise to import or place, and a
// bounced file's format with each channel's peak and its samples.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

namespace standin::testing {

// A WAV of `channels` channels at one constant `level`, 24-bit.
inline void writeWav(const std::filesystem::path& file, int rate, int channels, sf_count_t frames, float level) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples(static_cast<std::size_t>(frames * channels), level);
  EXPECT_EQ(sf_writef_float(handle, samples.data(), frames), frames);
  sf_close(handle);
}

// A WAV with one constant level per channel, 24-bit.
inline void writeLevels(const std::filesystem::path& file, int rate, sf_count_t frames, const std::vector<float>& levels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = static_cast<int>(levels.size());
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  std::vector<float> samples;
  for (sf_count_t i = 0; i < frames; ++i) samples.insert(samples.end(), levels.begin(), levels.end());
  EXPECT_EQ(sf_writef_float(handle, samples.data(), frames), frames);
  sf_close(handle);
}

// A mono float WAV of these samples.
inline void writeMono(const std::filesystem::path& file, int rate, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(handle, nullptr) << sf_strerror(nullptr);
  const auto frames = static_cast<sf_count_t>(samples.size());
  EXPECT_EQ(sf_writef_float(handle, samples.data(), frames), frames);
  sf_close(handle);
}

// A mono float WAV of a sine of `hertz` at `amplitude`, phase 0 at its first frame.
inline void writeSine(const std::filesystem::path& file, int rate, sf_count_t frames, double hertz, float amplitude) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * hertz * static_cast<double>(i) / rate));
  }
  writeMono(file, rate, samples);
}

// A mono float WAV of a click on every beat at `bpm` from the first frame: a 2 kHz tone struck at
// `amplitude` and dying away within a few hundredths of a second, silence between.
inline void writeClicks(const std::filesystem::path& file, int rate, sf_count_t frames, double bpm, float amplitude) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  const double beat = 60.0 / bpm;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double since = std::fmod(static_cast<double>(i) / rate, beat);
    samples[i] = amplitude * static_cast<float>(std::exp(-since / 0.01) * std::sin(2 * M_PI * 2000 * since));
  }
  writeMono(file, rate, samples);
}

// A mono float WAV of white noise at most `amplitude`, the same for the same `seed`.
inline void writeNoise(const std::filesystem::path& file, int rate, sf_count_t frames, float amplitude,
                       unsigned seed = 1) {
  std::minstd_rand draw(seed);
  std::uniform_real_distribution<float> sample(-amplitude, amplitude);
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (float& value : samples) value = sample(draw);
  writeMono(file, rate, samples);
}

struct ReadBack {
  SF_INFO info{};
  float peak = 0;
  std::vector<float> channelPeaks;
  std::vector<float> samples;  // interleaved
};

// The file's format and peaks; an empty read-back (0 frames) when libsndfile cannot open it.
inline ReadBack readWav(const std::filesystem::path& file) {
  ReadBack result;
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &result.info);
  if (!handle) return result;
  const auto channels = static_cast<std::size_t>(result.info.channels);
  std::vector<float> samples(static_cast<std::size_t>(result.info.frames) * channels);
  sf_readf_float(handle, samples.data(), result.info.frames);
  result.channelPeaks.assign(channels, 0.0f);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    result.channelPeaks[i % channels] = std::max(result.channelPeaks[i % channels], std::fabs(samples[i]));
  }
  for (float peak : result.channelPeaks) result.peak = std::max(result.peak, peak);
  result.samples = std::move(samples);
  sf_close(handle);
  return result;
}

// How strongly channel `channel` of `file` holds a tone of `hertz`: the tone's amplitude as one
// Goertzel filter over the whole file measures it (0 for an empty read-back).
inline double toneAmplitude(const ReadBack& file, double hertz, int channel = 0) {
  const int channels = std::max(file.info.channels, 1);
  const std::size_t frames = file.samples.size() / static_cast<std::size_t>(channels);
  if (frames == 0 || file.info.samplerate <= 0 || channel >= channels) return 0;
  const double coefficient = 2 * std::cos(2 * M_PI * hertz / file.info.samplerate);
  double previous = 0, beforeThat = 0;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const double current =
        file.samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] +
        coefficient * previous - beforeThat;
    beforeThat = previous;
    previous = current;
  }
  const double power = previous * previous + beforeThat * beforeThat - coefficient * previous * beforeThat;
  return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(frames);
}

}  // namespace standin::testing
