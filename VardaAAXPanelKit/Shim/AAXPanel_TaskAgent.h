// AAXPanel_TaskAgent: the plug-in's task agent (proc pointer 6), one per plug-in instance. It reads
// and checks each host drop task's arguments, and when the panel library has installed a task
// handler admits the task under a token and hands it over through the boundary's request record;
// the handler answers through the sink, and the agent carries the host's cancellations to it.
// Without a handler (this product's library installs none) every well-formed drop task ends with
// status 3 and AAX_ERROR_UNIMPLEMENTED.
//
// The agent keeps no state of its own: live tasks and the handler are in the process-wide registry
// (AAXPanelTaskRegistry.h), shared by every instance. The host may call any member from any thread;
// none throws.
#pragma once

#include <memory>

#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"

class AAXPanel_TaskAgent final : public AAX_CTaskAgent {
 public:
  // A new agent as the host's proc pointer 6 creates it, or null (logged) when it cannot be made.
  static void* Create();

  AAX_Result CancelAllTasks() override;
  AAX_Result CancelTask(std::uint64_t taskID) override;
  ~AAXPanel_TaskAgent() override = default;

 protected:
  AAX_Result ReceiveTask(std::unique_ptr<AAX_ITask> task) override;
};
