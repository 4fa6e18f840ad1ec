// ClipRenderSnapshot: what the waveform overlay draws of one clip: its row, its place and source
// window in time, its decoded pyramids (shared with the engine, never copied) with each channel's
// loudest level inside the clip, and its track's colour. ClipRenderSnapshotBuilder makes them from
// the engine's tracks; the overlay never reads the tracks itself.
//
// A plain value; compared field by field, doubles by value, pyramids by identity or contents.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

class PeakPyramid;

struct ClipRenderSnapshot {
  platform::Uuid clipID;
  std::int64_t row = 0;  // the owning track's index
  double startTime = 0;
  double duration = 0;
  double sourceStart = 0;
  double sampleRate = 0;
  std::vector<std::shared_ptr<const PeakPyramid>> pyramids;  // one per channel
  std::vector<float> channelPeaks;                           // one per channel, in the clip's source range
  std::uint32_t colorRGB = 0;                                // packed 0xRRGGBB

  double endTime() const { return startTime + duration; }
  friend bool operator==(const ClipRenderSnapshot& a, const ClipRenderSnapshot& b);
};

}  // namespace orvin::editor
