// PyramidBuilding: how a decoder feeds one channel's samples into a peak pyramid under
// construction. The decoder makes one builder per channel through a factory, feeds it the channel's
// samples in file order, and asks it once for the finished pyramid.
//
// A builder is used by one thread at a time; the pyramid it returns is an independent value.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace orvin::editor {

class PeakPyramid;

class PyramidBuilding {
 public:
  virtual ~PyramidBuilding() = default;

  // Reserves room for `binCount` base bins so the arrays do not grow while decoding; zero or less
  // is ignored. Only a hint: appending more bins still works.
  virtual void reserveCapacity(std::int64_t binCount) = 0;
  // Appends samples; the bins depend only on the sample sequence, never on how it was cut.
  virtual void append(std::span<const float> samples) = 0;
  // Closes the last, shorter bin and returns the pyramid. Called once.
  virtual std::shared_ptr<const PeakPyramid> makePyramid() = 0;
};

}  // namespace orvin::editor
