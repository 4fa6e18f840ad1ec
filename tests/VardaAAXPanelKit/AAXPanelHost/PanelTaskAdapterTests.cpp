// The task-handler adapter, called as the plug-in calls it: real request and sink records, a panel
// declaration whose handler the export runtime stores, and the one completion per task that comes
// back through the sink, on whatever thread sends it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Orvin2PanelUI/PanelShell/Orvin2Panel.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelExportRuntime.h"
#include "VardaAAXPanelKit/AAXPanelHost/PanelTaskAdapter.h"

namespace {

using namespace varda::panelkit;
namespace runtime = PanelExportRuntime;
using testing::ElementsAre;

// What reached the sink, per token.
struct AdapterSinkJournal {
  // Guards events. Completions arrive on other threads while a test reads, so Add, Completed and
  // Now each hold it.
  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::uint64_t, std::vector<std::string>> events;

  // The inner block ends the lock before notify_all, so a waiter woken in Completed does not run
  // straight into a mutex still held here.
  void Add(std::uint64_t token, std::string event) {
    {
      std::lock_guard guard(mutex);
      events[token].push_back(std::move(event));
    }
    changed.notify_all();
  }
  // The events of `token` once `completions` completions reached it (or what there is after 30 s).
  std::vector<std::string> Completed(std::uint64_t token, std::size_t completions = 1) {
    std::unique_lock lock(mutex);
    // The result of wait_for is ignored on purpose: after a timeout the events seen so far are
    // returned, and the caller's matcher then fails showing them instead of hanging. The wait
    // releases the mutex, so Add can get in.
    changed.wait_for(lock, std::chrono::seconds(30), [&] {
      std::size_t seen = 0;
      // Progress events are not counted, so a task that has only reported progress keeps the
      // waiter waiting. Indexing an unknown token adds an empty list, which reads as zero
      // completions.
      for (const std::string& event : events[token]) seen += event.starts_with("complete") ? 1 : 0;
      return seen >= completions;
    });
    return events[token];
  }
  // Does not wait. It suits completions that must already be there when invoke returns, and checks
  // that nothing came at all.
  std::vector<std::string> Now(std::uint64_t token) {
    std::lock_guard guard(mutex);
    return events[token];
  }
};

// The sink functions are plain functions that get only a token, so they reach the journal through
// this static. It is shared by the whole suite and never cleared; tests stay apart by using
// different tokens.
AdapterSinkJournal& Journal() {
  static AdapterSinkJournal journal;
  return journal;
}

// to_string writes six decimals, so 0.2 becomes "0.200000" and is cut to "0.2". Further digits are
// dropped, not rounded.
void AdapterTestProgress(std::uint64_t token, double fraction) {
  Journal().Add(token, "progress " + std::to_string(fraction).substr(0, 3));
}

// Flattens the record into one line while the call lasts, so no pointer from it is kept. The
// outcome comes first: 1 for a finished task, 2 for a failed one, 3 for a cancelled one. Only a
// failure adds its code and message, as in "complete 2 6 ...".
void AdapterTestComplete(std::uint64_t token, const AAXPanelTaskCompletionV1* completion) {
  std::string text = "complete " + std::to_string(completion->outcome);
  if (completion->outcome == AAXPANEL_TASK_OUTCOME_FAILED) {
    text += " " + std::to_string(completion->failureCode) + " " + completion->failureMessage;
  }
  for (std::uint32_t i = 0; i < completion->fileCount; ++i) text += std::string(" ") + completion->filePaths[i];
  // Each value is cut to four characters after the "t": -2.5 prints as "-2.500000" and is recorded
  // as "t-2.5".
  for (std::uint32_t i = 0; i < completion->semitoneCount; ++i) text += " t" + std::to_string(completion->semitones[i]).substr(0, 4);
  Journal().Add(token, text);
}

// Has static storage, so its address stays good for tasks that finish after Invoke has returned.
const AAXPanelTaskSinkV1 kAdapterTestSink = {1, &AdapterTestProgress, &AdapterTestComplete, nullptr};

// Answers a timeline drop as its drag data says: "wait" holds until the task is stopped, then
// returns a file; "progress" reports 0.2, 0.1, 0.2, 0.6, NaN first; "relative" and
// anything else return a relative or an absolute file. A file drop answers with transpose values.
class ScriptedTaskHandler : public PanelTaskHandler {
 public:
  using PanelTaskHandler::handle;

  // The class has no data members, so the one shared instance can run many of these calls at the
  // same time.
  PanelTaskResult handle(const PanelDropToTimelineRequest& request, const Progress& progress,
                         std::stop_token stop) override {
    if (request.dragData() == "wait") {
      std::mutex mutex;
      std::unique_lock lock(mutex);
      // The predicate is always false, so neither a notify nor a spurious wake ends the wait; only
      // a stop request does. A "wait" task that nobody cancels therefore never returns. The _any
      // variant is used because it is the one that accepts a stop token.
      std::condition_variable_any().wait(lock, stop, [] { return false; });
      return PanelTaskResult::completed({PanelURL::fileURL("/late.wav")});
    }
    if (request.dragData() == "progress") {
      for (double value : {0.2, 0.1, 0.2, 0.6, std::nan("")}) progress(value);
    }
    if (request.dragData() == "relative") return PanelTaskResult::completed({PanelURL("file:take.wav")});
    return PanelTaskResult::completed({PanelURL::fileURL("/takes/" + request.dragData() + ".wav")});
  }

  // The file name is appended with no separator, so the directory path has to end in a slash.
  // "/none/" makes a missing directory visible in the result.
  PanelTaskResult handle(const PanelDropToFileRequest& request, const Progress&, std::stop_token) override {
    const std::string folder = request.directoryURL() ? request.directoryURL()->path() : "/none/";
    return PanelTaskResult::completed({PanelURL::fileURL(folder + "a.wav")}, std::vector<float>{-2.5f});
  }

  // Returns a semitone value although a track drop has no field for it, which makes the adapter
  // turn a finished result into a failure.
  PanelTaskResult handle(const PanelDropToTrackRequest&, const Progress&, std::stop_token) override {
    return PanelTaskResult::completed({PanelURL::fileURL("/t.wav")}, std::vector<float>{1});
  }
};

std::shared_ptr<ScriptedTaskHandler>& CurrentScriptedHandler() {
  static std::shared_ptr<ScriptedTaskHandler> handler = std::make_shared<ScriptedTaskHandler>();
  return handler;
}

// A panel that declares a handler, handed to the export runtime as a product's would be.
struct AdapterTestPanel {
  static constexpr std::string_view kPanelType = "AdapterTests.AdapterTestPanel";
  // Identity and appearance are borrowed from Orvin2Panel; only the type name and the handler are
  // this panel's own.
  static PanelIdentity identity() { return orvin2::Orvin2Panel::identity(); }
  static PanelAppearance appearance() { return orvin2::Orvin2Panel::appearance(); }
  static std::shared_ptr<PanelTaskHandler> taskHandler() { return CurrentScriptedHandler(); }
};

// Builds a request record step by step. The record holds raw pointers: the two vectors own the
// track arrays, while the strings are borrowed and must outlive Invoke, which literals do. The
// zeroed record means that every optional field starts out as not supplied.
struct AdapterRequest {
  AAXPanelTaskRequestV1 record{};
  std::vector<const char*> trackIDs;
  std::vector<std::uint32_t> stemFormats;

  AdapterRequest(std::uint32_t type, std::uint64_t token, const char* dragData) {
    record.version = 1;
    record.taskType = type;
    record.token = token;
    record.dragData = dragData;
  }
  AdapterRequest& EditModeAndTime(std::uint32_t mode = 1, std::int64_t time = 0) {
    record.hasHostEditMode = 1;
    record.hostEditMode = mode;
    record.hasTimeSamples = 1;
    record.timeSamples = time;
    return *this;
  }
  // trackCount describes both arrays, so stemFormats is sized to match the IDs. A null ID may be
  // passed to build a broken request.
  AdapterRequest& Tracks(std::vector<const char*> ids) {
    trackIDs = std::move(ids);
    stemFormats.assign(trackIDs.size(), 0x00010002);
    record.trackCount = static_cast<std::uint32_t>(trackIDs.size());
    record.trackIDs = trackIDs.data();
    record.stemFormats = stemFormats.data();
    return *this;
  }
  std::int32_t Invoke(const AAXPanelTaskSinkV1* sink = &kAdapterTestSink) {
    // The row lambdas return a copy of a temporary, whose record would still point into the
    // temporary's freed vectors. With no tracks the pointers stay as they are, so a test can pair
    // a trackCount with null arrays.
    if (!trackIDs.empty()) {  // a copied request points at its own arrays
      record.trackIDs = trackIDs.data();
      record.stemFormats = stemFormats.data();
    }
    return PanelTaskAdapter::contract()->invoke(nullptr, &record, sink);
  }
};

// Starts at 1001, clear of the fixed tokens 1, 11, 12, 13 and 987654321 used elsewhere. The
// counter is not atomic, so call it from the test thread only.
std::uint64_t NextAdapterToken() {
  static std::uint64_t token = 1000;
  return ++token;
}

class PanelTaskAdapterTest : public testing::Test {
 protected:
  // Runs once, before the first test. The order matters: the runtime keeps the handler once
  // taskHandler has run, so the refusal has to be recorded before that. The main-thread check is
  // replaced just for that call and then reset.
  static void SetUpTestSuite() {
    // Before any handler is stored, every task is refused.
    refusedBeforeInstall_ = AdapterRequest(AAXPANEL_TASK_DROP_TO_HOST, 1, "x").EditModeAndTime().Invoke();
    runtime::setMainThreadCheck([] { return true; });
    char* error = nullptr;
    contract_ = runtime::taskHandler<AdapterTestPanel>(1, &error);
    runtime::setMainThreadCheck(nullptr);
  }

  // Starts at -1, which is none of the results 0, 1 and 2 that the tests expect from invoke, so a
  // setup that did not run cannot pass.
  static inline std::int32_t refusedBeforeInstall_ = -1;
  static inline const AAXPanelTaskHandlerContractV1* contract_ = nullptr;
};

TEST_F(PanelTaskAdapterTest, APanelWithAHandlerGetsTheAdaptersContractAndMalformedCallsAreRefused) {
  EXPECT_EQ(refusedBeforeInstall_, AAXPANEL_TASK_INVOKE_REFUSED);
  ASSERT_EQ(contract_, PanelTaskAdapter::contract());
  EXPECT_EQ(contract_->version, 1u);
  EXPECT_NE(contract_->cancel, nullptr);

  const AAXPanelTaskSinkV1 versionTwo = {2, &AdapterTestProgress, &AdapterTestComplete, nullptr};
  const AAXPanelTaskSinkV1 noComplete = {1, &AdapterTestProgress, nullptr, nullptr};
  // Each call breaks one thing in an otherwise good request: a zero token, a sink of version 2, a
  // sink without a completion function, an unknown task type, then no request at all.
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_HOST, 0, "x").EditModeAndTime().Invoke(), 2);
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_HOST, 11, "x").EditModeAndTime().Invoke(&versionTwo), 2);
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_HOST, 12, "x").EditModeAndTime().Invoke(&noComplete), 2);
  EXPECT_EQ(AdapterRequest(0x41586400, 13, "x").EditModeAndTime().Invoke(), 2);
  EXPECT_EQ(contract_->invoke(nullptr, nullptr, &kAdapterTestSink), 2);
  // A refusal is told by the return value alone, so the sink must hear nothing about these tokens.
  for (std::uint64_t token : {11u, 12u, 13u}) EXPECT_TRUE(Journal().Now(token).empty());
}

TEST_F(PanelTaskAdapterTest, UnreadableRequestsAreAnsweredAtOnceWithTheReason) {
  struct Row {
    std::string expected;
    // A factory rather than a finished request, because the token is drawn only when the row runs.
    std::function<AdapterRequest(std::uint64_t)> make;
  };
  const std::vector<Row> rows = {
      {"the task did not supply drag_data",
       [](std::uint64_t t) { return AdapterRequest(AAXPANEL_TASK_DROP_TO_HOST, t, nullptr).EditModeAndTime(); }},
      {"the task's drag_data could not be read",
       [](std::uint64_t t) { return AdapterRequest(AAXPANEL_TASK_DROP_TO_HOST, t, "\xC3").EditModeAndTime(); }},
      {"the task named 5000 target tracks",
       [](std::uint64_t t) {
         AdapterRequest request(AAXPANEL_TASK_DROP_TO_TRACK, t, "d");
         // The arrays stay null here, yet the answer is about the count, so the limit on tracks is
         // applied before the arrays are looked at.
         request.EditModeAndTime().record.trackCount = 5000;
         return request;
       }},
      {"the task's track_ids could not be read",
       [](std::uint64_t t) {
         AdapterRequest request(AAXPANEL_TASK_DROP_TO_TRACK, t, "d");
         // A count of 3 is within the limit, so this one gets as far as the null track_ids
         // pointer.
         request.EditModeAndTime().record.trackCount = 3;
         return request;
       }},
      {"the task did not supply track_ids",
       [](std::uint64_t t) { return AdapterRequest(AAXPANEL_TASK_DROP_TO_TRACK, t, "d").EditModeAndTime().Tracks({"a", nullptr}); }},
      {"the task named no target track",
       [](std::uint64_t t) { return AdapterRequest(AAXPANEL_TASK_DROP_TO_TRACK, t, "d").EditModeAndTime(); }},
      {"the task did not supply host_edit_mode",
       [](std::uint64_t t) { return AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, t, "d"); }},
      {"the task did not supply time_samples",
       [](std::uint64_t t) {
         AdapterRequest request(AAXPANEL_TASK_DROP_TO_TIMELINE, t, "d");
         // Clears only the time flag. With the edit mode also missing, the answer would name
         // host_edit_mode as in the row before.
         request.EditModeAndTime().record.hasTimeSamples = 0;
         return request;
       }},
      {"unsupported host edit mode base 0x9",
       [](std::uint64_t t) { return AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, t, "d").EditModeAndTime(9); }},
      {"the task's file_directory could not be read",
       [](std::uint64_t t) {
         AdapterRequest request(AAXPANEL_TASK_DROP_TO_FILE, t, "d");
         // The byte 0xFF never occurs in UTF-8. No edit mode or time is set, since a file drop
         // does not need them.
         request.record.fileDirectory = "/\xFF";
         return request;
       }},
  };
  for (const Row& row : rows) {
    const std::uint64_t token = NextAdapterToken();
    EXPECT_EQ(row.make(token).Invoke(), AAXPANEL_TASK_INVOKE_ANSWERED) << row.expected;
    // Now, not Completed: the failure, with code 1, must have reached the sink before Invoke
    // returned.
    EXPECT_THAT(Journal().Now(token), ElementsAre("complete 2 1 " + row.expected));
  }
}

TEST_F(PanelTaskAdapterTest, AcceptedTasksCompleteOnceThroughTheSinkWithTheirResultChecked) {
  // All six tasks are started before any is awaited, so they may overlap; the journal keeps them
  // apart by token.
  const std::uint64_t plain = NextAdapterToken(), file = NextAdapterToken(), noFolder = NextAdapterToken(),
                      relative = NextAdapterToken(), transposed = NextAdapterToken(), unsupported = NextAdapterToken();
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, plain, "kick").EditModeAndTime().Invoke(), 1);
  AdapterRequest fileDrop(AAXPANEL_TASK_DROP_TO_FILE, file, "d");
  // The space must come back as a plain space in the sink's path, not percent-encoded.
  fileDrop.record.fileDirectory = "/out dir";
  EXPECT_EQ(fileDrop.Invoke(), 1);
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_FILE, noFolder, "d").Invoke(), 1);
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, relative, "relative").EditModeAndTime().Invoke(), 1);
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TRACK, transposed, "d").EditModeAndTime().Tracks({"t1"}).Invoke(), 1);
  // The call is accepted, and the missing handler shows only later, as a failure with code 2.
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_HOST, unsupported, "d").EditModeAndTime().Invoke(), 1);

  EXPECT_THAT(Journal().Completed(plain), ElementsAre("complete 1 /takes/kick.wav"));
  EXPECT_THAT(Journal().Completed(file), ElementsAre("complete 1 /out dir/a.wav t-2.5"));
  EXPECT_THAT(Journal().Completed(noFolder), ElementsAre("complete 1 /none/a.wav t-2.5"));
  EXPECT_THAT(Journal().Completed(relative), ElementsAre("complete 2 6 a result file is not an absolute file path"));
  EXPECT_THAT(Journal().Completed(transposed),
              ElementsAre("complete 2 6 dropToTrack has no transpose_semitones result field"));
  EXPECT_THAT(Journal().Completed(unsupported),
              ElementsAre("complete 2 2 task family dropToHost is not implemented by this panel"));
}

TEST_F(PanelTaskAdapterTest, ProgressReachesTheSinkInOrderOnlyWhenItRisesAndBeforeTheEnd) {
  const std::uint64_t token = NextAdapterToken();
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, token, "progress").EditModeAndTime().Invoke(), 1);
  // Of 0.2, 0.1, 0.2, 0.6 and NaN, 0.1 is lower and the second 0.2 only equal to the last value
  // sent, and NaN is not greater than 0.6. That leaves 0.2 and 0.6.
  EXPECT_THAT(Journal().Completed(token), ElementsAre("progress 0.2", "progress 0.6", "complete 1 /takes/progress.wav"));
}

TEST_F(PanelTaskAdapterTest, CancelEndsAWaitingTaskAtOnceAndItsLaterResultIsDropped) {
  const std::uint64_t token = NextAdapterToken();
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, token, "wait").EditModeAndTime().Invoke(), 1);
  // The stop also wakes the handler, which then returns /late.wav. That file must not show up as a
  // second completion.
  contract_->cancel(nullptr, token);
  EXPECT_THAT(Journal().Completed(token), ElementsAre("complete 3"));
  // Cancelling a task that has ended, or a token never used, does nothing and sends nothing.
  contract_->cancel(nullptr, token);
  contract_->cancel(nullptr, 987654321);
  EXPECT_THAT(Journal().Now(token), ElementsAre("complete 3"));
  EXPECT_TRUE(Journal().Now(987654321).empty());
}

TEST_F(PanelTaskAdapterTest, TheSixtyFifthLiveTaskAndADuplicateTokenAreAnsweredWhileTheOthersRun) {
  std::vector<std::uint64_t> live;
  // "wait" tasks hold their places until cancelled, so exactly 64 are live for the checks that
  // follow.
  for (int i = 0; i < 64; ++i) {
    live.push_back(NextAdapterToken());
    ASSERT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, live.back(), "wait").EditModeAndTime().Invoke(), 1);
  }
  // The limit is reached here too, yet the answer names the token, so the duplicate check comes
  // before the limit. The task already running under it is not disturbed.
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, live.front(), "kick").EditModeAndTime().Invoke(), 0);
  EXPECT_THAT(Journal().Now(live.front()),
              ElementsAre("complete 2 6 the panel is already running a task under this token"));
  const std::uint64_t sixtyFifth = NextAdapterToken();
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, sixtyFifth, "kick").EditModeAndTime().Invoke(), 0);
  EXPECT_THAT(Journal().Now(sixtyFifth),
              ElementsAre("complete 2 6 the panel is already running as many tasks as it accepts"));

  // Uses live[1] because live[0] already has the duplicate's failure in its journal. Waiting for
  // the completion makes sure that the cancel has taken effect before the next task asks for the
  // free place.
  contract_->cancel(nullptr, live[1]);
  EXPECT_THAT(Journal().Completed(live[1]), ElementsAre("complete 3"));
  const std::uint64_t admitted = NextAdapterToken();
  EXPECT_EQ(AdapterRequest(AAXPANEL_TASK_DROP_TO_TIMELINE, admitted, "kick").EditModeAndTime().Invoke(), 1);
  EXPECT_THAT(Journal().Completed(admitted), ElementsAre("complete 1 /takes/kick.wav"));

  // Releases the handlers still waiting. live[1] has already ended, so its second cancel changes
  // nothing.
  for (std::uint64_t token : live) contract_->cancel(nullptr, token);
  // Two completions are awaited: the duplicate's failure, recorded earlier, and the original
  // task's own cancellation.
  EXPECT_THAT(Journal().Completed(live.front(), 2),
              ElementsAre("complete 2 6 the panel is already running a task under this token", "complete 3"));
  for (std::uint64_t token : live) EXPECT_EQ(Journal().Completed(token).back(), "complete 3");
}

}  // namespace
