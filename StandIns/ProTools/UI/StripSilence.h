// StripSilence: what the Strip Silence window's "Strip" does to the session model.
//
// For each selected clip on each selected track, with threshold T dBFS, minimum duration D ms and
// pads S and E ms: silence is every run of frames in which every channel the clip plays stays below
// 10^(T/20) in absolute value for at least D ms; the rest is sound. Each sound region is widened by
// S before and E after, kept inside the clip, and overlapping regions merge. The clip is replaced by
// one clip per region, named "<clip name>-01", "-02", ..., each keeping its file and its place on
// the timeline; a clip without silence stays whole and a clip that is all silence goes. The audio
// is read from the clip's file; a clip whose file cannot be read is left alone.
//
// Pure functions over a SessionDocument; callers hold the session store's lock.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "StandIns/ProTools/SessionDocument.h"

namespace standin::ui {

class StripSilence {
 public:
  StripSilence() = delete;

  // A range of frames within a clip, from its source start: [begin, end).
  struct Region {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    friend bool operator==(const Region&, const Region&) = default;
  };

  // The sound regions of `samples` (interleaved, `channels` channels; only `channel` when it is 1
  // or more) under the settings, with `framesPerMs` frames to the millisecond.
  static std::vector<Region> soundRegions(const std::vector<float>& samples, std::int32_t channels,
                                          std::int32_t channel, double framesPerMs, const StandInStripSilence& settings);

  // Strips the selected clips of the selected tracks; returns the names of the tracks it worked on.
  static std::vector<std::string> apply(SessionDocument& session, const StandInStripSilence& settings);
};

}  // namespace standin::ui
