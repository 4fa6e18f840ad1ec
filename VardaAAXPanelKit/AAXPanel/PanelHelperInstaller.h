// PanelHelperInstaller: keeps the installed copy of the helper app in step with the copy that
// ships inside the plug-in.
//
// The installed copy lives at the helper folder's app (PanelPaths::validatedHelperInstallURL,
// under the user's Application Support folder or a given root). install() validates the packaged
// copy, leaves an identical installed copy alone (no shutdown, no file change), and otherwise stops
// a running helper through the caller's shutdown hook, copies the packaged bundle to a staged
// sibling ".replacement-<UUID>-<app name>", validates the staged copy and swaps it into place in
// one rename: moved when nothing is there, exchanged with the old folder (renameat2
// RENAME_EXCHANGE) and the old tree removed when a folder is there. Missing folders are created
// with mode 0700. Nothing is ever copied into the install location itself.
//
// Logs under the caller's subsystem, category "helper-installer": "helper installed, version …" on
// a change, and why a change failed ("the helper was not replaced: … (step …, …)").
//
// Keeps no state between calls (the file system is its state); install() blocks the calling
// thread, the launcher's worker. Two installs in flight use different staging names and the later
// swap wins; the launcher that owns an installer is its only caller.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanel/InstalledPanelHelperIdentity.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperBundleValidator.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperSignaturePolicy.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

class PanelDaemonPackaging;

class PanelHelperInstaller {
 public:
  // Stops a running helper before the installed copy changes; runs to completion and cannot fail
  // (what it throws is ignored).
  using Shutdown = std::function<void()>;

  static constexpr std::string_view kLogCategory = "helper-installer";

  PanelHelperInstaller(PanelPaths paths, const PanelDaemonPackaging& metadata,
                       PanelHelperSignaturePolicy signaturePolicy,
                       std::optional<std::filesystem::path> applicationSupportRoot, std::string logSubsystem);

  const PanelPaths& paths() const { return paths_; }
  const PanelHelperBundleValidator& validator() const { return validator_; }

  // The installed copy's identity; PanelHelperError: pathOutsideContainer when the install location
  // cannot be formed, else what validating it throws (executableMissing when nothing is there).
  InstalledPanelHelperIdentity installedIdentity() const;

  // Makes the installed copy identical to the packaged app at `source` and returns the packaged
  // copy's identity. Throws PanelHelperError: the source's validation error (nothing touched),
  // pathOutsideContainer, copyFailed (folders, copy, swap, or a staged copy of another identity),
  // the staged copy's validation error, invalidBundle when a file or link sits at the install
  // location. After a failure no staged copy remains; `shutdown` has run for every failure from the
  // folder step on.
  InstalledPanelHelperIdentity install(const std::filesystem::path& source, const Shutdown& shutdown) const;

  // The install location; PanelHelperError(pathOutsideContainer) when it cannot be formed.
  std::filesystem::path helperInstallURL() const;

  // An error as the log shows it: "<domain> <code>", and " / <domain> <code>" for a nested cause.
  static std::string describe(const std::exception_ptr& error);

 private:
  // Puts the staged bundle at `location`; returns nothing, throws invalidBundle for a non-folder
  // there and std::filesystem::filesystem_error when the rename fails.
  static void swap(const std::filesystem::path& staged, const std::filesystem::path& location);

  PanelPaths paths_;
  PanelHelperBundleValidator validator_;
  std::optional<std::filesystem::path> applicationSupportRoot_;
  platform::Logger logger_;
};

}  // namespace varda::panelkit
