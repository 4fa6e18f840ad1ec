// PanelHelperSelfInstall: how the helper bundle copies itself into its fixed place in the user's
// Application Support container.
//
// The helper travels inside the plug-in's bundle but runs from the helper folder (PanelPaths). One
// way the panel gets it there is to start the packaged helper with the single argument `argument`;
// the helper then installs its own bundle with install() and exits with `succeeded` or `failed`,
// never serving. The panel and the helper both carry these constants; the entry that reads the
// command line is in the daemon module (PanelSelfInstallEntry).
//
// The install copies the bundle next to its place under a fresh hidden staging name and then swaps
// it in with one rename, so a panel starting the helper sees either the old bundle or the new one,
// never a half-copied one. Not safe against two installs into the same folder at once (the helper
// installs itself before it takes the one-helper lock); everything it does is on the calling thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

class PanelHelperSelfInstall final {
 public:
  PanelHelperSelfInstall() = delete;

  // The command-line argument that asks the helper to install itself and exit.
  static constexpr std::string_view argument = "--aax-panel-install-self";
  // Exit statuses: the bundle is in place / the install failed.
  static constexpr std::int32_t succeeded = 0;
  static constexpr std::int32_t failed = 70;
  // The staging item's name starts with this, followed by an upper-case UUID, "-" and the install
  // location's last component.
  static constexpr std::string_view kStagingPrefix = ".replacement-";

  // Puts a copy of the helper bundle at `bundle` at paths.validatedHelperInstallURL(root), where
  // root is `applicationSupportRoot` or else the user's Application Support folder. Returns at
  // once, copying nothing, when `bundle` already is that location. Otherwise it creates the
  // missing folders above the location (mode 0700), copies the bundle recursively to a staging
  // item beside the location and then exchanges it with the folder there, or moves it there when
  // nothing is. Throws PanelPathError when the location fails its checks,
  // PanelHelperSelfInstallError::fileExists when a non-folder item (a symbolic link included) is
  // at the location, and std::filesystem::filesystem_error when the file system refuses a step. A
  // failed copy or swap removes the staging item and leaves the previous install as it was.
  static void install(const std::filesystem::path& bundle, const PanelPaths& paths,
                      const std::optional<std::filesystem::path>& applicationSupportRoot = std::nullopt);

  // The staging name for an install location whose last component is `installName`.
  static std::string stagingName(std::string_view installName);

  // Creates every missing folder from the top down to `folder`, each with mode 0700 exactly (the
  // umask does not widen or narrow it); folders already there keep theirs. Throws
  // std::filesystem::filesystem_error (with the errno) when one cannot be made, or when `folder`
  // ends up not being a folder.
  static void createPrivateFolders(const std::filesystem::path& folder);
};

}  // namespace varda::panelkit
