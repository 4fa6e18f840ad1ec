/*
 * Takes each drop task from admission to one end, whichever thread brings it. Admit files the task
 * under a token, and progress, completion and cancellation later find it by that token alone.
 * Completion and cancellation both end in Finish, which removes the entry from the map first, so
 * of several callers only the one that removed it reports to the host. Cancelling takes two steps:
 * a Collect call marks the tasks under the lock, then NotifyAndFinish tells the handler and ends
 * them without it. The sink functions turn the handler's calls into registry calls and let no
 * exception back out to it.
 */
#include "VardaAAXPanelKit/Shim/AAXPanelTaskRegistry.h"

#include <cmath>
#include <string>

#include "VardaAAXPanelKit/Shim/AAXPanelShimLog.h"

namespace varda::panelkit::AAXPanelTask {

namespace {

const TaskResult& CancelledResult() {
  static const TaskResult cancelled = TaskResult::Cancelled();
  return cancelled;
}

TaskResult TranslateCompleted(const AAXPanelTaskCompletionV1& completion) {
  // Checked before the array is read or memory reserved, so the handler's count can't drive an
  // unbounded allocation. Exactly kMaxFiles still passes.
  if (completion.fileCount > kMaxFiles) {
    return TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                               "the handler returned more files than this build accepts");
  }
  if (completion.fileCount > 0 && completion.filePaths == nullptr) {
    return TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE, "the handler named files but supplied no paths");
  }
  std::vector<std::string> files;
  files.reserve(completion.fileCount);
  for (std::uint32_t i = 0; i < completion.fileCount; ++i) {
    const char* path = completion.filePaths[i];
    if (path == nullptr) {
      return TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                                 "result file " + std::to_string(i) + " is null");
    }
    // Copies the text, so the result doesn't depend on the handler's memory once this returns.
    files.emplace_back(path);
  }
  TaskResult result = TaskResult::Completed(std::move(files));
  // The flag, not the count, says whether semitones were offered: flag set with count 0 gives a
  // result that has a transposition with an empty list, and a null array is accepted then.
  if (completion.hasTransposeSemitones != 0) {
    if (completion.semitoneCount > 0 && completion.semitones == nullptr) {
      return TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                                 "the handler offered semitones but supplied no values");
    }
    result.hasTransposeSemitones = true;
    result.semitones.assign(completion.semitones, completion.semitones + completion.semitoneCount);
  }
  return result;
}

}  // namespace

Registry* Registry::Shared() noexcept {
  try {
    // If the constructor throws, the static stays uninitialised and the next call tries again, so
    // a null return isn't final.
    static Registry registry;
    return &registry;
  } catch (...) {
    return nullptr;
  }
}

AAX_Result Registry::SetHandler(const AAXPanelTaskHandlerContractV1* contract) {
  if (contract == nullptr) {
    // Clearing leaves the live tasks alone: they can still report and complete through the sink,
    // but a cancellation collected from now on has no handler to call.
    std::lock_guard guard(lock_);
    hasHandler_ = false;
    contract_ = AAXPanelTaskHandlerContractV1{};
    return AAX_SUCCESS;
  }
  // Tested before anything is stored, so a refused contract leaves the earlier handler installed.
  if (contract->version != AAXPANEL_TASK_CONTRACT_VERSION || contract->invoke == nullptr) {
    TaskAgentLog().error("refused a task handler: version {}, invoke {}", contract->version,
                         contract->invoke != nullptr ? "present" : "missing");
    return AAX_ERROR_INVALID_ARGUMENT;
  }
  std::lock_guard guard(lock_);
  // Copies the record itself, so the caller may discard it; the context and functions it points to
  // must stay valid while it is in use.
  contract_ = *contract;
  hasHandler_ = true;
  return AAX_SUCCESS;
}

std::optional<AAXPanelTaskHandlerContractV1> Registry::Handler() {
  std::lock_guard guard(lock_);
  if (!hasHandler_) return std::nullopt;
  return contract_;
}

std::uint64_t Registry::Admit(std::unique_ptr<AAX_ITask>& task, const void* owner, Family family,
                              std::uint64_t hostTaskID) {
  std::lock_guard guard(lock_);
  if (live_.size() >= kMaxLiveTasks) return 0;
  const std::uint64_t token = nextToken_;
  // Zero is Admit's refusal value, so the counter skips it: after token UINT64_MAX comes 1.
  nextToken_ = token == UINT64_MAX ? 1 : token + 1;
  // Allocated before the task is moved, so a throw here still leaves the task with the caller.
  auto channel = std::make_shared<HostChannel>();
  channel->task = std::move(task);
  live_.emplace(token, LiveTask{std::move(channel), owner, family, hostTaskID});
  return token;
}

void Registry::Finish(std::uint64_t token, TaskResult result) {
  // Declared ahead of the delivery guard so that it is destroyed after it: the entry keeps alive
  // the channel whose mutex that guard must unlock.
  LiveTask entry;
  {
    std::lock_guard guard(lock_);
    // Lookup and removal share one lock, so when a completion and a cancellation race, the second
    // finds nothing and returns.
    const auto found = live_.find(token);
    if (found == live_.end()) return;
    entry = std::move(found->second);
    live_.erase(found);
  }
  const std::string family(FamilyName(entry.family));
  if (entry.cancelRequested) result = CancelledResult();

  // From here on the task is no longer live: every other caller leaves it alone, and its delivery
  // lock lets a progress call already on its way finish before the end reaches the host.
  std::lock_guard delivery(entry.channel->delivery);
  // A progress call may already hold this channel. It tests the flag under the same lock, which
  // keeps it from using the task pointer that the next line empties.
  entry.channel->done = true;
  std::unique_ptr<AAX_ITask> task = std::move(entry.channel->task);

  // Error is the starting value, so a failed task, an unknown outcome and a completed result that
  // was refused or not written all end with it; only a written result reaches Done.
  AAX_TaskCompletionStatus status = AAX_TaskCompletionStatus_Error;
  switch (result.outcome) {
    case AAXPANEL_TASK_OUTCOME_CANCELLED:
      status = AAX_TaskCompletionStatus_Canceled;
      break;
    case AAXPANEL_TASK_OUTCOME_FAILED:
      TaskAgentLog().error("task {} ({}) failed with code {}: {}", entry.hostTaskID, family, result.code,
                           result.message);
      break;
    case AAXPANEL_TASK_OUTCOME_COMPLETED: {
      std::string error;
      if (!ValidateResult(result, entry.family, &error)) {
        TaskAgentLog().error("task {} ({}) result refused: {}", entry.hostTaskID, family, error);
      } else if (WriteResult(*task, entry.family, result, &error) != AAX_SUCCESS) {
        TaskAgentLog().error("task {} ({}) result not written: {}", entry.hostTaskID, family, error);
      } else {
        status = AAX_TaskCompletionStatus_Done;
      }
      break;
    }
    default:
      break;
  }
  try {
    task->SetDone(status);
  } catch (...) {
    TaskAgentLog().error("task {} threw on SetDone", entry.hostTaskID);
  }
}

void Registry::ReportProgress(std::uint64_t token, double fraction) noexcept {
  try {
    // Out-of-range values and NaN are dropped, not clamped.
    if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0) return;
    std::shared_ptr<HostChannel> channel;
    {
      std::lock_guard guard(lock_);
      const auto found = live_.find(token);
      // Both progress marks start at -1, so a first report of 0.0 passes, while a repeat or a step
      // back is dropped. The test is made twice because lock_ is released in between: if 0.3 and
      // then 0.5 are recorded here but 0.5 is delivered first, the check under the delivery lock
      // drops 0.3.
      if (found == live_.end() || !(fraction > found->second.lastProgress)) return;
      found->second.lastProgress = fraction;
      // The shared pointer keeps the channel alive after lock_ is released, even if Finish erases
      // the entry meanwhile.
      channel = found->second.channel;
    }
    std::lock_guard delivery(channel->delivery);
    // A task that ended meanwhile, or a larger value that overtook this one, wins.
    if (channel->done || !(fraction > channel->lastDeliveredProgress)) return;
    channel->lastDeliveredProgress = fraction;
    channel->task->SetProgress(static_cast<float>(fraction));
  } catch (...) {
  }
}

bool Registry::IsCancelled(std::uint64_t token) noexcept {
  try {
    std::lock_guard guard(lock_);
    const auto found = live_.find(token);
    // True only between the marking in Collect and the removal in Finish; a token that has ended
    // reads as not cancelled, even if it was cancelled.
    return found != live_.end() && found->second.cancelRequested;
  } catch (...) {
    return false;
  }
}

// Marks and gathers under one lock. Tasks already marked are skipped, so overlapping requests
// can't notify the handler twice for one token. The contract is copied in the same step, so
// replacing the handler later doesn't change whom these tokens go to.
template <class Selects>
Registry::PendingCancellations Registry::Collect(Selects selects) {
  PendingCancellations pending;
  std::lock_guard guard(lock_);
  pending.contract = contract_;
  pending.hasHandler = hasHandler_;
  for (auto& [token, task] : live_) {
    if (task.cancelRequested || !selects(task)) continue;
    task.cancelRequested = true;
    pending.tokens.push_back(token);
  }
  return pending;
}

Registry::PendingCancellations Registry::CollectByHostTaskID(std::uint64_t hostTaskID) {
  return Collect([&](const LiveTask& task) { return task.hostTaskID == hostTaskID; });
}

Registry::PendingCancellations Registry::CollectByOwner(const void* owner) {
  return Collect([&](const LiveTask& task) { return task.owner == owner; });
}

// The handler hears of the cancellation while the token is still live, so it may complete the task
// from inside its cancel call. That completion ends as cancelled because the mark is set, and the
// Finish below then does nothing. The outer try is per token, so one failure doesn't keep the
// remaining tasks from ending.
void Registry::NotifyAndFinish(const PendingCancellations& pending) noexcept {
  for (const std::uint64_t token : pending.tokens) {
    try {
      if (pending.hasHandler && pending.contract.cancel != nullptr) {
        try {
          pending.contract.cancel(pending.contract.context, token);
        } catch (...) {
          TaskAgentLog().error("task handler threw on cancel");
        }
      }
      Finish(token, CancelledResult());
    } catch (...) {
    }
  }
}

std::size_t Registry::LiveCount() {
  std::lock_guard guard(lock_);
  return live_.size();
}

TaskResult TranslateCompletion(const AAXPanelTaskCompletionV1* completion) {
  if (completion == nullptr) {
    return TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE, "the task handler answered with no result");
  }
  // The version is tested before the other fields are read, since they have their expected meaning
  // only under this contract version.
  if (completion->version != AAXPANEL_TASK_CONTRACT_VERSION) {
    return TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                               "the task handler answered on contract version " + std::to_string(completion->version));
  }
  switch (completion->outcome) {
    case AAXPANEL_TASK_OUTCOME_CANCELLED:
      return TaskResult::Cancelled();
    case AAXPANEL_TASK_OUTCOME_FAILED:
      return TaskResult::Failure(completion->failureCode, completion->failureMessage != nullptr
                                                              ? completion->failureMessage
                                                              : "the task failed without a reason");
    case AAXPANEL_TASK_OUTCOME_COMPLETED:
      return TranslateCompleted(*completion);
    default:
      return TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                                 "the task handler answered with outcome " + std::to_string(completion->outcome));
  }
}

void SinkReportProgress(std::uint64_t token, double fraction) {
  if (Registry* registry = Registry::Shared()) registry->ReportProgress(token, fraction);
}

// If translating throws, for instance for lack of memory, the token is still live and the second
// Finish ends it as a failure. If the first Finish threw after removing the entry, the second
// finds no token and does nothing.
void SinkComplete(std::uint64_t token, const AAXPanelTaskCompletionV1* completion) {
  Registry* registry = Registry::Shared();
  if (registry == nullptr) return;
  try {
    registry->Finish(token, TranslateCompletion(completion));
  } catch (...) {
    try {
      registry->Finish(token, TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                                                  "the result could not be delivered"));
    } catch (...) {
    }
  }
}

std::uint8_t SinkIsCancelled(std::uint64_t token) {
  Registry* registry = Registry::Shared();
  return registry != nullptr && registry->IsCancelled(token) ? 1 : 0;
}

void FinishUnadmitted(std::unique_ptr<AAX_ITask> task) noexcept {
  if (!task) return;
  try {
    task->SetDone(AAX_TaskCompletionStatus_Error);
  } catch (...) {
  }
  task.reset();
}

}  // namespace varda::panelkit::AAXPanelTask
