// ImportRunSteps: the steps an import run (ProToolsImportRun) calls, one member per step, in the
// order the run calls them.
//
// The helper's steps (ProToolsImportSteps) make each step's driver over the job's
// ProToolsJobContext and call it; tests of the run's order, gating and cancellation give steps of
// their own. The run owns the working lists and hands them to the steps that fill them, by
// reference, filled in place.
//
// Contracts, as the run relies on them:
//   - importTemplateSessionData, preflightRoutes and importInstruments may throw; anything they
//     throw ends the job (a cancellation as platform::CancellationError);
//   - every other step never throws and reports what it could not do in its answer;
//   - the keyboard-driven steps (height, meter, tempo) answer a FocusGatedSteps::Result and are
//     only ever called through the run's focus gate.
//
// Used on the job's thread only; made per job.
#pragma once

#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/FocusGatedSteps.h"
#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportWork.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutingPass.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/RoutePreflightVerdict.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "Orvin2Shared/Models/Import/SessionMeter.h"
#include "Orvin2Shared/Models/Jobs/RouteAssignment.h"

namespace orvin2 {

class ImportRunSteps {
 public:
  // The lists one import run collects while it creates tracks, for its later steps.
  struct WorkingLists {
    // The names given to the created tracks (and met on the way).
    UsedNames usedNames;
    // One output route per created track, in import order.
    std::vector<RouteAssignment> routeAssignments;
    // Strip Silence work per created track.
    std::vector<ProToolsStripSilence::TrackParams> stripTracks;
    // Pan work per created track.
    std::vector<PanTarget> panTracks;
    // Tracks whose I/O came from a template track's duplicate or a track preset.
    std::set<std::string> templateMatchedTracks;
    std::set<std::string> presetRecalledTracks;
    // One entry per instrument that got no track.
    std::vector<std::string> skipped;
    // Instrument id to the name its track has in the session.
    std::map<std::string, std::string> trackNames;
  };

  virtual ~ImportRunSteps() = default;

  // The template rows the job asks for; the warnings.
  virtual std::vector<std::string> importTemplateSessionData(const MultiTrackImportData& data, std::stop_token stop) = 0;
  // The judgement of the job's requested routes; throws when a route does not exist.
  virtual RoutePreflightVerdict preflightRoutes(const MultiTrackImportData& data, std::stop_token stop) = 0;
  // Normalises, imports, names, colours, matches and recalls; fills `lists` and appends to
  // `warnings`.
  virtual void importInstruments(const std::vector<Instrument>& instruments, const MultiTrackImportData& data,
                                 const ImportProgressReporter& reporter, WorkingLists& lists,
                                 std::vector<std::string>& warnings, std::stop_token stop) = 0;
  // The routing pass over the assignments to apply, telling `busTried` after each bus.
  virtual ProToolsRoutingPass::Outcome routeGroupedByBus(const std::vector<RouteAssignment>& assignments,
                                                         std::stop_token stop,
                                                         const ProToolsRoutingPass::BusTried& busTried) = 0;
  // The tracks that could not be panned, in request order.
  virtual std::vector<std::string> applyPan(const std::vector<PanTarget>& tracks, std::stop_token stop) = 0;
  virtual FocusGatedSteps::Result applyTrackHeight(TrackHeight height, const std::vector<std::string>& names,
                                                   std::stop_token stop) = 0;
  // The warnings of the Strip Silence passes.
  virtual std::vector<std::string> stripSilenceInProTools(const std::vector<ProToolsStripSilence::TrackParams>& tracks,
                                                          const MultiTrackImportData& data, std::stop_token stop) = 0;
  virtual FocusGatedSteps::Result applySessionMeter(const SessionMeter& meter, std::stop_token stop) = 0;
  virtual FocusGatedSteps::Result applySessionTempo(double bpm, std::stop_token stop) = 0;
};

}  // namespace orvin2
