/*
 * Works out what the processing screen may offer for each job, from the job list, the status map
 * and the selection passed in. Nothing is stored between calls, so results hold only for the
 * values given. statusOf() is the shared base: offered() and removableCount() both rely on its
 * rule that a job missing from the map is queued.
 */
#include "Orvin2PanelUI/Screens/Processing/QueueScreenRules.h"

#include <algorithm>
#include <cmath>

#include "Orvin2PanelUI/Models/Queue/QueueJobResumption.h"

namespace orvin2::QueueScreenRules {

QueueJobStatus statusOf(const Statuses& statuses, const platform::Uuid& id) {
  const auto found = statuses.find(id);
  return found == statuses.end() ? QueueJobStatus::queued() : found->second;
}

QueueJobPresentation::Offered offered(const std::vector<QueueJob>& jobs, const Statuses& statuses,
                                      std::size_t position, bool isProcessing, std::size_t removableSelection) {
  QueueJobPresentation::Offered result;
  // A position past the end gets the default offer, without even the bulk removal.
  if (position >= jobs.size()) return result;
  const QueueJob& job = jobs[position];
  const QueueJobStatus status = statusOf(statuses, job.id);
  const bool queued = status.is<QueueJobStatus::Queued>();
  // A running queue blocks moves only; queued jobs can still be removed or reopened meanwhile.
  const bool reorderable = !isProcessing && queued;
  result.remove = queued;
  result.resume = queued && QueueJobResumption::make(job).has_value();
  result.cancelRunning = status.is<QueueJobStatus::Running>();
  result.moveUp = reorderable && position > 0;
  result.moveDown = reorderable && position + 1 < jobs.size();
  result.removeSelected = removableSelection > 0;
  return result;
}

Move moveUp(std::size_t position) { return {{position}, position == 0 ? 0 : position - 1}; }

// The destination counts the job's own place, so position + 1 would leave it where it is. Moving
// position 1 of A, B, C, D gives destination 3, before D: A, C, B, D. There is no check for the
// last position; offered() withholds the move there.
Move moveDown(std::size_t position) { return {{position}, position + 2}; }

std::size_t removableCount(const std::set<platform::Uuid>& selection, const std::vector<QueueJob>& jobs,
                           const Statuses& statuses) {
  return static_cast<std::size_t>(std::count_if(jobs.begin(), jobs.end(), [&](const QueueJob& job) {
    return selection.contains(job.id) && statusOf(statuses, job.id).is<QueueJobStatus::Queued>();
  }));
}

std::set<platform::Uuid> stillListed(const std::set<platform::Uuid>& selection, const std::vector<QueueJob>& jobs) {
  std::set<platform::Uuid> kept;
  for (const QueueJob& job : jobs) {
    if (selection.contains(job.id)) kept.insert(job.id);
  }
  return kept;
}

int percent(double progress) {
  // Converting NaN or infinity to int is undefined, so both give 0. Finite values aren't clamped:
  // 1.2 gives 120.
  if (!std::isfinite(progress)) return 0;
  return static_cast<int>(std::round(progress * 100));
}

std::string percentText(double progress) { return std::to_string(percent(progress)) + "%"; }

bool stopAsksFirst(const QueueJob& job) { return job.kind.importPayload() != nullptr; }

// Any job that is no organize gets the import title, exports included, so it fits only where
// stopAsksFirst() is true.
std::string_view stopTitle(const QueueJob& job) { return job.kind.isOrganize() ? kStopTitle : kStopImportTitle; }

}  // namespace orvin2::QueueScreenRules
