// The plug-in's task exports: installing the panel library's task handler, and the sink table every
// handler answers through.
#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/Shim/AAXPanelExport.h"
#include "VardaAAXPanelKit/Shim/AAXPanelTaskRegistry.h"

namespace {

// Filled by position, so the entries must keep the order of the boundary struct's fields. The
// table has static storage, so the pointer handed out below stays valid while the plug-in is
// loaded.
const AAXPanelTaskSinkV1 kAAXPanelTaskSink = {
    AAXPANEL_TASK_CONTRACT_VERSION,
    varda::panelkit::AAXPanelTask::SinkReportProgress,
    varda::panelkit::AAXPanelTask::SinkComplete,
    varda::panelkit::AAXPanelTask::SinkIsCancelled,
};

}  // namespace

extern "C" AAXPANEL_EXPORT int32_t AAXPanelTask_SetHandlerV1(const AAXPanelTaskHandlerContractV1* contract) {
  try {
    varda::panelkit::AAXPanelTask::Registry* registry = varda::panelkit::AAXPanelTask::Registry::Shared();
    // Null means the registry's construction threw; a later call may still succeed, because Shared
    // tries again.
    if (registry == nullptr) return AAXPANEL_RESULT_UNKNOWN_EXCEPTION;
    return registry->SetHandler(contract);
  } catch (...) {
    return AAXPANEL_RESULT_UNKNOWN_EXCEPTION;
  }
}

extern "C" AAXPANEL_EXPORT const AAXPanelTaskSinkV1* AAXPanelTask_SinkV1(void) { return &kAAXPanelTaskSink; }
