/*
 * Lower-cases names through the platform's case mapping and tests a track's type against the two
 * folder kinds.
 */
#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"

#include "Platform/Text/CaseMapping.h"

namespace orvin2 {

std::string exportLowered(std::string_view text) { return platform::CaseMapping::lowercased(text); }

bool isFolderTrack(const varda::protools::Track& track) {
  return track.type == varda::protools::TrackType::basicFolder ||
         track.type == varda::protools::TrackType::routingFolder;
}

}  // namespace orvin2
