/*
 * Picks a default folder by falling back in steps, from Application Support to the system's
 * temporary folder to /tmp, and appends the same subfolder name in each case.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateMaterialization.h"

#include <exception>
#include <system_error>

#include "Platform/Paths/Paths.h"

namespace orvin2 {

std::filesystem::path ProToolsTemplateMaterialization::defaultSupportRoot() {
  std::filesystem::path applicationSupport;
  try {
    applicationSupport = platform::Paths::applicationSupport();
  } catch (const std::exception&) {
    std::error_code error;
    applicationSupport = std::filesystem::temp_directory_path(error);
    if (error) applicationSupport = "/tmp";
  }
  return applicationSupport / kSupportFolderName;
}

}  // namespace orvin2
