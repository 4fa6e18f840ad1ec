// PanelSelfInstallEntry: the helper program's first step, which installs the helper's own bundle
// into the helper folder and ends the process when the panel started it to do just that.
//
// The panel may start the packaged helper with the single argument
// PanelHelperSelfInstall::argument; the helper then copies its own bundle into place
// (PanelHelperSelfInstall::install), logs the outcome under its bundle identifier with the category
// "self-install", and exits with PanelHelperSelfInstall::succeeded (0) or ::failed (70), never
// building a server, taking the lock or touching the socket. The panel reads only the status.
//
// Only the helper's own app bundle is installed: the folder three levels above the running program
// must hold a Contents/Info.plist naming the helper's bundle identifier (the packaging's, which is
// also the logging subsystem). A program started outside its bundle copies nothing and exits with
// the failure status (PanelHelperBundleError).
//
// The process ends right after the outcome is logged. A helper whose log lines are copied to a file
// only later (by a sink that never runs in this mode) passes `beforeExit`, which runs on the calling
// thread after the outcome is logged and before the process ends: the place to write them out.
//
// Call installSelfIfAsked() from main() before anything else, on the main thread. The other members
// are the same steps for a caller (or a test) that supplies the bundle and the Application Support
// root itself.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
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

  // Runs just before the process ends in self-install mode. Must not throw (what it throws is
  // ignored).
  using BeforeExit = std::function<void()>;

  // Returns at once when the self-install argument is not among argv[1..argc); otherwise installs
  // the running executable's own bundle for `packaging` (a PanelDaemonPackaging or anything with
  // its bundle identifier and four path names) and ends the process with the install's status,
  // after `beforeExit`.
  template <class Packaging>
  static void installSelfIfAsked(const Packaging& packaging, int argc, const char* const* argv,
                                 const BeforeExit& beforeExit = {}) {
    installSelfIfAsked(PanelPaths::from(packaging), packaging.bundleIdentifier(), argc, argv, beforeExit);
  }
  // The same with the helper paths and the helper's bundle identifier (the logging subsystem too)
  // given directly.
  static void installSelfIfAsked(const PanelPaths& paths, std::string_view bundleIdentifier, int argc,
                                 const char* const* argv, const BeforeExit& beforeExit = {});
  // The same installing `bundle` under `applicationSupportRoot` (the user's Application Support
  // folder when absent) in place of the running executable's own bundle.
  static void installSelfIfAsked(const PanelPaths& paths, std::string_view bundleIdentifier, int argc,
                                 const char* const* argv, const std::filesystem::path& bundle,
                                 const std::optional<std::filesystem::path>& applicationSupportRoot,
                                 const BeforeExit& beforeExit = {});

  // Throws PanelHelperBundleError unless `bundle` is an app bundle whose Contents/Info.plist names
  // `bundleIdentifier` (exact comparison).
  static void requireHelperBundle(const std::filesystem::path& bundle, std::string_view bundleIdentifier);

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
