// AudioFileReader: one audio file open for reading, streamed as 32-bit float frames.
//
// The sound classifier and the audio normaliser read files through it in fixed-size chunks, so
// memory never grows with the file; a reader can seek, so a caller may read only the spans it
// needs. Samples come at full scale +-1.0 whatever the file's encoding, interleaved by channel. A
// 16-bit PCM file's samples are read as integers into the caller's buffer and widened there, eight
// at a time, and so are a little-endian 24-bit file's bytes: the same floats the library's own
// conversion gives (each integer times 2^-15, or 2^-23), in a fraction of its time, with no buffer
// of the reader's own.
//
// Not copyable; movable. One reader is used by one thread at a time; separate readers of the same
// file are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "Platform/AudioFile/AudioFileInfo.h"

namespace platform {

class AudioFileReader {
 public:
  // Opens `file` and probes its format. Throws AudioFileError with the library's reason when the
  // file is missing, unreadable or of no format the library knows.
  explicit AudioFileReader(const std::filesystem::path& file);
  ~AudioFileReader();
  AudioFileReader(AudioFileReader&& other) noexcept;
  AudioFileReader& operator=(AudioFileReader&& other) noexcept;
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  const AudioFileInfo& info() const { return info_; }
  // The frame the next read starts at.
  std::int64_t position() const { return position_; }

  // Reads up to `frames` frames into `interleaved` (room for frames x channels floats) and answers
  // how many were read: fewer than asked only at the end of the file, 0 there. Throws
  // AudioFileError when the library reports an error.
  std::size_t read(float* interleaved, std::size_t frames);
  // The same as 16-bit integers at full scale +-32768: a 16-bit PCM file's own samples.
  std::size_t readShorts(std::int16_t* interleaved, std::size_t frames);
  // Whether the file holds uncompressed 16-bit PCM, which readShorts() reads as it is.
  bool holdsSixteenBitPcm() const { return widening_ == Widening::sixteenBit; }

  // Moves the read position to `frame` (0 to the file's length). Throws AudioFileError when the
  // frame is out of range or the file cannot seek.
  void seek(std::int64_t frame);

 private:
  void close() noexcept;

  void* handle_ = nullptr;
  AudioFileInfo info_;
  std::int64_t position_ = 0;
  // The files whose samples read() widens itself: uncompressed 16-bit PCM, and 24-bit PCM in the
  // little-endian containers (read as their bytes).
  enum class Widening { none, sixteenBit, twentyFourBit } widening_ = Widening::none;
};

}  // namespace platform
