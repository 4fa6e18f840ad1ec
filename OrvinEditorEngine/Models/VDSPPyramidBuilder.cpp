#include "OrvinEditorEngine/Models/VDSPPyramidBuilder.h"

#include <cmath>
#include <utility>

#include "OrvinEditorEngine/Models/PeakPyramid.h"

namespace orvin::editor {

VDSPPyramidBuilder::VDSPPyramidBuilder(std::int64_t baseBinSize, bool computesRMS)
    : baseBinSize_(baseBinSize), computesRMS_(computesRMS) {}

void VDSPPyramidBuilder::reserveCapacity(std::int64_t binCount) {
  if (binCount <= 0) return;
  const auto count = static_cast<std::size_t>(binCount);
  mins_.reserve(count);
  maxs_.reserve(count);
  if (computesRMS_) rms_.reserve(count);
}

void VDSPPyramidBuilder::append(std::span<const float> samples) {
  if (samples.empty()) return;
  // A bin size below one sample cannot form bins; every sample then is its own bin.
  const std::size_t binSize = baseBinSize_ > 0 ? static_cast<std::size_t>(baseBinSize_) : 1;
  if (!remainder_.empty()) {
    const std::size_t missing = binSize - remainder_.size();
    if (samples.size() < missing) {
      remainder_.insert(remainder_.end(), samples.begin(), samples.end());
      return;
    }
    remainder_.insert(remainder_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(missing));
    emitBin(remainder_);
    remainder_.clear();
    samples = samples.subspan(missing);
  }
  while (samples.size() >= binSize) {
    emitBin(samples.first(binSize));
    samples = samples.subspan(binSize);
  }
  remainder_.insert(remainder_.end(), samples.begin(), samples.end());
}

void VDSPPyramidBuilder::emitBin(std::span<const float> samples) {
  // Eight independent lanes per reduction, so the compiler keeps them in one vector register each
  // and no step waits for the one before it; the lanes are folded once at the end.
  constexpr std::size_t kLanes = 8;
  float low[kLanes], high[kLanes], squares[kLanes];
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    low[lane] = samples[0];
    high[lane] = samples[0];
    squares[lane] = 0;
  }
  const std::size_t whole = samples.size() - samples.size() % kLanes;
  for (std::size_t i = 0; i < whole; i += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      const float sample = samples[i + lane];
      low[lane] = sample < low[lane] ? sample : low[lane];
      high[lane] = sample > high[lane] ? sample : high[lane];
      squares[lane] += sample * sample;
    }
  }
  for (std::size_t i = whole; i < samples.size(); ++i) {
    const float sample = samples[i];
    low[0] = sample < low[0] ? sample : low[0];
    high[0] = sample > high[0] ? sample : high[0];
    squares[0] += sample * sample;
  }
  float binLow = low[0], binHigh = high[0], binSquares = squares[0];
  for (std::size_t lane = 1; lane < kLanes; ++lane) {
    binLow = low[lane] < binLow ? low[lane] : binLow;
    binHigh = high[lane] > binHigh ? high[lane] : binHigh;
    binSquares += squares[lane];
  }
  mins_.push_back(binLow);
  maxs_.push_back(binHigh);
  if (computesRMS_) rms_.push_back(std::sqrt(binSquares / static_cast<float>(samples.size())));
}

std::shared_ptr<const PeakPyramid> VDSPPyramidBuilder::makePyramid() {
  if (!remainder_.empty()) {
    emitBin(remainder_);
    remainder_.clear();
  }
  return std::make_shared<const PeakPyramid>(std::move(mins_), std::move(maxs_), std::move(rms_), baseBinSize_);
}

}  // namespace orvin::editor
