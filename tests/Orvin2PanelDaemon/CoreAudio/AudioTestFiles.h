// AudioTestFiles: real audio files written with libsndfile into a temporary folder, for the sound
// classifier's and the audio normaliser's tests.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvin2::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvin-sound-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // The names of the files in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) result.push_back(entry.path().filename());
    std::sort(result.begin(), result.end());
    return result;
  }

 private:
  std::filesystem::path path_;
};

// Writes `interleaved` (frames x channels) as `format` (a libsndfile format code).
inline std::filesystem::path writeAudio(const std::filesystem::path& file, int format, int sampleRate, int channels,
                                        const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
  if (handle == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size()) / channels;
  if (frames > 0) sf_writef_float(handle, interleaved.data(), frames);
  sf_close(handle);
  return file;
}

// A 32 kHz mono float WAV: sample positions in the file are positions in the model's stream.
inline std::filesystem::path writeMono32k(const std::filesystem::path& file, const std::vector<float>& samples) {
  return writeAudio(file, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32000, 1, samples);
}

struct AudioContents {
  SF_INFO info{};
  std::vector<float> samples;  // interleaved
};

inline AudioContents readAudio(const std::filesystem::path& file) {
  AudioContents contents;
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &contents.info);
  if (handle == nullptr) throw std::runtime_error(sf_strerror(nullptr));
  contents.samples.resize(static_cast<std::size_t>(contents.info.frames * contents.info.channels));
  sf_readf_float(handle, contents.samples.data(), contents.info.frames);
  sf_close(handle);
  return contents;
}

inline std::vector<char> fileBytes(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// `count` samples of a sine of `frequency` Hz at `rate`, amplitude `amplitude`.
inline std::vector<float> sine(std::size_t count, double frequency, double rate, float amplitude) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
  }
  return samples;
}

}  // namespace orvin2::testing
