// LockCounter: how many times the calling thread has taken (or tried to take) a pthread mutex, so a
// test can prove that a real-time path (a render callback) takes no lock, on the thread it runs on.
//
// A test executable that uses it compiles tests/Support/LockCounter.cpp, which puts its own
// pthread_mutex_lock and pthread_mutex_trylock in front of the C library's (std::mutex and every
// lock built on it go through them) and counts each call per thread. Locks taken inside the C
// library itself are not seen.
#pragma once

#include <cstdint>

namespace testsupport {

class LockCounter {
 public:
  // The mutex locks and lock attempts made on the calling thread since it began.
  static std::uint64_t callsOnThisThread();
};

}  // namespace testsupport
