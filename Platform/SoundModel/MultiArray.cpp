/*
 * Holds the elements in one flat buffer, float32_ or float16_, and dataType_ decides which of them
 * each access uses while the other stays empty. The constructor fixes count_, and the later bounds
 * checks rest on it. Half-precision elements are kept as raw 16-bit patterns that OpenCV converts
 * to and from 32-bit floats.
 */
#include "Platform/SoundModel/MultiArray.h"

#include <opencv2/core.hpp>

#include <limits>
#include <string>
#include <utility>

#include "Platform/SoundModel/SoundModelError.h"

namespace platform {

namespace {

// Far above any model input this system builds (a 10 s window is 320,000 elements).
constexpr std::size_t kMaxElements = std::size_t{1} << 28;

std::size_t elementCount(const std::vector<std::int64_t>& shape) {
  // An empty shape leaves the product at 1, so it makes an array of one element.
  std::size_t count = 1;
  for (const auto dimension : shape) {
    if (dimension <= 0) throw SoundModelError("A multi-array dimension must be positive.");
    // Dividing the limit keeps the check itself from overflowing: after 320,000 elements the next
    // dimension may be at most 268,435,456 / 320,000, which is 838.
    if (static_cast<std::size_t>(dimension) > kMaxElements / count) {
      throw SoundModelError("The multi-array is too large.");
    }
    count *= static_cast<std::size_t>(dimension);
  }
  return count;
}

}  // namespace

MultiArray::MultiArray(std::vector<std::int64_t> shape, MultiArrayDataType dataType)
    : shape_(std::move(shape)), dataType_(dataType), count_(elementCount(shape_)) {
  switch (dataType_) {
    case MultiArrayDataType::float32:
      float32_.assign(count_, 0.0f);
      break;
    case MultiArrayDataType::float16:
      float16_.assign(count_, 0);
      break;
    default:
      throw SoundModelError("A multi-array of element type " + std::to_string(rawValue(dataType_)) +
                            " cannot be made.");
  }
}

float MultiArray::floatAt(std::size_t index) const {
  if (index >= count_) throw SoundModelError("A multi-array index is out of range.");
  if (dataType_ == MultiArrayDataType::float32) return float32_[index];
  return static_cast<float>(cv::float16_t::fromBits(float16_[index]));
}

std::vector<float> MultiArray::floats() const {
  if (dataType_ == MultiArrayDataType::float32) return float32_;
  std::vector<float> values(count_);
  // Both headers wrap existing memory, so the conversion writes straight into values, whose size
  // and type already match. The const_cast only satisfies the constructor, as half is just read,
  // and kMaxElements keeps the count within an int.
  cv::Mat half(1, static_cast<int>(count_), CV_16F, const_cast<std::uint16_t*>(float16_.data()));
  cv::Mat single(1, static_cast<int>(count_), CV_32F, values.data());
  half.convertTo(single, CV_32F);
  return values;
}

void MultiArray::assign(const float* samples, std::size_t count) {
  if (count > count_) throw SoundModelError("More samples than the multi-array holds.");
  if (count == 0) return;
  if (dataType_ == MultiArrayDataType::float32) {
    std::copy(samples, samples + count, float32_.begin());
    return;
  }
  cv::Mat single(1, static_cast<int>(count), CV_32F, const_cast<float*>(samples));
  cv::Mat half(1, static_cast<int>(count), CV_16F, float16_.data());
  single.convertTo(half, CV_16F);
}

}  // namespace platform
