/*
 * Reads display columns out of a peak pyramid and shapes them into an outline. One shared walk
 * picks the level and each column's bins, so the min/max and RMS results match index by index;
 * both come out short, not padded, when the audio ends. The gain and lane layout helpers are plain
 * arithmetic, and nothing here keeps state.
 */
#include "OrvinEditorEngine/Views/Waveform/WaveformPath.h"

#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshotBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"

namespace orvin::editor::WaveformPath {
namespace {

// Calls `visit(lo, hi)` with the bin range of each column until the audio ends; answers the level.
template <typename Visit>
void forEachColumn(const PeakPyramid& pyramid, double samplesPerPixel, std::int64_t startColumn, std::int64_t width,
                   Visit visit) {
  // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
  // ones.
  if (width <= 0 || pyramid.levelCount() == 0 || !(samplesPerPixel > 0)) return;
  const std::size_t level = pyramid.levelForSamplesPerPixel(samplesPerPixel);
  const auto bins = static_cast<std::int64_t>(pyramid.binCount(level));
  if (bins == 0) return;
  const auto binWidth = static_cast<double>(pyramid.binSize(level));
  for (std::int64_t i = 0; i < width; ++i) {
    const auto c = static_cast<double>(startColumn + i);
    // Computed from the column number, not by adding up steps, so rounding does not drift. At 100
    // samples per column and 64 per bin, column 3 starts at 300 / 64, bin 4, and ends before 400 /
    // 64, bin 6.
    const auto lo = checkedTruncation(c * samplesPerPixel / binWidth);
    const auto hiRaw = checkedTruncation((c + 1) * samplesPerPixel / binWidth);
    if (!lo || !hiRaw || *lo < 0 || *lo >= bins) return;
    // Takes at least one bin when a column is narrower than a bin: at 16 samples per column and 64
    // per bin, columns 0 to 3 all read bin 0.
    visit(level, static_cast<std::size_t>(*lo), static_cast<std::size_t>(std::min(std::max(*hiRaw, *lo + 1), bins)));
  }
}

}  // namespace

std::vector<WaveformPeak> columns(const PeakPyramid& pyramid, double samplesPerPixel, std::int64_t startColumn,
                                  std::int64_t width) {
  std::vector<WaveformPeak> result;
  forEachColumn(pyramid, samplesPerPixel, startColumn, width, [&](std::size_t level, std::size_t lo, std::size_t hi) {
    const auto mins = pyramid.mins(level);
    const auto maxs = pyramid.maxs(level);
    result.push_back({*std::min_element(mins.begin() + static_cast<std::ptrdiff_t>(lo), mins.begin() + static_cast<std::ptrdiff_t>(hi)),
                      *std::max_element(maxs.begin() + static_cast<std::ptrdiff_t>(lo), maxs.begin() + static_cast<std::ptrdiff_t>(hi))});
  });
  return result;
}

std::vector<float> rmsColumns(const PeakPyramid& pyramid, double samplesPerPixel, std::int64_t startColumn,
                              std::int64_t width) {
  std::vector<float> result;
  if (!pyramid.hasRMS()) return result;
  forEachColumn(pyramid, samplesPerPixel, startColumn, width, [&](std::size_t level, std::size_t lo, std::size_t hi) {
    const auto rms = pyramid.rmsValues(level);
    double squares = 0;
    // Squares are averaged before the root, each bin weighing the same: 0.3 and 0.4 give about
    // 0.354.
    for (std::size_t b = lo; b < hi; ++b) squares += static_cast<double>(rms[b]) * rms[b];
    result.push_back(static_cast<float>(std::sqrt(squares / static_cast<double>(hi - lo))));
  });
  return result;
}

std::vector<WaveformPeak> rmsBand(const PeakPyramid& pyramid, double samplesPerPixel, std::int64_t startColumn,
                                  std::int64_t width) {
  std::vector<WaveformPeak> band;
  for (const float r : rmsColumns(pyramid, samplesPerPixel, startColumn, width)) band.push_back({-r, r});
  return band;
}

float peakAmplitude(const PeakPyramid& pyramid, std::int64_t startSample, std::int64_t sampleCount) {
  // Needed because a count of 0 passed on to channelPeak() stands for the whole file, as the
  // overload below uses it.
  if (sampleCount <= 0) return 0;
  return ClipRenderSnapshotBuilder::channelPeak(pyramid, startSample, sampleCount);
}

float peakAmplitude(const PeakPyramid& pyramid) { return ClipRenderSnapshotBuilder::channelPeak(pyramid, 0, 0); }

double normalisingGain(float peak, double displayScale) {
  if (!(peak > 0)) return displayScale;
  // Raises quiet audio but does not lower loud audio: a peak of 0.5 gives 1.84, 0.05 stops at 10
  // and 1.0 stays at 1, before the display scale.
  return std::clamp(0.92 / static_cast<double>(peak), 1.0, 10.0) * displayScale;
}

std::vector<Point> outline(const std::vector<WaveformPeak>& columns, double startX, double height, double gain) {
  std::vector<Point> points;
  if (columns.empty()) return points;
  points.reserve(columns.size() * 2);
  const double mid = 0.5 * height;
  const auto y = [&](float v) { return std::clamp(mid - static_cast<double>(v) * mid * gain, 0.0, height); };
  for (std::size_t i = 0; i < columns.size(); ++i) points.push_back({startX + static_cast<double>(i), y(columns[i].max)});
  // Runs backwards so that the points go round the shape; the test precedes the decrement, which
  // keeps the unsigned index from wrapping.
  for (std::size_t i = columns.size(); i-- > 0;) points.push_back({startX + static_cast<double>(i), y(columns[i].min)});
  return points;
}

std::pair<double, double> laneGapAndHeight(double height, std::int64_t channels, double laneSpacing) {
  if (channels < 1) return {0, 0};
  const auto n = static_cast<double>(channels);
  // With two channels and a spacing of 4, a height of 100 gives a gap of 4 and lanes of 48; a
  // height of 10 gives a gap of 2 and lanes of 4.
  const double gap = channels >= 2 && height > 0 ? std::max(0.0, std::min(height * 0.2 / (n - 1), laneSpacing)) : 0.0;
  return {gap, std::max(0.0, (height - (n - 1) * gap) / n)};
}

}  // namespace orvin::editor::WaveformPath
