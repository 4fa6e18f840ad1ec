// PanelContext: the values one panel view hands down to its views: the host's instance id and where
// diagnostic lines go. Copied by value; several panels may live in one process, so these values are
// per view, never process-wide.
//
// Main thread only (the callbacks too).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"

namespace varda::panelkit {

struct PanelContext {
  std::uint32_t instanceID = 0;
  // Passes a diagnostic line on to the host's log callback, if it gave one.
  std::function<void(const std::string&)> log = [](const std::string&) {};

  // The context of a view no hosting controller set up: instance 0, a log that drops its lines.
  static PanelContext unavailable() { return {}; }
};

}  // namespace varda::panelkit
