// VDSPPyramidBuilder: the standard PyramidBuilding: each run of `baseBinSize` samples becomes one
// base bin holding its minimum, maximum and, when asked, root mean square; samples of an incomplete
// bin wait for the next append. The per-bin reductions are plain loops the compiler vectorises.
//
// One builder per channel and decode; one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "OrvinEditorEngine/Models/PyramidBuilding.h"

namespace orvin::editor {

class VDSPPyramidBuilder final : public PyramidBuilding {
 public:
  VDSPPyramidBuilder(std::int64_t baseBinSize, bool computesRMS);

  void reserveCapacity(std::int64_t binCount) override;
  void append(std::span<const float> samples) override;
  std::shared_ptr<const PeakPyramid> makePyramid() override;

 private:
  void emitBin(std::span<const float> samples);

  std::int64_t baseBinSize_;
  bool computesRMS_;
  std::vector<float> mins_;
  std::vector<float> maxs_;
  std::vector<float> rms_;
  std::vector<float> remainder_;
};

}  // namespace orvin::editor
