// PyramidArrayPool: keeps the float arrays of pyramids that are no longer needed so that the next
// decode writes its bins into memory the process already holds.
//
// Fresh memory costs a page fault the first time each page is written, and a pyramid is tens of
// megabytes for an hour of audio; a decode writing into recycled arrays skips that cost entirely.
// The decoder owns one pool and hands it to its builders; each pyramid they make returns its arrays
// to the pool when it is destroyed. The pool keeps at most `mostBytesKept` bytes of room and frees
// whatever is given back beyond that, so closing a session leaves at most that much behind.
//
// Thread-safe: decodes on several threads take arrays, and pyramids are destroyed on any thread.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

namespace orvin::editor {

class PyramidArrayPool {
 public:
  // Arrays smaller than this are never kept: the allocator already reuses small blocks well.
  static constexpr std::size_t kSmallestKeptBytes = 4096;
  // What a decoder's pool keeps unless told otherwise: the arrays of two one-hour stereo files.
  static constexpr std::size_t kDefaultMostBytesKept = std::size_t{64} << 20;

  explicit PyramidArrayPool(std::size_t mostBytesKept = kDefaultMostBytesKept);
  PyramidArrayPool(const PyramidArrayPool&) = delete;
  PyramidArrayPool& operator=(const PyramidArrayPool&) = delete;

  // An empty array with room for at least `count` values without growing: a kept one whose room
  // is no more than twice `count` (so a small level never takes a large array), else a new one.
  std::vector<float> take(std::size_t count);

  // Keeps the array's room for a later take() while the pool stays within its limit; otherwise
  // the array is freed. Its values are discarded either way.
  void giveBack(std::vector<float>&& array);

  // The room held for later decodes, in bytes.
  std::size_t bytesKept() const;

 private:
  mutable std::mutex mutex_;
  std::multimap<std::size_t, std::vector<float>> kept_;  // by capacity in values
  std::size_t bytesKept_ = 0;
  std::size_t mostBytesKept_;
};

}  // namespace orvin::editor
