// MacDAWDetection: the panel's Pro Tools detection and launch over the desktop's workspace.
//
// Pro Tools counts as running while one of its bundle identifiers has a running application. A
// launch looks up the installed application (ProToolsAppIdentity::applicationURL: the running
// variant's bundle, else the installed-applications folder) and asks the workspace to open it
// without activation, so Pro Tools starts behind the current front application; it does not wait
// for Pro Tools to accept scripting connections (the session watcher and the session manager wait
// on their own).
//
// One launch at a time: a call that finds a launch under way waits for it and then returns without
// opening Pro Tools again, and so does a call while the process it launched is still alive but has
// not registered as running yet. Every message goes to the "automation" category.
//
// Holds no state about Pro Tools itself: every answer is read from the desktop when asked. The
// launcher and the focus must outlive the object. Thread-safe.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>

#include "Orvin2PanelUI/CoreServices/Detection/DAWDetectionService.h"

namespace orvin2 {

class ProToolsFocus;
class ProToolsLaunching;

class MacDAWDetection final : public DAWDetectionService {
 public:
  static constexpr std::string_view kNotInstalledMessage = "Auto-launch skipped: Pro Tools is not installed.";
  static constexpr std::string_view kLaunchedMessage = "Auto-launched Pro Tools.";
  static constexpr std::string_view kLaunchFailedPrefix = "Auto-launch of Pro Tools failed: ";
  static constexpr std::string_view kActivateSkippedMessage = "Activate skipped: Pro Tools isn't running.";

  MacDAWDetection(ProToolsLaunching& launcher, ProToolsFocus& focus);

  MacDAWDetection(const MacDAWDetection&) = delete;
  MacDAWDetection& operator=(const MacDAWDetection&) = delete;

  bool isProToolsRunning() override;
  void launchProToolsIfNeeded() override;
  void activateProTools() override;

 private:
  // Whether the process this object launched last is still starting: alive, and Pro Tools not yet
  // registered as running.
  bool launchedProcessIsStarting(pid_t pid) const;
  void launch();

  ProToolsLaunching& launcher_;
  ProToolsFocus& focus_;

  std::mutex mutex_;
  std::condition_variable launchEnded_;
  bool launching_ = false;
  std::optional<pid_t> launchedPid_;
};

}  // namespace orvin2
