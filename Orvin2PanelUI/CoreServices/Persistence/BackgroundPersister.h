// BackgroundPersister: the serial writer of one small document the panel rewrites whenever the
// user changes something (the recent sessions, the print library).
//
// The owner takes a snapshot of its state on the GUI thread and hands over a job that writes it.
// Jobs run on the persister's own writer thread, never on the GUI thread, one at a time and in the
// order enqueue() was called; a job starts only after the one before it has returned. Two
// persisters have two threads, so a slow write of one document never holds up the other.
//
// Nothing cancels a queued job: destroying the persister returns at once and every job it queued
// still runs. The writer threads belong to a BackgroundWriterPool (the library's by default),
// which joins them when the library is unloaded.
//
// Jobs report nothing back: a job handles (logs, ignores) its own failures, and one that wants to
// tell the GUI thread something posts it there itself. A job that never returns holds up every
// later job of its persister.
//
// Threads: enqueue() may be called from any thread (the panel calls it on the GUI thread); calls
// from one thread keep their order. It does no file work and never waits for a write.
#pragma once

#include <functional>
#include <memory>

#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundWriterPool.h"

namespace orvin2 {

class BackgroundPersister {
 public:
  explicit BackgroundPersister(BackgroundWriterPool& pool = BackgroundWriterPool::library());
  // Returns at once; the jobs already queued still run, each once.
  ~BackgroundPersister();
  BackgroundPersister(const BackgroundPersister&) = delete;
  BackgroundPersister& operator=(const BackgroundPersister&) = delete;

  // Queues `job` behind every job queued before it. Once the pool has been joined (the library is
  // going), there is no writer thread left and the job runs on the calling thread before this
  // returns, so that a last write is not lost.
  void enqueue(std::function<void()> job);

 private:
  std::shared_ptr<BackgroundWriterPool::Queue> queue_;
};

}  // namespace orvin2
