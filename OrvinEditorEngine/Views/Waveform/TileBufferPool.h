// TileBufferPool: the memory of waveform tiles. Each tile keeps its columns in a BufferStorage of a
// power-of-two capacity class; the pool keeps a few idle storages per class for reuse, so that
// rebuilding a tile at a new zoom or scroll position seldom allocates.
//
// A storage's columns are shared by reference: the scene-graph nodes and lanes of a frame hold
// them as `std::shared_ptr<const std::vector<WaveformColumn>>` while they draw, and the tile cache
// hands a storage back only once nothing but the cache holds it (see WaveformTileCache), so a
// buffer still drawn is never refilled for another lane.
//
// Main thread only (the tile cache is its one user).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "OrvinEditorEngine/Views/Waveform/WaveformGPUTypes.h"

namespace orvin::editor {

struct BufferStorage {
  // The columns; the vector's size is the capacity and never changes. Its identity is the storage's.
  std::shared_ptr<std::vector<WaveformColumn>> columns;

  std::int64_t capacity() const { return columns ? static_cast<std::int64_t>(columns->size()) : 0; }
  std::int64_t byteSize() const;
  // True when someone besides this storage (a drawn node, a frame's lane) still holds the columns.
  bool isShared() const { return columns && columns.use_count() > 1; }
  friend bool operator==(const BufferStorage& a, const BufferStorage& b) { return a.columns == b.columns; }
};

class TileBufferPool {
 public:
  static constexpr std::int64_t kStoragesPerClass = 2;
  static constexpr std::int64_t kMaximumPooledBytes = 8 * 1024 * 1024;

  // A storage holding at least `columnCapacity` columns: the idle one of its class put back last,
  // or a new one. Its contents are whatever the last tile left in it.
  BufferStorage makeStorage(std::int64_t columnCapacity);
  // Keeps an unneeded storage for reuse, or lets it go when its class already holds two or the
  // pool would exceed 8 MiB.
  void recycle(BufferStorage storage);

  std::int64_t pooledBytes() const { return pooledBytes_; }
  std::int64_t allocationCount() const { return allocationCount_; }
  std::int64_t pooledCount(std::int64_t capacityClass) const;

 private:
  std::map<std::int64_t, std::vector<BufferStorage>> pool_;
  std::int64_t pooledBytes_ = 0;
  std::int64_t allocationCount_ = 0;
};

}  // namespace orvin::editor
