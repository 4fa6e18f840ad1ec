/*
 * Answers each query by a linear walk over the clips, turning their seconds into whole output
 * frames on the way.
 */
#include "OrvinEditorEngine/Core/TimelineSampleSource.h"

#include <cmath>
#include <utility>

namespace orvin::editor {

TimelineSampleSource::TimelineSampleSource(std::vector<ClipTiming> clips, double outputRate)
    : clips_(std::move(clips)), outputRate_(outputRate) {}

TimelineSampleSource::Segment TimelineSampleSource::segment(std::int64_t frame) const {
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    const ClipTiming& clip = clips_[i];
    // The end is rounded from the summed seconds, so touching clips leave no gap.
    const std::int64_t start = std::llround(clip.startTime * outputRate_);
    const std::int64_t end = std::llround((clip.startTime + clip.duration) * outputRate_);
    if (frame < start) return Segment::silence(start - frame);
    if (frame < end) {
      // Timeline seconds become source seconds. At 48000 Hz, frame 120000 is 2.5 s; a clip
      // starting at 2 s with a source start of 1 s is read at 1.5 s.
      const double sourceTime = static_cast<double>(frame) / outputRate_ - clip.startTime + clip.sourceStart;
      return Segment::clip(static_cast<std::int64_t>(i), sourceTime, end - frame);
    }
  }
  return Segment::endOfContent();
}

}  // namespace orvin::editor
