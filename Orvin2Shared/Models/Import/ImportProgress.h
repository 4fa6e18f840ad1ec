// ImportProgress: one progress report of an import or organize job: the job's plan of phases, the
// phase under way, what it is doing and how far it is within that phase.
//
// The helper's progress reporter sends one whenever a stage enters or advances a phase; the panel
// holds the latest as the job's progress and turns it into the queue's checklist and overall
// fraction (JobProgressMapping). Its message form belongs to the message that carries it. A plain
// value; safe to pass between threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportPhase.h"

namespace orvin2 {

struct ImportProgress {
  // The job's plan, in run order.
  std::vector<ImportPhase> phases;
  // Position in `phases` of the phase now running, counted from 0. Not checked: a position before
  // the start or past the end is read as "nothing begun" or "all done".
  std::int64_t phaseIndex = 0;
  // What the phase is doing, for display.
  std::string detail;
  // Units of work done and planned within the current phase; 0 planned when the phase has no
  // countable units.
  std::int64_t unitsDone = 0;
  std::int64_t unitsTotal = 0;

  // The weighted overall progress, from 0 to 1: the phases before `phaseIndex` count whole, the
  // current one in proportion to unitsDone / unitsTotal (0 when unitsTotal is below 1), each by its
  // progressWeight, all divided by the weight of the whole plan (a phase listed twice counts twice).
  // 0 for an empty plan; clamped to 0..1, so counts past the phase's total never report more than
  // done, and negative counts never less than nothing.
  double fraction() const;

  friend bool operator==(const ImportProgress&, const ImportProgress&) = default;
};

}  // namespace orvin2
