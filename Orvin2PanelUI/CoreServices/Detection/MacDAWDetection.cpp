/*
 * Asks the launcher whether Pro Tools runs, opens it when needed and leaves activation to the
 * focus. launchProToolsIfNeeded() is the gate: under mutex_ it joins the launch under way or
 * claims a new one through launching_, then calls launch() with the mutex released. launch()
 * stores the new pid, by which later calls recognise a start that is still going on.
 */
#include "Orvin2PanelUI/CoreServices/Detection/MacDAWDetection.h"

#include <exception>
#include <filesystem>
#include <string>

#include "Orvin2Shared/CoreManagers/ProToolsLaunching.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2Shared/ProTools/ProToolsFocus.h"

namespace orvin2 {

MacDAWDetection::MacDAWDetection(ProToolsLaunching& launcher, ProToolsFocus& focus)
    : launcher_(launcher), focus_(focus) {}

bool MacDAWDetection::isProToolsRunning() {
  try {
    return !launcher_.runningBundleIdentifiers().empty();
  } catch (const std::exception&) {
    return false;
  }
}

bool MacDAWDetection::launchedProcessIsStarting(pid_t pid) const { return !launcher_.hasTerminated(pid); }

void MacDAWDetection::launchProToolsIfNeeded() {
  {
    std::unique_lock lock(mutex_);
    if (launching_) {
      // Join the launch under way: its outcome is ours, and a second open would start a second
      // Pro Tools while the first has not registered yet.
      launchEnded_.wait(lock, [this] { return !launching_; });
      return;
    }
    // Covers the gap between spawn and registration: the pid is alive but Pro Tools is not listed
    // yet. In the other cases the pid is stale and is dropped.
    if (launchedPid_ && launchedProcessIsStarting(*launchedPid_) && !isProToolsRunning()) return;
    launchedPid_.reset();
    launching_ = true;
  }
  // A std::exception must not leave here: launching_ would stay true and the waiting callers would
  // never wake.
  try {
    launch();
  } catch (const std::exception& error) {
    Log::automation().error("{}{}", kLaunchFailedPrefix, error.what());
  }
  {
    std::lock_guard lock(mutex_);
    launching_ = false;
  }
  launchEnded_.notify_all();
}

void MacDAWDetection::launch() {
  if (isProToolsRunning()) return;
  const std::optional<std::filesystem::path> application = launcher_.applicationURL();
  if (!application) {
    Log::automation().debug(kNotInstalledMessage);
    return;
  }
  const platform::WorkspaceOpenResult result = launcher_.open(*application, std::nullopt, /*activates=*/false);
  if (!result.ok()) {
    Log::automation().error("{}{}", kLaunchFailedPrefix, result.error ? result.error->message : std::string());
    return;
  }
  {
    // Takes the mutex itself, so launch() must be called without it: std::mutex is not recursive.
    std::lock_guard lock(mutex_);
    launchedPid_ = result.application->pid;
  }
  Log::automation().debug(kLaunchedMessage);
}

void MacDAWDetection::activateProTools() {
  if (!isProToolsRunning()) {
    Log::automation().debug(kActivateSkippedMessage);
    return;
  }
  focus_.activate();
}

}  // namespace orvin2
