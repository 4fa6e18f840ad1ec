// QueueJobStatus: where one job of the panel's queue stands: running with live progress, completed
// with its outcome, failed (with the outcome gathered before the failure, when there is one),
// waiting for its turn, or cancelled by the user.
//
// The queue that runs jobs one at a time replaces a job's status as the job moves on; the queue
// screen and its job rows read it. Held in memory only, never coded. A plain value; the panel reads
// and replaces it on the main thread.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Orvin2Shared/Models/Jobs/JobProgress.h"
#include "Orvin2Shared/Models/Jobs/QueueJobItem.h"
#include "Orvin2Shared/Models/Jobs/QueueJobOutcome.h"

namespace orvin2 {

struct QueueJobStatus {
  struct Running {
    JobProgress progress;
    friend bool operator==(const Running&, const Running&) = default;
  };
  struct Completed {
    QueueJobOutcome outcome;
    friend bool operator==(const Completed&, const Completed&) = default;
  };
  struct Failed {
    // The message for the user.
    std::string message;
    // The outcome gathered before the failure, when the job got far enough to produce one.
    std::optional<QueueJobOutcome> partial;
    // Without a partial outcome: the run's checklist as it stood when it ended (see reached()).
    std::vector<QueueJobItem> reached;
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct Queued {
    friend bool operator==(const Queued&, const Queued&) = default;
  };
  struct Cancelled {
    // The run's checklist as it stood when it stopped (see reached()); none when it never ran.
    std::vector<QueueJobItem> reached;
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
  };

  // A new job waits for its turn.
  std::variant<Running, Completed, Failed, Queued, Cancelled> state = Queued{};

  static QueueJobStatus running(JobProgress progress) { return {Running{std::move(progress)}}; }
  static QueueJobStatus completed(QueueJobOutcome outcome) { return {Completed{std::move(outcome)}}; }
  static QueueJobStatus failed(std::string message, std::optional<QueueJobOutcome> partial = std::nullopt,
                               std::vector<QueueJobItem> reached = {}) {
    return {Failed{std::move(message), std::move(partial), std::move(reached)}};
  }
  static QueueJobStatus queued() { return {Queued{}}; }
  static QueueJobStatus cancelled(std::vector<QueueJobItem> reached = {}) { return {Cancelled{std::move(reached)}}; }

  // The case's payload, or null when the status is another case:
  //   if (const auto* running = status.as<QueueJobStatus::Running>()) show(running->progress);
  template <class Case>
  const Case* as() const {
    return std::get_if<Case>(&state);
  }
  template <class Case>
  bool is() const {
    return std::holds_alternative<Case>(state);
  }

  // The job's checklist in this status: a running job's progress items as they are; a completed
  // job's outcome lines; a failed job's partial outcome lines, or without one what its run reached;
  // what a cancelled job's run reached; none while queued. Outcome lines are made anew at every
  // call (see QueueJobOutcome::items).
  std::vector<QueueJobItem> items() const;

  // What a run that ends here without an outcome had reached: this running status's checklist with
  // the step it was on left undone (pending), as every later one; none for any other status.
  std::vector<QueueJobItem> reached() const;

  // Equal when the same case with equal payloads.
  friend bool operator==(const QueueJobStatus&, const QueueJobStatus&) = default;
};

}  // namespace orvin2
