/*
 * Turns export and import reports into the same progress shape. Both overloads place their rows
 * through one shared rule that compares a row's position with the report's current index, so the
 * row order must match the order in which that index counts.
 */
#include "Orvin2Shared/Models/Jobs/JobProgressMapping.h"

#include <cstddef>
#include <cstdint>

namespace orvin2::JobProgressMapping {

namespace {

// With three rows, index 1 gives done, running, pending, and index 3 gives three done rows.
QueueJobItem::State rowState(std::size_t position, std::int64_t currentIndex) {
  // Signed comparison: a negative index leaves every row pending.
  if (currentIndex < 0) return QueueJobItem::State::pending;
  // Safe only after the check above: -1 converted to unsigned would be a huge number and mark
  // every row done.
  const auto index = static_cast<std::uint64_t>(currentIndex);
  if (position < index) return QueueJobItem::State::done;
  if (position == index) return QueueJobItem::State::running;
  return QueueJobItem::State::pending;
}

}  // namespace

std::vector<std::string> checklistNames(const ExportData& exportData) {
  std::vector<std::string> names;
  names.reserve(exportData.prints.size() + 1);
  for (const auto& print : exportData.prints) names.push_back(print.name);
  // Goes last, so that its position equals the number of listed prints; with 2 prints it runs at
  // index 2.
  if (exportData.includeMaster) names.emplace_back(kMasterRowName);
  return names;
}

JobProgress jobProgress(const ExportProgress& progress, const std::vector<std::string>& checklist) {
  JobProgress result;
  result.items.reserve(checklist.size());
  for (std::size_t position = 0; position < checklist.size(); ++position) {
    result.items.push_back(QueueJobItem::make(checklist[position], rowState(position, progress.printIndex)));
  }
  result.detail = progress.currentPrintName.empty()
                      ? std::string("Rendering\u2026")
                      : "Rendering " + progress.currentPrintName + " \u2014 " + progress.currentFormat;
  // Both counts become doubles before the division, since whole-number division would turn 3 of 4
  // into 0 instead of 0.75. The test also keeps a zero total from dividing.
  result.fraction = progress.totalBounces >= 1 ? static_cast<double>(progress.completedBounces) /
                                                     static_cast<double>(progress.totalBounces)
                                               : 0.0;
  return result;
}

JobProgress jobProgress(const ImportProgress& progress) {
  JobProgress result;
  result.items.reserve(progress.phases.size());
  for (std::size_t position = 0; position < progress.phases.size(); ++position) {
    result.items.push_back(
        QueueJobItem::make(std::string(title(progress.phases[position])), rowState(position, progress.phaseIndex)));
  }
  result.detail = progress.detail;
  result.fraction = progress.fraction();
  return result;
}

}  // namespace orvin2::JobProgressMapping
