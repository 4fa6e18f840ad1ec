/*
 * Plays a host task with fixed arguments and writes down each answer in a shared journal. The
 * plug-in's calls append under the journal's mutex and wake waiters, while readers take copies
 * under the same mutex. Since the journal is held by shared_ptr, whoever took it before the task
 * was deleted can still read it or wait on it.
 */
#include "VardaAAXPanelKit/Shim/SDK/AAX_CRecordingTask.h"

#include <string>

std::vector<AAX_CRecordingTask::Result> AAX_CRecordingTask::Journal::Results() const {
  std::lock_guard lock(mutex_);
  return results_;
}

std::vector<float> AAX_CRecordingTask::Journal::Progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

std::optional<AAX_TaskCompletionStatus> AAX_CRecordingTask::Journal::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool AAX_CRecordingTask::Journal::Deleted() const {
  std::lock_guard lock(mutex_);
  return deleted_;
}

std::vector<std::string> AAX_CRecordingTask::Journal::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// The condition is tested before the first wait, so a task that is already done returns true at
// once, even with a timeout of 0.
bool AAX_CRecordingTask::Journal::WaitUntilDone(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return status_.has_value(); });
}

bool AAX_CRecordingTask::Journal::WaitUntilDeleted(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return deleted_; });
}

// The caller must hold mutex_: this takes no lock itself, and locking a std::mutex twice on one
// thread is undefined.
void AAX_CRecordingTask::Journal::Record(std::string call) {
  calls_.push_back(std::move(call));
  changed_.notify_all();
}

AAX_CRecordingTask::AAX_CRecordingTask(AAX_CTypeID type, std::uint64_t id,
                                       std::map<AAX_CTypeID, std::vector<std::uint8_t>> arguments, Hooks hooks)
    : type_(type), id_(id), arguments_(std::move(arguments)), hooks_(std::move(hooks)) {}

AAX_CRecordingTask::~AAX_CRecordingTask() {
  // The lock is released at the end of the body, before the journal_ member lets go of the
  // journal.
  std::lock_guard lock(journal_->mutex_);
  journal_->deleted_ = true;
  journal_->Record("deleted");
}

AAX_Result AAX_CRecordingTask::GetType(AAX_CTypeID* type) const {
  if (type == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *type = type_;
  return AAX_SUCCESS;
}

AAX_Result AAX_CRecordingTask::GetID(std::uint64_t* id) const {
  if (id == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  *id = id_;
  return AAX_SUCCESS;
}

// Each call makes a new buffer and the task keeps no pointer to it.
AAX_IACFDataBuffer* AAX_CRecordingTask::GetArgumentOfType(AAX_CTypeID type) const {
  const auto found = arguments_.find(type);
  if (found == arguments_.end()) return nullptr;
  return new AAX_CDataBufferOfType(type, found->second.data(), found->second.size());
}

AAX_Result AAX_CRecordingTask::AddResult(const AAX_IACFDataBuffer* result) {
  if (result == nullptr) return AAX_ERROR_NULL_ARGUMENT;
  AAX_CTypeID type = 0;
  std::int64_t size = 0;
  const void* data = nullptr;
  // A size of 0 with null data is a valid empty result.
  if (result->Type(&type) != AAX_SUCCESS || result->Size(&size) != AAX_SUCCESS || result->Data(&data) != AAX_SUCCESS ||
      size < 0 || (size > 0 && data == nullptr)) {
    return AAX_ERROR_INVALID_ARGUMENT;
  }
  // A refused result leaves no trace in the journal.
  if (const auto refused = hooks_.refusedResults.find(type); refused != hooks_.refusedResults.end()) {
    return refused->second;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::lock_guard lock(journal_->mutex_);
  journal_->results_.push_back(Result{type, std::vector<std::uint8_t>(bytes, bytes + size)});
  journal_->Record("result " + std::to_string(type));
  return AAX_SUCCESS;
}

AAX_Result AAX_CRecordingTask::SetProgress(float progress) {
  if (hooks_.onSetProgress) hooks_.onSetProgress(progress);
  std::lock_guard lock(journal_->mutex_);
  journal_->progress_.push_back(progress);
  journal_->Record("progress " + std::to_string(progress));
  return AAX_SUCCESS;
}

AAX_Result AAX_CRecordingTask::SetDone(AAX_TaskCompletionStatus status) {
  // Runs before the lock is taken, so the hook may read the journal or wait for another thread
  // that does.
  if (hooks_.onSetDone) hooks_.onSetDone(status);
  std::lock_guard lock(journal_->mutex_);
  // A second call replaces the status, while calls_ keeps both entries.
  journal_->status_ = status;
  journal_->Record("done " + std::to_string(status));
  return AAX_SUCCESS;
}
