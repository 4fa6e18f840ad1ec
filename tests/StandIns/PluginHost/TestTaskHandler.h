// TestTaskHandler: the state of a test panel library whose panel declares a drop-task handler. The
// library (built as libOrvin2PanelUI.so into a test bundle) hands the plug-in a real contract across
// the boundary; tests reach its state through TestTaskHandler_State() to script the handler and see
// what crossed.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

struct TestTaskRequestCopy {
  std::uint64_t token = 0;
  std::uint32_t taskType = 0;
  std::uint64_t hostTaskID = 0;
  std::vector<std::string> trackIDs;
  std::vector<std::uint32_t> stemFormats;
  bool hasHostEditMode = false;
  std::uint32_t hostEditMode = 0;
  bool hasTimeSamples = false;
  std::int64_t timeSamples = 0;
  bool hasFileDirectory = false;
  std::string fileDirectory;
  std::string dragData;
};

struct TestTaskHandlerState {
  // What invoke does: answer at once with a completed result naming the token ("/token/<n>") and
  // return 0, or take the task (return 1) and leave it to the test.
  enum class Mode { answerAtOnce, accept };

  std::mutex mutex;
  Mode mode = Mode::answerAtOnce;
  std::vector<TestTaskRequestCopy> requests;
  std::vector<std::uint64_t> cancels;
  const AAXPanelTaskSinkV1* sink = nullptr;
};

extern "C" TestTaskHandlerState* TestTaskHandler_State();
using TestTaskHandler_StateFunction = TestTaskHandlerState* (*)();
