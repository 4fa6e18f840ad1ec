// waitCancellable: a condition-variable wait without a deadline that a stop request ends at once.
//
// For waits with a deadline use Sleeper::waitUntil / waitFor instead: the deadline is measured by
// the injected clock, so tests can run them on virtual time.
#pragma once

#include <condition_variable>
#include <stop_token>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"

namespace platform {

// Blocks on `cv` until `predicate()` is true, with `lock` (which must be locked and guard the state
// the predicate reads) released while blocked and held again on return, like
// std::condition_variable_any::wait. Whoever changes that state must do so under the same mutex and
// then notify `cv`.
//
// Throws CancellationError if stop is requested on `token` before or during the wait, even when the
// predicate became true at the same moment (see CancellationError.h); the lock is held again when
// it throws. Exceptions from the predicate propagate.
template <class Lock, class Predicate>
void waitCancellable(Lock& lock, std::condition_variable_any& cv, std::stop_token token,
                     Predicate predicate) {
  checkCancellation(token);
  cv.wait(lock, token, std::move(predicate));
  checkCancellation(token);
}

}  // namespace platform
