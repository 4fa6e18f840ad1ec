// JobAutomation: the Pro Tools automation the import, export and routing-retry handlers run their
// work on: importing audio into the open session, exporting its prints, and routing tracks again.
//
// The Pro Tools automation implements it once it exists (reached through the session manager,
// which owns it); until then the helper runs without one and refuses those commands as ones it
// does not implement. Tests give fakes.
//
// Operations run on the calling request's thread and block until Pro Tools is done. Progress is
// reported through the given function on that thread, before the operation returns. Stops,
// failures and their texts as SessionPreparation says. importAudio and exportJob run one at a time
// (the router's run slot); retryRouting may be called while a job runs and must be safe for it.
#pragma once

#include <functional>
#include <stop_token>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportOutcome.h"
#include "Orvin2Shared/Models/Jobs/ExportProgress.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"
#include "Orvin2Shared/Models/Jobs/RoutingPassResult.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"

namespace orvin2 {

class JobAutomation {
 public:
  using ImportProgressFunction = std::function<void(const ImportProgress&)>;
  using ExportProgressFunction = std::function<void(const ExportProgress&)>;

  virtual ~JobAutomation() = default;

  // Imports `data` into the open session with the job's phase plan (from `connecting` on) and
  // returns the outcome.
  virtual AutomationOutcome importAudio(const MultiTrackImportData& data, const ImportProgressFunction& progress,
                                        std::stop_token stop) = 0;

  // Exports every print of `exportData` in every format from the open session and returns the
  // outcome.
  virtual ExportOutcome exportJob(const ExportData& exportData, const ExportProgressFunction& progress,
                                  std::stop_token stop) = 0;

  // Runs the routing pass again on the open session for `assignments` (possibly none) and returns
  // what still failed. Never fails: a routing that cannot be done is reported in the result.
  virtual RoutingPassResult retryRouting(const std::vector<RouteAssignment>& assignments, std::stop_token stop) = 0;
};

}  // namespace orvin2
