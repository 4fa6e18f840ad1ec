// PanelLegacyHelpers: removes helper copies that earlier builds installed under another app name.
//
// The helper was once installed as "Orvin2 Panel Helper.app"; after the rename an old copy would
// linger in the helper folder beside "Orvin Extension.app". The entry point calls
// removeInstalledCopies once at start, before it serves, with the earlier names and the helper's
// own bundle identifier, so only copies that really are this helper are removed.
//
// Call from the entry point's thread; the file system is the only state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

struct PanelLegacyHelpers {
  // The app names, without ".app", under which earlier builds installed the helper.
  static const std::vector<std::string>& earlierNames();

  // For each name in order: the folder <name>.app in `folder` is removed with everything in it
  // when it is an application bundle whose identifier equals `identifier` exactly, unless it is
  // the running helper's own bundle (compared after normalising both paths). Logs to the helper's
  // process log "removed the helper's copy from before its rename: <name>" on success and
  // "could not remove the old helper <name>: <error code>" on failure, then goes on with the
  // next name. A name that is not one plain file name is skipped. Logs nothing for a name whose
  // folder is absent, not a bundle, or another app's. Never throws.
  static void removeInstalledCopies(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                    std::string_view identifier) noexcept;
  // The same with the running helper's bundle given (none: no copy is the running helper).
  static void removeInstalledCopies(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                    std::string_view identifier,
                                    const std::optional<std::filesystem::path>& runningBundle) noexcept;
};

}  // namespace orvin2
