// PeakPyramid: the editor's summary of one channel of one audio file: the minimum, the maximum
// and optionally the RMS of every run of `binSize` samples, at the finest bin size and at every
// coarser power-of-two multiple of it.
//
// The decoder builds one per channel (through a PyramidBuilding); the waveform views draw from it
// at any zoom, and silence and tempo analysis read amplitudes from it, without touching the audio
// again. A pyramid is immutable once made and is shared read-only between threads as
// `std::shared_ptr<const PeakPyramid>`; every reader may use it concurrently without locking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "OrvinEditorEngine/Models/WaveformPeak.h"

namespace orvin::editor {

class PyramidArrayPool;

// One level of a pyramid: one value per bin in each list; `rms` is empty when the pyramid was built
// without RMS (and then empty on every level).
struct Level {
  std::vector<float> mins;
  std::vector<float> maxs;
  std::vector<float> rms;
  std::int64_t binSize = 0;

  friend bool operator==(const Level&, const Level&) = default;
};

class PeakPyramid {
 public:
  // A pyramid without levels (what a caller may meet before anything was decoded).
  PeakPyramid() = default;
  // Builds every level from the base level: each further level has half as many bins (an odd
  // count rounds up, the last bin standing alone) of twice the size, until a level has fewer than
  // two bins. `baseMins` and `baseMaxs` have one value per bin; `baseRMS` too, or is empty.
  PeakPyramid(std::vector<float> baseMins, std::vector<float> baseMaxs, std::vector<float> baseRMS,
              std::int64_t baseBinSize);
  // The same, with the coarser levels' arrays taken from `arrays`, and every level's arrays given
  // back to it when the pyramid is destroyed. A null pool allocates and frees as above.
  PeakPyramid(std::vector<float> baseMins, std::vector<float> baseMaxs, std::vector<float> baseRMS,
              std::int64_t baseBinSize, std::shared_ptr<PyramidArrayPool> arrays);

  PeakPyramid(const PeakPyramid&) = default;
  PeakPyramid(PeakPyramid&&) noexcept = default;
  PeakPyramid& operator=(const PeakPyramid&) = default;
  PeakPyramid& operator=(PeakPyramid&&) noexcept = default;
  ~PeakPyramid();

  const std::vector<Level>& levels() const { return levels_; }
  std::size_t levelCount() const { return levels_.size(); }
  std::int64_t binSize(std::size_t level) const { return levels_[level].binSize; }
  std::size_t binCount(std::size_t level) const { return levels_[level].mins.size(); }
  bool hasRMS() const { return !levels_.empty() && !levels_.front().rms.empty(); }

  // One bin's extremes and RMS. `level` and `bin` must lie below levelCount() and binCount(level);
  // rms() only when hasRMS().
  WaveformPeak peak(std::size_t level, std::size_t bin) const {
    return {levels_[level].mins[bin], levels_[level].maxs[bin]};
  }
  float rms(std::size_t level, std::size_t bin) const { return levels_[level].rms[bin]; }

  // The level's values as read-only views over the pyramid's own storage (nothing is copied); they
  // stay valid as long as the pyramid does.
  std::span<const float> mins(std::size_t level) const { return levels_[level].mins; }
  std::span<const float> maxs(std::size_t level) const { return levels_[level].maxs; }
  std::span<const float> rmsValues(std::size_t level) const { return levels_[level].rms; }

  // The extremes over the base bins that the half-open range [lower, upper) of sample indices
  // touches, reading coarser levels where their bins lie wholly inside, so long ranges cost few
  // reads. Nothing for an empty range, a range ending at or before 0 or past the last bin, or a
  // pyramid without bins. A negative lower bound counts as 0; a NaN bin never counts.
  std::optional<WaveformPeak> peakInSampleRange(std::int64_t lower, std::int64_t upper) const;

  // The level to draw from when one display column covers `samplesPerPixel` samples: the finest
  // whose bins are no wider than a column. Requires at least one level.
  std::size_t levelForSamplesPerPixel(double samplesPerPixel) const;

  // Pyramids are equal when their levels are; the same object compares equal at once.
  friend bool operator==(const PeakPyramid& a, const PeakPyramid& b) { return &a == &b || a.levels_ == b.levels_; }

 private:
  std::vector<Level> levels_;
  std::shared_ptr<PyramidArrayPool> arrays_;
};

}  // namespace orvin::editor
