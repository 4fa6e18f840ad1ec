// BounceSilenceCheck: whether a delivered bounce holds any sound at all.
//
// The export run measures every bounce it delivers before calling it delivered: a file that is
// silent from its first sample to its last, while the tracks it should hear play in its range,
// means the print's routing kept the sound from the mix source, and the user is told so instead of
// being handed an empty deliverable.
//
// Stateless; runs on the caller's thread without holding any workstation gate; reads each file once,
// in 65,536-frame chunks, so memory does not grow with the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace orvin2 {

class BounceSilenceCheck {
 public:
  BounceSilenceCheck() = delete;

  // Below this level, in dBFS, every sample counts as silence (dither and encoder noise stay under it).
  static constexpr double kSilenceDbfs = -90.0;
  static constexpr std::size_t kBufferFrames = 65536;

  // The highest absolute sample over `files`, at full scale 1.0 (0 for no files). Throws
  // platform::AudioFileError when a file cannot be read.
  static float peak(const std::vector<std::filesystem::path>& files);

  // Whether a peak is below kSilenceDbfs.
  static bool isSilent(float peak);
};

}  // namespace orvin2
