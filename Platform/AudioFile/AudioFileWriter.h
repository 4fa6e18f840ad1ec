// AudioFileWriter: a new audio file being written from 32-bit float frames, in a given format.
//
// The audio normaliser writes its rewritten file through it with the format of the file it read
// (same container, rate, channels and sample encoding). Samples are at full scale +-1.0,
// interleaved; integer encodings clip at full scale rather than wrap.
//
// Not copyable or movable. One thread at a time. A writer that is destroyed without close()
// closes the file quietly (errors then go unreported): call close() to learn that every byte
// reached the file.
#pragma once

#include <cstddef>
#include <filesystem>

#include "Platform/AudioFile/AudioFileInfo.h"

namespace platform {

class AudioFileWriter {
 public:
  // Creates (or truncates) `file` with the rate, channels and format of `format` (its length is
  // ignored). Throws AudioFileError when the format is not writable or the file cannot be made.
  AudioFileWriter(const std::filesystem::path& file, const AudioFileInfo& format);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  // Appends `frames` frames from `interleaved`. Throws AudioFileError when they cannot be written.
  void write(const float* interleaved, std::size_t frames);

  // Finishes the file (headers, encoder tail) and closes it. Throws AudioFileError on failure.
  // Calling it again does nothing.
  void close();

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
