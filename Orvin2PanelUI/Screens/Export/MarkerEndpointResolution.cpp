/*
 * Matches a stored marker endpoint first by number and then, if that finds nothing, by a key made
 * from its name.
 */
#include "Orvin2PanelUI/Screens/Export/MarkerEndpointResolution.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin2 {
namespace {

// Both sides of the name comparison go through this key, so "Verse" and "verse (Stereo)" count as
// the same name.
std::string markerKey(std::string_view name) {
  return platform::CaseMapping::lowercased(ProToolsNameMatching::strippingFormatTag(name));
}

}  // namespace

std::optional<MarkerEndpoint> resolveMarkerEndpoint(const MarkerEndpoint& stored, const std::vector<MarkerOption>& markers) {
  if (stored.kind() != MarkerEndpoint::Kind::marker) return stored;
  const auto numbered =
      std::find_if(markers.begin(), markers.end(), [&](const MarkerOption& m) { return m.number == stored.number(); });
  if (numbered != markers.end()) return MarkerEndpoint::marker(numbered->number, numbered->name);
  if (stored.name().empty()) return std::nullopt;
  const auto key = markerKey(stored.name());
  const MarkerOption* only = nullptr;
  for (const auto& marker : markers) {
    if (markerKey(marker.name) != key) continue;
    // A second marker with the same key makes the name ambiguous, so the result is none rather
    // than the first match.
    if (only != nullptr) return std::nullopt;
    only = &marker;
  }
  if (only == nullptr) return std::nullopt;
  return MarkerEndpoint::marker(only->number, only->name);
}

}  // namespace orvin2
