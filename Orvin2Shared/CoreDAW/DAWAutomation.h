// DAWAutomation: the workstation automation the session manager hands an organize job to.
//
// The helper passes its Pro Tools automation object, which connects to the scripting service, runs
// the organize steps on the open session (deletions, stereo folding, renames, colours, template
// matching, presets, folders, order) and reports every phase from `connecting` on; the panel
// passes an automation that does nothing. The session manager only stores it and calls organize
// from its organize entry, after its own checks.
//
// organize blocks on the calling request's thread until the job is done. Stops are cooperative:
// once `stop` is requested it ends as soon as it can with platform::CancellationError, unchanged.
// Other failures are CoreError values whose localized description is the user's text.
#pragma once

#include <functional>
#include <stop_token>

#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Jobs/AutomationOutcome.h"
#include "Orvin2Shared/Models/Import/ImportProgress.h"

namespace orvin2 {

class DAWAutomation {
 public:
  virtual ~DAWAutomation() = default;

  // Runs the organize of `data` on the session open in Pro Tools, reporting through `progress` on
  // the calling thread, and returns the job's outcome.
  virtual AutomationOutcome organize(const MultiTrackImportData& data,
                                     const std::function<void(const ImportProgress&)>& progress,
                                     std::stop_token stop) = 0;
};

}  // namespace orvin2
