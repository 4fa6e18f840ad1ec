// AudioFileInfo: what a probe learns of an audio file before reading it: its length, rate,
// channels and the exact container and sample encoding it is stored in.
//
// The reader fills it when it opens a file; the writer takes one to make a new file of the same
// format (the audio normaliser rewrites a file this way); an import reads the stored sample size to
// decide whether a file already matches its session. A plain value.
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

  // How many bits one sample occupies in the file when its encoding stores every sample at one
  // fixed size: 8, 16, 24 or 32 for integer PCM, 32 or 64 for floating point, 8 for mu-law and
  // A-law. 0 for encodings that store compressed frames instead (FLAC, Ogg Vorbis and Opus, MPEG
  // layers, ALAC, ADPCM and the like), even where the library names the depth the audio was
  // encoded from: such a file cannot be taken over unchanged by a program that plays only
  // uncompressed samples.
  std::int32_t bitsPerSample() const;

  friend bool operator==(const AudioFileInfo&, const AudioFileInfo&) = default;
};

}  // namespace platform
