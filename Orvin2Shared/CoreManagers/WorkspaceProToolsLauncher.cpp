/*
 * Adapts the session manager's launcher interface to the process's app identity: each query is
 * forwarded to it, and opening goes through its workspace. The object keeps no state beyond that
 * reference.
 */
#include "Orvin2Shared/CoreManagers/WorkspaceProToolsLauncher.h"

#include <vector>

#include "Platform/Workspace/Workspace.h"

namespace orvin2 {

std::vector<std::string> WorkspaceProToolsLauncher::runningBundleIdentifiers() const {
  return identity_.runningBundleIdentifiers();
}

std::optional<std::filesystem::path> WorkspaceProToolsLauncher::applicationURL() const {
  return identity_.applicationURL();
}

platform::WorkspaceOpenResult WorkspaceProToolsLauncher::open(const std::filesystem::path& application,
                                                              const std::optional<std::filesystem::path>& document,
                                                              bool activates) {
  std::vector<std::filesystem::path> documents;
  // Without a document the list stays empty, and the workspace is asked to open the application
  // alone.
  if (document) documents.push_back(*document);
  return identity_.workspace().open(application, documents, activates);
}

// Asks about the pid itself, so no app identity is involved.
bool WorkspaceProToolsLauncher::hasTerminated(pid_t pid) const { return !platform::Workspace::isProcessAlive(pid); }

}  // namespace orvin2
