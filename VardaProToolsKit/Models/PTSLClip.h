// PTSLClip: one clip of the open session as the scripting kit reads it from PTSL's clip list: its
// file, its full name, where it starts on the timeline and the range it plays of its source file,
// positions in seconds.
//
// The client's clip-list operation builds clips from the reply entries and the session's sample
// rate; callers match clips to files and place them on the timeline. A position becomes seconds
// only when Pro Tools reports it in samples and the sample rate is known (above zero); any other
// position is absent, never guessed.
//
// A plain value: build it with designated initializers; compare and copy it on any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct PTSLClip {
  std::string fileID;
  // The clip's full name.
  std::string name;
  // Seconds from the session start.
  std::optional<double> timelineStart;
  // Seconds into the source file.
  std::optional<double> sourceStart;
  std::optional<double> sourceEnd;

  // The clip one entry of PTSL's clip list describes, positions converted at `sampleRate` hertz.
  // Reads "file_id" and "clip_full_name" (texts; anything else gives the empty text) and the
  // position objects "start_point", "src_start_point" and "src_end_point", each on its own: a
  // position is its "position" (an integer number, a fractional number truncated toward zero, or a
  // decimal integer text) divided by the sample rate, when its "time_type" text contains "Samples";
  // otherwise, or when `sampleRate` is not above zero, it is absent. Never fails.
  static PTSLClip fromPtslEntry(const platform::Dictionary& entry, double sampleRate);

  // sourceEnd - sourceStart when both are present and the end lies after the start; absent
  // otherwise.
  std::optional<double> duration() const;

  friend bool operator==(const PTSLClip&, const PTSLClip&) = default;
};

}  // namespace varda::protools
