// PanelDaemonRequest: what one command of a PanelClosureRouter receives for one product request.
//
// Carries the request's opcode and id, its body as it arrived (still encoded), the channel for its
// progress and the stop token the server requests stop on when the panel cancels it. A command
// decodes the body itself and reports progress with report() or the progress function. A plain
// value, copied to the command; its progress function may be called from any thread while the
// request runs.
#pragma once

#include <cstdint>
#include <stop_token>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace varda::panelkit {

struct PanelDaemonRequest {
  PanelOpcode opcode;
  std::uint64_t id = 0;
  platform::Data payload;
  PanelDaemonRouter::Progress progress;
  std::stop_token stop;

  // Reports `completed` of `total` units with no detail through the progress function; returns
  // once the server has queued or discarded it.
  void report(std::uint64_t completed, std::uint64_t total) const {
    if (progress) progress(PanelProgress{completed, total, {}});
  }
};

}  // namespace varda::panelkit
