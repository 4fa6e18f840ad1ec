/*
 * Compares the tracks asked for with a snapshot of the session's solo and mute states and plans
 * only the changes needed. make() sorts the names into lists to switch on or off, and writes()
 * turns those lists into ordered writes.
 */
#include "Orvin2PanelUI/Models/Export/PreviewIsolationPlan.h"

#include <algorithm>

namespace orvin2 {
namespace {

bool holds(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> without(const std::vector<std::string>& names, const std::vector<std::string>& removed) {
  std::vector<std::string> kept;
  for (const auto& name : names) {
    if (!holds(removed, name)) kept.push_back(name);
  }
  return kept;
}

}  // namespace

PreviewIsolationPlan PreviewIsolationPlan::make(const std::vector<std::string>& isolating, bool useSolo,
                                                const std::vector<varda::protools::TrackIsolationState>& snapshot) {
  std::vector<std::string> session;
  std::vector<std::string> soloed;
  std::vector<std::string> muted;
  for (const auto& track : snapshot) {
    session.push_back(track.name);
    if (track.isSoloed) soloed.push_back(track.name);
    if (track.isMuted) muted.push_back(track.name);
  }
  std::vector<std::string> present;
  // Names the session does not hold are dropped; the rest keep the caller's order.
  for (const auto& name : isolating) {
    if (holds(session, name)) present.push_back(name);
  }
  PreviewIsolationPlan plan;
  if (useSolo) {
    // Tracks already in the wanted state are left alone: asking for A and B while B and C are
    // soloed turns A on and C off.
    plan.soloOn = without(present, soloed);
    plan.soloOff = without(soloed, present);
  } else {
    // Here every solo goes off, even on the given tracks, and those not yet muted are muted.
    plan.soloOff = soloed;
    plan.muteOn = without(present, muted);
  }
  return plan;
}

std::vector<PreviewIsolationWrite> PreviewIsolationPlan::writes() const {
  using Control = PreviewIsolationWrite::Control;
  // The order matters to whoever applies the writes: solo before mute, and within each the
  // releases first.
  const PreviewIsolationWrite candidates[] = {
      {Control::solo, soloOff, false}, {Control::solo, soloOn, true},
      {Control::mute, muteOff, false}, {Control::mute, muteOn, true}};
  std::vector<PreviewIsolationWrite> result;
  for (const auto& write : candidates) {
    // Empty lists are skipped, so a session already in the wanted state gives no writes.
    if (!write.names.empty()) result.push_back(write);
  }
  return result;
}

}  // namespace orvin2
