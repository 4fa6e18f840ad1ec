// WaveformColumnFill: turns one channel's peak pyramid into the columns of a waveform tile. The
// tile cache fills coarse tiles with it on the main thread and its builds fill whole tiles on their
// workers; both must compute the same columns.
//
// Pure; any thread (the pyramid is immutable).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "OrvinEditorEngine/Views/Waveform/WaveformGPUTypes.h"

namespace orvin::editor {

class PeakPyramid;
struct WaveformTileDescriptor;

// Fills `out` (at most out.size() columns, from column 0) with the columns of `descriptor` for a
// clip whose source starts at `sourceSampleOffset`, reading the finest pyramid level whose bins are
// no wider than a column. Columns past the end of the audio are left unfilled; answers how many
// were filled (0 for no columns, a non-positive zoom, a pyramid without levels or bins, or a
// position no 64-bit sample index can reach). RMS is 0 unless wished and carried by the pyramid.
std::int64_t fillWaveformColumns(const WaveformTileDescriptor& descriptor, const PeakPyramid& pyramid,
                                 std::int64_t sourceSampleOffset, bool includeRMS, std::span<WaveformColumn> out);

// `value` truncated toward zero, or nothing when it is not finite or lies outside the signed
// 64-bit range.
std::optional<std::int64_t> checkedTruncation(double value);

}  // namespace orvin::editor
