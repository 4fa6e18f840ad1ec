/*
 * Answers, from the settings and track lists alone, which session facts a run has to fetch. The
 * per-print tests hold the rules, and the ForRun versions ask whether some print meets them, so an
 * empty print list needs nothing. needsTimelineBoundsForRun also adds a marker case that its
 * per-print test leaves out.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ExportRunPredicates.h"

#include <algorithm>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/PrintSourcePlanning.h"
#include "Orvin2Shared/ProTools/RouteResolver.h"

namespace orvin2 {

using varda::protools::Track;

bool ExportRunPredicates::routesSomewhereOtherThanMainOutput(const std::optional<RouteOutput>& route) {
  if (!route) return false;
  return !(route->name == RouteResolver::kMainOutputName && route->type == RouteOutputType::output);
}

std::vector<Track> ExportRunPredicates::onlineTracks(const std::vector<Track>& tracks) {
  std::vector<Track> online;
  std::copy_if(tracks.begin(), tracks.end(), std::back_inserter(online), [](const Track& track) { return track.isOnline; });
  return online;
}

// Dropping blanks shifts positions: {"A", "", "B"} gives {"A", "B"}, so an index into the result
// no longer matches the input.
std::vector<std::string> ExportRunPredicates::assignedOutputs(const std::vector<std::string>& outputs) {
  std::vector<std::string> assigned;
  std::copy_if(outputs.begin(), outputs.end(), std::back_inserter(assigned),
               [](const std::string& output) { return !output.empty(); });
  return assigned;
}

bool ExportRunPredicates::needsTimelineBounds(const Print& print, const ExportData& data) {
  // A marker range overrides the typed times, so this comes first, even when recall is off or a
  // time is empty.
  if (print.markerRange) return false;
  return !data.timelineRecall || print.startTime.empty() || print.stopTime.empty();
}

bool ExportRunPredicates::needsSoloRouting(const Print& print, const std::vector<Track>& sessionTracks) {
  if (!print.isSetSoloExport || print.tracks.empty()) return false;
  // The second call passes the whole session as the sources, so a row the print does not name can
  // also make the answer true.
  return PrintSourcePlanning::isolatesNonSources(print.tracks, sessionTracks) ||
         PrintSourcePlanning::isolatesNonSources(sessionTracks, sessionTracks);
}

bool ExportRunPredicates::needsLiveOutputs(const ExportData& data) {
  if (routesSomewhereOtherThanMainOutput(data.routeOutput)) return true;
  return std::any_of(data.prints.begin(), data.prints.end(), [](const Print& print) {
    // The print's own route wins outright: one set to the main output answers false even if the
    // inherited source is a bus.
    return routesSomewhereOtherThanMainOutput(print.routeOutput ? print.routeOutput : print.inheritedSource);
  });
}

bool ExportRunPredicates::needsMarkers(const std::vector<Print>& prints) {
  return std::any_of(prints.begin(), prints.end(), [](const Print& print) { return print.markerRange.has_value(); });
}

bool ExportRunPredicates::needsTimelineBoundsForRun(const std::vector<Print>& prints, const ExportData& data) {
  const auto atSessionEdge = [](const MarkerEndpoint& endpoint) {
    // Each kind but marker counts as a session edge, including one added to the enum later.
    return endpoint.kind() != MarkerEndpoint::Kind::marker;
  };
  return std::any_of(prints.begin(), prints.end(), [&](const Print& print) {
    if (needsTimelineBounds(print, data)) return true;
    // Reached with a marker range when needsTimelineBounds said false: a range from a marker to
    // the session's end still needs the bounds. The test before && guards the dereference.
    return print.markerRange && (atSessionEdge(print.markerRange->start) || atSessionEdge(print.markerRange->end));
  });
}

bool ExportRunPredicates::needsSoloRoutingForRun(const std::vector<Print>& prints, const std::vector<Track>& sessionTracks) {
  return std::any_of(prints.begin(), prints.end(),
                     [&](const Print& print) { return needsSoloRouting(print, sessionTracks); });
}

}  // namespace orvin2
