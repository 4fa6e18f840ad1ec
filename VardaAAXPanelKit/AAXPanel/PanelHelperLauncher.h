// PanelHelperLauncher: what the panel calls when it finds no helper to talk to. In one call it
// finds the helper app shipped in the plug-in, brings the installed copy up to date through its
// installer, falls back to letting the packaged helper install itself when the panel's process
// cannot write the copy, and starts the installed helper in a session of its own. It returns the
// new process id; connecting, waiting for readiness and stopping are the caller's.
//
// The packaged helper is looked for next to the library holding this code (dladdr): first
// "../Resources/<helper app>" from the library's folder (the plug-in's Contents/Resources when the
// library lies in Contents/Frameworks), then "<helper app>" beside the library, then each of the
// additional source bundles. The first that is a real folder is taken; the installer validates it.
//
// Processes are started with posix_spawn, an empty signal mask and only descriptors 0 to 2 open
// (nothing of the host's leaks into a helper that outlives it). The helper gets a new session
// (POSIX_SPAWN_SETSID) and no arguments, and is reaped by the process's child reaper when it ends;
// the self-install runs in the panel's session with the one argument "--aax-panel-install-self"
// and must end with a normal exit 0 within 30 s (polled every 50 ms) or it is killed and the call
// fails with copyFailed. Both waits run on the injected sleeper; in production the boot-time clock
// (platform::BootClock), which keeps counting while the machine sleeps.
//
// Before the installed copy is replaced, the shutdown hook asks a running helper to stop; the
// launcher then waits, bounded, until the helper folder's "daemon.lock" is free, since a new helper
// that meets the old one's lock exits at once.
//
// Logs under the caller's subsystem, category "helper-launcher". Keeps no state between calls and
// does not serialise them; every call blocks its thread (a worker, never the GUI thread).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanel/InstalledPanelHelperIdentity.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperInstaller.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHelperStarting.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

// What tests replace in a launcher. Absent members take the production ones.
struct PanelHelperLauncherSeams {
  // The clock of the self-install's deadline and polls and of the lock wait (BootClock when absent).
  platform::Sleeper* sleeper = nullptr;
  // In place of the launcher's own installer's install(): installs the packaged app at the given
  // location, calling the shutdown hook before the installed copy changes.
  std::function<InstalledPanelHelperIdentity(const std::filesystem::path& source,
                                             const PanelHelperInstaller::Shutdown& shutdown)>
      install;
};

class PanelHelperLauncher final : public PanelHelperStarting {
 public:
  using Shutdown = PanelHelperInstaller::Shutdown;
  using Install = decltype(PanelHelperLauncherSeams::install);

  using Seams = PanelHelperLauncherSeams;

  static constexpr std::string_view kLogCategory = "helper-launcher";
  static constexpr std::chrono::seconds kSelfInstallTimeLimit{30};
  static constexpr std::chrono::milliseconds kSelfInstallPollInterval{50};
  static constexpr std::chrono::seconds kLockReleaseTimeLimit{5};
  static constexpr std::chrono::milliseconds kLockPollInterval{50};

  PanelHelperLauncher(PanelPaths paths, const PanelDaemonPackaging& metadata,
                      PanelHelperSignaturePolicy signaturePolicy, std::vector<std::filesystem::path> additionalSourceBundles,
                      std::optional<std::filesystem::path> applicationSupportRoot, std::string logSubsystem,
                      Shutdown shutdown, Seams seams = {});

  // Finds, installs and starts the helper; returns its process id. Throws PanelHelperError: the
  // installer's errors but copyFailed, the self-install's (spawnFailed, copyFailed, the identity
  // read's), and the start's (the installed copy's validation error, pathOutsideContainer,
  // spawnFailed). With nothing packaged the installed copy is started as it is.
  pid_t installAndStartProcess();

  // The same, true when a helper was started; a failure is logged ("the helper did not start: …").
  using PanelHelperStarting::installAndStart;
  bool installAndStart() override;

  // Where the packaged helper app lies, if anywhere (see the type's comment).
  std::optional<std::filesystem::path> packagedHelperBundleURL() const;

  const PanelHelperInstaller& installer() const { return installer_; }

 private:
  pid_t spawn() const;
  void installThroughHelper(const std::filesystem::path& packaged) const;
  // Waits until no process holds the helper folder's lock, at most kLockReleaseTimeLimit.
  void waitForLockRelease() const;
  std::filesystem::path helperInstallURL() const;

  PanelPaths paths_;
  PanelHelperInstaller installer_;
  std::vector<std::filesystem::path> additionalSourceBundles_;
  std::optional<std::filesystem::path> applicationSupportRoot_;
  Shutdown shutdown_;
  platform::Sleeper& sleeper_;
  Install install_;
  platform::Logger logger_;
};

}  // namespace varda::panelkit
