/*
 * Turns a finished job's outcome into checklist lines and two verdicts. Each public method tries
 * the export case first and otherwise reads the variant's only other alternative. The verdicts
 * look at the outcome itself, not at the lines, and both can be false for the same job.
 */
#include "Orvin2Shared/Models/Jobs/QueueJobOutcome.h"

#include <string>
#include <string_view>

namespace orvin2 {

namespace {

// Joins the two things a checklist line names.
constexpr std::string_view kLineSeparator = " \u2014 ";

using State = QueueJobItem::State;

// Appends after what is already there, so the order of the calls is the order of the checklist.
void appendLines(std::vector<QueueJobItem>& lines, const std::vector<std::string>& names, std::string_view prefix,
                 State state) {
  for (const auto& name : names) lines.push_back(QueueJobItem::make(std::string(prefix) + name, state));
}

std::vector<QueueJobItem> exportLines(const ExportOutcome& outcome) {
  std::vector<QueueJobItem> lines;
  for (const auto& result : outcome.results) {
    lines.push_back(QueueJobItem::make(result.printName + std::string(kLineSeparator) + result.formatLabel,
                                       result.failed() ? State::failed : State::done));
  }
  appendLines(lines, outcome.skippedPrints, "", State::failed);
  appendLines(lines, outcome.warnings, "", State::warning);
  return lines;
}

std::vector<QueueJobItem> importLines(const AutomationOutcome& outcome) {
  std::vector<QueueJobItem> lines;
  appendLines(lines, outcome.skipped, "", State::failed);
  appendLines(lines, outcome.routingFailures, "Routing" + std::string(kLineSeparator), State::failed);
  appendLines(lines, outcome.deletionFailures, "Delete" + std::string(kLineSeparator), State::failed);
  appendLines(lines, outcome.notApplied, "", State::warning);
  appendLines(lines, outcome.warnings, "", State::warning);
  return lines;
}

}  // namespace

std::vector<QueueJobItem> QueueJobOutcome::items() const {
  if (const auto* exported = exportOutcome()) return exportLines(*exported);
  return importLines(std::get<AutomationOutcome>(outcome));
}

bool QueueJobOutcome::isComplete() const {
  if (const auto* exported = exportOutcome()) {
    // Comparing the counts catches bounces that neither finished nor failed: 4 requested, 3
    // completed and 0 failed is incomplete.
    return exported->failedBounces() == 0 && exported->skippedPrints.empty() &&
           exported->completedBounces() == exported->requestedBounces && exported->unheardWarnings() == 0;
  }
  const auto& imported = std::get<AutomationOutcome>(outcome);
  return imported.skipped.empty() && imported.routingFailures.empty() && imported.deletionFailures.empty();
}

bool QueueJobOutcome::deliveredNothing() const {
  if (const auto* exported = exportOutcome()) {
    // The bracketed part keeps an export that had nothing to do from counting as failed: 0
    // completed of 0 requested, with no failure or skip, gives false.
    return exported->completedBounces() == 0 &&
           (exported->requestedBounces > 0 || exported->failedBounces() > 0 || !exported->skippedPrints.empty());
  }
  const auto& imported = std::get<AutomationOutcome>(outcome);
  // Routing and deletion failures have no say: 0 applied, nothing skipped and 1 routing failure
  // gives false here, and isComplete is false too.
  return imported.applied == 0 && !imported.skipped.empty();
}

}  // namespace orvin2
