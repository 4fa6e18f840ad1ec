// TestTaskHandler: the state of a test panel library whose panel declares a drop-task handler. The
// library (built as libOrvin2PanelUI.so into a test bundle) hands the plug-in the kit's real
// task-handler contract, so requests, progress and completions cross the boundary through the
// adapter as they would for a product's panel. Tests reach its state through
// TestTaskHandler_State() to script the handler and see what crossed.
//
// The library records each request record exactly as the plug-in handed it (before the adapter
// reads it) and each cancelled token; the panel's handler then answers each task as scripted under
// its drag data.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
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

// What the handler does with the task whose drag data names it: report these fractions, then, once
// `files` is set, complete with them. Until then it waits, and ends when the host cancels.
struct TestTaskScript {
  std::vector<double> progress;
  std::optional<std::vector<std::string>> files;
};

struct TestTaskHandlerState {
  // How the handler answers: at once, with the file "/token/<the latest task's token>" (tasks are
  // handed over one at a time when this is used), or as the task's script says.
  enum class Mode { answerAtOnce, scripted };

  std::mutex mutex;
  std::condition_variable_any changed;
  Mode mode = Mode::answerAtOnce;
  std::vector<TestTaskRequestCopy> requests;
  std::vector<std::uint64_t> cancels;
  std::map<std::string, TestTaskScript> scripts;
  const AAXPanelTaskSinkV1* sink = nullptr;

  // Scripts the task with this drag data to report `progress` and complete with `files`.
  void Finish(const std::string& dragData, std::vector<std::string> files, std::vector<double> progress = {}) {
    {
      std::lock_guard guard(mutex);
      TestTaskScript& script = scripts[dragData];
      script.progress = std::move(progress);
      script.files = std::move(files);
    }
    changed.notify_all();
  }
};

extern "C" TestTaskHandlerState* TestTaskHandler_State();
using TestTaskHandler_StateFunction = TestTaskHandlerState* (*)();
