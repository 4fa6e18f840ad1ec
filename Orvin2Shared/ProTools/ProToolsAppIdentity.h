// ProToolsAppIdentity: which workstation the helper drives: its bundle identifier, whether it
// runs, where it is installed, and whether this process has a user interface of its own to give
// the front back to.
//
// A workstation is any running application whose bundle identifier is one of
// bundleIdentifierCandidates. The identifier to drive is resolved once and cached while an
// application with it runs (the frontmost candidate first, else the first running candidate,
// else the first candidate), so the helper keeps driving the same variant however the front
// changes.
//
// One object per process, built by the composition root (through AXUIAutomator). Thread-safe: the
// cache is guarded by a mutex held only while it is read or replaced.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Workspace/Workspace.h"

namespace orvin2 {

class ProToolsAppIdentity {
 public:
  static constexpr std::string_view kProTools = "com.avid.ProTools";
  static constexpr std::string_view kProToolsDeveloper = "com.avid.ProToolsDeveloper";
  // The Info.plist key that marks a program without a user interface of its own.
  static constexpr std::string_view kBackgroundOnlyKey = "LSUIElement";

  // How this process shows itself, for returnFocusToThisApp.
  struct Surface {
    // Whether the process has an application object (a user interface); the helper has none.
    bool hasApplicationObject = false;
    // This process's Info.plist top dictionary (its LSUIElement entry is read).
    platform::Dictionary info;
    // Brings this process to the front; only called for a user-facing process.
    std::function<void()> activateSelf;
  };

  // The candidates in order of preference.
  static const std::vector<std::string>& bundleIdentifierCandidates();
  // Whether `bundleIdentifier` is one of the candidates.
  static bool isProTools(std::string_view bundleIdentifier);

  // A process without a user interface of its own (the helper).
  ProToolsAppIdentity(platform::Workspace workspace, platform::Sleeper& sleeper);
  ProToolsAppIdentity(platform::Workspace workspace, platform::Sleeper& sleeper, Surface surface);

  ProToolsAppIdentity(const ProToolsAppIdentity&) = delete;
  ProToolsAppIdentity& operator=(const ProToolsAppIdentity&) = delete;

  const platform::Workspace& workspace() const { return workspace_; }

  // The candidates, in candidate order, with at least one running application.
  std::vector<std::string> runningBundleIdentifiers() const;

  // The identifier of the workstation to drive; never empty.
  std::string bundleIdentifier();

  // Where the workstation to launch is installed: the first of runningBundleIdentifiers, then the
  // other candidates, that the workspace knows a bundle for.
  std::optional<std::filesystem::path> applicationURL() const;

  // The bundle of `bundleIdentifier`: its running application's bundle, else the installed one.
  std::optional<std::filesystem::path> bundleLocation(std::string_view bundleIdentifier) const;

  // Whether this process is an application with a user interface of its own: not when its
  // LSUIElement is true (a Boolean, "1", "true" in any case, or a non-zero number); otherwise
  // when it has an application object.
  bool isUserFacingSurface() const;

  // Gives the front back to this process when it is user-facing: activates it, waits
  // `settleTime` (cancellation only shortens the wait), and activates it once more when a
  // workstation took the front meanwhile.
  void returnFocusToThisApp(std::chrono::milliseconds settleTime, std::stop_token stop = {});

  // The frontmost application's bundle identifier, when there is one.
  std::optional<std::string> frontmostBundleIdentifier() const;
  // Whether the frontmost application is a workstation (either candidate).
  bool isProToolsFrontmost() const;

 private:
  std::string resolveBundleIdentifier() const;

  platform::Workspace workspace_;
  platform::Sleeper& sleeper_;
  Surface surface_;
  std::mutex mutex_;
  std::optional<std::string> cachedBundleIdentifier_;
};

}  // namespace orvin2
