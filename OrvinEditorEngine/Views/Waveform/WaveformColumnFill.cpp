/*
 * Reduces pyramid bins to one min, max and RMS per pixel column, working in doubles and checking
 * each conversion to a 64-bit index before it is used.
 */
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"

#include <algorithm>
#include <cmath>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTilePolicy.h"

namespace orvin::editor {

std::optional<std::int64_t> checkedTruncation(double value) {
  // 2^63 is exactly representable; every double below it truncates into range.
  constexpr double kLimit = 9223372036854775808.0;
  // The lower bound is inclusive because -2^63 itself fits; casting a value outside the range
  // would be undefined behaviour.
  if (!std::isfinite(value) || value >= kLimit || value < -kLimit) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::int64_t fillWaveformColumns(const WaveformTileDescriptor& descriptor, const PeakPyramid& pyramid,
                                 std::int64_t sourceSampleOffset, bool includeRMS, std::span<WaveformColumn> out) {
  const std::int64_t wanted = std::min<std::int64_t>(descriptor.columnCount, static_cast<std::int64_t>(out.size()));
  const double s = descriptor.samplesPerPixel;
  // Written as !(s > 0) so that a NaN zoom is turned away too.
  if (wanted < 1 || !(s > 0) || pyramid.levelCount() == 0) return 0;
  const std::size_t level = pyramid.levelForSamplesPerPixel(s);
  const auto mins = pyramid.mins(level);
  const auto maxs = pyramid.maxs(level);
  const auto rmsValues = pyramid.rmsValues(level);
  const auto binCount = static_cast<std::int64_t>(mins.size());
  if (binCount == 0) return 0;
  const bool withRMS = includeRMS && pyramid.hasRMS();
  const auto binWidth = static_cast<double>(pyramid.binSize(level));
  const auto offsetColumns = checkedTruncation(static_cast<double>(sourceSampleOffset) / s);
  if (!offsetColumns) return 0;
  // The offset snaps to a whole column, so columns start at multiples of s: offset 1000 at s = 441
  // gives 2, and column 0 starts at sample 882.
  const std::int64_t gridStart = descriptor.firstColumn + *offsetColumns;

  std::int64_t filled = 0;
  for (std::int64_t c = 0; c < wanted; ++c) {
    const auto g = static_cast<double>(gridStart + c);
    const auto b0 = checkedTruncation(g * s / binWidth);
    const auto b1Raw = checkedTruncation((g + 1) * s / binWidth);
    // Stopping at the first column without a bin keeps the filled ones contiguous from out[0].
    if (!b0 || !b1Raw || *b0 < 0 || *b0 >= binCount) break;
    // At least one bin is read even when a column is narrower than a bin. With 256-sample bins and
    // s = 441, column 2 reads bins 3 and 4, column 3 only bin 5.
    const std::int64_t b1 = std::min(binCount, std::max(*b0 + 1, *b1Raw));
    WaveformColumn column{mins[static_cast<std::size_t>(*b0)], maxs[static_cast<std::size_t>(*b0)], 0};
    double squares = 0;
    for (std::int64_t b = *b0; b < b1; ++b) {
      const auto i = static_cast<std::size_t>(b);
      column.min = std::min(column.min, mins[i]);
      column.max = std::max(column.max, maxs[i]);
      if (withRMS) squares += static_cast<double>(rmsValues[i]) * rmsValues[i];
    }
    // Levels combine through their mean square: 0.3 and 0.4 give about 0.354.
    if (withRMS) column.rms = static_cast<float>(std::sqrt(squares / static_cast<double>(b1 - *b0)));
    out[static_cast<std::size_t>(c)] = column;
    ++filled;
  }
  return filled;
}

}  // namespace orvin::editor
