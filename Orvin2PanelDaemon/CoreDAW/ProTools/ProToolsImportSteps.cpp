/*
 * Carries out the steps of an import run by passing each on to the class that does the work, built
 * anew for the call or called statically, over the shared job context. Results travel between
 * steps through the caller's working lists and the return values, not through members set here.
 * Two steps do more than forward: pan converts its targets, and Strip Silence brings the import
 * journal up to date afterwards. Errors pass up unchanged, except those of that journal update.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportSteps.h"

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsInstrumentImport.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutePreflight.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionMeter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionTempo.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilenceStep.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateRowsImport.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackClips.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackHeight.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackPan.h"

namespace orvin2 {

std::vector<std::string> ProToolsImportSteps::importTemplateSessionData(const MultiTrackImportData& data,
                                                                        std::stop_token stop) {
  return ProToolsTemplateRowsImport(context_).importTemplateSessionData(data, stop);
}

RoutePreflightVerdict ProToolsImportSteps::preflightRoutes(const MultiTrackImportData& data, std::stop_token stop) {
  return ProToolsRoutePreflight(context_).preflightRoutes(data, stop);
}

void ProToolsImportSteps::importInstruments(const std::vector<Instrument>& instruments,
                                            const MultiTrackImportData& data, const ImportProgressReporter& reporter,
                                            WorkingLists& lists, std::vector<std::string>& warnings,
                                            std::stop_token stop) {
  // The working lists are handed over one by one, by position, and filled in place. Neighbours
  // such as the template-matched and preset-recalled tracks both hold track names, so check the
  // order against the callee's signature when changing either.
  ProToolsInstrumentImport(context_).importInstruments(
      instruments, data, reporter, lists.usedNames, lists.routeAssignments, lists.stripTracks, lists.panTracks,
      lists.templateMatchedTracks, lists.presetRecalledTracks, lists.skipped, lists.trackNames, warnings, stop);
}

ProToolsRoutingPass::Outcome ProToolsImportSteps::routeGroupedByBus(const std::vector<RouteAssignment>& assignments,
                                                                    std::stop_token stop,
                                                                    const ProToolsRoutingPass::BusTried& busTried) {
  // The callback is passed straight through, so progress is reported from within the pass while
  // this call is still blocking.
  return ProToolsRoutingPass(context_).routeGroupedByBus(assignments, stop, busTried);
}

std::vector<std::string> ProToolsImportSteps::applyPan(const std::vector<PanTarget>& tracks, std::stop_token stop) {
  // The run's pan targets and the pan step's own are separate types with the same two fields,
  // copied here in order. The names returned are the tracks that could not be panned.
  std::vector<ProToolsTrackPan::Target> request;
  request.reserve(tracks.size());
  for (const PanTarget& target : tracks) request.push_back({.track = target.track, .pan = target.pan});
  return ProToolsTrackPan::apply(request, context_, stop);
}

FocusGatedSteps::Result ProToolsImportSteps::applyTrackHeight(TrackHeight height, const std::vector<std::string>& names,
                                                              std::stop_token stop) {
  // The result is not judged here: the focus gate that runs this step takes it and keeps the note
  // if the height was not applied.
  return ProToolsTrackHeight(context_).applyTrackHeight(height, names, stop);
}

std::vector<std::string> ProToolsImportSteps::stripSilenceInProTools(
    const std::vector<ProToolsStripSilence::TrackParams>& tracks, const MultiTrackImportData&, std::stop_token stop) {
  // The import data goes unused, hence the unnamed parameter, as each track's settings already
  // come with it in the list. This must run before the journal is refreshed, since it changes the
  // clips to be recorded.
  std::vector<std::string> warnings = ProToolsStripSilenceStep(context_).stripSilenceInProTools(tracks, stop);
  // Strip Silence cut the tracks' clips: the journal keeps them as the run leaves them.
  if (context_.importJournal && !tracks.empty()) {
    // Caught here so that a failed update does not cost the caller the warnings already gathered.
    try {
      // Without this, a run that died later would leave records that no longer match the session:
      // one clip recorded, several present after the cut. The next import's plan would then take
      // the track for one the user had changed and keep it instead of replacing it.
      context_.importJournal->refresh(ProToolsTrackClips::read(*context_.ptsl, stop).tracks());
    } catch (...) {
      // Left as recorded: a track the journal does not find as it left it is kept, with a word.
    }
  }
  return warnings;
}

FocusGatedSteps::Result ProToolsImportSteps::applySessionMeter(const SessionMeter& meter, std::stop_token stop) {
  return ProToolsSessionMeter(context_).applySessionMeter(meter, stop);
}

FocusGatedSteps::Result ProToolsImportSteps::applySessionTempo(double bpm, std::stop_token stop) {
  // The tempo is passed on unrounded, the same value that ProToolsImportRun builds the step's
  // label from.
  return ProToolsSessionTempo(context_).applySessionTempo(bpm, stop);
}

}  // namespace orvin2
