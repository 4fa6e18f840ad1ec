/*
 * Builds a queue job in two steps: the selected prints are copied out and renumbered, then packed
 * with the settings and session tracks into export data that travels in the payload. An empty
 * selection stops the build before any data is made. Reopening goes the other way and takes the
 * non-favourite prints back out of that data. Nothing here keeps state, and the inputs are left
 * unchanged.
 */
#include "Orvin2PanelUI/Screens/Export/ExportJobBuilding.h"

namespace orvin2 {

std::vector<Print> selectedPrintsRenumbered(const std::vector<Print>& prints, const std::set<platform::Uuid>& selected) {
  std::vector<Print> kept;
  for (const auto& print : prints) {
    if (!selected.contains(print.id)) continue;
    Print copy = print;
    // The size before the push is the next free index, so indexes run without gaps: picking the
    // second and fourth of four prints gives 0 and 1. Selected ids that match no print are
    // ignored.
    copy.index = static_cast<std::int64_t>(kept.size());
    kept.push_back(std::move(copy));
  }
  return kept;
}

ExportData makeExportData(const std::vector<Print>& prints, const SettingsDraft& settings,
                          const std::vector<varda::protools::Track>& sessionTracks,
                          const std::optional<std::optional<RouteOutput>>& routeOverride) {
  const MultipleAudioFormat first = settings.formats.empty() ? MultipleAudioFormat{} : settings.formats.front();
  ExportData data;
  data.baseFileName = settings.baseFileName;
  data.fileSuffixes = settings.fileSuffix;
  data.audioFormat = first.audioFormat;
  data.method = settings.method;
  data.includeMp3 = first.includeMp3;
  data.includeMaster = false;
  data.bounceSecondCyclePass = first.bounceSecondCyclePass;
  data.includeAudioTail = first.includeAudioTail;
  data.addToProject = settings.addToProject;
  data.addToProjectPosition = settings.addToProjectPosition;
  data.includeAutomations = first.includeAutomations;
  data.bypassEffects = first.bypassEffects;
  data.normalize = first.normalize;
  data.fileFormat = first.fileFormat;
  data.usePrefixSampleRate = false;
  data.mp3Quality = first.mp3Quality;
  data.bitDepth = first.bitDepth;
  data.sampleRate = first.sampleRate;
  data.timelineRecall = true;
  data.namingStyle = settings.namingStyle;
  data.location = settings.location;
  data.selectedProjectID.reset();
  data.selectedProjectName.reset();
  // The two optional levels differ: an empty outer one keeps the settings' source, while a set
  // outer one holding an empty inner one leaves the export without a route.
  data.routeOutput = routeOverride ? *routeOverride : settings.mixSource;
  data.multipleAudioFormats = settings.formats;
  data.prints = prints;
  data.favoritePrints.clear();
  data.sessionTracks = sessionTracks;
  return data;
}

std::optional<ExportJob> makeExportJob(const std::vector<Print>& prints, const std::set<platform::Uuid>& selected,
                                       const SettingsDraft& settings,
                                       const std::vector<varda::protools::Track>& sessionTracks,
                                       const std::optional<varda::protools::SessionInfo>& session) {
  auto chosen = selectedPrintsRenumbered(prints, selected);
  if (chosen.empty()) return std::nullopt;
  const auto count = chosen.size();
  ExportJob job;
  job.payload.sessionName = session ? session->name : "Session";
  // The path stays at its default when there is no session or the session has no path.
  if (session && session->path) job.payload.sessionPath = session->path->string();
  job.payload.exportData = makeExportData(std::move(chosen), settings, sessionTracks);
  job.title = job.payload.sessionName;
  job.subtitle = std::to_string(count) + " print" + (count == 1 ? "" : "s");
  return job;
}

// Prints keep their stored index, so leaving out a favourite at 1 returns 0 and 2.
std::vector<Print> restoredSessionPrints(const ExportData& data) {
  std::vector<Print> prints;
  for (const auto& print : data.prints) {
    if (!print.favorite) prints.push_back(print);
  }
  return prints;
}

}  // namespace orvin2
