// ClipRenderSnapshotBuilder: turns the engine's tracks into the overlay's clip snapshots, and gives
// the signature the timeline compares to decide whether they need rebuilding at all (it covers
// rows, colours and clip geometry; names and mix do not count).
//
// Channel peaks, the one costly part, are carried over from the previous snapshot of the same clip
// while its source range and sample rate are unchanged, so moving a clip does not recompute them.
// Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshot.h"

namespace orvin::editor {

struct Track;
class PeakPyramid;

namespace ClipRenderSnapshotBuilder {

std::vector<ClipRenderSnapshot> snapshots(const std::vector<Track>& tracks,
                                          const std::vector<ClipRenderSnapshot>& previous);
std::int64_t signature(const std::vector<Track>& tracks);

// The largest absolute level of a pyramid over the samples [first, first + count), 0 without an
// answer; with a count of 0 or less, over the whole file (its coarsest level), 0 without bins.
float channelPeak(const PeakPyramid& pyramid, std::int64_t firstSample, std::int64_t sampleCount);
// The first sample and sample count of a clip's source window, truncated toward zero; 0 for values
// no 64-bit sample index can hold.
std::int64_t sampleIndex(double seconds, double sampleRate);

}  // namespace ClipRenderSnapshotBuilder
}  // namespace orvin::editor
