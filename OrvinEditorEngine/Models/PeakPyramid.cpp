/*
 * Builds a stack of min, max and RMS arrays, each level with half the bins of the one before, and
 * answers peak and zoom queries from it. The constructor fills all levels; the queries only read
 * them. Bin i of level k covers up to 2^k base bins starting at i * 2^k, which peakInSampleRange()
 * relies on to switch levels. Mins and maxs must have equal lengths, since maxs is indexed within
 * bounds taken from mins.
 */
#include "OrvinEditorEngine/Models/PeakPyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "OrvinEditorEngine/Models/PyramidArrayPool.h"

namespace orvin::editor {

namespace {

// Room for `count` values, recycled when there is a pool.
std::vector<float> newArray(PyramidArrayPool* arrays, std::size_t count) {
  if (arrays != nullptr) return arrays->take(count);
  std::vector<float> array;
  array.reserve(count);
  return array;
}

// Pairwise reduction of one level's values into the next: element i of the result combines
// elements 2i and 2i+1; an odd tail is copied unchanged.
template <typename Combine>
std::vector<float> reducePairs(const std::vector<float>& values, PyramidArrayPool* arrays, Combine combine) {
  const std::size_t n = values.size();
  std::vector<float> reduced = newArray(arrays, (n + 1) / 2);
  // Without a pool, newArray() only reserves room, so the length must be set before writing by
  // index.
  reduced.resize((n + 1) / 2);
  const std::size_t pairs = n / 2;
  for (std::size_t i = 0; i < pairs; ++i) reduced[i] = combine(values[2 * i], values[2 * i + 1]);
  if (n % 2 == 1) reduced[pairs] = values[n - 1];
  return reduced;
}

Level coarserLevel(const Level& finer, PyramidArrayPool* arrays) {
  Level next;
  next.binSize = finer.binSize * 2;
  // A NaN bin gives way to its neighbour, as it does in range queries over the base level.
  next.mins = reducePairs(finer.mins, arrays, [](float a, float b) { return b < a || a != a ? b : a; });
  next.maxs = reducePairs(finer.maxs, arrays, [](float a, float b) { return b > a || a != a ? b : a; });
  if (!finer.rms.empty()) {
    // RMS values combine through their squares: 0.1 and 0.7 give sqrt((0.01 + 0.49) / 2) = 0.5.
    next.rms = reducePairs(finer.rms, arrays, [](float a, float b) { return std::sqrt((a * a + b * b) * 0.5f); });
  }
  return next;
}

}  // namespace

PeakPyramid::PeakPyramid(std::vector<float> baseMins, std::vector<float> baseMaxs, std::vector<float> baseRMS,
                         std::int64_t baseBinSize)
    : PeakPyramid(std::move(baseMins), std::move(baseMaxs), std::move(baseRMS), baseBinSize, nullptr) {}

PeakPyramid::PeakPyramid(std::vector<float> baseMins, std::vector<float> baseMaxs, std::vector<float> baseRMS,
                         std::int64_t baseBinSize, std::shared_ptr<PyramidArrayPool> arrays)
    : arrays_(std::move(arrays)) {
  levels_.push_back(Level{std::move(baseMins), std::move(baseMaxs), std::move(baseRMS), baseBinSize});
  // Five base bins give levels of 5, 3, 2 and 1 bins; an empty or single-bin base stays the only
  // level.
  while (levels_.back().mins.size() >= 2) {
    // Reads the member because the parameter was moved from and is null by now.
    Level next = coarserLevel(levels_.back(), arrays_.get());
    levels_.push_back(std::move(next));
  }
}

// Hands the pool the base arrays too, though they came from the caller. The shared pointer keeps
// the pool alive until this is done.
PeakPyramid::~PeakPyramid() {
  if (arrays_ == nullptr) return;
  for (Level& level : levels_) {
    arrays_->giveBack(std::move(level.mins));
    arrays_->giveBack(std::move(level.maxs));
    arrays_->giveBack(std::move(level.rms));
  }
}

std::optional<WaveformPeak> PeakPyramid::peakInSampleRange(std::int64_t lower, std::int64_t upper) const {
  if (lower == upper || levels_.empty()) return std::nullopt;
  const std::int64_t base = levels_.front().binSize;
  const auto binCount = static_cast<std::int64_t>(levels_.front().mins.size());
  if (base <= 0 || binCount == 0) return std::nullopt;
  if (lower <= 0) {
    lower = 0;
    if (upper <= 0) return std::nullopt;
  }
  if (lower >= upper) return std::nullopt;

  // With a base of 256, frames 300 to 1000 give first = 1 and end = 4. Whole bins are read, so a
  // peak slightly outside the range can count. Rounding up after the division avoids overflow for
  // a very large upper.
  const std::int64_t first = lower / base;
  const std::int64_t end = std::min(binCount, upper / base + (upper % base != 0 ? 1 : 0));
  if (first >= end) return std::nullopt;

  // When every bin read is NaN, these starting values are returned unchanged, with low above high.
  float low = std::numeric_limits<float>::max();
  float high = -std::numeric_limits<float>::max();
  const auto levelCount = static_cast<std::int64_t>(levels_.size());
  for (std::int64_t f = first; f < end;) {
    // The coarsest level whose bin starting at f is whole, aligned and inside the range.
    std::int64_t m = 0;
    // For bins 1 to 3, f = 1 is odd and stays on level 0; f = 2 fits a span of 2 but not 4, so bin
    // 1 of level 1 covers the rest in one read.
    for (std::int64_t k = 1; k < levelCount; ++k) {
      const std::int64_t span = std::int64_t{1} << k;
      if (f % span != 0 || f + span > end) break;
      if (f / span >= static_cast<std::int64_t>(levels_[static_cast<std::size_t>(k)].mins.size())) break;
      m = k;
    }
    const Level& level = levels_[static_cast<std::size_t>(m)];
    const auto bin = static_cast<std::size_t>(f >> m);
    // Comparisons with NaN are false, so a NaN bin never replaces an accumulator.
    if (level.mins[bin] < low) low = level.mins[bin];
    if (high <= level.maxs[bin]) high = level.maxs[bin];
    f += std::int64_t{1} << m;
  }
  return WaveformPeak{low, high};
}

std::size_t PeakPyramid::levelForSamplesPerPixel(double samplesPerPixel) const {
  const auto base = static_cast<double>(levels_.front().binSize);
  // The negation sends NaN to the finest level as well.
  if (!(samplesPerPixel > base)) return 0;
  // Rounding down keeps a bin no wider than a pixel: base 256 at 1500 samples per pixel gives
  // log2(5.86) = 2.55, so level 2 with 1024 samples per bin.
  const double index = std::floor(std::log2(samplesPerPixel / base));
  const auto last = static_cast<double>(levels_.size() - 1);
  if (!(index > 0)) return 0;
  return static_cast<std::size_t>(std::min(index, last));
}

}  // namespace orvin::editor
