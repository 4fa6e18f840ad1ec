// Jobs, statuses and a recording queue for the processing screen's tests.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Models/Queue/QueueManaging.h"
#include "Orvin2Shared/Models/Jobs/QueueJob.h"
#include "Orvin2Shared/Models/Jobs/QueueJobStatus.h"

namespace orvin2::queuetest {

// An import (or organize) of `tracks` named tracks; an organize carries a session path unless told.
inline QueueJob importJob(std::string title, std::vector<std::string> tracks = {}, bool organize = false,
                          std::optional<std::string> sessionPath = std::nullopt) {
  ImportJobPayload payload;
  payload.data.name = "Session";
  payload.isOrganize = organize;
  // Stays empty unless the caller passes a path, whatever the organize flag says. The offers test
  // depends on this for an organize that cannot be reopened.
  payload.sessionPath = std::move(sessionPath);
  for (std::string& name : tracks) {
    Instrument instrument;
    // Copied before the next line moves the string away. Both names are equal, so these jobs ask
    // for no rename.
    instrument.oldName = name;
    instrument.name = std::move(name);
    payload.data.tracks.push_back(std::move(instrument));
  }
  // The summary text is fixed and does not follow the number of tracks passed in.
  return QueueJob::enqueued(std::move(title), "2 tracks", QueueJobKind{payload}, platform::Date{});
}

inline QueueJob exportJob(std::string title) {
  ExportJobPayload payload;
  payload.sessionName = "Film Cue";
  return QueueJob::enqueued(std::move(title), "1 print", QueueJobKind{payload}, platform::Date{});
}

inline QueueJobStatus running(double fraction = 0.5, std::string detail = "Importing") {
  return QueueJobStatus::running(JobProgress{fraction, std::move(detail), {}});
}

inline QueueJobStatus imported(AutomationOutcome outcome) {
  return QueueJobStatus::completed(QueueJobOutcome{std::move(outcome)});
}

inline AutomationOutcome cleanImport() {
  AutomationOutcome outcome;
  // Requested equals applied and every list stays empty, so a test adds just the one problem it is
  // about.
  outcome.requested = 2;
  outcome.applied = 2;
  return outcome;
}

// A queue whose state the test sets and whose commands it records.
class RecordingQueue final : public QueueManaging {
 public:
  std::vector<QueueJob> jobList;
  // A job without an entry here counts as queued, which the bulk removal below relies on.
  std::unordered_map<platform::Uuid, QueueJobStatus> statusMap;
  bool processing = false;
  std::optional<std::string> summary;
  bool summaryIsClean = true;
  double progress = 0;
  std::vector<std::string> calls;
  std::vector<std::pair<std::set<std::size_t>, std::size_t>> moves;
  std::vector<std::set<platform::Uuid>> bulkRemovals;

  void publish() { emit changed(); }
  // Announces the change itself. A test that writes the fields directly must call publish
  // afterwards for listeners to hear of it.
  void set(const platform::Uuid& id, QueueJobStatus status) {
    statusMap[id] = std::move(status);
    publish();
  }

  const std::vector<QueueJob>& jobs() const override { return jobList; }
  const std::unordered_map<platform::Uuid, QueueJobStatus>& statuses() const override { return statusMap; }
  bool isProcessing() const override { return processing; }
  const std::optional<std::string>& completionSummary() const override { return summary; }
  bool completionIsClean() const override { return summaryIsClean; }
  double overallProgress() const override { return progress; }
  // Depends on the list alone, not on the processing flag.
  std::string headline() const override { return jobList.empty() ? "Nothing processing" : "Processing"; }
  void cancel() override { calls.push_back("cancel"); }
  void cancelRunning(const platform::Uuid& id) override { calls.push_back("cancelRunning " + titleOf(id)); }
  void remove(const platform::Uuid& id) override {
    // The title is looked up before the job goes, as afterwards it would read "?".
    calls.push_back("remove " + titleOf(id));
    // Building the set copies the id first, so a reference into the job list may be passed in.
    erase({id});
  }
  void remove(const std::set<platform::Uuid>& ids) override {
    // Keeps the ids as they were asked for, including those of jobs that are not queued and will
    // stay.
    bulkRemovals.push_back(ids);
    std::set<platform::Uuid> queued;
    for (const auto& id : ids) {
      const auto found = statusMap.find(id);
      if (found == statusMap.end() || found->second.is<QueueJobStatus::Queued>()) queued.insert(id);
    }
    erase(queued);
  }
  void move(const std::set<std::size_t>& fromOffsets, std::size_t toOffset) override {
    moves.emplace_back(fromOffsets, toOffset);
    std::vector<QueueJob> taken;
    std::vector<QueueJob> rest;
    // Counts the moved jobs that stood before the target. Moving {0} to 2 gives 1, so the job goes
    // in at index 1 of the remaining list.
    std::size_t below = 0;
    for (std::size_t i = 0; i < jobList.size(); ++i) {
      if (fromOffsets.contains(i)) {
        taken.push_back(jobList[i]);
        if (i < toOffset) ++below;
      } else {
        rest.push_back(jobList[i]);
      }
    }
    // The count cannot exceed the target, so the subtraction does not wrap. The minimum turns a
    // target past the end into an append.
    const std::size_t at = std::min(toOffset - below, rest.size());
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(at), taken.begin(), taken.end());
    jobList = std::move(rest);
    publish();
  }
  void retryRouting(const platform::Uuid& id) override { calls.push_back("retryRouting " + titleOf(id)); }
  void reveal(const platform::Uuid& id) override { calls.push_back("reveal " + titleOf(id)); }
  void acknowledgeCompletion() override {
    calls.push_back("acknowledge");
    summary.reset();
    publish();
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> names;
    for (const QueueJob& job : jobList) names.push_back(job.title);
    return names;
  }

 private:
  std::string titleOf(const platform::Uuid& id) const {
    for (const QueueJob& job : jobList) {
      if (job.id == id) return job.title;
    }
    return "?";
  }
  void erase(const std::set<platform::Uuid>& ids) {
    std::erase_if(jobList, [&](const QueueJob& job) { return ids.contains(job.id); });
    // Statuses go together with their jobs, so no entry is left behind for an id that is no longer
    // listed.
    for (const auto& id : ids) statusMap.erase(id);
    publish();
  }
};

}  // namespace orvin2::queuetest
