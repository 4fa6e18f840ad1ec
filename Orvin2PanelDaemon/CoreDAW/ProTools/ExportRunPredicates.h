// ExportRunPredicates: which session facts the export run reads before its prints, and the two
// filters of the track lists it works with.
//
// Each fact drives the workstation (its windows or the scripting interface), so the run reads one
// only when the export's settings or some print ask for it: the live outputs when some route leads
// elsewhere than the main output, the timeline bounds when some print's range needs the session's
// start or end, the solo routing when a solo print's tracks may reach the mix source through an aux
// input or a folder (which must then be soloed with them, or the print is silent).
//
// Pure functions; none fails; any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class ExportRunPredicates final {
 public:
  ExportRunPredicates() = delete;

  // False for no route and for the output named exactly "Out 1-2" (letter case counts) typed
  // output; true for every other route ("Out 1-2" untyped, a bus or a routing folder included).
  static bool routesSomewhereOtherThanMainOutput(const std::optional<RouteOutput>& route);

  // The online tracks, in order.
  static std::vector<varda::protools::Track> onlineTracks(const std::vector<varda::protools::Track>& tracks);

  // The non-empty texts, in order, duplicates kept.
  static std::vector<std::string> assignedOutputs(const std::vector<std::string>& outputs);

  // A print without a marker range whose range needs the bounds: the export's timeline recall is
  // off, or its start or stop time is empty.
  static bool needsTimelineBounds(const Print& print, const ExportData& data);

  // A solo print (isSetSoloExport) naming tracks, in a session that has an aux input or a folder
  // (basic or routing) for their sound to pass through or for the print to name. The track list does
  // not say where a track's output goes, so any such row in the session is reason to read.
  static bool needsSoloRouting(const Print& print, const std::vector<varda::protools::Track>& sessionTracks);

  // --- The run's decisions over its prints ------------------------------------------------------

  // The export's route, or some job print's own route (else its inherited source), leads elsewhere
  // than the main output. Give it the job's prints (the "Master" print is not looked at).
  static bool needsLiveOutputs(const ExportData& data);
  // Some print has a marker range.
  static bool needsMarkers(const std::vector<Print>& prints);
  // Some print needsTimelineBounds, or some print's marker range starts or ends at the session's
  // start or end.
  static bool needsTimelineBoundsForRun(const std::vector<Print>& prints, const ExportData& data);
  // Some print needsSoloRouting.
  static bool needsSoloRoutingForRun(const std::vector<Print>& prints,
                                     const std::vector<varda::protools::Track>& sessionTracks);
};

}  // namespace orvin2
