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
  float low = samples[0];
  float high = samples[0];
  double sumOfSquares = 0;
  for (const float sample : samples) {
    low = sample < low ? sample : low;
    high = sample > high ? sample : high;
  }
  mins_.push_back(low);
  maxs_.push_back(high);
  if (computesRMS_) {
    for (const float sample : samples) sumOfSquares += static_cast<double>(sample) * sample;
    rms_.push_back(static_cast<float>(std::sqrt(sumOfSquares / static_cast<double>(samples.size()))));
  }
}

std::shared_ptr<const PeakPyramid> VDSPPyramidBuilder::makePyramid() {
  if (!remainder_.empty()) {
    emitBin(remainder_);
    remainder_.clear();
  }
  return std::make_shared<const PeakPyramid>(std::move(mins_), std::move(maxs_), std::move(rms_), baseBinSize_);
}

}  // namespace orvin::editor
