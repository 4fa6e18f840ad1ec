// AudioFileIO: the stand-in workstation's few dealings with audio files through libsndfile:
// learning an imported file's length and channels, converting an imported file to the session's
// format, reading a range of it for a bounce, and writing a bounced file, whole or block by block.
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

  // Writes `source` again as `target`, a WAV file of PCM at `bitDepth` bits (16, 24, or 32 for
  // float) and `sampleRate` (libsoxr, when the source runs at another rate), as the workstation's
  // Copy & Convert import does; `target` is replaced. Answers what was written: the source's
  // length at the new rate, its channels. Throws std::runtime_error with the reason when the
  // source cannot be read or the target cannot be written; `target` is then removed.
  static AudioFileInfo convert(const std::filesystem::path& source, const std::filesystem::path& target,
                               std::int32_t sampleRate, std::int32_t bitDepth);

  // Writes `interleaved` (frames × channels samples) as one whole file of `bitDepth` bits (16, 24,
  // or 32 for float; not used for MP3). Throws std::runtime_error with libsndfile's reason when the
  // file cannot be made.
  static void write(const std::filesystem::path& file, BounceFileType type, std::int32_t bitDepth,
                    std::int32_t sampleRate, std::int32_t channels, const std::vector<float>& interleaved);
};

}  // namespace standin
