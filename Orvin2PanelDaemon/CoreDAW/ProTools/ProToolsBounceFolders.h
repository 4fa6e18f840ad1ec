// ProToolsBounceFolders: the two folders every bounce of an export run uses: the one the
// workstation writes its bounces into ("Bounced Files" beside the session file) and the one the
// user wants the files in (a folder of their choice, else that same bounce folder).
//
// The export run works both out once per run and hands them to every isolated bounce. Neither
// rule touches the disk: nothing is created or checked here. Stateless; any thread.
#pragma once

#include <filesystem>
#include <string_view>

#include "Orvin2Shared/Models/Export/ExportData.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

class ProToolsBounceFolders {
 public:
  ProToolsBounceFolders() = delete;

  static constexpr std::string_view kBouncedFilesFolder = "Bounced Files";

  // The folder holding the session file, followed by "Bounced Files"; the system's temporary
  // folder stands in for the session's folder when the session has no path.
  static std::filesystem::path sessionBounceDirectory(const varda::protools::SessionInfo& session);

  // The user's own folder (as given, untrimmed) when the export names one that is not blank;
  // otherwise sessionBounceDirectory(session).
  static std::filesystem::path bounceDirectory(const ExportData& data, const varda::protools::SessionInfo& session);
};

}  // namespace orvin2
