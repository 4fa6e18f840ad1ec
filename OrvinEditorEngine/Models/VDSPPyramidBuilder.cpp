#include "OrvinEditorEngine/Models/VDSPPyramidBuilder.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/PyramidArrayPool.h"

namespace orvin::editor {

VDSPPyramidBuilder::VDSPPyramidBuilder(std::int64_t baseBinSize, bool computesRMS,
                                       std::shared_ptr<PyramidArrayPool> arrays)
    : baseBinSize_(baseBinSize), computesRMS_(computesRMS), arrays_(std::move(arrays)) {}

namespace {

// Gives `values` room for `count`, from the pool while it holds nothing yet.
void makeRoom(std::vector<float>& values, std::size_t count, PyramidArrayPool* arrays) {
  if (values.capacity() >= count) return;
  if (arrays != nullptr && values.empty()) {
    arrays->giveBack(std::move(values));
    values = arrays->take(count);
    return;
  }
  values.reserve(count);
}

}  // namespace

void VDSPPyramidBuilder::reserveCapacity(std::int64_t binCount) {
  if (binCount <= 0) return;
  const auto count = static_cast<std::size_t>(binCount);
  makeRoom(mins_, count, arrays_.get());
  makeRoom(maxs_, count, arrays_.get());
  if (computesRMS_) makeRoom(rms_, count, arrays_.get());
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

namespace {

// One channel's running reduction over a bin: eight samples a step, in two registers of four, so
// that sample i of the bin always lands in lane i % 4 of register (i / 4) % 2. Both the plain and
// the interleaved path feed it in that order, so a bin's sums do not depend on the path.
struct BinReduction {
  explicit BinReduction(float first) : low0{first, first, first, first}, low1(low0), high0(low0), high1(low0) {}

  void addEight(Four a, Four b) {
    low0 = lowerOf(low0, a);
    low1 = lowerOf(low1, b);
    high0 = higherOf(high0, a);
    high1 = higherOf(high1, b);
    squares0 += a * a;
    squares1 += b * b;
  }

  // Folds the lanes, then the samples past the last whole eight, one by one.
  void finish(const float* tail, std::size_t tailCount, std::size_t tailStride, float& binLow, float& binHigh,
              float& binSquares) const {
    const Four lows = lowerOf(low0, low1);
    const Four highs = higherOf(high0, high1);
    const Four squares = squares0 + squares1;
    binLow = lows[0], binHigh = highs[0], binSquares = squares[0];
    for (int lane = 1; lane < 4; ++lane) {
      binLow = lows[lane] < binLow ? lows[lane] : binLow;
      binHigh = highs[lane] > binHigh ? highs[lane] : binHigh;
      binSquares += squares[lane];
    }
    for (std::size_t i = 0; i < tailCount; ++i) {
      const float sample = tail[i * tailStride];
      binLow = sample < binLow ? sample : binLow;
      binHigh = sample > binHigh ? sample : binHigh;
      binSquares += sample * sample;
    }
  }

  Four low0, low1, high0, high1;
  Four squares0 = {0, 0, 0, 0}, squares1 = {0, 0, 0, 0};
};

#if defined(__x86_64__) || defined(__i386__)

// Processors with eight-wide vectors reduce a stereo bin's channel in half the instructions. Lanes
// 0-3 hold what the first register of four holds and lanes 4-7 the second, so every lane sees the
// same samples and operations in the same order, and the bins are bit for bit the four-wide ones.
using EightWide = float __attribute__((vector_size(32)));

bool hasEightWideVectors() {
  static const bool supported = __builtin_cpu_supports("avx");
  return supported;
}

template <int channel>
__attribute__((target("avx"))) void addEightWide(const float* bin, std::size_t whole, BinReduction& reduction) {
  EightWide low = __builtin_shufflevector(reduction.low0, reduction.low1, 0, 1, 2, 3, 4, 5, 6, 7);
  EightWide high = __builtin_shufflevector(reduction.high0, reduction.high1, 0, 1, 2, 3, 4, 5, 6, 7);
  EightWide squares = __builtin_shufflevector(reduction.squares0, reduction.squares1, 0, 1, 2, 3, 4, 5, 6, 7);
  for (std::size_t i = 0; i < whole; i += 8) {
    const float* at = bin + 2 * i;
    const Four v0 = loadFour(at), v1 = loadFour(at + 4), v2 = loadFour(at + 8), v3 = loadFour(at + 12);
    // Frames 0, 1 | 4, 5 and frames 2, 3 | 6, 7; one shuffle within each half then gives the
    // channel's frames 0-3 | 4-7.
    const EightWide first = __builtin_shufflevector(v0, v2, 0, 1, 2, 3, 4, 5, 6, 7);
    const EightWide second = __builtin_shufflevector(v1, v3, 0, 1, 2, 3, 4, 5, 6, 7);
    const EightWide samples = __builtin_shufflevector(first, second, channel, channel + 2, channel + 8, channel + 10,
                                                      channel + 4, channel + 6, channel + 12, channel + 14);
    low = samples < low ? samples : low;
    high = samples > high ? samples : high;
    squares += samples * samples;
  }
  reduction.low0 = __builtin_shufflevector(low, low, 0, 1, 2, 3);
  reduction.low1 = __builtin_shufflevector(low, low, 4, 5, 6, 7);
  reduction.high0 = __builtin_shufflevector(high, high, 0, 1, 2, 3);
  reduction.high1 = __builtin_shufflevector(high, high, 4, 5, 6, 7);
  reduction.squares0 = __builtin_shufflevector(squares, squares, 0, 1, 2, 3);
  reduction.squares1 = __builtin_shufflevector(squares, squares, 4, 5, 6, 7);
}
#endif

}  // namespace

void VDSPPyramidBuilder::emitBin(std::span<const float> samples) {
  BinReduction reduction(samples[0]);
  const std::size_t whole = samples.size() - samples.size() % 8;
  const float* data = samples.data();
  for (std::size_t i = 0; i < whole; i += 8) reduction.addEight(loadFour(data + i), loadFour(data + i + 4));
  float binLow = 0, binHigh = 0, binSquares = 0;
  reduction.finish(data + whole, samples.size() - whole, 1, binLow, binHigh, binSquares);
  pushBin(binLow, binHigh, binSquares, samples.size());
}

void VDSPPyramidBuilder::pushBin(float low, float high, float squares, std::size_t count) {
  mins_.push_back(low);
  maxs_.push_back(high);
  if (computesRMS_) rms_.push_back(std::sqrt(squares / static_cast<float>(count)));
}

// Each channel takes its own pass over a bin, the second reading it from the nearest cache: reducing
// both channels in one pass needs more vector registers than the processor has, and the running
// sum that spills to memory then holds every step up; alone, a channel's bin runs as fast as its
// arithmetic allows.
template <int channel>
void VDSPPyramidBuilder::reduceChannelBin(const float* bin, std::size_t binSize, std::size_t whole) {
  BinReduction reduction(bin[channel]);
  std::size_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (hasEightWideVectors()) {
    addEightWide<channel>(bin, whole, reduction);
    done = whole;
  }
#endif
  // Sixteen interleaved samples are eight frames; de-interleaving them in registers gives the
  // channel the same two vectors the plain path loads from a split copy.
  for (std::size_t i = done; i < whole; i += 8) {
    const float* at = bin + 2 * i;
    const Four v0 = loadFour(at), v1 = loadFour(at + 4), v2 = loadFour(at + 8), v3 = loadFour(at + 12);
    reduction.addEight(__builtin_shufflevector(v0, v1, channel, channel + 2, channel + 4, channel + 6),
                       __builtin_shufflevector(v2, v3, channel, channel + 2, channel + 4, channel + 6));
  }
  float low = 0, high = 0, squares = 0;
  reduction.finish(bin + 2 * whole + channel, binSize - whole, 2, low, high, squares);
  pushBin(low, high, squares, binSize);
}

std::size_t VDSPPyramidBuilder::appendStereoBins(VDSPPyramidBuilder& left, VDSPPyramidBuilder& right,
                                                 const float* interleaved, std::size_t frames) {
  if (!left.remainder_.empty() || !right.remainder_.empty() || left.baseBinSize_ != right.baseBinSize_ ||
      left.baseBinSize_ <= 0) {
    return 0;
  }
  const auto binSize = static_cast<std::size_t>(left.baseBinSize_);
  const std::size_t whole = binSize - binSize % 8;
  std::size_t taken = 0;
  for (; taken + binSize <= frames; taken += binSize) {
    const float* bin = interleaved + 2 * taken;
    left.reduceChannelBin<0>(bin, binSize, whole);
    right.reduceChannelBin<1>(bin, binSize, whole);
  }
  return taken;
}

std::shared_ptr<const PeakPyramid> VDSPPyramidBuilder::makePyramid() {
  if (!remainder_.empty()) {
    emitBin(remainder_);
    remainder_.clear();
  }
  return std::make_shared<const PeakPyramid>(std::move(mins_), std::move(maxs_), std::move(rms_), baseBinSize_,
                                             arrays_);
}

}  // namespace orvin::editor
