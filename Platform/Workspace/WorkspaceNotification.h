// WorkspaceNotification: what WorkspaceNotificationCenter tells its observers, an application that
// launched or terminated.
//
// A plain value; copy it on any thread.
#pragma once

#include <cstdint>

#include "Platform/Workspace/RunningApplication.h"

namespace platform {

struct WorkspaceNotification {
  enum class Kind : std::uint8_t {
    didLaunchApplication,     // an entry appeared in the registry
    didTerminateApplication,  // an entry was removed, or its process was found gone
  };

  Kind kind = Kind::didLaunchApplication;
  RunningApplication application;

  friend bool operator==(const WorkspaceNotification&, const WorkspaceNotification&) = default;
};

}  // namespace platform
