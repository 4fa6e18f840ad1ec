// QueueJobItem: one checklist line shown under a job in the panel's queue (a print bounced, a phase
// of an import, a track that failed to route), with where that line stands.
//
// Lines are made by the progress mapping (JobProgressMapping) while a job runs and by the finished
// job's outcome (QueueJobOutcome::items). Every line is made with a fresh random identifier, so the
// same report or outcome turned into lines twice gives lines with equal names and states but
// unequal identities, and list views never mistake a new line for an old one. Held in memory only,
// never coded. A plain value.
#pragma once

#include <string>
#include <utility>

#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct QueueJobItem {
  // Where a line stands, in display order of severity.
  enum class State { pending, running, done, failed, warning };

  platform::Uuid id;
  // The text shown for the line.
  std::string name;
  State state = State::pending;

  // A new line with a fresh random identifier.
  static QueueJobItem make(std::string name, State state) { return {platform::Uuid::random(), std::move(name), state}; }

  // Equal when identifier, name and state are all equal.
  friend bool operator==(const QueueJobItem&, const QueueJobItem&) = default;
};

}  // namespace orvin2
