// WaveformPeak: the lowest and the highest sample value over a span of audio, in the audio's linear
// scale. Peak pyramids answer range queries with it and the waveform views draw one per column.
// A plain value.
#pragma once

namespace orvin::editor {

struct WaveformPeak {
  float min = 0;
  float max = 0;

  friend bool operator==(const WaveformPeak&, const WaveformPeak&) = default;
};

}  // namespace orvin::editor
