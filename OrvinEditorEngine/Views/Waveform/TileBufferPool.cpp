/*
 * Keeps idle storages in one stack per capacity. makeStorage() rounds a request up to its class
 * and sizes a new vector to exactly that, so recycle() can file it by capacity alone. pooledBytes_
 * rises and falls by the same byteSize() on the way in and out.
 */
#include "OrvinEditorEngine/Views/Waveform/TileBufferPool.h"

#include "OrvinEditorEngine/Views/Waveform/WaveformTilePolicy.h"

namespace orvin::editor {

std::int64_t BufferStorage::byteSize() const { return capacity() * WaveformTilePolicy::kColumnBytes; }

BufferStorage TileBufferPool::makeStorage(std::int64_t columnCapacity) {
  const std::int64_t capacity = WaveformTilePolicy::capacityClass(columnCapacity);
  const auto found = pool_.find(capacity);
  if (found != pool_.end() && !found->second.empty()) {
    BufferStorage storage = std::move(found->second.back());
    found->second.pop_back();
    pooledBytes_ -= storage.byteSize();
    return storage;
  }
  ++allocationCount_;
  return {std::make_shared<std::vector<WaveformColumn>>(static_cast<std::size_t>(capacity))};
}

void TileBufferPool::recycle(BufferStorage storage) {
  // Measured before the move below empties the storage; one without columns measures 0 and is not
  // kept.
  const std::int64_t bytes = storage.byteSize();
  if (bytes <= 0) return;
  auto& stack = pool_[storage.capacity()];
  if (static_cast<std::int64_t>(stack.size()) >= kStoragesPerClass || pooledBytes_ + bytes > kMaximumPooledBytes) return;
  stack.push_back(std::move(storage));
  pooledBytes_ += bytes;
}

std::int64_t TileBufferPool::pooledCount(std::int64_t capacityClass) const {
  const auto found = pool_.find(capacityClass);
  return found == pool_.end() ? 0 : static_cast<std::int64_t>(found->second.size());
}

}  // namespace orvin::editor
