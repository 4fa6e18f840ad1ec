/*
 * Works both folders out from the session and export data alone, the user's choice falling through
 * to the session rule. A session at /Music/Song/Song.ptx gives /Music/Song/Bounced Files.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceFolders.h"

#include <system_error>

namespace orvin2 {

std::filesystem::path ProToolsBounceFolders::sessionBounceDirectory(const varda::protools::SessionInfo& session) {
  std::filesystem::path folder;
  if (session.path && !session.path->empty()) {
    folder = session.path->parent_path();
  } else {
    // The error_code overload reports failure instead of throwing, so a missing temporary folder
    // ends in /tmp.
    std::error_code error;
    folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
  }
  return folder / kBouncedFilesFolder;
}

std::filesystem::path ProToolsBounceFolders::bounceDirectory(const ExportData& data,
                                                             const varda::protools::SessionInfo& session) {
  if (data.location && data.location->usesCustomDirectory()) return std::filesystem::path(data.location->customDirectory);
  return sessionBounceDirectory(session);
}

}  // namespace orvin2
