// LargeAllocationProbe: counts the large heap allocations made while a test watches, to prove that
// a big buffer is handed on rather than copied.
//
// The test binary's global operator new reports to it. While armed, every allocation of at least the
// threshold made on a thread other than the ignored one (the test's own, which reads the copy a
// panel receives) is counted. Thread-safe; one watch at a time.
#pragma once

#include <cstddef>
#include <thread>

namespace varda::panelkit::testing {

class LargeAllocationProbe final {
 public:
  LargeAllocationProbe() = delete;

  // Starts counting allocations of at least `threshold` bytes made off `ignored`.
  static void arm(std::size_t threshold, std::thread::id ignored);
  // Stops counting and returns how many were counted since arm().
  static std::size_t disarm();
};

}  // namespace varda::panelkit::testing
