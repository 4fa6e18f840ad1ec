/*
 * Turns a job's phase plan and current position into one weighted fraction, computed afresh on
 * each call.
 */
#include "Orvin2Shared/Models/Import/ImportProgress.h"

#include <cstddef>

namespace orvin2 {

double ImportProgress::fraction() const {
  const auto count = static_cast<std::int64_t>(phases.size());
  std::int64_t total = 0;
  std::int64_t done = 0;
  for (std::int64_t position = 0; position < count; ++position) {
    const int weight = progressWeight(phases[static_cast<std::size_t>(position)]);
    total += weight;
    if (position < phaseIndex) done += weight;
  }
  // Covers the empty plan, which would otherwise divide by zero below.
  if (total <= 0) return 0;

  const bool inPlan = phaseIndex >= 0 && phaseIndex < count;
  const double current = inPlan ? progressWeight(phases[static_cast<std::size_t>(phaseIndex)]) : 0;
  const double unit = unitsTotal >= 1 ? static_cast<double>(unitsDone) / static_cast<double>(unitsTotal) : 0;
  // For connecting (2) and processingAudio (10) at index 1 with 5 of 10 units: (0.5 * 10 + 2) /
  // 12, about 0.58.
  const double result = (unit * current + static_cast<double>(done)) / static_cast<double>(total);
  if (result <= 0) return 0;  // -0.0 included
  if (result > 1) return 1;
  return result;
}

}  // namespace orvin2
