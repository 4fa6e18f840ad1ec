// TimelineSampleSource: where a frame of a track's timeline, at the output rate, takes its sound
// from: inside a clip (at a time in its source file, for so many more frames), silence until the
// next clip, or the end of the content.
//
// The track prefetcher keeps one per lane and asks it where every chunk it produces comes from, so
// a chunk never crosses a clip boundary. A plain value.
#pragma once

#include <cstdint>
#include <vector>

namespace orvin::editor {

struct ClipTiming {
  // Seconds on the timeline where the clip begins.
  double startTime = 0;
  double duration = 0;
  // Seconds into the source file where the clip's audio begins.
  double sourceStart = 0;

  friend bool operator==(const ClipTiming&, const ClipTiming&) = default;
};

class TimelineSampleSource {
 public:
  struct Segment {
    enum class Kind { clip, silence, endOfContent };
    Kind kind = Kind::endOfContent;
    // clip: the clip's position in the list.
    std::int64_t index = 0;
    // clip: seconds into the clip's source file.
    double sourceTime = 0;
    // clip: frames left until the clip's end; silence: frames until the next clip.
    std::int64_t frames = 0;

    static Segment clip(std::int64_t index, double sourceTime, std::int64_t frames) {
      return {Kind::clip, index, sourceTime, frames};
    }
    static Segment silence(std::int64_t frames) { return {Kind::silence, 0, 0, frames}; }
    static Segment endOfContent() { return {}; }

    friend bool operator==(const Segment&, const Segment&) = default;
  };

  // `clips` in ascending start time.
  TimelineSampleSource(std::vector<ClipTiming> clips, double outputRate);

  // Walks the clips in order: before a clip's rounded start answers silence up to it; inside its
  // rounded span answers that clip (the first in order wins where clips overlap); past every clip
  // answers the end of the content. A frame at a clip's rounded end belongs to what follows.
  Segment segment(std::int64_t timelineFrame) const;

  const std::vector<ClipTiming>& clips() const { return clips_; }
  double outputRate() const { return outputRate_; }

 private:
  std::vector<ClipTiming> clips_;
  double outputRate_;
};

}  // namespace orvin::editor
