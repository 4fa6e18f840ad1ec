#include "OrvinEditorEngine/Models/VDSPPyramidBuilder.h"

#include <cmath>
#include <cstring>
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

namespace {

// Four samples in one register; the bins reduce two of them side by side so that no step waits for
// the one before it. Both compilers the project builds with lower these to plain vector
// instructions on every target.
using Four = float __attribute__((vector_size(16)));

Four loadFour(const float* from) {
  Four value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

Four lowerOf(Four a, Four b) { return b < a ? b : a; }
Four higherOf(Four a, Four b) { return b > a ? b : a; }

}  // namespace

void VDSPPyramidBuilder::emitBin(std::span<const float> samples) {
  const float first = samples[0];
  Four low0 = {first, first, first, first}, low1 = low0, high0 = low0, high1 = low0;
  Four squares0 = {0, 0, 0, 0}, squares1 = squares0;
  const std::size_t whole = samples.size() - samples.size() % 8;
  const float* data = samples.data();
  for (std::size_t i = 0; i < whole; i += 8) {
    const Four a = loadFour(data + i);
    const Four b = loadFour(data + i + 4);
    low0 = lowerOf(low0, a);
    low1 = lowerOf(low1, b);
    high0 = higherOf(high0, a);
    high1 = higherOf(high1, b);
    squares0 += a * a;
    squares1 += b * b;
  }
  const Four lows = lowerOf(low0, low1);
  const Four highs = higherOf(high0, high1);
  const Four squares = squares0 + squares1;
  float binLow = lows[0], binHigh = highs[0], binSquares = squares[0];
  for (int lane = 1; lane < 4; ++lane) {
    binLow = lows[lane] < binLow ? lows[lane] : binLow;
    binHigh = highs[lane] > binHigh ? highs[lane] : binHigh;
    binSquares += squares[lane];
  }
  for (std::size_t i = whole; i < samples.size(); ++i) {
    const float sample = samples[i];
    binLow = sample < binLow ? sample : binLow;
    binHigh = sample > binHigh ? sample : binHigh;
    binSquares += sample * sample;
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
