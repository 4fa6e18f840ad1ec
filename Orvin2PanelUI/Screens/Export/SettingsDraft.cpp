/*
 * Builds the editable print settings from stored export data and supplies the small rules around
 * them. The functions work on their arguments alone and return new values, so a caller has to
 * store the result for it to take effect.
 */
#include "Orvin2PanelUI/Screens/Export/SettingsDraft.h"

namespace orvin2 {

SettingsDraft settingsDraft(const ExportData& data, const std::optional<std::filesystem::path>& defaultFolder) {
  SettingsDraft draft;
  draft.baseFileName = data.baseFileName;
  draft.fileSuffix = data.fileSuffixes;
  draft.method = data.method;
  draft.namingStyle = data.namingStyle;
  draft.mixSource = data.routeOutput;
  draft.addToProject = data.addToProject;
  draft.addToProjectPosition = data.addToProjectPosition;
  // An empty stored list is skipped so that the draft keeps the single default format from its
  // initializer.
  if (!data.multipleAudioFormats.empty()) draft.formats = data.multipleAudioFormats;
  draft.location = data.location.value_or(ExportLocation{false, std::string(), false});
  // A stored custom folder is kept as it is. Only an empty one takes the default folder, and
  // goingToVezori is then cleared even if the stored location had it set.
  if (draft.location.customDirectory.empty() && defaultFolder) {
    draft.location.customDirectory = defaultFolder->string();
    draft.location.goingToVezori = false;
  }
  return draft;
}

std::vector<MultipleAudioFormat> formatsRealigned(std::vector<MultipleAudioFormat> formats, std::int64_t sampleRate,
                                                  std::int64_t bitDepth) {
  for (auto& format : formats) {
    format.sampleRate = sampleRate;
    format.bitDepth = bitDepth;
  }
  return formats;
}

std::filesystem::path sessionBounceDirectory(const std::filesystem::path& sessionFile) {
  // Works on the path text alone: "/Work/Song/Song.ptx" gives "/Work/Song/Bounced Files".
  return sessionFile.parent_path() / "Bounced Files";
}

std::string overridesSummary(const std::vector<Print>& prints, const std::set<platform::Uuid>& selected) {
  std::size_t count = 0;
  for (const auto& print : prints) {
    // Both conditions must hold: an override on an unselected print is not counted, nor is a
    // selected print without a routeOutput.
    if (selected.contains(print.id) && print.routeOutput) ++count;
  }
  if (count == 0) return "None have per-print overrides.";
  return std::to_string(count) + (count == 1 ? " has" : " have") + " per-print overrides.";
}

}  // namespace orvin2
