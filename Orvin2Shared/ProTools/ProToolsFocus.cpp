#include "Orvin2Shared/ProTools/ProToolsFocus.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

ProToolsFocus::ProToolsFocus(ProToolsAppIdentity& identity, platform::Sleeper& sleeper)
    : identity_(identity), sleeper_(sleeper) {}

void ProToolsFocus::activate() {
  const std::vector<platform::RunningApplication> running =
      identity_.workspace().runningApplications(identity_.bundleIdentifier());
  if (running.empty()) return;
  (void)identity_.workspace().activate(running.front(), false);
}

bool ProToolsFocus::recoverFromAvidLinkIfNeeded() {
  const platform::Workspace& workspace = identity_.workspace();
  const std::optional<platform::FrontmostApplication> front = workspace.frontmost();
  if (!front || front->bundleIdentifier != kAvidLink) return false;
  bool hidden = false;
  for (const platform::RunningApplication& link : workspace.runningApplications(kAvidLink)) {
    if (link.pid == front->pid) {
      hidden = workspace.hide(link);
      break;
    }
  }
  Log::automation().notice(
      "activate: hid Avid Link after it stole focus during Pro Tools automation (hidden={})", hidden ? 1 : 0);
  activate();
  return true;
}

bool ProToolsFocus::bringToFront(Policy policy, std::stop_token stop) {
  const int attempts = policy.attempts < 1 ? 1 : policy.attempts;
  const auto frontmostText = [this] { return identity_.frontmostBundleIdentifier().value_or("unknown"); };
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    recoverFromAvidLinkIfNeeded();
    activate();
    if (identity_.isProToolsFrontmost()) return true;
    if (policy.waitMs > 0 && policy.pollMs > 0) {
      int elapsed = 0;
      while (elapsed < policy.waitMs) {
        try {
          sleeper_.sleepFor(std::chrono::milliseconds(policy.pollMs), stop);
        } catch (const platform::CancellationError&) {
          return false;
        }
        if (stop.stop_requested()) return false;
        elapsed += policy.pollMs;
        if (identity_.isProToolsFrontmost()) return true;
      }
    }
    Log::automation().notice("activate: attempt {}/{} — Pro Tools not in front after {}ms (frontmost={})", attempt,
                             policy.attempts, policy.waitMs, frontmostText());
    if (attempt == attempts) {
      Log::automation().error(
          "activate: Pro Tools did not come to the front after {} attempts ({}ms) — frontmost={}; sending nothing",
          policy.attempts, policy.attempts * policy.waitMs, frontmostText());
      return false;
    }
  }
  return false;
}

}  // namespace orvin2
