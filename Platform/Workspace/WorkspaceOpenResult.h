// WorkspaceOpenResult: how Workspace::open ended, the running application or why it failed.
//
// A plain value; safe to copy on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Workspace/RunningApplication.h"

namespace platform {

struct WorkspaceOpenError {
  enum class Kind : std::uint8_t {
    notABundle,      // the URL is not a bundle folder with a CFBundleIdentifier
    noExecutable,    // Info.plist names no CFBundleExecutable, or it is not an executable file
    launchFailed,    // the process could not be started
    requestFailed,   // the running application did not take the openDocuments request
  };

  Kind kind = Kind::launchFailed;
  // A line for the log: what failed and why.
  std::string message;

  friend bool operator==(const WorkspaceOpenError&, const WorkspaceOpenError&) = default;
};

// "notABundle", "noExecutable", "launchFailed", "requestFailed".
std::string_view rawValue(WorkspaceOpenError::Kind kind);

struct WorkspaceOpenResult {
  // The application that was started (its bundle identifier, pid and bundle path; it may not have
  // registered yet, so no endpoint) or the running one the documents were sent to.
  std::optional<RunningApplication> application;
  // Set exactly when application is not.
  std::optional<WorkspaceOpenError> error;

  bool ok() const { return application.has_value(); }
};

}  // namespace platform
