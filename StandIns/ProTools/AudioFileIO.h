// AudioFileIO: the stand-in workstation's few dealings with audio files through libsndfile:
// learning an imported file's length and channels, reading a range of it for a bounce, and writing
// a bounced file.
//
// Stateless; callable from any thread (each call opens its own file handle).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct AudioFileInfo {
  std::int64_t frames = 0;
  std::int32_t channels = 0;
  std::int32_t sampleRate = 0;
};

enum class BounceFileType : std::uint8_t { wav, aiff };

class AudioFileIO {
 public:
  AudioFileIO() = delete;

  // The file's length, channels and rate, or nothing when libsndfile cannot read it.
  static std::optional<AudioFileInfo> probe(const std::filesystem::path& file);

  // Up to `frames` interleaved frames from `startFrame` on (fewer at the end of the file, none
  // when it cannot be read).
  static std::vector<float> read(const std::filesystem::path& file, std::int64_t startFrame, std::int64_t frames);

  // Writes `interleaved` (frames × channels samples) as a PCM file of `bitDepth` bits (16, 24, or
  // 32 for float). Throws std::runtime_error with libsndfile's reason when the file cannot be made.
  static void write(const std::filesystem::path& file, BounceFileType type, std::int32_t bitDepth,
                    std::int32_t sampleRate, std::int32_t channels, const std::vector<float>& interleaved);
};

}  // namespace standin
