// The counting operator new and delete behind AllocationCounter. Every replaceable form is defined,
// so no allocation escapes the count and every block is freed by the function that matches how it
// was taken.
#include "tests/Support/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Usable bytes of the blocks now live, summed over all threads and shared by every
// AllocationCounter. Constant initialization makes it ready before any dynamic initializer can
// allocate.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
thread_local std::uint64_t callsHere = 0;

void noteTaken(void* block) {
  // The usable size can exceed the size asked for; release() subtracts the same measure, so a
  // block adds and removes equal amounts.
  const std::size_t size = ::malloc_usable_size(block);
  const std::size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t seen = peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen. With now 500 and seen 400, if another thread stores 600 first,
  // seen becomes 600 and the loop ends without lowering the peak.
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void release(void* block) noexcept {
  if (block == nullptr) return;
  // The size must be read before the block is freed; afterwards the pointer may not be inspected.
  held.fetch_sub(::malloc_usable_size(block), std::memory_order_relaxed);
  std::free(block);
}

void* take(std::size_t size, std::size_t alignment) noexcept {
  // Counted before the attempt, so a failed allocation counts too.
  ++callsHere;
  // malloc(0) may return null, which takeOrThrow() would report as exhausted memory, while
  // operator new owes a non-null pointer even for zero bytes.
  if (size == 0) size = 1;
  void* block = nullptr;
  // malloc already guarantees this alignment. Blocks from either branch can go to free(), so
  // release() need not know which one made them.
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size);
  } else if (::posix_memalign(&block, alignment, size) != 0) {
    block = nullptr;
  }
  if (block != nullptr) noteTaken(block);
  return block;
}

void* takeOrThrow(std::size_t size, std::size_t alignment) {
  void* block = take(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

constexpr std::size_t kDefault = alignof(std::max_align_t);

}  // namespace

namespace testsupport {

AllocationCounter::AllocationCounter() : baseline_(held.load(std::memory_order_relaxed)) {
  // The peak is shared, so constructing another counter restarts it for existing ones too.
  peak.store(baseline_, std::memory_order_relaxed);
}

std::size_t AllocationCounter::peakBytes() const {
  const std::size_t top = peak.load(std::memory_order_relaxed);
  // With baseline 1000 and peak 1600 this gives 600; if a later counter reset the peak to 700, it
  // gives 0 instead of wrapping around.
  return top > baseline_ ? top - baseline_ : 0;
}

std::uint64_t AllocationCounter::callsOnThisThread() { return callsHere; }

}  // namespace testsupport

void* operator new(std::size_t size) { return takeOrThrow(size, kDefault); }
void* operator new[](std::size_t size) { return takeOrThrow(size, kDefault); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return take(size, kDefault); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return take(size, kDefault); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return takeOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return takeOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return take(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return take(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
// The size argument is unused, since release() asks the allocator.
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
// The nothrow forms run when a constructor throws inside a nothrow new expression.
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
