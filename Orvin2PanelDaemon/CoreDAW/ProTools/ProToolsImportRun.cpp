/*
 * Runs an import from the template rows to the session tempo through the ImportRunSteps interface
 * and folds the results into one outcome. importInstruments fills the working lists, and routing,
 * pan, track height and Strip Silence take their tracks from them, so it has to come before those.
 * The route verdict is obtained earlier still and is used again when the routes are chosen.
 * Warnings gather in one vector as the steps go, while the focus gate keeps its own notes until
 * the end.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsImportRun.h"

#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutePreflight.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionMeter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionTempo.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackHeight.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {
namespace {

// The separator goes in once there is text before it: {"Kick", "Snare"} with ", " gives "Kick,
// Snare", and an empty list gives an empty string. Empty names at the front therefore add no
// separator.
std::string importRunJoined(const std::vector<std::string>& names, std::string_view separator) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += separator;
    text += name;
  }
  return text;
}

void importRunAppend(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

std::string ProToolsImportRun::meterLabel(const SessionMeter& meter) { return ProToolsSessionMeter::stepName(meter); }

std::string ProToolsImportRun::tempoLabel(double bpm) { return ProToolsSessionTempo::stepName(bpm); }

// A setting that is absent skips its step together with its progress phase. The stop is checked
// before the phase begins, so a stopped job does not announce work it will not do. The one gate is
// shared by all the steps, which is how losing the front in one affects those after it.
void ProToolsImportRun::runKeyboardSteps(ImportRunSteps& steps, const MultiTrackImportData& data,
                                         const ImportRunSteps::WorkingLists& lists,
                                         const ImportProgressReporter& reporter, FocusGatedSteps& gate,
                                         std::vector<std::string>& warnings, std::stop_token stop) {
  if (data.trackHeight) {
    platform::checkCancellation(stop);
    reporter.begin(ImportPhase::applyingTrackHeight, 0);
    const std::vector<std::string> names(lists.usedNames.begin(), lists.usedNames.end());
    gate.run(ProToolsTrackHeight::stepName(*data.trackHeight),
             [&] { return steps.applyTrackHeight(*data.trackHeight, names, stop); });
  }
  if (!lists.stripTracks.empty()) {
    platform::checkCancellation(stop);
    reporter.begin(ImportPhase::strippingSilence, 0);
    if (gate.gateClosed()) {
      // Not a keyboard step of its own, but it needs the front too: recorded through the gate so
      // the note reads as every other skipped step's.
      gate.run(kStripSilenceLabel, [] { return FocusGatedSteps::Result::applied(); });
    } else {
      // Called outside the gate because it returns sentences rather than a gate result. Its
      // problems therefore land in the warnings and not among the gate's skipped steps.
      importRunAppend(warnings, steps.stripSilenceInProTools(lists.stripTracks, data, stop));
    }
  }
  if (data.sessionMeter) {
    platform::checkCancellation(stop);
    reporter.begin(ImportPhase::settingSessionMeter, 0);
    gate.run(meterLabel(*data.sessionMeter), [&] { return steps.applySessionMeter(*data.sessionMeter, stop); });
  }
  if (data.sessionTempoBPM) {
    platform::checkCancellation(stop);
    reporter.begin(ImportPhase::settingSessionTempo, 0);
    gate.run(tempoLabel(*data.sessionTempoBPM), [&] { return steps.applySessionTempo(*data.sessionTempoBPM, stop); });
  }
}

AutomationOutcome ProToolsImportRun::runImport(const MultiTrackImportData& data, const ImportProgressReporter& reporter,
                                               std::stop_token stop) {
  // Without tracks nothing runs, not even the template rows. The reporter is still finished, so
  // that the progress display ends.
  if (data.tracks.empty()) {
    reporter.finish();
    return {};
  }

  std::vector<std::string> warnings;
  ImportRunSteps::WorkingLists lists;

  platform::checkCancellation(stop);
  reporter.begin(ImportPhase::importingTemplateData, 0);
  importRunAppend(warnings, steps_.importTemplateSessionData(data, stop));

  platform::checkCancellation(stop);
  const RoutePreflightVerdict verdict = steps_.preflightRoutes(data, stop);
  if (const std::optional<std::string> warning = ProToolsRoutePreflight::preflightWarning(verdict)) {
    warnings.push_back(*warning);
  }
  // Logged without ending the job. The verdict itself goes on to routesToApply, which is where it
  // bears on the routing.
  if (verdict.kind == RoutePreflightVerdict::Kind::routesUnverifiable) {
    Log::automation().error(
        "preflight: routes unverifiable ({}) — the routing "
        "pass is skipped for this job",
        verdict.reason);
  }

  platform::checkCancellation(stop);
  steps_.importInstruments(data.tracks, data, reporter, lists, warnings, stop);

  // Tracks matched to a template and tracks with a recalled preset, merged into one set so that a
  // name in both counts once. A copy is made, leaving the working lists as they were.
  std::set<std::string> carryingOwnIO = lists.templateMatchedTracks;
  carryingOwnIO.insert(lists.presetRecalledTracks.begin(), lists.presetRecalledTracks.end());
  const std::vector<RouteAssignment> pairs =
      ProToolsRoutingPass::routesToApply(lists.routeAssignments, verdict, carryingOwnIO);
  platform::checkCancellation(stop);
  // The pass reports a stop as a flag in its result, not as an exception, so the flag has to be
  // turned into a cancellation before anything else is driven.
  const ProToolsRoutingPass::Outcome routing = routeWithProgress(steps_, pairs, reporter, stop);
  // A pass cut short left tracks unrouted that no outcome may count; nothing
  // more is driven.
  if (routing.cancelled) throw platform::CancellationError();

  platform::checkCancellation(stop);
  // Returns the names that could not be panned; an empty result adds no warning.
  const std::vector<std::string> unpanned = steps_.applyPan(lists.panTracks, stop);
  if (!unpanned.empty()) {
    warnings.push_back(std::string(kPanWarningPrefix) + importRunJoined(unpanned, ", ") +
                       std::string(kPanWarningSuffix));
  }

  // Made fresh for this run, after the steps that do not go through it. Its notes are taken out
  // below, once the last keyboard step is over.
  FocusGatedSteps gate;
  runKeyboardSteps(steps_, data, lists, reporter, gate, warnings, stop);

  reporter.finish();
  AutomationOutcome outcome;
  outcome.requested = static_cast<std::int64_t>(data.tracks.size());
  // Has to come before the skipped list is moved away on the next line, or its size could no
  // longer be relied on. Ten tracks with two skipped give eight applied.
  outcome.applied = outcome.requested - static_cast<std::int64_t>(lists.skipped.size());
  outcome.skipped = std::move(lists.skipped);
  outcome.routingFailures = routing.failures.failedBuses;
  outcome.routedTrackCount = routing.routedTrackCount;
  outcome.failedRouteAssignments = routing.failures.failedAssignments;
  outcome.warnings = std::move(warnings);
  outcome.notApplied = gate.takeWarnings();
  // Goes through the request instead of the map, so the names come out in the order the tracks
  // were asked for. A track without a name is left out, not filled in: if the second of three has
  // none, the result holds two names and its positions no longer match the request.
  for (const Instrument& track : data.tracks) {
    if (const auto name = lists.trackNames.find(track.id.text()); name != lists.trackNames.end()) {
      outcome.trackNames.push_back(name->second);
    }
  }
  return outcome;
}

ProToolsRoutingPass::Outcome ProToolsImportRun::routeWithProgress(ImportRunSteps& steps,
                                                                  const std::vector<RouteAssignment>& assignments,
                                                                  const ImportProgressReporter& reporter,
                                                                  std::stop_token stop) {
  // Counts tracks, not buses, and so does the callback: after a bus that brings the count to 3 of
  // 12 the text reads "Routing tracks (3 of 12)…". Tracks tried are counted, whether or not their
  // route took. The phase begins even with no assignments.
  const auto total = static_cast<std::int64_t>(assignments.size());
  reporter.begin(ImportPhase::routing, total);
  return steps.routeGroupedByBus(assignments, stop, [&reporter, total](std::int64_t tried) {
    reporter.update(ImportPhase::routing, fmt::format("Routing tracks ({} of {})…", tried, total), tried, total);
  });
}

}  // namespace orvin2
