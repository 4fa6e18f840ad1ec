// JobProgressMapping: turns the helper's progress reports into the one form in which the panel's
// queue shows every running job (JobProgress: an overall fraction, a one-line detail and a
// checklist of pending, running and done rows).
//
// The queue asks for an export job's checklist once, when the job starts, keeps it, and maps every
// export progress report against it; it maps every import or organize report on its own, as such a
// report carries its whole plan. The helper uses the export checklist too, in the report it builds
// after an export run.
//
// Rows: the row at position i stands done when i is below the report's current index k, running
// when i equals k and pending above it; k is compared signed, so a negative k leaves every row
// pending and a k at or past the end makes every row done. Every mapping makes its rows anew, each
// with a fresh identifier.
//
// Stateless and pure; callable from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Jobs/JobProgress.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"

namespace orvin2::JobProgressMapping {

// The name of the row that stands for the master print bounced after the listed prints.
inline constexpr std::string_view kMasterRowName = "Master";

// The checklist rows of an export job: the name of every print in `prints`, in order and as stored
// (an unnamed print gives an empty row name), then "Master" when `includeMaster` is set.
std::vector<std::string> checklistNames(const ExportData& exportData);

// An export report against the job's checklist: one row per checklist name, placed by
// `printIndex`; the detail "Rendering <print> — <format>", or "Rendering…" while no print name is
// known; the fraction completedBounces / totalBounces, not clamped (more bounces done than planned
// reports past 1), and 0 with no bounces planned.
JobProgress jobProgress(const ExportProgress& progress, const std::vector<std::string>& checklist);

// An import or organize report: one row per phase of the plan, titled with the phase's title and
// placed by `phaseIndex`; the report's own detail; its weighted fraction (ImportProgress::fraction).
JobProgress jobProgress(const ImportProgress& progress);

}  // namespace orvin2::JobProgressMapping
