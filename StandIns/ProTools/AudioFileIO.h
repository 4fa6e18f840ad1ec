// AudioFileIO: the stand-in workstation's few dealings with audio files through libsndfile:
// learning an imported file's length and channels, reading a range of it for a bounce, and writing
// a bounced file, whole or block by block.
//
// Stateless; callable from any thread (each call opens its own file handle). A Writer belongs to
// one thread at a time.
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

enum class BounceFileType : std::uint8_t { wav, aiff, mp3 };

// How a bounced file is encoded.
struct AudioFileFormat {
  BounceFileType type = BounceFileType::wav;
  // PCM 16 or 24 bits, or 32 for float; not used for MP3.
  std::int32_t bitDepth = 24;
  std::int32_t sampleRate = 48000;
  std::int32_t channels = 2;
  // MP3's constant bit rate in kbit/s.
  std::int32_t mp3BitRateKbps = 320;
};

class AudioFileIO {
 public:
  AudioFileIO() = delete;

  // A file being written block by block; what is written reaches the file at once, so its size
  // grows as a bounce goes on. Not copyable; closes the file (finishing its header) when destroyed.
  class Writer {
   public:
    // Creates or replaces `file`. Throws std::runtime_error with libsndfile's reason when it cannot.
    Writer(const std::filesystem::path& file, const AudioFileFormat& format);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Appends `frames` frames of `interleaved` (frames x channels samples). Throws
    // std::runtime_error when they cannot be written.
    void write(const float* interleaved, std::int64_t frames);
    // Finishes the file; calling it again does nothing. Throws std::runtime_error on failure.
    void close();

   private:
    void* handle_ = nullptr;
  };

  // The file's length, channels and rate, or nothing when libsndfile cannot read it.
  static std::optional<AudioFileInfo> probe(const std::filesystem::path& file);

  // Up to `frames` interleaved frames from `startFrame` on (fewer at the end of the file, none
  // when it cannot be read).
  static std::vector<float> read(const std::filesystem::path& file, std::int64_t startFrame, std::int64_t frames);

  // Writes `interleaved` (frames × channels samples) as one whole file. Throws std::runtime_error
  // with libsndfile's reason when the file cannot be made.
  static void write(const std::filesystem::path& file, const AudioFileFormat& format,
                    const std::vector<float>& interleaved);
};

}  // namespace standin
