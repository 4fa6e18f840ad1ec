// ExportProgress: one progress report of a running export job.
//
// The helper's export run reports, bounce by bounce, how many bounces it planned and finished and
// which print and format it is bouncing; the panel receives each report in an export progress
// message and turns it into the running job's progress and checklist (JobProgressMapping). Not
// coded by itself. A plain value; safe to pass between threads.
#pragma once

#include <cstdint>
#include <string>

namespace orvin2 {

struct ExportProgress {
  // Bounces planned for the whole job.
  std::int64_t totalBounces = 0;
  // Bounces finished so far.
  std::int64_t completedBounces = 0;
  // Name of the print being bounced.
  std::string currentPrintName;
  // Label of the format being bounced.
  std::string currentFormat;
  // Position of the current print among the job's prints, counted from 0.
  std::int64_t printIndex = 0;
  // Number of prints in the job.
  std::int64_t printCount = 0;

  friend bool operator==(const ExportProgress&, const ExportProgress&) = default;
};

}  // namespace orvin2
