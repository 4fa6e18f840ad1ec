/*
 * Turns one host drop task into one call of the installed handler. ReceiveTask reads type and id,
 * parses the arguments into a RequestStorage, looks up the handler, has the shared registry admit
 * the task under a token and only then invokes the handler with a record that points into that
 * storage. Up to admission a failure ends the task through FinishUnadmitted; after it, endings go
 * through the registry by token. Cancellations take the same registry route, selected by host id
 * or by owning agent.
 */
#include "VardaAAXPanelKit/Shim/AAXPanel_TaskAgent.h"

#include <new>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/Shim/AAXPanelShimLog.h"
#include "VardaAAXPanelKit/Shim/AAXPanelTaskArguments.h"
#include "VardaAAXPanelKit/Shim/AAXPanelTaskRegistry.h"

using namespace varda::panelkit;
using namespace varda::panelkit::AAXPanelTask;

namespace {

// Owns everything one request record points to, for the length of one invoke.
struct RequestStorage {
  // Entry i here and entry i of stemFormats describe the same track, so the two are filled
  // together.
  std::vector<std::string> trackIDs;
  // Points into the strings of trackIDs, so it holds good only while that vector is left
  // unchanged.
  std::vector<const char*> trackIDPointers;
  std::vector<std::uint32_t> stemFormats;
  // The has flags tell an absent value from a real 0, which the number alone could not.
  bool hasHostEditMode = false;
  std::uint32_t hostEditMode = 0;
  bool hasTimeSamples = false;
  std::int64_t timeSamples = 0;
  bool hasFileDirectory = false;
  std::string fileDirectory;
  std::string dragData;

  void SetEditMode(const HostEditMode& mode) {
    hasHostEditMode = true;
    hostEditMode = mode.RawValue();
  }
  void SetTime(std::int64_t samples) {
    hasTimeSamples = true;
    timeSamples = samples;
  }
};

// Parses the task's arguments into `storage`; false with the parser's message.
bool ParseInto(const AAX_ITask& task, Family family, RequestStorage& storage, std::string& error) {
  // Each case fills only what its family carries, and the flags of the rest stay false. A new
  // Family needs its own case here, because without one the function returns true with nothing
  // parsed.
  switch (family) {
    case Family::DropToTrack: {
      auto parsed = ParseDropToTrack(task);
      if (!parsed.ok) {
        error = parsed.error;
        return false;
      }
      for (TrackTarget& track : parsed.value.tracks) {
        storage.trackIDs.push_back(std::move(track.identifier));
        storage.stemFormats.push_back(track.stemFormat);
      }
      storage.SetEditMode(parsed.value.hostEditMode);
      storage.SetTime(parsed.value.timeSamples);
      storage.dragData = std::move(parsed.value.dragData);
      break;
    }
    case Family::DropToTimeline: {
      auto parsed = ParseDropToTimeline(task);
      if (!parsed.ok) {
        error = parsed.error;
        return false;
      }
      // A timeline drop has a mode and a time but names no track, so trackIDs stays empty and the
      // request gets null arrays.
      storage.SetEditMode(parsed.value.hostEditMode);
      storage.SetTime(parsed.value.timeSamples);
      storage.dragData = std::move(parsed.value.dragData);
      break;
    }
    case Family::DropToHost: {
      auto parsed = ParseDropToHost(task);
      if (!parsed.ok) {
        error = parsed.error;
        return false;
      }
      // No SetTime here: a host drop carries no time, and the request then says hasTimeSamples 0.
      storage.SetEditMode(parsed.value.hostEditMode);
      storage.dragData = std::move(parsed.value.dragData);
      break;
    }
    case Family::DropToFile: {
      auto parsed = ParseDropToFile(task);
      if (!parsed.ok) {
        error = parsed.error;
        return false;
      }
      storage.hasFileDirectory = parsed.value.hasDirectory;
      storage.fileDirectory = std::move(parsed.value.directory);
      storage.dragData = std::move(parsed.value.dragData);
      break;
    }
  }
  // Runs after the last push_back on purpose. A growing vector moves its strings, and a short
  // string keeps its characters inside itself, so a pointer taken earlier could dangle.
  for (const std::string& id : storage.trackIDs) storage.trackIDPointers.push_back(id.c_str());
  return true;
}

// Copies no text or array: the record borrows from `storage`, which must outlive it and stay
// unchanged. Two tracks give trackCount 2, with trackIDs[1] and stemFormats[1] both describing the
// second.
AAXPanelTaskRequestV1 MakeRequest(const RequestStorage& storage, Family family, std::uint64_t token,
                                  std::uint64_t hostTaskID) {
  AAXPanelTaskRequestV1 request{};
  request.version = AAXPANEL_TASK_CONTRACT_VERSION;
  request.taskType = static_cast<std::uint32_t>(family);
  request.token = token;
  request.hostTaskID = hostTaskID;
  request.trackCount = static_cast<std::uint32_t>(storage.trackIDs.size());
  // Null for no tracks, since data() of an empty vector need not be null.
  request.trackIDs = storage.trackIDs.empty() ? nullptr : storage.trackIDPointers.data();
  request.stemFormats = storage.trackIDs.empty() ? nullptr : storage.stemFormats.data();
  request.hasHostEditMode = storage.hasHostEditMode ? 1 : 0;
  request.hostEditMode = storage.hasHostEditMode ? storage.hostEditMode : 0;
  request.hasTimeSamples = storage.hasTimeSamples ? 1 : 0;
  request.timeSamples = storage.hasTimeSamples ? storage.timeSamples : 0;
  // Null means that no directory was given, which keeps it apart from a directory given as an
  // empty string.
  request.fileDirectory = storage.hasFileDirectory ? storage.fileDirectory.c_str() : nullptr;
  request.dragData = storage.dragData.c_str();
  return request;
}

}  // namespace

// The host calls this through a plain function pointer, so a failed allocation must come back as
// null and not as an exception.
void* AAXPanel_TaskAgent::Create() {
  try {
    // The cast to the base comes first because void* drops the type: whoever turns the pointer
    // back into an AAX_CTaskAgent* needs the address of exactly that base.
    return static_cast<AAX_CTaskAgent*>(new AAXPanel_TaskAgent());
  } catch (...) {
    TaskAgentLog().error("the task agent could not be allocated; this instance takes no drop tasks");
    return nullptr;
  }
}

// Each path that refuses a task before admission both ends the task and returns an error code. The
// checks run in the order type, arguments, handler, free slot, so a malformed task is reported as
// an invalid argument even when no handler is installed.
AAX_Result AAXPanel_TaskAgent::ReceiveTask(std::unique_ptr<AAX_ITask> task) {
  if (!task) return AAX_SUCCESS;
  std::uint64_t hostTaskID = 0;
  std::string familyName = "unknown";
  std::uint64_t token = 0;
  Registry* registry = nullptr;
  try {
    AAX_CTypeID type = 0;
    if (task->GetType(&type) != AAX_SUCCESS) type = 0;
    // A task whose id cannot be read goes on with id 0. CancelTask ignores 0, so such a task can
    // be cancelled only through CancelAllTasks.
    if (task->GetID(&hostTaskID) != AAX_SUCCESS) hostTaskID = 0;
    Family family{};
    if (!FamilyFromTypeID(type, &family)) {
      TaskAgentLog().error("task {} is type '{}', which this panel does not implement", hostTaskID, Describe(type));
      FinishUnadmitted(std::move(task));
      return AAX_ERROR_UNIMPLEMENTED;
    }
    familyName = FamilyName(family);
    RequestStorage storage;
    std::string error;
    if (!ParseInto(*task, family, storage, error)) {
      TaskAgentLog().error("task {} ({}) refused: {}", hostTaskID, familyName, error);
      FinishUnadmitted(std::move(task));
      return AAX_ERROR_INVALID_ARGUMENT;
    }
    registry = Registry::Shared();
    // Held as a local copy, so the function and the context used below come from the same
    // registration.
    const std::optional<AAXPanelTaskHandlerContractV1> handler =
        registry != nullptr ? registry->Handler() : std::nullopt;
    if (!handler) {
      TaskAgentLog().error("task {} ({}) has no registered handler", hostTaskID, familyName);
      FinishUnadmitted(std::move(task));
      return AAX_ERROR_UNIMPLEMENTED;
    }
    // Admission comes before the invoke because the request carries the token by which the
    // handler's answer finds the task. Token 0 means that the registry took nothing, and the task
    // is still ended here.
    token = registry->Admit(task, this, family, hostTaskID);
    if (token == 0) {
      TaskAgentLog().error("task {} ({}) refused: {} tasks are already live", hostTaskID, familyName,
                           Registry::kMaxLiveTasks);
      FinishUnadmitted(std::move(task));
      return AAX_RESULT_TOO_MANY_TASKS;
    }

    // From here on the task is known by its token, so this inner block catches its own exceptions
    // and keeps them from the outer handler, which ends tasks that were not admitted.
    try {
      const AAXPanelTaskRequestV1 request = MakeRequest(storage, family, token, hostTaskID);
      const std::int32_t answer = handler->invoke(handler->context, &request, AAXPanelTask_SinkV1());
      // Accepted means the task stays live and its answer comes later through the sink, so nothing
      // is finished here.
      if (answer == AAXPANEL_TASK_INVOKE_ACCEPTED) return AAX_SUCCESS;
      if (answer == AAXPANEL_TASK_INVOKE_ANSWERED) {
        registry->Finish(token, TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                                                    "the task handler reported completion without answering"));
        return AAX_SUCCESS;
      }
      // Any other answer counts as a refusal: the task ends as unsupported and the host also gets
      // the error code.
      registry->Finish(token, TaskResult::Failure(AAXPANEL_TASK_FAILURE_UNSUPPORTED_TASK,
                                                  familyName + " is not implemented by this panel"));
      return AAX_ERROR_UNIMPLEMENTED;
    } catch (...) {
      TaskAgentLog().error("task {} ({}) threw after admission", hostTaskID, familyName);
      // Building the failure or finishing the task may throw in turn. Swallowing that keeps the
      // exception from the host, which still gets its result code.
      try {
        registry->Finish(token, TaskResult::Failure(AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE,
                                                    "the task could not be started"));
      } catch (...) {
      }
      return AAX_ERROR_UNKNOWN_EXCEPTION;
    }
  } catch (...) {
    FinishUnadmitted(std::move(task));
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}

// Id 0 is skipped because it stands for tasks whose id could not be read, and cancelling it could
// hit unrelated ones. The search covers the whole registry, not only this agent's tasks, and the
// host gets success whether or not a task matched.
AAX_Result AAXPanel_TaskAgent::CancelTask(std::uint64_t taskID) {
  if (taskID == 0) return AAX_SUCCESS;
  try {
    if (Registry* registry = Registry::Shared()) registry->NotifyAndFinish(registry->CollectByHostTaskID(taskID));
  } catch (...) {
  }
  return AAX_SUCCESS;
}

// Selects by the same `this` that ReceiveTask gave to Admit, so the tasks of other plug-in
// instances go on.
AAX_Result AAXPanel_TaskAgent::CancelAllTasks() {
  try {
    if (Registry* registry = Registry::Shared()) registry->NotifyAndFinish(registry->CollectByOwner(this));
  } catch (...) {
  }
  return AAX_SUCCESS;
}
