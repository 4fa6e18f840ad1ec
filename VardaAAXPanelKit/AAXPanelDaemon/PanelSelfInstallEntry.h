// PanelSelfInstallEntry: the helper program's first step, which installs the helper's own bundle
// into the helper folder and ends the process when the panel started it to do just that.
//
// The panel may start the packaged helper with the single argument
// PanelHelperSelfInstall::argument; the helper then copies its own bundle into place
// (PanelHelperSelfInstall::install), logs the outcome under its bundle identifier with the category
// "self-install", and exits with PanelHelperSelfInstall::succeeded (0) or ::failed (70), never
// building a server, taking the lock or touching the socket. The panel reads only the status.
//
// Call installSelfIfAsked() from main() before anything else, on the main thread. The other members
// are the same steps for a caller (or a test) that supplies the bundle and the Application Support
// root itself.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

class PanelSelfInstallEntry final {
 public:
  PanelSelfInstallEntry() = delete;

  static constexpr std::string_view kLogCategory = "self-install";
  static constexpr std::string_view kInstalledMessage = "installed by the helper itself";

  // Returns at once when the self-install argument is not among argv[1..argc); otherwise installs
  // the running executable's own bundle for `packaging` (a PanelDaemonPackaging or anything with
  // its bundle identifier and four path names) and ends the process with the install's status.
  template <class Packaging>
  static void installSelfIfAsked(const Packaging& packaging, int argc, const char* const* argv) {
    installSelfIfAsked(PanelPaths::from(packaging), packaging.bundleIdentifier(), argc, argv);
  }
  // The same with the helper paths and logging subsystem given directly.
  static void installSelfIfAsked(const PanelPaths& paths, std::string_view logSubsystem, int argc,
                                 const char* const* argv);
  // The same installing `bundle` under `applicationSupportRoot` (the user's Application Support
  // folder when absent) in place of the running executable's own bundle.
  static void installSelfIfAsked(const PanelPaths& paths, std::string_view logSubsystem, int argc,
                                 const char* const* argv, const std::filesystem::path& bundle,
                                 const std::optional<std::filesystem::path>& applicationSupportRoot);

  // Whether the self-install argument is among the arguments after the program name, at any place.
  static bool isAsked(int argc, const char* const* argv);

  // Installs `bundle` (under `applicationSupportRoot`, or the user's Application Support folder),
  // logs the outcome and returns the exit status to end with: succeeded, or failed with the error
  // logged as "self-install failed (<domain> <code><underlying>)", where <underlying> is " / " and
  // the domain and code of a nested cause, or nothing. Never throws.
  static int install(const PanelPaths& paths, std::string_view logSubsystem, const std::filesystem::path& bundle,
                     const std::optional<std::filesystem::path>& applicationSupportRoot = std::nullopt) noexcept;

  // The bundle the running executable lies in: three levels above it (bundle/Contents/MacOS/exe).
  // Throws std::filesystem::filesystem_error when the executable's path cannot be read.
  static std::filesystem::path currentBundle();

  // The text that stands for `error` in the failure line: "<domain> <code>" and the nested cause.
  static std::string describeFailure(const std::exception_ptr& error);
};

}  // namespace varda::panelkit
