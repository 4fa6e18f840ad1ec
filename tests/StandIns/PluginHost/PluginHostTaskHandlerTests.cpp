// The plug-in's task agent with a panel library whose panel declares a handler: the real plug-in
// image and the test library, loaded by the host stand-in's core into this process, so the request,
// sink and completion records cross between the two images, through the kit's task-handler
// adapter, as they do in a host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "StandIns/PluginHost/PanelHostWindow.h"
#include "StandIns/PluginHost/PluginHost.h"
#include "tests/StandIns/PluginHost/PluginHostProcess.h"
#include "tests/StandIns/PluginHost/TestTaskHandler.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Arguments = std::map<AAX_CTypeID, std::vector<std::uint8_t>>;

// Gives the four bytes low byte first, since each cast keeps just the lowest eight bits of the
// shifted value: 0x00050001 becomes 01 00 05 00.
std::vector<std::uint8_t> U32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 24)};
}

// Gives eight bytes, low byte first, as U32 does for four.
std::vector<std::uint8_t> I64(std::int64_t value) {
  std::vector<std::uint8_t> bytes;
  // The value is made unsigned before the shift so that a negative one shifts as a plain bit
  // pattern: -5 becomes FB followed by seven FF bytes.
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
  return bytes;
}

std::vector<std::uint8_t> Text(const std::string& text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // The closing zero byte is part of the argument, so "clip" is sent as five bytes and an empty
  // text as one.
  bytes.push_back(0);
  return bytes;
}

// A timeline drop whose drag data names the handler's script for it.
Arguments TimelineDrop(const std::string& dragData = "clip") {
  // The drag text doubles as the key that Finish takes, so tests with several live tasks give each
  // its own text.
  return {{AAX_FourCharCode("h_em"), U32(0x00050001)}, {AAX_FourCharCode("samp"), I64(96000)},
          {AAX_FourCharCode("tdat"), Text(dragData)}};
}

// One plug-in image with the handler library behind it and two instances (1 and 2) whose views
// are open, so the library is loaded and its handler installed. Shared by every test of this
// program: the plug-in's registry is one per process, as in a host.
class PluginHostTaskHandlerTest : public testing::Test {
 protected:
  // The order matters: the effects are described before an instance is created from one, and the
  // views are opened before the library is looked up. A failed ASSERT returns from this function
  // alone and leaves state_ null, which SetUp then reports for each test.
  static void SetUpTestSuite() {
    host_ = new standin::PluginHost(standin::PluginHost::ImageOf(ORVIN_HANDLER_BUNDLE));
    AAX_Result result = AAX_SUCCESS;
    const AAX_CCollection& collection = host_->Describe(2, {}, &result);
    ASSERT_EQ(result, AAX_SUCCESS);
    window_ = new standin::PanelHostWindow(2, QSize(342, 765));
    for (std::uint32_t id : {1u, 2u}) {
      instances_[id] = new standin::PluginInstance(host_->CreateInstance(collection.Effects().back().id, id));
      // Instance ids start at 1 and containers at 0, so instance 2 gets container 1. Setting the
      // container opens the view, which is what makes the plug-in load the panel library.
      instances_[id]->gui->SetViewContainer(AAX_eViewContainer_Type_Item, window_->Container(id - 1));
    }
    // RTLD_NOLOAD returns a handle only for an image that is already loaded, so a null here means
    // the plug-in did not load the library, and the test cannot hide that by loading it itself.
    // The handle is kept open, so the image holding the state stays mapped.
    void* library = dlopen((std::string(ORVIN_HANDLER_BUNDLE) + "/Contents/Frameworks/libOrvin2PanelUI.so").c_str(),
                           RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the plug-in did not load the panel library";
    // The lookup goes through the library's own handle, so the test shares the very state object
    // that the loaded handler uses. The library owns it, and the fixture never deletes it.
    state_ = reinterpret_cast<TestTaskHandler_StateFunction>(dlsym(library, "TestTaskHandler_State"))();
  }

  // Tears down in reverse order of creation: each instance has its tasks cancelled and is deleted
  // while the window holding its container and the host that created it still exist.
  static void TearDownTestSuite() {
    for (auto& [id, instance] : instances_) {
      instance->taskAgent->CancelAllTasks();
      delete instance;
    }
    instances_.clear();
    delete window_;
    window_ = nullptr;
    delete host_;
    host_ = nullptr;
  }

  void SetUp() override {
    // Catches a suite set-up that stopped early, before the lock below would go through a null
    // pointer.
    ASSERT_NE(state_, nullptr);
    std::lock_guard guard(state_->mutex);
    // In scripted mode a task stays live until the test calls Finish for its drag text. The
    // records are emptied too, because the state outlives each test.
    state_->mode = TestTaskHandlerState::Mode::scripted;
    state_->requests.clear();
    state_->cancels.clear();
    state_->scripts.clear();
  }

  // Ends what a test left live. The 65th-task test, for one, ends with 64 live tasks, which would
  // otherwise use up the shared limit for the next test.
  void TearDown() override {
    for (auto& [id, instance] : instances_) instance->taskAgent->CancelAllTasks();
  }

  // The host's answer to AddTask, and the record of the calls made on the task. The journal is
  // shared, so it can still be read after the task is deleted.
  struct Sent {
    AAX_Result result;
    std::shared_ptr<AAX_CRecordingTask::Journal> journal;
  };

  // Hands a recording task to the instance's agent. The instance must be 1 or 2, the ids set up
  // for the suite.
  static Sent Send(std::uint32_t instance, AAX_CTypeID type, std::uint64_t hostID, Arguments arguments,
                   AAX_CRecordingTask::Hooks hooks = {}) {
    auto task = std::make_unique<AAX_CRecordingTask>(type, hostID, std::move(arguments), std::move(hooks));
    // Taken before the move below, after which the task belongs to the agent and may already be
    // gone.
    auto journal = task->GetJournal();
    const AAX_Result result = instances_[instance]->taskAgent->AddTask(std::move(task));
    return {result, journal};
  }

  // Copies the newest request under the lock. Call it right after the Send it belongs to, since
  // the next Send replaces it, and only when a request has reached the handler, since back() needs
  // a non-empty list.
  static TestTaskRequestCopy LastRequest() {
    std::lock_guard guard(state_->mutex);
    return state_->requests.back();
  }

  // The handler completes the task scripted under `dragData` and the plug-in ends the host task.
  static void Finish(const Sent& sent, const std::string& dragData, std::vector<std::string> files,
                     std::vector<double> progress = {}) {
    state_->Finish(dragData, std::move(files), std::move(progress));
    // Deletion is the last entry of a task's journal, so waiting for it lets the caller read a
    // finished record. On a timeout the ASSERT leaves this helper, but the calling test goes on.
    ASSERT_TRUE(sent.journal->WaitUntilDeleted(std::chrono::seconds(30))) << "the task did not end";
  }

  // A completion handed to the plug-in's sink directly, as a late or stray handler would.
  static void Complete(std::uint64_t token, std::vector<const char*> files) {
    AAXPanelTaskCompletionV1 completion{};
    completion.version = AAXPANEL_TASK_CONTRACT_VERSION;
    completion.outcome = AAXPANEL_TASK_OUTCOME_COMPLETED;
    completion.fileCount = static_cast<std::uint32_t>(files.size());
    // The paths are borrowed from the caller's vector for the length of the call; an empty list is
    // passed as null with a count of 0.
    completion.filePaths = files.empty() ? nullptr : files.data();
    state_->sink->complete(token, &completion);
  }

  // Static because the test framework builds a new fixture object for each test, while the plug-in
  // image, its instances and the handler state last for the whole suite.
  static inline standin::PluginHost* host_ = nullptr;
  static inline std::map<std::uint32_t, standin::PluginInstance*> instances_;
  static inline standin::PanelHostWindow* window_ = nullptr;
  static inline TestTaskHandlerState* state_ = nullptr;
};

TEST_F(PluginHostTaskHandlerTest, AdmittedTasksCarryConsecutiveTokensAndTheirArgumentsAcross) {
  // Lists are packed into one argument. The track ids are zero-terminated texts laid end to end,
  // and the stem formats are four-byte values, low byte first: 02 00 01 00 is 0x00010002 and 01 00
  // 00 00 is 1.
  const Arguments trackDrop{{AAX_FourCharCode("t__#"), U32(2)},
                            {AAX_FourCharCode("t_id"), {'a', 0, 'b', 0}},
                            {AAX_FourCharCode("t_sf"), {2, 0, 1, 0, 1, 0, 0, 0}},
                            {AAX_FourCharCode("h_em"), U32(0x00070003)},
                            {AAX_FourCharCode("samp"), I64(-5)},
                            {AAX_FourCharCode("tdat"), Text("drag")}};
  const Sent first = Send(1, AAXPANEL_TASK_DROP_TO_TRACK, 41, trackDrop);
  const TestTaskRequestCopy track = LastRequest();
  const Sent second = Send(2, AAXPANEL_TASK_DROP_TO_FILE, 42,
                           {{AAX_FourCharCode("fpat"), Text("/out dir")}, {AAX_FourCharCode("tdat"), Text("d")}});
  const TestTaskRequestCopy file = LastRequest();
  const Sent third = Send(1, AAXPANEL_TASK_DROP_TO_HOST, 0,
                          {{AAX_FourCharCode("h_em"), U32(2)}, {AAX_FourCharCode("tdat"), Text("h")}});
  const TestTaskRequestCopy hostDrop = LastRequest();

  EXPECT_EQ(first.result, AAX_SUCCESS);
  EXPECT_EQ(second.result, AAX_SUCCESS);
  EXPECT_EQ(third.result, AAX_SUCCESS);
  // Tokens are compared with the first one of this test, not with fixed numbers, because other
  // tests in the process may have used some already.
  EXPECT_EQ(file.token, track.token + 1);
  EXPECT_EQ(hostDrop.token, track.token + 2);

  EXPECT_EQ(track.taskType, AAXPANEL_TASK_DROP_TO_TRACK);
  EXPECT_EQ(track.hostTaskID, 41u);
  EXPECT_THAT(track.trackIDs, ElementsAre("a", "b"));
  EXPECT_THAT(track.stemFormats, ElementsAre(0x00010002u, 0x00000001u));
  EXPECT_TRUE(track.hasHostEditMode);
  EXPECT_EQ(track.hostEditMode, 0x00070003u);
  EXPECT_TRUE(track.hasTimeSamples);
  EXPECT_EQ(track.timeSamples, -5);
  EXPECT_EQ(track.dragData, "drag");

  EXPECT_EQ(file.taskType, AAXPANEL_TASK_DROP_TO_FILE);
  EXPECT_TRUE(file.trackIDs.empty());
  // An argument that was not sent is told apart by its flag, not by a zero value.
  EXPECT_FALSE(file.hasHostEditMode);
  EXPECT_FALSE(file.hasTimeSamples);
  EXPECT_EQ(file.fileDirectory, "/out dir");

  EXPECT_EQ(hostDrop.hostTaskID, 0u);
  EXPECT_TRUE(hostDrop.hasHostEditMode);
  EXPECT_FALSE(hostDrop.hasTimeSamples);
  EXPECT_FALSE(hostDrop.hasFileDirectory);

  Finish(first, "drag", {"/a.wav", "/b.wav"});
  ASSERT_EQ(first.journal->Status(), AAX_TaskCompletionStatus_Done);
  const auto results = first.journal->Results();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].type, AAX_FourCharCode("f__#"));
  EXPECT_EQ(results[0].bytes, U32(2));
  EXPECT_EQ(results[1].type, AAX_FourCharCode("fpat"));
  // The length is given because the text holds zero bytes: two paths of six characters, each with
  // its closing zero, make 14.
  EXPECT_EQ(std::string(results[1].bytes.begin(), results[1].bytes.end()), std::string("/a.wav\0/b.wav\0", 14));
  EXPECT_TRUE(first.journal->Deleted());
}

TEST_F(PluginHostTaskHandlerTest, ProgressReachesTheHostOnlyWhenItRisesAndNeverAfterTheEnd) {
  const Sent sent = Send(1, AAXPANEL_TASK_DROP_TO_TIMELINE, 7, TimelineDrop("rising"));
  const std::uint64_t token = LastRequest().token;
  // Of these, 0.5 and 1.0 are expected at the host. The second 0.5 and the 0.4 do not rise, NaN
  // has no order, and -0.1, 1.5 and infinity lie outside 0 to 1.
  Finish(sent, "rising", {},
         {0.5, 0.5, 0.4, std::nan(""), -0.1, 1.5, std::numeric_limits<double>::infinity(), 1.0});
  EXPECT_THAT(sent.journal->Progress(), ElementsAre(0.5f, 1.0f));
  // The token has ended by now, so this report and the completion after it must leave no trace:
  // the journal below still closes with "deleted". With no files, the sole result is the count,
  // without a path entry.
  state_->sink->reportProgress(token, 1.0);
  Complete(token, {"/late.wav"});
  EXPECT_THAT(sent.journal->Calls(), ElementsAre(HasSubstr("progress 0.5"), HasSubstr("progress 1.0"),
                                                 "result " + std::to_string(AAX_FourCharCode("f__#")), "done 1",
                                                 "deleted"));
  EXPECT_EQ(state_->sink->isCancelled(token), 0);
}

TEST_F(PluginHostTaskHandlerTest, TheSixtyFifthLiveTaskIsRefusedUntilOneEnds) {
  std::vector<Sent> live;
  for (int i = 0; i < 64; ++i) {
    // Alternates between the two instances, 32 tasks each, so the limit of 64 is shown to be
    // counted across both.
    live.push_back(Send(1 + i % 2, AAXPANEL_TASK_DROP_TO_TIMELINE, 100 + i, TimelineDrop("live " + std::to_string(i))));
  }
  for (const Sent& sent : live) ASSERT_EQ(sent.result, AAX_SUCCESS);

  const Sent refused = Send(1, AAXPANEL_TASK_DROP_TO_TIMELINE, 200, TimelineDrop());
  EXPECT_EQ(refused.result, -20054);
  // A refused task is also ended on the host's side, with an error status, besides the error that
  // AddTask returns.
  EXPECT_EQ(refused.journal->Status(), AAX_TaskCompletionStatus_Error);

  Finish(live.front(), "live 0", {});
  EXPECT_EQ(live.front().journal->Status(), AAX_TaskCompletionStatus_Done);
  // The task that ended belonged to instance 1, yet its place is taken through instance 2.
  EXPECT_EQ(Send(2, AAXPANEL_TASK_DROP_TO_TIMELINE, 201, TimelineDrop()).result, AAX_SUCCESS);
}

TEST_F(PluginHostTaskHandlerTest, CancellingAHostTaskCallsCancelOncePerTokenAndEndsEachAsCancelled) {
  const Sent a = Send(1, AAXPANEL_TASK_DROP_TO_TIMELINE, 77, TimelineDrop("a"));
  const std::uint64_t tokenA = LastRequest().token;
  const Sent b = Send(2, AAXPANEL_TASK_DROP_TO_TIMELINE, 77, TimelineDrop("b"));
  const std::uint64_t tokenB = LastRequest().token;
  const Sent other = Send(1, AAXPANEL_TASK_DROP_TO_TIMELINE, 78, TimelineDrop("other"));

  // Both instances hold a task with host id 77. Instance 2 is asked first, yet instance 1's token
  // is expected first below, so a cancel goes by host id across instances, in token order. The
  // second call still succeeds and adds no further cancel.
  EXPECT_EQ(instances_[2]->taskAgent->CancelTask(77), AAX_SUCCESS);
  EXPECT_EQ(instances_[1]->taskAgent->CancelTask(77), AAX_SUCCESS);
  {
    std::lock_guard guard(state_->mutex);
    EXPECT_THAT(state_->cancels, ElementsAre(tokenA, tokenB));
  }
  EXPECT_EQ(a.journal->Status(), AAX_TaskCompletionStatus_Canceled);
  EXPECT_EQ(b.journal->Status(), AAX_TaskCompletionStatus_Canceled);
  EXPECT_FALSE(other.journal->Status().has_value());
  // An answer after the cancel is tried both ways, through the handler's script and straight into
  // the sink; neither may add a result.
  state_->Finish("a", {"/after-cancel.wav"});
  Complete(tokenA, {"/after-cancel.wav"});
  EXPECT_TRUE(a.journal->Results().empty());
}

TEST_F(PluginHostTaskHandlerTest, ASetDoneThatWaitsForAnotherThreadsCancelCompletes) {
  // The hooks call the other instance's agent, while the task itself runs on instance 1, so a lock
  // shared between instances would be noticed too.
  AAX_CTaskAgent* agent = instances_[2]->taskAgent.get();
  AAX_CRecordingTask::Hooks hooks;
  hooks.onSetDone = [agent](AAX_TaskCompletionStatus) {
    // The host call does not return until this thread has finished its own call into the plug-in.
    // Id 999 matches no task here; what counts is that CancelTask returns.
    std::thread canceller([agent] { agent->CancelTask(999); });
    canceller.join();
  };
  // The same wait during a progress call, this time with a new task coming in. Its result is
  // ignored, and the 0.25 scripted below is what makes this hook run.
  hooks.onSetProgress = [agent](float) {
    std::thread receiver([agent] {
      agent->AddTask(std::make_unique<AAX_CRecordingTask>(0, 1000, Arguments{}));
    });
    receiver.join();
  };
  const Sent sent = Send(1, AAXPANEL_TASK_DROP_TO_TIMELINE, 31, TimelineDrop("waits"), std::move(hooks));
  // The handler's thread makes the host calls: a plug-in holding its lock across them would never
  // end the task.
  state_->Finish("waits", {"/done.wav"}, {0.25});
  ASSERT_TRUE(sent.journal->WaitUntilDeleted(std::chrono::seconds(30))) << "the host call deadlocked";
  EXPECT_EQ(sent.journal->Status(), AAX_TaskCompletionStatus_Done);
  EXPECT_THAT(sent.journal->Progress(), ElementsAre(0.25f));
}

// Runs in a fresh process because fixed token numbers hold only where no earlier task has taken
// one.
TEST(PluginHostTaskHandlerProcess, TheFirstTasksOfAProcessGetTokensOneTwoThreeAcrossTwoInstances) {
  const testsupport::PluginHostRun run = testsupport::RunPluginHost(
      {"drop", "--bundle", ORVIN_HANDLER_BUNDLE, "--instances", "3,4", "--task",
       "AXdL id=1 instance=3 h_em=u32:1 samp=i64:0 tdat=str:a", "--task",
       "AXdL id=2 instance=4 h_em=u32:1 samp=i64:0 tdat=str:b", "--task", "AXdH id=3 instance=3 h_em=u32:1 tdat=str:c"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The test handler answers each task at once with the file "/token/<its token>".
  EXPECT_THAT(run.output, HasSubstr("task 1 AXdL returned 0\n  result f__# 01000000\n  result fpat 2f746f6b656e2f3100\n"
                                    "  done 1\n"));
  EXPECT_THAT(run.output, HasSubstr("task 2 AXdL returned 0\n  result f__# 01000000\n  result fpat 2f746f6b656e2f3200\n"
                                    "  done 1\n"));
  EXPECT_THAT(run.output, HasSubstr("task 3 AXdH returned 0\n  result f__# 01000000\n  result fpat 2f746f6b656e2f3300\n"
                                    "  done 1\n"));
  // Two instances share one library image, so its handler is installed once, even though that
  // library offers no view.
  EXPECT_EQ(run.errorLinesWith("the panel's drop-task handler is installed").size(), 1u) << run.errors;
  EXPECT_EQ(run.errorLinesWith("exports no AAXPanelCreateViewControllerV1").size(), 4u) << run.errors;
}

}  // namespace
