// A panel library whose panel declares a drop-task handler: its AAXPanelTaskHandlerV1 is the kit's
// export runtime with that panel, so the plug-in gets the adapter's contract. The library only wraps
// the contract to record each request record and cancel as they arrive, and exports no view entry
// point.
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "tests/StandIns/PluginHost/TestTaskHandler.h"

namespace {

using namespace varda::panelkit;

// Strings and arrays are copied into storage the record owns, so a test can read them after the
// call that delivered the request has returned. Null strings become empty ones.
TestTaskRequestCopy CopyRequest(const AAXPanelTaskRequestV1& request) {
  TestTaskRequestCopy copy;
  copy.token = request.token;
  copy.taskType = request.taskType;
  copy.hostTaskID = request.hostTaskID;
  // A null track array gives no tracks, whatever trackCount says. Inside the loop both vectors
  // grow together, so trackIDs[i] and stemFormats[i] describe the same track, with "" or 0 filling
  // in for a null.
  for (std::uint32_t i = 0; i < request.trackCount && request.trackIDs != nullptr; ++i) {
    copy.trackIDs.emplace_back(request.trackIDs[i] != nullptr ? request.trackIDs[i] : "");
    copy.stemFormats.push_back(request.stemFormats != nullptr ? request.stemFormats[i] : 0);
  }
  copy.hasHostEditMode = request.hasHostEditMode != 0;
  copy.hostEditMode = request.hostEditMode;
  copy.hasTimeSamples = request.hasTimeSamples != 0;
  copy.timeSamples = request.timeSamples;
  // The flag keeps a null directory apart from an empty one, since both leave fileDirectory empty.
  copy.hasFileDirectory = request.fileDirectory != nullptr;
  if (request.fileDirectory != nullptr) copy.fileDirectory = request.fileDirectory;
  if (request.dragData != nullptr) copy.dragData = request.dragData;
  return copy;
}

// Answers every family the same way: as the mode and the task's script say.
class TestPanelTaskHandler : public PanelTaskHandler {
 public:
  PanelTaskResult handle(const PanelDropToTrackRequest& request, const Progress& progress, std::stop_token stop) override {
    return Answer(request.dragData(), progress, stop);
  }
  PanelTaskResult handle(const PanelDropToTimelineRequest& request, const Progress& progress,
                         std::stop_token stop) override {
    return Answer(request.dragData(), progress, stop);
  }
  PanelTaskResult handle(const PanelDropToHostRequest& request, const Progress& progress, std::stop_token stop) override {
    return Answer(request.dragData(), progress, stop);
  }
  PanelTaskResult handle(const PanelDropToFileRequest& request, const Progress& progress, std::stop_token stop) override {
    return Answer(request.dragData(), progress, stop);
  }

 private:
  // Runs with the state's mutex held until the script has been copied, and reports progress and
  // builds the result after letting it go.
  static PanelTaskResult Answer(const std::string& dragData, const Progress& progress, std::stop_token stop) {
    TestTaskHandlerState& state = *TestTaskHandler_State();
    std::unique_lock lock(state.mutex);
    if (state.mode == TestTaskHandlerState::Mode::answerAtOnce) {
      // RecordingInvoke stores the request before it forwards it, so the last record is already
      // this task's: token 7 answers with "/token/7".
      const std::uint64_t token = state.requests.empty() ? 0 : state.requests.back().token;
      return PanelTaskResult::completed({PanelURL::fileURL("/token/" + std::to_string(token))});
    }
    // The wait returns the predicate's last value, so false means a stop came with no files set;
    // files that are already set win over a stop. Looking up an unknown drag data adds an empty
    // script, which the held lock allows.
    if (!state.changed.wait(lock, stop, [&] { return state.scripts[dragData].files.has_value(); })) {
      return PanelTaskResult::cancelled();
    }
    // The copy lets the lock go before the progress calls leave this library, and a later Finish()
    // cannot change the script halfway through.
    const TestTaskScript script = state.scripts[dragData];
    lock.unlock();
    for (double fraction : script.progress) progress(fraction);
    std::vector<PanelURL> files;
    for (const std::string& path : *script.files) files.push_back(PanelURL::fileURL(path));
    return PanelTaskResult::completed(std::move(files));
  }
};

// Borrows the product panel's identity and appearance under a type name of its own. The handlers
// it makes hold no data, because everything they use lives in TestTaskHandler_State().
struct TestHandlerPanel {
  static constexpr std::string_view kPanelType = "OrvinTestTaskHandlerLibrary.TestHandlerPanel";
  static PanelIdentity identity() { return orvin2::Orvin2Panel::identity(); }
  static PanelAppearance appearance() { return orvin2::Orvin2Panel::appearance(); }
  static std::shared_ptr<PanelTaskHandler> taskHandler() { return std::make_shared<TestPanelTaskHandler>(); }
};

// The process's first thread: the one the host stand-in and the tests call the exports on.
bool TestLibraryOnMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

// Null until AAXPanelTaskHandlerV1 succeeds. The recording functions use it unchecked, so it must
// be set before the recording contract is handed out.
const AAXPanelTaskHandlerContractV1* gAdapterContract = nullptr;

// The guard ends with the if block, before the call is forwarded: Answer() locks the same mutex,
// which is not recursive. A null request is passed on without a record.
int32_t RecordingInvoke(void* context, const AAXPanelTaskRequestV1* request, const AAXPanelTaskSinkV1* sink) {
  if (request != nullptr) {
    TestTaskHandlerState& state = *TestTaskHandler_State();
    std::lock_guard guard(state.mutex);
    state.requests.push_back(CopyRequest(*request));
    state.sink = sink;
  }
  return gAdapterContract->invoke(context, request, sink);
}

// Records the token first, then forwards with the mutex released, because a handler waiting in
// Answer() has to take that mutex again to wake up.
void RecordingCancel(void* context, uint64_t token) {
  {
    TestTaskHandlerState& state = *TestTaskHandler_State();
    std::lock_guard guard(state.mutex);
    state.cancels.push_back(token);
  }
  gAdapterContract->cancel(context, token);
}

// Has static storage because its address is returned to the caller, which goes on using it after
// the export returns.
AAXPanelTaskHandlerContractV1 gRecordingContract{};

}  // namespace

// One instance for the whole library, built on first use. Default visibility and C linkage let a
// test look it up by name in the loaded library.
extern "C" __attribute__((visibility("default"))) TestTaskHandlerState* TestTaskHandler_State() {
  static TestTaskHandlerState state;
  return &state;
}

extern "C" __attribute__((visibility("default"))) const AAXPanelTaskHandlerContractV1* AAXPanelTaskHandlerV1(
    uint32_t contractVersion, char** error) {
  PanelExportRuntime::setMainThreadCheck(&TestLibraryOnMainThread);
  const AAXPanelTaskHandlerContractV1* contract =
      PanelExportRuntime::taskHandler<TestHandlerPanel>(contractVersion, error);
  if (contract == nullptr) return nullptr;
  gAdapterContract = contract;
  // The whole contract is copied before two entries are replaced, so every other field keeps the
  // adapter's value.
  gRecordingContract = *contract;
  gRecordingContract.invoke = &RecordingInvoke;
  gRecordingContract.cancel = &RecordingCancel;
  return &gRecordingContract;
}
