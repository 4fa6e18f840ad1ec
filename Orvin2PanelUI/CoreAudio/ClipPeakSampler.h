// ClipPeakSampler: a print preview's loudness strip measured from the audio itself. Given the clips
// laid out over a range and a number of bins, it answers one relative level per bin, 0 … 1, read
// from a short window of each clip's file at the bin's centre: it never reads whole files, so a
// strip over hours of stems costs a few thousand short reads.
//
// The print preview controller runs it on a worker over copied clips, after it has shown the quick
// clip map, and replaces the map's heights with the answer when there is one. Stateless and
// thread-safe; blocks while it reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <vector>

namespace orvin2 {

// One clip to measure, in seconds on the sampled range.
struct SampledClip {
  std::filesystem::path fileURL;
  // Where the clip starts on the sampled range (may be negative: it began before the range).
  double timelineStart = 0;
  double duration = 0;
  // Where the clip starts inside its file.
  double sourceStart = 0;
};

class ClipPeakSampler {
 public:
  // The frames read per bin and clip that the print preview uses.
  static constexpr std::uint32_t kPreviewWindowFrames = 1024;

  // The levels of `bins` bins over `seconds`, each the largest sample magnitude (over every
  // channel) in a window of `windowFrames` frames at the bin's centre, the louder where clips
  // overlap, all divided by the loudest bin. Bins no readable clip covers stay 0. Answers empty
  // when there are no bins, no length or no clips, when nothing audible was read (every clip
  // silent or unreadable), or when `stop` is requested, so the caller keeps its own heights.
  // Each file is opened at most once; unreadable files are counted in one log line ("audio").
  static std::vector<float> envelope(const std::vector<SampledClip>& clips, double seconds, std::int64_t bins,
                                     std::uint32_t windowFrames, std::stop_token stop = {});
};

}  // namespace orvin2
