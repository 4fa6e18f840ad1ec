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

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVIN_LOCK_COUNTER_UNDER_TSAN 1
#endif
#endif

#ifdef ORVIN_LOCK_COUNTER_UNDER_TSAN
// Under ThreadSanitizer (its shared runtime) the next definitions are the sanitizer's, which must
// see every lock; they are found once, before main, and the library's are used until then.
#include <dlfcn.h>

namespace {
using MutexCall = int (*)(pthread_mutex_t*);
MutexCall nextLock = nullptr;
MutexCall nextTrylock = nullptr;

__attribute__((constructor)) void findTheSanitizersMutexCalls() {
  nextLock = reinterpret_cast<MutexCall>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  nextTrylock = reinterpret_cast<MutexCall>(::dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
}
}  // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  ++locksHere;
  return nextLock != nullptr ? nextLock(mutex) : orvinRealMutexLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
  ++locksHere;
  return nextTrylock != nullptr ? nextTrylock(mutex) : orvinRealMutexTrylock(mutex);
}
#else
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
  ++locksHere;
  return orvinRealMutexLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
  ++locksHere;
  return orvinRealMutexTrylock(mutex);
}
#endif
