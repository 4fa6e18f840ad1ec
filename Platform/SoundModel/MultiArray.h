// MultiArray: a dense multi-dimensional array of numbers, a sound model's input or output value.
//
// The sound classifier builds one per 10 s window of audio, in the element type the model asks
// for, and reads the model's outputs back from them. Storage is contiguous in row-major order.
// float32 and float16 arrays can be made; a model's outputs always come back as float32.
//
// A plain copyable value; use from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/SoundModel/MultiArrayDataType.h"

namespace platform {

class MultiArray {
 public:
  // An array of zeros with this shape and element type. Throws SoundModelError when the type is
  // neither float32 nor float16, when a dimension is not positive, or when it is too large.
  MultiArray(std::vector<std::int64_t> shape, MultiArrayDataType dataType);

  const std::vector<std::int64_t>& shape() const { return shape_; }
  MultiArrayDataType dataType() const { return dataType_; }
  // The number of elements (the product of the shape).
  std::size_t count() const { return count_; }

  // Element `index` (0 to count - 1, in row-major order) as a 32-bit float.
  float floatAt(std::size_t index) const;
  // Every element as 32-bit floats.
  std::vector<float> floats() const;

  // Writes `count` samples from `samples` at elements 0 to count - 1, converting them to the
  // element type (float16 rounds to nearest); the rest keep their values. Throws SoundModelError
  // when `count` exceeds the array.
  void assign(const float* samples, std::size_t count);

 private:
  std::vector<std::int64_t> shape_;
  MultiArrayDataType dataType_;
  std::size_t count_ = 0;
  std::vector<float> float32_;
  std::vector<std::uint16_t> float16_;
};

}  // namespace platform
