/*
 * Runs Strip Silence over a list of tracks in as few window passes as their settings allow. The
 * list is first regrouped by settings, then one driver, built from the job's collaborators, takes
 * each group in turn and its warnings are collected into a single list. No state passes from one
 * group to the next apart from that list.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilenceStep.h"

#include <algorithm>
#include <utility>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

std::vector<ProToolsStripSilenceStep::TuningGroup> ProToolsStripSilenceStep::tuningGroups(
    const std::vector<Target>& targets) {
  std::vector<TuningGroup> groups;
  for (const Target& target : targets) {
    // A linear search keeps groups in order of first appearance without needing an ordering or
    // hash for the settings. Kick with A, snare with B and hat with A give A: kick, hat, then B:
    // snare.
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const TuningGroup& candidate) { return candidate.params == target.params; });
    if (group == groups.end()) {
      groups.push_back({target.params, {target.track}});
    } else {
      group->tracks.push_back(target.track);
    }
  }
  return groups;
}

ProToolsStripSilenceStep::ProToolsStripSilenceStep(const ProToolsJobContext& context) : context_(context) {}

std::vector<std::string> ProToolsStripSilenceStep::stripSilenceInProTools(const std::vector<Target>& tracks,
                                                                          std::stop_token stop) const {
  if (tracks.empty()) return {};
  const std::vector<TuningGroup> groups = tuningGroups(tracks);
  if (groups.size() >= 2) {
    Log::automation().notice("strip silence: {} distinct tuning(s) across {} track(s) — one Pro Tools pass each",
                             groups.size(), tracks.size());
  }
  const ProToolsStripSilence driver(context_.ptsl, context_.windowOps, context_.automator, context_.workstationGate);
  std::vector<std::string> warnings;
  for (const TuningGroup& group : groups) {
    // A stopped job starts no further pass; the driver itself only shortens its pauses.
    platform::checkCancellation(stop);
    Log::automation().notice("strip silence: {} track(s) at threshold {:f}dB / {:f}s", group.tracks.size(),
                             group.params.thresholdDBFS, group.params.minDurationSeconds);
    for (std::string& warning : driver.strip(group.tracks, group.params, stop)) warnings.push_back(std::move(warning));
  }
  return warnings;
}

}  // namespace orvin2
