// AAX_Tasks: tasks the host hands a plug-in (a drop onto a track, the timeline, the host or into a
// folder) and the plug-in's task agent (proc pointer 6) that receives them.
//
// A host task (AAX_ITask) carries typed arguments, each fetched as a data buffer with one reference
// for the caller; the plug-in answers with result buffers (AddResult, which copies them), progress
// and exactly one SetDone, then deletes the task. A data buffer is reference counted: Release drops
// one reference. The result builders below are tagged with their four-character type.
//
// Threads: the host may call the agent from any thread; a task's calls are the host's to serialise
// or not (the plug-in never calls one task from two threads at once).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "VardaAAXPanelKit/Shim/SDK/AAX.h"

class AAX_IACFDataBuffer {
 public:
  virtual AAX_Result Type(AAX_CTypeID* type) const = 0;
  virtual AAX_Result Size(std::int64_t* size) const = 0;
  virtual AAX_Result Data(const void** data) const = 0;
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  virtual ~AAX_IACFDataBuffer() = default;
};

// A data buffer holding a copy of some bytes; starts with one reference.
class AAX_CDataBuffer : public AAX_IACFDataBuffer {
 public:
  AAX_CDataBuffer(AAX_CTypeID type, const void* bytes, std::size_t size)
      : type_(type), bytes_(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size) {}

  AAX_Result Type(AAX_CTypeID* type) const override {
    if (type == nullptr) return AAX_ERROR_NULL_ARGUMENT;
    *type = type_;
    return AAX_SUCCESS;
  }
  AAX_Result Size(std::int64_t* size) const override {
    if (size == nullptr) return AAX_ERROR_NULL_ARGUMENT;
    *size = static_cast<std::int64_t>(bytes_.size());
    return AAX_SUCCESS;
  }
  AAX_Result Data(const void** data) const override {
    if (data == nullptr) return AAX_ERROR_NULL_ARGUMENT;
    *data = bytes_.empty() ? nullptr : bytes_.data();
    return AAX_SUCCESS;
  }
  void AddRef() override { references_.fetch_add(1); }
  void Release() override {
    if (references_.fetch_sub(1) == 1) delete this;
  }

 private:
  AAX_CTypeID type_;
  std::vector<std::uint8_t> bytes_;
  std::atomic<int> references_{1};
};

// One value of a trivially copyable type.
template <class T>
class AAX_CValueDataBufferOfType final : public AAX_CDataBuffer {
 public:
  AAX_CValueDataBufferOfType(AAX_CTypeID type, T value) : AAX_CDataBuffer(type, &value, sizeof value) {}
};

// A block of bytes.
class AAX_CDataBufferOfType final : public AAX_CDataBuffer {
 public:
  AAX_CDataBufferOfType(AAX_CTypeID type, const void* bytes, std::size_t size) : AAX_CDataBuffer(type, bytes, size) {}
};

// An array of trivially copyable values.
template <class T>
class AAX_CArrayDataBufferOfType final : public AAX_CDataBuffer {
 public:
  AAX_CArrayDataBufferOfType(AAX_CTypeID type, const std::vector<T>& values)
      : AAX_CDataBuffer(type, values.data(), values.size() * sizeof(T)) {}
};

class AAX_ITask {
 public:
  virtual ~AAX_ITask() = default;
  virtual AAX_Result GetType(AAX_CTypeID* type) const = 0;
  virtual AAX_Result GetID(std::uint64_t* id) const = 0;
  // The argument of `type` with one reference for the caller, or null when the task has none.
  virtual AAX_IACFDataBuffer* GetArgumentOfType(AAX_CTypeID type) const = 0;
  // Copies the buffer; the caller keeps its reference.
  virtual AAX_Result AddResult(const AAX_IACFDataBuffer* result) = 0;
  virtual AAX_Result SetProgress(float progress) = 0;
  // Ends the task for the host.
  virtual AAX_Result SetDone(AAX_TaskCompletionStatus status) = 0;
};

class AAX_CTaskAgent {
 public:
  AAX_CTaskAgent();
  virtual ~AAX_CTaskAgent();
  AAX_CTaskAgent(const AAX_CTaskAgent&) = delete;
  AAX_CTaskAgent& operator=(const AAX_CTaskAgent&) = delete;

  // Host side: hands the agent one task and answers what ReceiveTask answers.
  AAX_Result AddTask(std::unique_ptr<AAX_ITask> task) { return ReceiveTask(std::move(task)); }

  // Cancels the live task the host knows under `taskID`, in every instance.
  virtual AAX_Result CancelTask(std::uint64_t taskID) = 0;
  // Cancels every live task this agent admitted.
  virtual AAX_Result CancelAllTasks() = 0;

 protected:
  virtual AAX_Result ReceiveTask(std::unique_ptr<AAX_ITask> task) = 0;
};
