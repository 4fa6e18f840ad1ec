/*
 * Sorts a print's tracks into coloured category groups in one pass. groups() keeps a list of keys
 * parallel to its result, so a key's position is also its group's, and takes each new group's
 * colour from categoryRgb().
 */
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintTrackGroups.h"

#include <algorithm>
#include <utility>

#include "Orvin2Shared/Models/Classification/RecognitionLabelNames.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

std::uint32_t PrintTrackGroups::categoryRgb(std::string_view key) {
  static constexpr std::pair<std::string_view, std::uint32_t> kColours[] = {
      {"unclassified", 0x8E8E93}, {"bass", 0xAF52DE},    {"brass", 0xFFCC00}, {"drums", 0xFF9500},
      {"guitar", 0x28CD41},       {"keys", 0x007AFF},    {"sfx", 0x8E8E93},   {"strings", 0xFF2D55},
      {"synth", 0x30B0C7},        {"vocal", 0xFF3B30},   {"woodwinds", 0xA2845E},
  };
  for (const auto& [known, rgb] : kColours) {
    if (key == known) return rgb;
  }
  return kUnknownCategoryRgb;
}

std::vector<PrintTrackGroups::Group> PrintTrackGroups::groups(const std::vector<varda::protools::Track>& tracks) {
  std::vector<std::string> keys;
  std::vector<Group> result;
  for (const auto& track : tracks) {
    const std::string key = track.category.empty() ? std::string(kUnclassified) : track.category;
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
      keys.push_back(key);
      result.push_back({RecognitionLabelNames::displayName(key), categoryRgb(key), {}});
      // The push_back may have moved the keys, which would leave the old iterator dangling, so it
      // is taken afresh from the end.
      found = keys.end() - 1;
    }
    // The mask keeps the low 24 bits: 0xFF28CD41 becomes 0x28CD41.
    result[static_cast<std::size_t>(found - keys.begin())].tracks.push_back({track.name, track.color & 0xFFFFFFu});
  }
  return result;
}

}  // namespace orvin2
