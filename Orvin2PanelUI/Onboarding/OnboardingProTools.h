// OnboardingProTools: what the tour's Pro Tools readiness row asks of the panel's Pro Tools:
// whether it runs, the session open in it after a fresh read, starting it, and handing a session
// file to the system so that Pro Tools opens it.
//
// The panel's onboarding root carries one, filled by the composition root over the panel's
// detection, session manager and workspace; a member left empty answers "not running", "no
// session" or does nothing. Every call may block (detection, gRPC, a spawn): the tour makes them on
// a worker thread, so they must be callable from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>

#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

struct OnboardingProTools {
  std::function<bool()> isRunning;
  // Re-reads the open session and answers it; none when Pro Tools has none open (or is not running).
  std::function<std::optional<varda::protools::SessionInfo>(std::stop_token)> refreshedSession;
  // Starts Pro Tools when it is installed and not running; returns once the start was asked for.
  std::function<void()> launchIfNeeded;
  // Asks the system to open `sessionFile` in Pro Tools, starting it first when it is not running.
  std::function<void(const std::filesystem::path& sessionFile)> openSessionFile;
};

}  // namespace orvin2
