/*
 * Builds the preset folders from the home path, turning a failed home lookup into an empty path
 * instead of an exception.
 */
#include "Orvin2Shared/ProTools/ProToolsTrackPresetLocations.h"

#include <exception>

#include "Platform/Paths/Paths.h"

namespace orvin2 {

std::filesystem::path ProToolsTrackPresetLocations::menuRoot() {
  try {
    return platform::Paths::home() / "Documents" / "Pro Tools" / "Track Presets";
  } catch (const std::exception&) {
    return {};
  }
}

std::filesystem::path ProToolsTrackPresetLocations::defaultUserFolder() {
  const std::filesystem::path root = menuRoot();
  // Appending to an empty root would give the relative path "Avid", so the empty path is passed
  // on.
  return root.empty() ? root : root / "Avid";
}

}  // namespace orvin2
