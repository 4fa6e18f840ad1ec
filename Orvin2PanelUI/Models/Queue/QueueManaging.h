// QueueManaging: what the queue screens see of the panel's job queue and how they act on it.
//
// The processing screen and the job rows are written against this interface; PanelQueue is its
// implementation. Observers connect to changed(), which is emitted after every change of a property
// below (jobs, statuses, processing, the completion summary, and with them the overall progress and
// the headline).
//
// Lives on the Qt GUI thread; every member is called there. Operations on an identifier the queue
// does not know do nothing.
#pragma once

#include <QObject>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orvin2Shared/Models/Jobs/QueueJob.h"
#include "Orvin2Shared/Models/Jobs/QueueJobStatus.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

class QueueManaging : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Every job, in queue order.
  virtual const std::vector<QueueJob>& jobs() const = 0;
  // The status of each job; a job without an entry counts as queued where jobs are picked or
  // removed, and as neither running nor finished in the progress and the headline.
  virtual const std::unordered_map<platform::Uuid, QueueJobStatus>& statuses() const = 0;
  // Whether an engine run is in progress.
  virtual bool isProcessing() const = 0;
  // The summary of the last engine run, until it is acknowledged or a new run starts.
  virtual const std::optional<std::string>& completionSummary() const = 0;
  // Whether the run the completion summary sums up completed every job whole (nothing failed, no
  // job with issues, not cancelled): only then does the summary show as a success.
  virtual bool completionIsClean() const = 0;
  // The progress of the whole queue, from 0 to 1: finished jobs count whole, running ones by their
  // fraction, every job weighs the same.
  virtual double overallProgress() const = 0;
  // One line on the queue's state.
  virtual std::string headline() const = 0;

  // Stops the engine after the current job and asks the helper to cancel that job's run.
  virtual void cancel() = 0;
  // Asks the helper to cancel the run of job `id` when it is the one running now; the engine goes
  // on with its next job.
  virtual void cancelRunning(const platform::Uuid& id) = 0;
  // Removes job `id` when it is queued.
  virtual void remove(const platform::Uuid& id) = 0;
  // Removes the queued jobs among `ids`.
  virtual void remove(const std::set<platform::Uuid>& ids) = 0;
  // Moves the jobs at `fromOffsets` (offsets into jobs()) before the job at `toOffset` (0 to the
  // number of jobs), as a list view's drag does: up one is {i} to i − 1, down one is {i} to i + 2.
  virtual void move(const std::set<std::size_t>& fromOffsets, std::size_t toOffset) = 0;
  // Reruns the failed route assignments of the finished import or organize `id`.
  virtual void retryRouting(const platform::Uuid& id) = 0;
  // Shows the output folder of job `id`, when it has one.
  virtual void reveal(const platform::Uuid& id) = 0;
  // Dismisses the completion summary.
  virtual void acknowledgeCompletion() = 0;

 signals:
  void changed();
};

}  // namespace orvin2
