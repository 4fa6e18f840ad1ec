// WaveformPath: the vector waveform of one channel, as the painted fallback draws it when the GPU
// overlay is not in use: per-column min/max (and RMS) read from the channel's peak pyramid, the
// normalising peak, and the closed outline through the columns' maxima and back along their minima.
//
// Column c of the source covers samples [c × samplesPerPixel, (c + 1) × samplesPerPixel). Pure
// functions; any thread.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "OrvinEditorEngine/Models/WaveformPeak.h"

namespace orvin::editor {

class PeakPyramid;

namespace WaveformPath {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// The min/max of `width` columns from source column `startColumn`, read from the finest level
// whose bins are no wider than a column; shorter when the audio ends inside the window.
std::vector<WaveformPeak> columns(const PeakPyramid& pyramid, double samplesPerPixel, std::int64_t startColumn,
                                  std::int64_t width);
// The RMS of the same columns; empty when the pyramid carries no RMS.
std::vector<float> rmsColumns(const PeakPyramid& pyramid, double samplesPerPixel, std::int64_t startColumn,
                              std::int64_t width);
// The RMS as a band symmetric about the centre line (min = -rms, max = +rms).
std::vector<WaveformPeak> rmsBand(const PeakPyramid& pyramid, double samplesPerPixel, std::int64_t startColumn,
                                  std::int64_t width);

// The largest absolute level over [startSample, startSample + sampleCount); 0 for no samples.
float peakAmplitude(const PeakPyramid& pyramid, std::int64_t startSample, std::int64_t sampleCount);
// The largest absolute level of the whole file.
float peakAmplitude(const PeakPyramid& pyramid);
// 0.92 / peak clamped to [1, 10] (1 for silence), times the display scale.
double normalisingGain(float peak, double displayScale);

// The closed outline: along the maxima from x = startX, one point per column, then back along the
// minima; y grows downwards, with level 0 at half the height and levels clamped into [0, height].
std::vector<Point> outline(const std::vector<WaveformPeak>& columns, double startX, double height, double gain);

// The channel lanes of a view `height` high: the gap between lanes (at most `laneSpacing`, at most
// a fifth of the height shared out) and each lane's height.
std::pair<double, double> laneGapAndHeight(double height, std::int64_t channels, double laneSpacing);

}  // namespace WaveformPath
}  // namespace orvin::editor
