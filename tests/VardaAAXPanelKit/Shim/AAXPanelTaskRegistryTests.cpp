// The task agent and registry inside one image (linked into this test): installing handlers, the
// handler's answers during invoke, and how completion records become task results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "Platform/Logging/LogCapture.h"
#include "VardaAAXPanelKit/Shim/AAXPanelTaskRegistry.h"
#include "VardaAAXPanelKit/Shim/AAXPanel_TaskAgent.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_CRecordingTask.h"

namespace {

using namespace varda::panelkit::AAXPanelTask;
using testing::Contains;
using testing::HasSubstr;

// The ways the test handler can end an invoke. Only completeThenAnswer hands a completion record
// to the sink.
enum class RegistryTestAnswer { refuse, answerWithoutCompleting, completeThenAnswer, raise };

// The handler is a plain function pointer, so its behaviour is chosen through this global. The
// value survives from one test to the next, so set it before each send.
RegistryTestAnswer gRegistryTestAnswer = RegistryTestAnswer::refuse;

// Called while AddTask is still running, so the task's outcome is known by the time SendHostDrop
// returns.
int32_t RegistryTestInvoke(void*, const AAXPanelTaskRequestV1* request, const AAXPanelTaskSinkV1* sink) {
  switch (gRegistryTestAnswer) {
    case RegistryTestAnswer::refuse:
      return AAXPANEL_TASK_INVOKE_REFUSED;
    case RegistryTestAnswer::answerWithoutCompleting:
      return AAXPANEL_TASK_INVOKE_ANSWERED;
    case RegistryTestAnswer::completeThenAnswer: {
      // Zeroing the record first leaves it with no files and no semitones.
      AAXPanelTaskCompletionV1 completion{};
      completion.version = 1;
      completion.outcome = AAXPANEL_TASK_OUTCOME_FAILED;
      completion.failureCode = AAXPANEL_TASK_FAILURE_IO_FAILURE;
      completion.failureMessage = "disk full";
      // The sink has to be called before ANSWERED is returned, or the task counts as unanswered.
      // The record lives on this stack frame, so its address is no use after the call.
      sink->complete(request->token, &completion);
      return AAXPANEL_TASK_INVOKE_ANSWERED;
    }
    case RegistryTestAnswer::raise:
      // Leaves through the invoke pointer, so the code that called it has to turn the exception
      // into a task failure.
      throw std::runtime_error("handler fault");
  }
  // Reached only if the global holds a value outside the enumerators.
  return AAXPANEL_TASK_INVOKE_REFUSED;
}

// The tests vary just the version and the invoke pointer; the remaining members stay empty or
// null.
AAXPanelTaskHandlerContractV1 RegistryTestContract(std::uint32_t version = 1) {
  return AAXPanelTaskHandlerContractV1{version, {}, nullptr, &RegistryTestInvoke, nullptr};
}

// Puts the value in the lowest of four bytes. Only 0 to 255 fit: 256 would come out as 0.
std::vector<std::uint8_t> HostDropBytes(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), 0, 0, 0};
}

// Sends host drops through a real agent and reads the outcome from three places: the result of
// AddTask, the task's journal and the log.
class AAXPanelTaskAgentTest : public testing::Test {
 protected:
  // The handler is installed for the whole process, not for the fixture, so it is cleared here to
  // keep it out of the next test.
  void TearDown() override { AAXPanelTask_SetHandlerV1(nullptr); }

  // The journal is shared because the task may already be deleted when AddTask returns.
  struct Sent {
    AAX_Result result;
    std::shared_ptr<AAX_CRecordingTask::Journal> journal;
  };

  // Edit mode 1 and the drag data "d" make a valid host drop, so any failure comes from the
  // handler's answer and not from parsing.
  Sent SendHostDrop(std::uint64_t id) {
    auto task = std::make_unique<AAX_CRecordingTask>(
        AAXPANEL_TASK_DROP_TO_HOST, id,
        std::map<AAX_CTypeID, std::vector<std::uint8_t>>{{kHostEditModeKey, HostDropBytes(1)},
                                                         {kDragDataKey, {'d', 0}}});
    // Has to be fetched before the move below, which gives the task away.
    auto journal = task->GetJournal();
    return {agent_->AddTask(std::move(task)), journal};
  }

  std::unique_ptr<AAX_CTaskAgent> agent_{static_cast<AAX_CTaskAgent*>(AAXPanel_TaskAgent::Create())};
  platform::LogCapture log_{{.subsystem = "com.varda-co.orvin2panel", .category = "taskagent"}};
};

TEST_F(AAXPanelTaskAgentTest, OnlyAVersionOneContractWithInvokeIsInstalled) {
  const AAXPanelTaskHandlerContractV1 good = RegistryTestContract();
  // Null is a valid argument and means that no handler is installed.
  EXPECT_EQ(AAXPanelTask_SetHandlerV1(nullptr), AAXPANEL_RESULT_SUCCESS);
  EXPECT_EQ(AAXPanelTask_SetHandlerV1(&good), AAXPANEL_RESULT_SUCCESS);

  // Each refused contract has a single fault. The log line states both the version and whether
  // invoke is present, so it tells which of the two was wrong.
  const AAXPanelTaskHandlerContractV1 version2 = RegistryTestContract(2);
  EXPECT_EQ(AAXPanelTask_SetHandlerV1(&version2), AAXPANEL_RESULT_INVALID_ARGUMENT);
  AAXPanelTaskHandlerContractV1 noInvoke = RegistryTestContract();
  noInvoke.invoke = nullptr;
  EXPECT_EQ(AAXPanelTask_SetHandlerV1(&noInvoke), AAXPANEL_RESULT_INVALID_ARGUMENT);
  EXPECT_THAT(log_.messages(), Contains("refused a task handler: version 2, invoke present"));
  EXPECT_THAT(log_.messages(), Contains("refused a task handler: version 1, invoke missing"));

  // The refusals left the earlier handler in place: tasks still reach it.
  gRegistryTestAnswer = RegistryTestAnswer::refuse;
  // A refusal by the handler comes back as the result of AddTask itself, and the log records it
  // with code 2.
  EXPECT_EQ(SendHostDrop(5).result, AAX_ERROR_UNIMPLEMENTED);
  EXPECT_THAT(log_.messages(), Contains("task 5 (DropToHost) failed with code 2: DropToHost is not implemented by this panel"));

  EXPECT_EQ(AAXPanelTask_SinkV1()->version, 1u);
  // The sink is one lasting record, so repeated calls return the same pointer.
  EXPECT_EQ(AAXPanelTask_SinkV1(), AAXPanelTask_SinkV1());
}

// Covers the three endings other than a plain refusal, each with its own task id so that the log
// lines can be told apart.
TEST_F(AAXPanelTaskAgentTest, InvokeAnswersEndTheTaskOnce) {
  const AAXPanelTaskHandlerContractV1 contract = RegistryTestContract();
  ASSERT_EQ(AAXPanelTask_SetHandlerV1(&contract), AAXPANEL_RESULT_SUCCESS);

  gRegistryTestAnswer = RegistryTestAnswer::answerWithoutCompleting;
  const Sent silent = SendHostDrop(6);
  // AddTask reports success because the handler took the task. The missing completion shows only
  // in the task's status and in the log, with code 6.
  EXPECT_EQ(silent.result, AAX_SUCCESS);
  EXPECT_EQ(silent.journal->Status(), AAX_TaskCompletionStatus_Error);
  EXPECT_THAT(log_.messages(), Contains(HasSubstr("task 6 (DropToHost) failed with code 6: the task handler reported "
                                                  "completion without answering")));

  gRegistryTestAnswer = RegistryTestAnswer::completeThenAnswer;
  const Sent answered = SendHostDrop(7);
  EXPECT_EQ(answered.result, AAX_SUCCESS);
  // The completion ends the task, and the ANSWERED that follows must not end it again: there is
  // one "done" and then the deletion.
  EXPECT_THAT(answered.journal->Calls(), testing::ElementsAre("done 3", "deleted"));
  EXPECT_THAT(log_.messages(), Contains("task 7 (DropToHost) failed with code 4: disk full"));

  gRegistryTestAnswer = RegistryTestAnswer::raise;
  const Sent raised = SendHostDrop(8);
  // The exception does not escape AddTask. It becomes an error result, and the task is still
  // finished with an error status.
  EXPECT_EQ(raised.result, AAX_ERROR_UNKNOWN_EXCEPTION);
  EXPECT_EQ(raised.journal->Status(), AAX_TaskCompletionStatus_Error);
  EXPECT_THAT(log_.messages(), Contains("task 8 (DropToHost) threw after admission"));
  EXPECT_THAT(log_.messages(), Contains("task 8 (DropToHost) failed with code 6: the task could not be started"));
  // All three tasks have left the shared registry, the one whose handler threw included.
  EXPECT_EQ(Registry::Shared()->LiveCount(), 0u);
}

TEST(AAXPanelTaskCompletion, RecordsBecomeResultsOrInternalFailures) {
  // The null in second place is deliberate: a count of 1 stops before it and a count of 2 runs
  // into it.
  const char* const paths[] = {"/a.wav", nullptr};
  const float semitones[] = {1.5f};
  // Gives a zeroed record with just a version and an outcome, so each case below adds a single
  // fault.
  const auto record = [](std::uint32_t outcome) {
    AAXPanelTaskCompletionV1 completion{};
    completion.version = 1;
    completion.outcome = outcome;
    return completion;
  };
  AAXPanelTaskCompletionV1 wrongVersion = record(1);
  wrongVersion.version = 3;
  AAXPanelTaskCompletionV1 tooMany = record(1);
  // Far more than the two entries in the array, so the bound has to be checked before any path is
  // read.
  tooMany.fileCount = 4097;
  tooMany.filePaths = paths;
  AAXPanelTaskCompletionV1 noPaths = record(1);
  noPaths.fileCount = 1;
  AAXPanelTaskCompletionV1 nullPath = record(1);
  nullPath.fileCount = 2;
  nullPath.filePaths = paths;
  AAXPanelTaskCompletionV1 noSemitones = record(1);
  // Any nonzero value offers semitones, not just 1. The values pointer stays null, which is the
  // fault.
  noSemitones.hasTransposeSemitones = 7;
  noSemitones.semitoneCount = 1;
  AAXPanelTaskCompletionV1 failedWithoutReason = record(2);
  failedWithoutReason.failureCode = 42;
  const struct {
    const AAXPanelTaskCompletionV1* completion;
    std::string message;
  } failures[] = {
      {nullptr, "the task handler answered with no result"},
      {&wrongVersion, "the task handler answered on contract version 3"},
      {&tooMany, "the handler returned more files than this build accepts"},
      {&noPaths, "the handler named files but supplied no paths"},
      {&nullPath, "result file 1 is null"},
      {&noSemitones, "the handler offered semitones but supplied no values"},
  };
  // Most of these records claim outcome 1, completed. A malformed record must still turn into an
  // internal failure, with a message that names the fault.
  for (const auto& failure : failures) {
    const TaskResult result = TranslateCompletion(failure.completion);
    EXPECT_EQ(result.outcome, AAXPANEL_TASK_OUTCOME_FAILED);
    EXPECT_EQ(result.code, AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE);
    EXPECT_EQ(result.message, failure.message);
  }
  const AAXPanelTaskCompletionV1 unknownOutcome = record(9);
  EXPECT_EQ(TranslateCompletion(&unknownOutcome).message, "the task handler answered with outcome 9");
  // A reported failure keeps the handler's own code, even 42; only the missing message is filled
  // in.
  EXPECT_EQ(TranslateCompletion(&failedWithoutReason).code, 42);
  EXPECT_EQ(TranslateCompletion(&failedWithoutReason).message, "the task failed without a reason");
  const AAXPanelTaskCompletionV1 cancelled = record(3);
  EXPECT_EQ(TranslateCompletion(&cancelled).outcome, AAXPANEL_TASK_OUTCOME_CANCELLED);

  AAXPanelTaskCompletionV1 completed = record(1);
  completed.fileCount = 1;
  completed.filePaths = paths;
  completed.hasTransposeSemitones = 1;
  completed.semitoneCount = 1;
  completed.semitones = semitones;
  const TaskResult result = TranslateCompletion(&completed);
  EXPECT_EQ(result.outcome, AAXPANEL_TASK_OUTCOME_COMPLETED);
  EXPECT_THAT(result.files, testing::ElementsAre("/a.wav"));
  EXPECT_THAT(result.semitones, testing::ElementsAre(1.5f));
  // Completing with no files is valid, and the null paths pointer is then no fault.
  const AAXPanelTaskCompletionV1 emptyCompleted = record(1);
  EXPECT_EQ(TranslateCompletion(&emptyCompleted).outcome, AAXPANEL_TASK_OUTCOME_COMPLETED);
}

}  // namespace
