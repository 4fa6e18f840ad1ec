// WaveformRenderMode: how much of a waveform the multitrack editor draws: the peaks alone (min/max)
// or the peaks with their loudness core (full). The panel's waveform detail setting chooses it.
#pragma once

namespace orvin::editor {

enum class WaveformRenderMode {
  minMax,
  full,
};

}  // namespace orvin::editor
