// SessionProcessedRecorder: how the import, organize and export handlers report a finished run to
// analytics.
//
// Every run that passed its checks ends with exactly one call: on success with the job's outcome
// and no failure, on a failure (a cancellation included) with no outcome and the failure; a second
// call follows only when a completed run's reply cannot be encoded. `elapsed` runs from the start
// of the work (after the checks) to its end on a monotonic clock. The helper's analytics turn the
// call into one "session_processed" event; an empty recorder records nothing.
//
// Called on the request's thread; must not throw (analytics never fails a run) and should return
// promptly.
#pragma once

#include <chrono>
#include <exception>
#include <functional>

#include "Orvin2Shared/Models/Jobs/QueueJobKind.h"
#include "Orvin2Shared/Models/Jobs/QueueJobOutcome.h"

namespace orvin2 {

using SessionProcessedRecorder =
    std::function<void(const QueueJobKind& kind, std::chrono::steady_clock::duration elapsed,
                       const QueueJobOutcome* outcome, std::exception_ptr failure)>;

}  // namespace orvin2
