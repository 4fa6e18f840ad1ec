// AllocationCounter: how much heap memory the code under test held at its peak, so a test can bound
// what an input costs without timing anything or reading the process's resident size (which other
// threads, the allocator's caches and the kernel all move).
//
// A test executable that uses it compiles tests/Support/AllocationCounter.cpp, which replaces the
// global operator new and delete with counting forms over malloc; memory taken with malloc directly
// is not seen. Counting is process-wide: measure on one thread, with no other test work running
// (GoogleTest runs the cases of one executable one after another).
//
// callsOnThisThread() counts, per thread, every call of operator new: a real-time path (a render
// callback) proves it allocates nothing by reading it before and after, on the thread it runs on,
// whatever other threads do meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

class AllocationCounter {
 public:
  // Starts measuring: what is held now is the baseline.
  AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // The most bytes held at once since construction, above the baseline (allocator overhead
  // included, as malloc_usable_size reports it).
  std::size_t peakBytes() const;

  // How many times any form of operator new has run on the calling thread since it began.
  static std::uint64_t callsOnThisThread();

 private:
  std::size_t baseline_;
};

}  // namespace testsupport
