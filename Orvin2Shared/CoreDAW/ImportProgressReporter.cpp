/*
 * Turns a call about a phase into that phase's position in the plan, then into a journal line and
 * a record for the sink. begin and update share the same lookup, and a phase it cannot find ends
 * the call before log, journal or sink is touched. An empty sink skips only the last step.
 */
#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"

#include <algorithm>
#include <utility>

#include "Orvin2Shared/CoreDAW/ImportPhaseJournal.h"
#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

namespace {

// The position of `phase` in `phases`, or nothing when the plan lacks it.
std::optional<std::int64_t> reporterPosition(const std::vector<ImportPhase>& phases, ImportPhase phase) {
  // The index counts from zero and is that of the first match, which is unambiguous because a plan
  // holds no phase twice.
  const auto found = std::find(phases.begin(), phases.end(), phase);
  if (found == phases.end()) return std::nullopt;
  return static_cast<std::int64_t>(found - phases.begin());
}

}  // namespace

ImportProgressReporter::ImportProgressReporter(std::vector<ImportPhase> phases, Sink sink)
    : phases_(std::move(phases)), sink_(std::move(sink)) {}

std::string ImportProgressReporter::defaultDetail(ImportPhase phase) {
  return std::string(title(phase)) + "\u2026";
}

void ImportProgressReporter::begin(ImportPhase phase, std::int64_t unitsTotal) const {
  const std::optional<std::int64_t> position = reporterPosition(phases_, phase);
  if (!position) return;
  const std::string_view name = platform::rawValue(phase);
  const std::string detail = defaultDetail(phase);
  // The log counts from one, the record from zero: the second of five phases logs 2/5 and is sent
  // with phaseIndex 1.
  Log::general().notice("import phase '{}' started ({}/{})", name, *position + 1,
                        static_cast<std::int64_t>(phases_.size()));
  ImportPhaseJournal().record(name, detail, AppSupportLocation::logsDirectory());
  if (sink_) {
    sink_(ImportProgress{
        .phases = phases_, .phaseIndex = *position, .detail = detail, .unitsDone = 0, .unitsTotal = unitsTotal});
  }
}

void ImportProgressReporter::update(ImportPhase phase, const std::optional<std::string>& detail,
                                    std::int64_t unitsDone, std::int64_t unitsTotal) const {
  const std::optional<std::int64_t> position = reporterPosition(phases_, phase);
  if (!position) return;
  // Only an absent detail takes the default; an empty string that is present is recorded and sent
  // as it is.
  const std::string shown = detail ? *detail : defaultDetail(phase);
  ImportPhaseJournal().record(platform::rawValue(phase), shown, AppSupportLocation::logsDirectory());
  if (sink_) {
    sink_(ImportProgress{.phases = phases_,
                         .phaseIndex = *position,
                         .detail = shown,
                         .unitsDone = unitsDone,
                         .unitsTotal = unitsTotal});
  }
}

void ImportProgressReporter::finish() const {
  // An empty plan has no last phase: without this return, back() below would be undefined and the
  // index would be -1.
  if (phases_.empty()) return;
  Log::general().notice("import plan finished \u2014 all {} phase(s) done", static_cast<std::int64_t>(phases_.size()));
  ImportPhaseJournal().clear(AppSupportLocation::logsDirectory());
  if (sink_) {
    sink_(ImportProgress{.phases = phases_,
                         .phaseIndex = static_cast<std::int64_t>(phases_.size()) - 1,
                         .detail = std::string(title(phases_.back())),
                         .unitsDone = 1,
                         .unitsTotal = 1});
  }
}

}  // namespace orvin2
