// SessionCheckedImportSteps: an import or organize run's steps with the open session checked before
// each one (PlannedSessionCheck), so that a run whose session was switched in the workstation stops
// at its next step instead of importing, routing or typing into the other session.
//
// Every step asks the check first, then the steps it wraps; a session that is no longer the planned
// one ends the step with PlannedSessionCheck::Switched before anything reaches the workstation
// (so a step that otherwise never throws may throw that). Made per job over the job's own steps;
// used on the job's thread only.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportRunSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PlannedSessionCheck.h"

namespace orvin2 {

class SessionCheckedImportSteps final : public ImportRunSteps {
 public:
  SessionCheckedImportSteps(ImportRunSteps& steps, const PlannedSessionCheck& check) : steps_(steps), check_(check) {}

  std::vector<std::string> importTemplateSessionData(const MultiTrackImportData& data, std::stop_token stop) override;
  RoutePreflightVerdict preflightRoutes(const MultiTrackImportData& data, std::stop_token stop) override;
  void importInstruments(const std::vector<Instrument>& instruments, const MultiTrackImportData& data,
                         const ImportProgressReporter& reporter, WorkingLists& lists,
                         std::vector<std::string>& warnings, std::stop_token stop) override;
  ProToolsRoutingPass::Outcome routeGroupedByBus(const std::vector<RouteAssignment>& assignments, std::stop_token stop,
                                                 const ProToolsRoutingPass::BusTried& busTried) override;
  std::vector<std::string> applyPan(const std::vector<PanTarget>& tracks, std::stop_token stop) override;
  FocusGatedSteps::Result applyTrackHeight(TrackHeight height, const std::vector<std::string>& names,
                                           std::stop_token stop) override;
  std::vector<std::string> stripSilenceInProTools(const std::vector<ProToolsStripSilence::TrackParams>& tracks,
                                                  const MultiTrackImportData& data, std::stop_token stop) override;
  FocusGatedSteps::Result applySessionMeter(const SessionMeter& meter, std::stop_token stop) override;
  FocusGatedSteps::Result applySessionTempo(double bpm, std::stop_token stop) override;

 private:
  ImportRunSteps& steps_;
  const PlannedSessionCheck& check_;
};

}  // namespace orvin2
