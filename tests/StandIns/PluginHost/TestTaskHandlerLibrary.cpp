// A panel library whose panel declares a drop-task handler: it exports AAXPanelTaskHandlerV1 (and no
// view export), copies every request it is handed and answers as its state says.
#include <string>

#include "tests/StandIns/PluginHost/TestTaskHandler.h"

namespace {

TestTaskRequestCopy CopyRequest(const AAXPanelTaskRequestV1& request) {
  TestTaskRequestCopy copy;
  copy.token = request.token;
  copy.taskType = request.taskType;
  copy.hostTaskID = request.hostTaskID;
  for (std::uint32_t i = 0; i < request.trackCount; ++i) {
    copy.trackIDs.emplace_back(request.trackIDs[i]);
    copy.stemFormats.push_back(request.stemFormats[i]);
  }
  copy.hasHostEditMode = request.hasHostEditMode != 0;
  copy.hostEditMode = request.hostEditMode;
  copy.hasTimeSamples = request.hasTimeSamples != 0;
  copy.timeSamples = request.timeSamples;
  copy.hasFileDirectory = request.fileDirectory != nullptr;
  if (request.fileDirectory != nullptr) copy.fileDirectory = request.fileDirectory;
  copy.dragData = request.dragData;
  return copy;
}

int32_t TestHandlerInvoke(void*, const AAXPanelTaskRequestV1* request, const AAXPanelTaskSinkV1* sink) {
  TestTaskHandlerState& state = *TestTaskHandler_State();
  TestTaskHandlerState::Mode mode;
  {
    std::lock_guard guard(state.mutex);
    state.requests.push_back(CopyRequest(*request));
    state.sink = sink;
    mode = state.mode;
  }
  if (mode == TestTaskHandlerState::Mode::accept) return AAXPANEL_TASK_INVOKE_ACCEPTED;
  const std::string path = "/token/" + std::to_string(request->token);
  const char* paths[] = {path.c_str()};
  AAXPanelTaskCompletionV1 completion{};
  completion.version = AAXPANEL_TASK_CONTRACT_VERSION;
  completion.outcome = AAXPANEL_TASK_OUTCOME_COMPLETED;
  completion.fileCount = 1;
  completion.filePaths = paths;
  sink->complete(request->token, &completion);
  return AAXPANEL_TASK_INVOKE_ANSWERED;
}

void TestHandlerCancel(void*, uint64_t token) {
  TestTaskHandlerState& state = *TestTaskHandler_State();
  std::lock_guard guard(state.mutex);
  state.cancels.push_back(token);
}

const AAXPanelTaskHandlerContractV1 kTestHandlerContract = {
    AAXPANEL_TASK_CONTRACT_VERSION, {}, nullptr, &TestHandlerInvoke, &TestHandlerCancel};

}  // namespace

extern "C" __attribute__((visibility("default"))) TestTaskHandlerState* TestTaskHandler_State() {
  static TestTaskHandlerState state;
  return &state;
}

extern "C" __attribute__((visibility("default"))) const AAXPanelTaskHandlerContractV1* AAXPanelTaskHandlerV1(
    uint32_t contractVersion, char** error) {
  if (error != nullptr) *error = nullptr;
  return contractVersion == AAXPANEL_TASK_CONTRACT_VERSION ? &kTestHandlerContract : nullptr;
}
