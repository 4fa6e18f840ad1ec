// AudioFileInfo: what a probe learns of an audio file before reading it: its length, rate,
// channels and the exact container and sample encoding it is stored in.
//
// The reader fills it when it opens a file; the writer takes one to make a new file of the same
// format (the audio normaliser rewrites a file this way). A plain value.
#pragma once

#include <cstdint>

namespace platform {

struct AudioFileInfo {
  // Length in sample frames (one sample per channel).
  std::int64_t frames = 0;
  // Sample frames per second.
  std::int32_t sampleRate = 0;
  std::int32_t channels = 0;
  // The container, sample encoding and byte order, as one opaque code of the file library. Only
  // compare it or hand it back to AudioFileWriter; its bits mean nothing to callers.
  std::int32_t format = 0;

  friend bool operator==(const AudioFileInfo&, const AudioFileInfo&) = default;
};

}  // namespace platform
