// AAX_CRecordingTask: a host task built from its type, its host id and a map of arguments
// {four-char key -> bytes}, that records what the plug-in answers: the result buffers (copied), the
// progress values and the one completion status. The plug-in host stand-in hands these to a
// plug-in's task agent; tests and the argument fuzz target use them the same way.
//
// The record lives in a shared Journal that outlives the task (the plug-in deletes the task once it
// is done). Hooks let a host act while a call is in progress (for instance cancel from another
// thread while SetDone runs). A journal may be read from any thread while the plug-in calls the task.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <chrono>

#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"

class AAX_CRecordingTask final : public AAX_ITask {
 public:
  struct Result {
    AAX_CTypeID type;
    std::vector<std::uint8_t> bytes;
  };

  class Journal {
   public:
    std::vector<Result> Results() const;
    std::vector<float> Progress() const;
    std::optional<AAX_TaskCompletionStatus> Status() const;
    bool Deleted() const;
    // Every call the task received, in order: "result <type>", "progress <value>", "done <status>",
    // "deleted".
    std::vector<std::string> Calls() const;
    // Waits until the task is done (at most `timeout`); whether it is.
    bool WaitUntilDone(std::chrono::milliseconds timeout) const;
    // Whether the task was deleted (the plug-in's last touch of it) within `timeout`.
    bool WaitUntilDeleted(std::chrono::milliseconds timeout) const;

   private:
    friend class AAX_CRecordingTask;
    void Record(std::string call);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Result> results_;
    std::vector<float> progress_;
    std::optional<AAX_TaskCompletionStatus> status_;
    bool deleted_ = false;
    std::vector<std::string> calls_;
  };

  struct Hooks {
    // Runs inside SetDone, before the status is recorded.
    std::function<void(AAX_TaskCompletionStatus)> onSetDone;
    // Runs inside SetProgress, before the value is recorded.
    std::function<void(float)> onSetProgress;
    // AddResult answers this for the result of this type.
    std::map<AAX_CTypeID, AAX_Result> refusedResults;
  };

  AAX_CRecordingTask(AAX_CTypeID type, std::uint64_t id, std::map<AAX_CTypeID, std::vector<std::uint8_t>> arguments,
                     Hooks hooks = {});
  ~AAX_CRecordingTask() override;

  const std::shared_ptr<Journal>& GetJournal() const { return journal_; }

  AAX_Result GetType(AAX_CTypeID* type) const override;
  AAX_Result GetID(std::uint64_t* id) const override;
  AAX_IACFDataBuffer* GetArgumentOfType(AAX_CTypeID type) const override;
  AAX_Result AddResult(const AAX_IACFDataBuffer* result) override;
  AAX_Result SetProgress(float progress) override;
  AAX_Result SetDone(AAX_TaskCompletionStatus status) override;

 private:
  AAX_CTypeID type_;
  std::uint64_t id_;
  std::map<AAX_CTypeID, std::vector<std::uint8_t>> arguments_;
  Hooks hooks_;
  std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
};
