// The counting pthread mutex entry points behind LockCounter; they forward to the C library's own
// implementations under their internal names.
#include "tests/Support/LockCounter.h"

#include <pthread.h>

// The library's internal names are exported only as old symbol versions, which a plain reference
// cannot reach; bind them by version.
extern "C" int orvinRealMutexLock(pthread_mutex_t* mutex);
extern "C" int orvinRealMutexTrylock(pthread_mutex_t* mutex);
__asm__(".symver orvinRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver orvinRealMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");

namespace {
thread_local std::uint64_t locksHere = 0;
}  // namespace

std::uint64_t testsupport::LockCounter::callsOnThisThread() { return locksHere; }

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  ++locksHere;
  return orvinRealMutexLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
  ++locksHere;
  return orvinRealMutexTrylock(mutex);
}
