// ProToolsImportSteps: the helper's own steps of an import run, each made over the job's
// ProToolsJobContext when the run calls it: the template rows import, the route preflight, the
// instrument import, the routing pass, the pan step, track height, the Strip Silence step, the
// session meter and the session tempo.
//
// ProToolsAutomation makes one per import job and hands it to ProToolsImportRun. Each member keeps
// its step's own contract (see ImportRunSteps and the step's type). After Strip Silence has cut the
// new tracks' clips, the job's import journal (when the context has one) is brought up to date from
// the session's listing, so that it holds the tracks as the run leaves them.
//
// Threads: the job's thread only; the context's collaborators must outlive it.
#pragma once

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportRunSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"

namespace orvin2 {

class ProToolsImportSteps final : public ImportRunSteps {
 public:
  explicit ProToolsImportSteps(ProToolsJobContext context) : context_(std::move(context)) {}

  std::vector<std::string> importTemplateSessionData(const MultiTrackImportData& data, std::stop_token stop) override;
  RoutePreflightVerdict preflightRoutes(const MultiTrackImportData& data, std::stop_token stop) override;
  void importInstruments(const std::vector<Instrument>& instruments, const MultiTrackImportData& data,
                         const ImportProgressReporter& reporter, WorkingLists& lists,
                         std::vector<std::string>& warnings, std::stop_token stop) override;
  ProToolsRoutingPass::Outcome routeGroupedByBus(const std::vector<RouteAssignment>& assignments,
                                                 std::stop_token stop,
                                                 const ProToolsRoutingPass::BusTried& busTried) override;
  std::vector<std::string> applyPan(const std::vector<PanTarget>& tracks, std::stop_token stop) override;
  FocusGatedSteps::Result applyTrackHeight(TrackHeight height, const std::vector<std::string>& names,
                                           std::stop_token stop) override;
  std::vector<std::string> stripSilenceInProTools(const std::vector<ProToolsStripSilence::TrackParams>& tracks,
                                                  const MultiTrackImportData& data, std::stop_token stop) override;
  FocusGatedSteps::Result applySessionMeter(const SessionMeter& meter, std::stop_token stop) override;
  FocusGatedSteps::Result applySessionTempo(double bpm, std::stop_token stop) override;

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
