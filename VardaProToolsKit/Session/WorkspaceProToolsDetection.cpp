/*
 * Answers whether Pro Tools runs by passing both bundle identifiers to the workspace it was built
 * with, storing no result between calls.
 */
#include "VardaProToolsKit/Session/WorkspaceProToolsDetection.h"

#include <utility>
#include <vector>

namespace varda::protools {

WorkspaceProToolsDetection::WorkspaceProToolsDetection(platform::Workspace workspace)
    : workspace_(std::move(workspace)) {}

bool WorkspaceProToolsDetection::isProToolsRunning() {
  return workspace_.isAnyRunning(
      std::vector<std::string_view>(kProToolsBundleIdentifiers.begin(), kProToolsBundleIdentifiers.end()));
}

}  // namespace varda::protools
