/*
 * Derives the export job's counts and its one-line summary from the stored results and warnings on
 * each call, so no separate total has to be kept in step with the lists.
 */
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"

#include <algorithm>

#include "Orvin2Shared/Models/Jobs/SummaryLine.h"

namespace orvin2 {

std::int64_t ExportOutcome::failedBounces() const {
  return std::count_if(results.begin(), results.end(), [](const BounceResult& result) { return result.failed(); });
}

std::int64_t ExportOutcome::completedBounces() const {
  // Worked out by subtraction, so that the two counts cannot drift apart: 3 results with 1 error
  // give 3 - 1 = 2.
  return static_cast<std::int64_t>(results.size()) - failedBounces();
}

std::int64_t ExportOutcome::unheardWarnings() const {
  // The notes are searched for anywhere in the text because names precede them; a warning holding
  // both counts once.
  return std::count_if(warnings.begin(), warnings.end(), [](const std::string& warning) {
    return warning.find(kSilentBounceNote) != std::string::npos || warning.find(kUnheardTrackNote) != std::string::npos;
  });
}

std::string ExportOutcome::successMessage() const {
  SummaryLine summary;
  summary.add(SummaryLine::counted(completedBounces(), "file") + " rendered");
  if (const std::int64_t failed = failedBounces(); failed > 0) summary.add(std::to_string(failed) + " failed");
  if (!skippedPrints.empty()) summary.add(std::to_string(skippedPrints.size()) + " skipped");
  if (!warnings.empty()) summary.add(SummaryLine::counted(static_cast<std::int64_t>(warnings.size()), "warning"));
  return summary.text();
}

}  // namespace orvin2
