// WavFiles: the real audio files the stand-in tests make and read back with libsndfile: a file of
// a constant level to import or place, and a bounced file's format with each channel's peak.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

struct ReadBack {
  SF_INFO info{};
  float peak = 0;
  std::vector<float> channelPeaks;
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
  sf_close(handle);
  return result;
}

}  // namespace standin::testing
