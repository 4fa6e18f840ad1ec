#include "VardaAAXPanelKit/AAXPanelHost/PanelTaskAdapter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <cmath>
#include <stop_token>
#include <thread>
#include <unordered_map>

#include "Platform/Text/Utf8.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHostEditModeError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskRequestError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskResultError.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskTerminalRecorder.h"

namespace varda::panelkit::PanelTaskAdapter {

namespace {

// The two sink functions the adapter uses.
struct AdapterSink {
  void (*reportProgress)(std::uint64_t, double) = nullptr;
  void (*complete)(std::uint64_t, const AAXPanelTaskCompletionV1*) = nullptr;
};

// One accepted task.
struct AdapterLiveTask {
  AdapterLiveTask(PanelTaskFamily family, AdapterSink sink, std::uint64_t token)
      : recorder([sink, token](PanelTaskProgress progress) {
          if (sink.reportProgress != nullptr) sink.reportProgress(token, progress.fraction());
        }),
        family(family),
        sink(sink) {}

  PanelTaskTerminalRecorder recorder;
  PanelTaskFamily family;
  AdapterSink sink;
  // Asks the handler to stop; requested by cancel, possibly before the handler's thread runs.
  std::stop_source work;
  // Accepted progress waiting for the recorder, in acceptance order; one caller drains at a time.
  std::mutex progressLock;
  std::deque<double> progressChain;
  bool draining = false;
  double lastAcceptedProgress = -1;  // guarded by the adapter's lock
};

struct AdapterState {
  std::mutex lock;
  std::shared_ptr<PanelTaskHandler> handler;
  std::unordered_map<std::uint64_t, std::shared_ptr<AdapterLiveTask>> live;
};

AdapterState& SharedAdapterState() {
  static AdapterState* state = new AdapterState();  // never freed: reached until the last worker ends
  return *state;
}

// The threads that run handlers and answer cancels. None is left running when the library goes (it
// is unloaded, or the process exits): every live task is asked to stop and every thread is joined
// first, as a thread still running then would run code and read data of an image being torn down.
class AdapterWorkers {
 public:
  ~AdapterWorkers() {
    std::list<std::thread> running;
    {
      std::lock_guard guard(lock_);
      closing_ = true;
      running.swap(threads_);
    }
    {
      AdapterState& state = SharedAdapterState();
      std::lock_guard guard(state.lock);
      for (auto& [token, task] : state.live) task->work.request_stop();
    }
    for (std::thread& thread : running) thread.join();
  }

  // Runs `work` on a new thread; throws std::system_error when no thread can be had. Once the
  // library is going, runs it on the caller's thread instead.
  void start(std::function<void()> work) {
    std::list<std::thread> finished;
    {
      std::lock_guard guard(lock_);
      if (closing_) {
        work();
        return;
      }
      finished = takeFinished();
      threads_.emplace_back([this, work = std::move(work)] {
        work();
        std::lock_guard done(lock_);
        if (!closing_) finishedIds_.push_back(std::this_thread::get_id());
      });
    }
    for (std::thread& thread : finished) thread.join();
  }

 private:
  // Under lock_: the threads that said they are done, to be joined outside the lock.
  std::list<std::thread> takeFinished() {
    std::list<std::thread> finished;
    for (const std::thread::id id : finishedIds_) {
      const auto found = std::find_if(threads_.begin(), threads_.end(),
                                      [id](const std::thread& thread) { return thread.get_id() == id; });
      if (found != threads_.end()) finished.splice(finished.end(), threads_, found);
    }
    finishedIds_.clear();
    return finished;
  }

  std::mutex lock_;
  bool closing_ = false;
  std::list<std::thread> threads_;
  std::vector<std::thread::id> finishedIds_;
};

AdapterWorkers& SharedAdapterWorkers() {
  static AdapterWorkers workers;
  return workers;
}

bool IsReadableText(const char* text) { return text != nullptr && platform::Utf8::isValid(text); }

PanelHostEditMode AdapterEditMode(const AAXPanelTaskRequestV1& record) {
  if (record.hasHostEditMode == 0) throw PanelTaskAdapterError::missingField("host_edit_mode");
  return PanelHostEditMode(record.hostEditMode, PanelHostEditMode::UnknownModifierPolicy::preserve);
}

std::int64_t AdapterTimeSamples(const AAXPanelTaskRequestV1& record) {
  if (record.hasTimeSamples == 0) throw PanelTaskAdapterError::missingField("time_samples");
  return record.timeSamples;
}

// Validates `result` for the family, writes the completion record and hands it to the sink. The
// record and its copies live only for the call.
void SendAnswer(const PanelTaskResult& answer, PanelTaskFamily family, std::uint64_t token, const AdapterSink& sink) {
  PanelTaskResult result = answer;
  try {
    result.validated(family);
  } catch (...) {
    result = PanelTaskResult::failed(
        PanelTaskFailure(PanelTaskFailure::Code::internalFailure, reason(std::current_exception())));
  }
  AAXPanelTaskCompletionV1 completion{};
  completion.version = AAXPANEL_TASK_CONTRACT_VERSION;
  std::vector<std::string> paths;
  std::vector<const char*> pathPointers;
  if (const PanelTaskResult::Completed* completed = result.asCompleted()) {
    completion.outcome = AAXPANEL_TASK_OUTCOME_COMPLETED;
    for (const PanelURL& file : completed->files) paths.push_back(file.path());
    for (const std::string& path : paths) pathPointers.push_back(path.c_str());
    completion.fileCount = static_cast<std::uint32_t>(paths.size());
    completion.filePaths = pathPointers.empty() ? nullptr : pathPointers.data();
    if (completed->transposeSemitones) {
      completion.hasTransposeSemitones = 1;
      completion.semitoneCount = static_cast<std::uint32_t>(completed->transposeSemitones->size());
      completion.semitones = completed->transposeSemitones->empty() ? nullptr : completed->transposeSemitones->data();
    }
  } else if (const PanelTaskFailure* failure = result.asFailed()) {
    completion.outcome = AAXPANEL_TASK_OUTCOME_FAILED;
    completion.failureCode = static_cast<std::int32_t>(failure->code());
    completion.failureMessage = failure->message().c_str();
  } else {
    completion.outcome = AAXPANEL_TASK_OUTCOME_CANCELLED;
  }
  sink.complete(token, &completion);
}

void SendFailure(PanelTaskFailure::Code code, const std::string& message, PanelTaskFamily family, std::uint64_t token,
                 const AdapterSink& sink) {
  SendAnswer(PanelTaskResult::failed(PanelTaskFailure(code, message)), family, token, sink);
}

// Removes `token` from the table when it still names `task`.
void ForgetLiveTask(std::uint64_t token, const std::shared_ptr<AdapterLiveTask>& task) {
  AdapterState& state = SharedAdapterState();
  std::lock_guard guard(state.lock);
  const auto found = state.live.find(token);
  if (found != state.live.end() && found->second == task) state.live.erase(found);
}

// Hands accepted values to the recorder in acceptance order: whoever finds no drain running drains
// what is queued, including values others queue meanwhile.
void DrainProgress(const std::shared_ptr<AdapterLiveTask>& task) {
  while (true) {
    double value = 0;
    {
      std::lock_guard guard(task->progressLock);
      if (task->progressChain.empty()) {
        task->draining = false;
        return;
      }
      value = task->progressChain.front();
      task->progressChain.pop_front();
    }
    task->recorder.report(value);
  }
}

void ReportAdapterProgress(std::uint64_t token, double fraction) {
  std::shared_ptr<AdapterLiveTask> task;
  {
    AdapterState& state = SharedAdapterState();
    std::lock_guard guard(state.lock);
    const auto found = state.live.find(token);
    if (found == state.live.end()) return;
    if (!std::isfinite(fraction) || fraction < 0 || fraction > 1 || !(fraction > found->second->lastAcceptedProgress)) {
      return;
    }
    found->second->lastAcceptedProgress = fraction;
    task = found->second;
    // Queued under the adapter's lock, so the queue's order is the order of acceptance.
    std::lock_guard queue(task->progressLock);
    task->progressChain.push_back(fraction);
    if (task->draining) return;
    task->draining = true;
  }
  DrainProgress(task);
}

void RunAdapterTask(std::shared_ptr<PanelTaskHandler> handler, Request request, std::uint64_t token,
                    std::shared_ptr<AdapterLiveTask> task) {
  const PanelTaskHandler::Progress progress = [token](double fraction) { ReportAdapterProgress(token, fraction); };
  const std::stop_token stop = task->work.get_token();
  std::optional<PanelTaskResult> result;
  try {
    result = std::visit([&](const auto& value) { return handler->handle(value, progress, stop); }, request);
  } catch (...) {
    result = PanelTaskResult::failed(
        PanelTaskFailure(PanelTaskFailure::Code::internalFailure, reason(std::current_exception())));
  }
  const bool ends = task->recorder.finish(*result);
  // The token leaves the table before the plug-in hears of the end: the plug-in frees its own slot
  // then, and a task it admits right after must not find this one still counted here.
  ForgetLiveTask(token, task);
  if (ends) SendAnswer(*result, task->family, token, task->sink);
}

const AAXPanelTaskHandlerContractV1 kSharedContract = {AAXPANEL_TASK_CONTRACT_VERSION, {}, nullptr, &invoke, &cancel};

}  // namespace

const AAXPanelTaskHandlerContractV1* install(std::shared_ptr<PanelTaskHandler> handler) {
  if (handler != nullptr) {
    AdapterState& state = SharedAdapterState();
    std::lock_guard guard(state.lock);
    state.handler = std::move(handler);
  }
  return &kSharedContract;
}

const AAXPanelTaskHandlerContractV1* contract() { return &kSharedContract; }

std::vector<PanelTrackTarget> trackTargets(const AAXPanelTaskRequestV1& record) {
  if (record.trackCount > AAXPANEL_TASK_MAX_TRACKS) throw PanelTaskAdapterError::trackCountOutOfRange(record.trackCount);
  std::vector<PanelTrackTarget> targets;
  if (record.trackCount == 0) return targets;
  if (record.trackIDs == nullptr || record.stemFormats == nullptr) throw PanelTaskAdapterError::unreadableField("track_ids");
  targets.reserve(record.trackCount);
  for (std::uint32_t i = 0; i < record.trackCount; ++i) {
    const char* identifier = record.trackIDs[i];
    if (identifier == nullptr) throw PanelTaskAdapterError::missingField("track_ids");
    if (!IsReadableText(identifier)) throw PanelTaskAdapterError::unreadableField("track_ids");
    targets.push_back(PanelTrackTarget{identifier, record.stemFormats[i]});
  }
  return targets;
}

Request makeRequest(PanelTaskFamily family, const AAXPanelTaskRequestV1& record) {
  if (record.dragData == nullptr) throw PanelTaskAdapterError::missingField("drag_data");
  if (!IsReadableText(record.dragData)) throw PanelTaskAdapterError::unreadableField("drag_data");
  std::string dragData = record.dragData;
  switch (family) {
    case PanelTaskFamily::dropToTrack: {
      auto targets = trackTargets(record);
      const PanelHostEditMode editMode = AdapterEditMode(record);
      const std::int64_t time = AdapterTimeSamples(record);
      return PanelDropToTrackRequest(std::move(targets), editMode, time, std::move(dragData));
    }
    case PanelTaskFamily::dropToTimeline: {
      const PanelHostEditMode editMode = AdapterEditMode(record);
      const std::int64_t time = AdapterTimeSamples(record);
      return PanelDropToTimelineRequest(editMode, time, std::move(dragData));
    }
    case PanelTaskFamily::dropToHost:
      return PanelDropToHostRequest(AdapterEditMode(record), std::move(dragData));
    case PanelTaskFamily::dropToFile: {
      std::optional<PanelURL> directory;
      if (record.fileDirectory != nullptr) {
        if (!IsReadableText(record.fileDirectory)) throw PanelTaskAdapterError::unreadableField("file_directory");
        directory = PanelURL::fileURL(record.fileDirectory, true);
      }
      return PanelDropToFileRequest(std::move(directory), std::move(dragData));
    }
  }
  throw PanelTaskAdapterError::unreadableField("task_type");
}

std::string reason(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PanelTaskAdapterError& known) {
    return known.what();
  } catch (const PanelTaskRequestError& known) {
    return known.what();
  } catch (const PanelHostEditModeError& known) {
    return known.what();
  } catch (const PanelTaskResultError& known) {
    return known.what();
  } catch (...) {
    return kUncarriedErrorMessage;
  }
}

std::int32_t invoke(void*, const AAXPanelTaskRequestV1* request, const AAXPanelTaskSinkV1* sink) {
  try {
    if (request == nullptr || request->version != AAXPANEL_TASK_CONTRACT_VERSION) return AAXPANEL_TASK_INVOKE_REFUSED;
    const auto family = panelTaskFamily(request->taskType);
    if (!family || request->token == 0) return AAXPANEL_TASK_INVOKE_REFUSED;
    if (sink == nullptr || sink->version != AAXPANEL_TASK_CONTRACT_VERSION || sink->complete == nullptr) {
      return AAXPANEL_TASK_INVOKE_REFUSED;
    }
    const std::uint64_t token = request->token;
    const AdapterSink adapterSink{sink->reportProgress, sink->complete};
    AdapterState& state = SharedAdapterState();
    std::shared_ptr<PanelTaskHandler> handler;
    {
      std::lock_guard guard(state.lock);
      handler = state.handler;
    }
    if (handler == nullptr) return AAXPANEL_TASK_INVOKE_REFUSED;

    std::optional<Request> value;
    try {
      value = makeRequest(*family, *request);
    } catch (...) {
      SendFailure(PanelTaskFailure::Code::invalidArguments, reason(std::current_exception()), *family, token, adapterSink);
      return AAXPANEL_TASK_INVOKE_ANSWERED;
    }

    auto task = std::make_shared<AdapterLiveTask>(*family, adapterSink, token);
    const char* refusal = nullptr;
    {
      std::lock_guard guard(state.lock);
      if (state.live.contains(token)) {
        refusal = kDuplicateTokenMessage;
      } else if (state.live.size() >= kMaximumLiveTasks) {
        refusal = kTooManyTasksMessage;
      } else {
        state.live.emplace(token, task);
      }
    }
    if (refusal != nullptr) {
      SendFailure(PanelTaskFailure::Code::internalFailure, refusal, *family, token, adapterSink);
      return AAXPANEL_TASK_INVOKE_ANSWERED;
    }
    try {
      SharedAdapterWorkers().start([handler = std::move(handler), request = std::move(*value), token, task]() mutable {
        RunAdapterTask(std::move(handler), std::move(request), token, std::move(task));
      });
    } catch (...) {
      // No thread for the handler: the task ends here, once, unless a cancel already ended it.
      ForgetLiveTask(token, task);
      const PanelTaskResult failure = PanelTaskResult::failed(
          PanelTaskFailure(PanelTaskFailure::Code::internalFailure, kUncarriedErrorMessage));
      if (!task->recorder.finish(failure)) return AAXPANEL_TASK_INVOKE_ACCEPTED;
      SendAnswer(failure, *family, token, adapterSink);
      return AAXPANEL_TASK_INVOKE_ANSWERED;
    }
    return AAXPANEL_TASK_INVOKE_ACCEPTED;
  } catch (...) {
    return AAXPANEL_TASK_INVOKE_REFUSED;
  }
}

void cancel(void*, std::uint64_t token) {
  try {
    std::shared_ptr<AdapterLiveTask> task;
    {
      AdapterState& state = SharedAdapterState();
      std::lock_guard guard(state.lock);
      const auto found = state.live.find(token);
      if (found == state.live.end()) return;
      task = std::move(found->second);
      state.live.erase(found);
    }
    // Never waits for the handler, nor holds the caller while the plug-in hears of the end. The
    // end is recorded as cancelled before the handler is asked to stop, so a handler that returns
    // as soon as it is stopped cannot overtake the cancellation with its own result.
    const auto answerCancelled = [task, token] {
      const bool ends = task->recorder.cancel();
      task->work.request_stop();
      if (ends) SendAnswer(PanelTaskResult::cancelled(), task->family, token, task->sink);
    };
    try {
      SharedAdapterWorkers().start(answerCancelled);
    } catch (const std::system_error&) {
      answerCancelled();  // no thread to be had: answer on the caller's
    }
  } catch (...) {
  }
}

}  // namespace varda::panelkit::PanelTaskAdapter
