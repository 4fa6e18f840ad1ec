/*
 * Computes the placements, categories and names of a session load as plain functions that keep no
 * state between calls. Naming runs in two steps: renameMap joins placement names with suggestions,
 * and renames looks up each track's sourceName in that map. The map keys must therefore be the
 * names the tracks were added under, or no rename is found. The caller applies the returned
 * renames itself.
 */
#include "Orvin2PanelUI/Screens/Home/SessionIntakeRules.h"

#include <algorithm>
#include <cstddef>

#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"

namespace orvin2 {

namespace {

// The position of the first category named `name` (exact comparison), or the list's size.
std::size_t positionOf(const std::string& name, const std::vector<ImportCategoryDefault>& order) {
  const auto found = std::find_if(order.begin(), order.end(),
                                  [&](const ImportCategoryDefault& category) { return category.name == name; });
  return static_cast<std::size_t>(found - order.begin());
}

}  // namespace

std::vector<orvin::editor::ClipPlacement> SessionIntakeRules::clipPlacements(
    const std::vector<varda::protools::SessionClipImport>& clips) {
  std::vector<orvin::editor::ClipPlacement> placements;
  placements.reserve(clips.size());
  for (const auto& clip : clips) {
    placements.push_back({platform::Uuid::random(), clip.fileURL, clip.startTime, clip.sourceStart, clip.duration,
                          std::nullopt});
  }
  return placements;
}

orvin::editor::TrackCategory SessionIntakeRules::pairCategory(const orvin::editor::TrackCategory& left,
                                                              const orvin::editor::TrackCategory& right,
                                                              const std::vector<ImportCategoryDefault>& order) {
  if (order.empty()) return left;
  const std::size_t rightPosition = positionOf(right.name, order);
  // With the order Drums, Bass, Keys, a left Keys (2) and a right Bass (1) give Bass. A right name
  // not in the list sits at 3, never below the left position, so the left half wins; equal
  // positions also keep the left.
  if (rightPosition < order.size() && rightPosition < positionOf(left.name, order)) return right;
  return left;
}

std::string SessionIntakeRules::namingFileName(const std::string& trackName) {
  return ProToolsNameMatching::strippingFormatTag(trackName) + ".wav";
}

std::map<std::string, std::string> SessionIntakeRules::renameMap(const std::vector<std::string>& placementNames,
                                                                 const std::vector<std::string>& suggestions) {
  std::map<std::string, std::string> map;
  // The shorter list sets the length: three names with two suggestions leave the third name
  // without an entry.
  const std::size_t count = std::min(placementNames.size(), suggestions.size());
  for (std::size_t index = 0; index < count; ++index) map.emplace(placementNames[index], suggestions[index]);
  return map;
}

std::vector<std::pair<platform::Uuid, std::string>> SessionIntakeRules::renames(
    const std::vector<orvin::editor::Track>& tracks, const std::map<std::string, std::string>& renameMap) {
  std::vector<std::pair<platform::Uuid, std::string>> result;
  for (const auto& track : tracks) {
    // Equal names mark a track as not yet renamed. Once a suggestion has been applied to the name,
    // it differs from sourceName and later passes skip the track here.
    if (track.name != track.sourceName) continue;
    const auto suggestion = renameMap.find(track.sourceName);
    if (suggestion == renameMap.end() || suggestion->second.empty() || suggestion->second == track.name) continue;
    result.emplace_back(track.id, suggestion->second);
  }
  return result;
}

std::string SessionIntakeRules::noClipsMessage(const std::optional<std::string>& sessionName) {
  return "Opened “" + sessionName.value_or("the session") +
         "”, but couldn’t read its clips — the session may use media Orvin can’t map yet (e.g. an AAF import).";
}

}  // namespace orvin2
