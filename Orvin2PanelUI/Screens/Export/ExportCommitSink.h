// ExportCommitSink: where a finished export job goes: the three ways the export screen hands a job
// (payload, title, subtitle) to the job queue. The export screen builds it over the panel's queue;
// the closures are called on the GUI thread and must not block it.
#pragma once

#include <functional>
#include <string>

#include "Orvin2Shared/Models/Jobs/ExportJobPayload.h"

namespace orvin2 {

struct ExportCommitSink {
  using Submit = std::function<void(const ExportJobPayload& payload, const std::string& title, const std::string& subtitle)>;

  // Queue the job and run it at once on its own. Always set.
  Submit runNow;
  // Queue the job and run every queued job.
  Submit runAll;
  // Queue the job without starting anything.
  Submit enqueue;
};

}  // namespace orvin2
