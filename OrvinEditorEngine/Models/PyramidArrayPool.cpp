/*
 * Recycles float arrays through a multimap keyed by capacity: giveBack() files an emptied array
 * under its room, take() hands it out again, and one mutex guards the map together with its byte
 * count.
 */
#include "OrvinEditorEngine/Models/PyramidArrayPool.h"

#include <utility>

namespace orvin::editor {

PyramidArrayPool::PyramidArrayPool(std::size_t mostBytesKept) : mostBytesKept_(mostBytesKept) {}

std::vector<float> PyramidArrayPool::take(std::size_t count) {
  if (count * sizeof(float) >= kSmallestKeptBytes) {
    const std::lock_guard lock(mutex_);
    const auto fit = kept_.lower_bound(count);
    // lower_bound() gives the smallest kept array that fits, so if that one is too large, so are
    // all after it. For a count of 3000, a capacity of 5000 is taken (2500 <= 3000), one of 8000
    // is not.
    if (fit != kept_.end() && fit->first / 2 <= count) {
      std::vector<float> array = std::move(fit->second);
      kept_.erase(fit);
      bytesKept_ -= array.capacity() * sizeof(float);
      return array;
    }
  }
  std::vector<float> array;
  array.reserve(count);
  return array;
}

void PyramidArrayPool::giveBack(std::vector<float>&& array) {
  std::vector<float> freed = std::move(array);  // freed outside the lock when not kept
  const std::size_t bytes = freed.capacity() * sizeof(float);
  if (bytes < kSmallestKeptBytes) return;
  freed.clear();
  const std::lock_guard lock(mutex_);
  if (bytesKept_ + bytes > mostBytesKept_) return;
  bytesKept_ += bytes;
  kept_.emplace(freed.capacity(), std::move(freed));
}

std::size_t PyramidArrayPool::bytesKept() const {
  const std::lock_guard lock(mutex_);
  return bytesKept_;
}

}  // namespace orvin::editor
