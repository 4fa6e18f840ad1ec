// ProToolsStripSilenceStep: the import and organize runs' Strip Silence step over the tracks whose
// categories ask for it, each track with its own settings.
//
// The workstation's Strip Silence window holds one set of settings at a time, so the step groups
// the run's list by identical settings (all four values exactly equal; tuningGroups) and makes one
// pass of the window driver (ProToolsStripSilence::strip) per group, in the order each set first
// appears, the tracks of a group in list order. It returns the passes' warnings, in order, for the
// run to add to the job's outcome. Whether it runs at all after the workstation refused the focus
// earlier in the job is the run's decision.
//
// Failure behaviour: never fails on its own; each pass reports its problems as warnings and the
// next group still runs. Cancellation: a job stopped before a pass starts ends the step with
// platform::CancellationError (the passes already made keep their effect); a pass under way runs
// to its end, as the driver does.
//
// Threads: a plain value over the job's collaborators, made per job; one call at a time. Each pass
// takes the workstation gate for itself (the driver does).
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"

namespace orvin2 {

class ProToolsStripSilenceStep {
 public:
  // One track to strip and its settings (the run's list, in its order).
  using Target = ProToolsStripSilence::TrackParams;

  // One set of settings and its tracks, in list order.
  struct TuningGroup {
    StripSilenceParams params;
    std::vector<std::string> tracks;
    friend bool operator==(const TuningGroup&, const TuningGroup&) = default;
  };

  // `targets` grouped: a track joins the first group with equal settings, or opens a new one at
  // the end.
  static std::vector<TuningGroup> tuningGroups(const std::vector<Target>& targets);

  explicit ProToolsStripSilenceStep(const ProToolsJobContext& context);

  // One pass per tuning group; the warnings of every pass in order. An empty list touches nothing.
  std::vector<std::string> stripSilenceInProTools(const std::vector<Target>& tracks, std::stop_token stop = {}) const;

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
