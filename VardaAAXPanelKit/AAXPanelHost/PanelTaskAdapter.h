// PanelTaskAdapter: the panel library's side of the plug-in's task contract. It gives out one
// contract record for the process, turns each request record the plug-in hands it into a checked
// request, runs the panel's PanelTaskHandler on a thread of its own, forwards the handler's progress
// in the order it was accepted, and writes exactly one completion record per accepted task through
// the plug-in's sink.
//
// invoke answers 1 (accepted: the completion follows through the sink), 0 (answered: one failed
// completion was sent before it returned: unreadable request, duplicate token, 64 tasks live) or 2
// (refused, nothing sent: a malformed call or no handler stored). cancel ends a live task as
// cancelled without waiting for its handler, whose later result is then dropped.
//
// Threads: invoke and cancel may be called on any thread, concurrently; invoke never waits for the
// handler. One lock guards the handler slot and the live-task table, held only to read or change
// them: never while a handler runs or a sink function is called. The sink's complete runs on the
// invoking thread for answers given during invoke, else on the handler's or the cancel's thread.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "VardaAAXPanelKit/AAXPanel/PanelTaskHandler.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskRequests.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskResult.h"
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelTaskAdapterError.h"

namespace varda::panelkit::PanelTaskAdapter {

inline constexpr std::size_t kMaximumLiveTasks = AAXPANEL_TASK_MAX_LIVE_TASKS;
inline constexpr const char* kDuplicateTokenMessage = "the panel is already running a task under this token";
inline constexpr const char* kTooManyTasksMessage = "the panel is already running as many tasks as it accepts";
inline constexpr const char* kUncarriedErrorMessage = "the task could not be carried across the panel boundary";

using Request = std::variant<PanelDropToTrackRequest, PanelDropToTimelineRequest, PanelDropToHostRequest,
                             PanelDropToFileRequest>;

// Stores `handler` (replacing any earlier one; a null handler stores nothing) and returns the
// process's one contract record, valid for the life of the process.
const AAXPanelTaskHandlerContractV1* install(std::shared_ptr<PanelTaskHandler> handler);
// The contract record itself.
const AAXPanelTaskHandlerContractV1* contract();

// The contract's two entries (the context is ignored).
std::int32_t invoke(void* context, const AAXPanelTaskRequestV1* request, const AAXPanelTaskSinkV1* sink);
void cancel(void* context, std::uint64_t token);

// The checked request of a record of `family`; throws PanelTaskAdapterError, PanelHostEditModeError
// or PanelTaskRequestError.
Request makeRequest(PanelTaskFamily family, const AAXPanelTaskRequestV1& record);
// The track targets of a record; throws PanelTaskAdapterError.
std::vector<PanelTrackTarget> trackTargets(const AAXPanelTaskRequestV1& record);
// The message of the kit's own errors; kUncarriedErrorMessage for any other.
std::string reason(const std::exception_ptr& error);

}  // namespace varda::panelkit::PanelTaskAdapter
