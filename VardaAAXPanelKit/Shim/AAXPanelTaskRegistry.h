// AAXPanelTaskRegistry: the plug-in's one process-wide record of drop tasks handed to the panel
// library's task handler: the installed handler contract, the live tasks by token, the token
// counter. Every plug-in instance's task agent and the handler's sink calls meet here.
//
// One recursive lock guards the registry. It is never held while the plug-in calls the handler
// (invoke, cancel) or the host (AddResult, SetProgress, SetDone): a host whose SetDone waits for a
// thread that cancels or receives a task, or a handler that calls back from another thread, cannot
// deadlock on it. Host calls for one task are serialised by that task's own delivery lock instead,
// which keeps their order: progress only rises and comes before the results, the results before
// SetDone, and nothing reaches the host after SetDone. A task leaves the live map before its end is
// delivered, so a later progress, completion or cancellation for its token does nothing.
//
// Created on first use (thread-safe), destroyed at process exit; tasks still live then are released
// without a status. Every member may be called from any thread and none throws, except that Finish
// passes on a failure of the result checks or of writing (the task is then released without status).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/Shim/AAXPanelTaskArguments.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"

namespace varda::panelkit::AAXPanelTask {

class Registry {
 public:
  static constexpr std::size_t kMaxLiveTasks = AAXPANEL_TASK_MAX_LIVE_TASKS;

  // Tokens whose cancellation was requested, with the handler as it was when they were collected.
  struct PendingCancellations {
    std::vector<std::uint64_t> tokens;
    AAXPanelTaskHandlerContractV1 contract{};
    bool hasHandler = false;
  };

  // The process's registry, or null when it cannot be created.
  static Registry* Shared() noexcept;

  // Installs, replaces or (null) clears the handler: 0, -20043 for a refused contract.
  AAX_Result SetHandler(const AAXPanelTaskHandlerContractV1* contract);
  // The installed handler, copied; nothing when none is installed.
  std::optional<AAXPanelTaskHandlerContractV1> Handler();

  // Admits `task` under a new token, taking it over; 0 (the task left with the caller) when
  // kMaxLiveTasks are live.
  std::uint64_t Admit(std::unique_ptr<AAX_ITask>& task, const void* owner, Family family, std::uint64_t hostTaskID);
  // Ends a live task with `result` (cancelled instead when its cancellation was requested): checks
  // and writes a completed result, then SetDone and release. Does nothing for a token not live.
  void Finish(std::uint64_t token, TaskResult result);

  void ReportProgress(std::uint64_t token, double fraction) noexcept;
  bool IsCancelled(std::uint64_t token) noexcept;

  // Marks and collects the live tasks the host knows as `hostTaskID` (every instance's), or those
  // `owner` admitted.
  PendingCancellations CollectByHostTaskID(std::uint64_t hostTaskID);
  PendingCancellations CollectByOwner(const void* owner);
  // Calls the handler's cancel for each token, then finishes each as cancelled.
  void NotifyAndFinish(const PendingCancellations& pending) noexcept;

  std::size_t LiveCount();

 private:
  // One task's door to the host; its lock serialises every host call for the task.
  struct HostChannel {
    std::recursive_mutex delivery;
    std::unique_ptr<AAX_ITask> task;
    bool done = false;
    double lastDeliveredProgress = -1.0;
  };

  struct LiveTask {
    std::shared_ptr<HostChannel> channel;
    const void* owner = nullptr;
    Family family = Family::DropToTrack;
    std::uint64_t hostTaskID = 0;
    bool cancelRequested = false;
    double lastProgress = -1.0;
  };

  template <class Selects>
  PendingCancellations Collect(Selects selects);

  std::recursive_mutex lock_;
  std::map<std::uint64_t, LiveTask> live_;
  std::uint64_t nextToken_ = 1;
  AAXPanelTaskHandlerContractV1 contract_{};
  bool hasHandler_ = false;
};

// The result a handler's completion record stands for (null, wrong version, broken arrays and
// unknown outcomes become internal failures).
TaskResult TranslateCompletion(const AAXPanelTaskCompletionV1* completion);

// The sink functions behind AAXPanelTask_SinkV1.
void SinkReportProgress(std::uint64_t token, double fraction);
void SinkComplete(std::uint64_t token, const AAXPanelTaskCompletionV1* completion);
std::uint8_t SinkIsCancelled(std::uint64_t token);

// Ends a task that was never admitted with status 3, ignoring any failure, and releases it.
void FinishUnadmitted(std::unique_ptr<AAX_ITask> task) noexcept;

}  // namespace varda::panelkit::AAXPanelTask
