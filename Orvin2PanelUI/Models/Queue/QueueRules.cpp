/*
 * Words the result of a queue run from plain counts, leaving out the optional parts that do not
 * apply.
 */
#include "Orvin2PanelUI/Models/Queue/QueueRules.h"

#include "Orvin2Shared/Models/Jobs/SummaryLine.h"

namespace orvin2::QueueRules {

std::string summary(std::int64_t ran, std::int64_t succeeded, std::int64_t failed, bool cancelled,
                    std::int64_t withIssues) {
  if (ran < 1) return std::string(cancelled ? kNothingRanCancelled : kNothingToProcess);
  SummaryLine line;
  // With 5 run, 3 succeeded, 1 failed, 1 with issues and cancelled: "3 of 5 complete · 1 with
  // issues · 1 failed · cancelled".
  line.add(std::to_string(succeeded) + " of " + std::to_string(ran) + " complete");
  if (withIssues > 0) line.add(std::to_string(withIssues) + " with issues");
  if (failed > 0) line.add(std::to_string(failed) + " failed");
  if (cancelled) line.add("cancelled");
  return line.text();
}

}  // namespace orvin2::QueueRules
