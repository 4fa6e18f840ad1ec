// JobProgress: the live progress of a running job as the panel's queue shows it, whatever kind of
// job it is: the share done, one line saying what happens now, and the job's checklist.
//
// JobProgressMapping builds one from every export or import progress report; the queue holds it in
// the running job's status (QueueJobStatus). Held in memory only. A plain value; not thread-safe to
// change while read.
#pragma once

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Jobs/QueueJobItem.h"

namespace orvin2 {

struct JobProgress {
  // Share of the job done, from 0 to 1 as the progress mapping computes it (an export report that
  // counts more bounces done than planned can go past 1).
  double fraction = 0;
  // One line saying what the job does now.
  std::string detail;
  // The running job's checklist, in display order.
  std::vector<QueueJobItem> items;

  // Equal when all three fields are; fractions compare as floating-point numbers.
  friend bool operator==(const JobProgress&, const JobProgress&) = default;
};

}  // namespace orvin2
