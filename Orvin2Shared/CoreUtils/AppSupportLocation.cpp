/*
 * Builds the log folder path from an Application Support root, the packaging's container name and
 * a fixed folder name. When the user's root can't be had, a chain of temporary folders stands in
 * for it.
 */
#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"

#include <system_error>

#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Paths/PathError.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// The user's temporary folder: the private runtime folder when it can be had, else the system's.
fs::path temporaryBase() {
  try {
    return platform::Paths::runtime();
  } catch (const platform::PathError&) {
  }
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : base;
}

}  // namespace

fs::path AppSupportLocation::logsDirectory(const fs::path& applicationSupport) {
  return applicationSupport / Orvin2Wire::packaging().applicationSupportContainerName() / kLogsFolderName;
}

fs::path AppSupportLocation::logsDirectory() {
  try {
    // Both calls sit inside the try, so a root that is known but can't be created also leads to
    // the temporary folder.
    const fs::path root = platform::Paths::applicationSupport();
    platform::Paths::makeFolders(root);
    return logsDirectory(root);
  } catch (const platform::PathError&) {
    return logsDirectory(temporaryBase());
  }
}

}  // namespace orvin2
