// VDSPPyramidBuilder: the standard PyramidBuilding: each run of `baseBinSize` samples becomes one
// base bin holding its minimum, maximum and, when asked, root mean square; samples of an incomplete
// bin wait for the next append. The per-bin reductions are plain loops the compiler vectorises.
//
// With a pool, the bins go into arrays it recycles and the pyramid gives them back when destroyed.
//
// One builder per channel and decode; one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "OrvinEditorEngine/Models/PyramidBuilding.h"

namespace orvin::editor {

class PyramidArrayPool;

class VDSPPyramidBuilder final : public PyramidBuilding {
 public:
  VDSPPyramidBuilder(std::int64_t baseBinSize, bool computesRMS, std::shared_ptr<PyramidArrayPool> arrays = nullptr);

  void reserveCapacity(std::int64_t binCount) override;
  void append(std::span<const float> samples) override;
  std::shared_ptr<const PeakPyramid> makePyramid() override;

  // Reduces the whole bins at the start of an interleaved stereo run straight into two builders,
  // with no de-interleaved copy, and returns how many frames it took: none while either builder
  // holds an incomplete bin. The bins equal those `append` makes from the split channels; the
  // caller appends the frames left over as usual.
  static std::size_t appendStereoBins(VDSPPyramidBuilder& left, VDSPPyramidBuilder& right, const float* interleaved,
                                      std::size_t frames);

 private:
  void emitBin(std::span<const float> samples);
  void pushBin(float low, float high, float squares, std::size_t count);
  // One channel's bin out of an interleaved stereo run (`whole`: the bin's samples in groups of eight).
  template <int channel>
  void reduceChannelBin(const float* bin, std::size_t binSize, std::size_t whole);

  std::int64_t baseBinSize_;
  bool computesRMS_;
  std::shared_ptr<PyramidArrayPool> arrays_;
  std::vector<float> mins_;
  std::vector<float> maxs_;
  std::vector<float> rms_;
  std::vector<float> remainder_;
};

}  // namespace orvin::editor
