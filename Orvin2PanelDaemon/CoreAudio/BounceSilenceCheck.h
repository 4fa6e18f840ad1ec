// BounceSilenceCheck: whether a delivered bounce holds any sound at all.
//
// The export run measures every bounce it delivers before calling it delivered: a file that is
// silent from its first sample to its last, while the tracks it should hear play in its range,
// means the print's routing kept the sound from the mix source, and the user is told so instead of
// being handed an empty deliverable.
//
// Stateless; runs on the caller's thread without holding any workstation gate. Reads each file at
// most once, in 65,536-frame chunks, so memory does not grow with the file, and stops at the first
// sample that sounds: a file that holds sound costs the reading of its first sounding chunk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace orvin2 {

class BounceSilenceCheck {
 public:
  BounceSilenceCheck() = delete;

  // At or above this level, in dBFS, a sample sounds (dither and encoder noise stay under it).
  static constexpr double kSilenceDbfs = -90.0;
  static constexpr std::size_t kBufferFrames = 65536;

  // Whether no sample of `files` reaches kSilenceDbfs (true for no files). Throws
  // platform::AudioFileError when a file cannot be read.
  static bool isSilent(const std::vector<std::filesystem::path>& files);
};

}  // namespace orvin2
