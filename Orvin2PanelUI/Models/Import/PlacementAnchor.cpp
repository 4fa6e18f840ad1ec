/*
 * Lists the named tracks of a session as anchors and finds the anchor a remembered name stands
 * for. The search tries the exact name first and a looser key second.
 */
#include "Orvin2PanelUI/Models/Import/PlacementAnchor.h"

#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

// A name less its channel-format tag, lower-cased: the form in which a remembered anchor name is
// matched when it is not found exactly.
std::string anchorKey(std::string_view name) {
  return platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name));
}

}  // namespace

std::vector<PlacementAnchor> PlacementAnchor::anchors(const std::vector<varda::protools::Track>& fromSessionTrackList) {
  std::vector<PlacementAnchor> result;
  for (std::size_t index = 0; index < fromSessionTrackList.size(); ++index) {
    const varda::protools::Track& track = fromSessionTrackList[index];
    // Skipped tracks still use up an index: in "A", "", "B" the anchor for "B" has position 2.
    if (track.name.empty()) continue;
    result.push_back(PlacementAnchor{track.name, track.type, static_cast<std::int64_t>(index)});
  }
  return result;
}

std::optional<PlacementAnchor> PlacementAnchor::migrating(std::string_view legacyName,
                                                          const std::vector<PlacementAnchor>& into) {
  // The exact pass comes first, so "Vox" finds the track "Vox" even when "Vox (Stereo)" shares its
  // key.
  for (const PlacementAnchor& anchor : into) {
    if (anchor.name == legacyName) return anchor;
  }
  const std::string key = anchorKey(legacyName);
  // An empty key would otherwise match names that also reduce to nothing.
  if (key.empty()) return std::nullopt;
  std::optional<PlacementAnchor> found;
  for (const PlacementAnchor& anchor : into) {
    if (anchorKey(anchor.name) != key) continue;
    if (found) return std::nullopt;  // ambiguous
    found = anchor;
  }
  return found;
}

}  // namespace orvin2
