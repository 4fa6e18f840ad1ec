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
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct Queued {
    friend bool operator==(const Queued&, const Queued&) = default;
  };
  struct Cancelled {
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
  };

  // A new job waits for its turn.
  std::variant<Running, Completed, Failed, Queued, Cancelled> state = Queued{};

  static QueueJobStatus running(JobProgress progress) { return {Running{std::move(progress)}}; }
  static QueueJobStatus completed(QueueJobOutcome outcome) { return {Completed{std::move(outcome)}}; }
  static QueueJobStatus failed(std::string message, std::optional<QueueJobOutcome> partial = std::nullopt) {
    return {Failed{std::move(message), std::move(partial)}};
  }
  static QueueJobStatus queued() { return {Queued{}}; }
  static QueueJobStatus cancelled() { return {Cancelled{}}; }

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
  // job's outcome lines; a failed job's partial outcome lines, none without one; none while queued
  // or once cancelled. Outcome lines are made anew at every call (see QueueJobOutcome::items).
  std::vector<QueueJobItem> items() const;

  // Equal when the same case with equal payloads.
  friend bool operator==(const QueueJobStatus&, const QueueJobStatus&) = default;
};

}  // namespace orvin2
