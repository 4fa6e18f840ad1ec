// ImportProgressReporter: what every stage of an import or organize job carries to say where the
// job is. Entering a phase logs a line, writes the phase journal and hands an ImportProgress to the
// job's progress sink; progress within a phase writes the journal and hands one on; finishing
// clears the journal and hands on the last record.
//
// A reporter holds the job's plan (importPhasePlan of the job's data) and the sink, nothing else:
// it does not remember the current phase, so every call names the phase it speaks of, and a phase
// the plan lacks is ignored without a trace. Every builder of one job computes the same plan from
// the same data, so all the reporters of a job are interchangeable.
//
// The journal is "import-phase.txt" in the helper's logs folder (ImportPhaseJournal,
// AppSupportLocation::logsDirectory); it names the last phase begun or updated until finish()
// removes it, so a job that stopped on an error or a crash leaves its last phase behind.
//
// Threads: an immutable value; copy it into every stage. The sink is called synchronously on the
// caller's thread, once per begin, update or finish, after the journal line is written. Nothing
// fails towards the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportPhase.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"

namespace orvin2 {

class ImportProgressReporter {
 public:
  using Sink = std::function<void(const ImportProgress&)>;

  // A reporter over `phases` (the job's plan, in order) handing its records to `sink` (may be
  // empty: the log and journal are still written).
  ImportProgressReporter(std::vector<ImportPhase> phases, Sink sink);

  const std::vector<ImportPhase>& phases() const { return phases_; }

  // A stage enters `phase`: logs "import phase '<name>' started (<position>/<count>)", writes the
  // journal with the phase's default detail (its title and "…") and sends a record with 0 of
  // `unitsTotal` units done.
  void begin(ImportPhase phase, std::int64_t unitsTotal = 0) const;

  // Progress within `phase`: writes the journal with `detail` (the default detail when absent) and
  // sends a record with the two counts as given. No log line.
  void update(ImportPhase phase, const std::optional<std::string>& detail, std::int64_t unitsDone,
              std::int64_t unitsTotal) const;

  // The job is done: logs "import plan finished — all <count> phase(s) done", clears the journal
  // and sends a record at the last phase, detailed with its title, 1 of 1 units done. Does nothing
  // for an empty plan.
  void finish() const;

  // A phase's default detail: its title followed by "…".
  static std::string defaultDetail(ImportPhase phase);

 private:
  std::vector<ImportPhase> phases_;
  Sink sink_;
};

}  // namespace orvin2
