// ExportRequestHandler: the export run, as the command router hands it over.
//
// The router has already held the request to its gates when it calls run(): it holds the run slot
// for the request, the body decoded as a PanelExportRequest, and, when one of the export's prints
// bounces through Pro Tools' Bounce Mix dialog, the process is trusted for Accessibility. The
// handler runs the export and returns its encoded reply; the router releases the run slot when
// run() ends, whatever the outcome.
//
// Threads: run() is called on the request's own thread, one call at a time (the run slot admits
// one run), while other kinds of request may be served concurrently on other threads.
#pragma once

#include <cstdint>
#include <stop_token>

#include "Orvin2Shared/PanelWire/PanelExportRequest.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"

namespace orvin2 {

class ExportRequestHandler {
 public:
  virtual ~ExportRequestHandler() = default;

  // Runs the export of `request`. Returns the reply body (a PanelExportOutcomeFrame) already
  // encoded. Progress, cancellation and failures as RunRequestHandler::run says.
  virtual platform::Data run(std::uint64_t requestId, const PanelExportRequest& request,
                             const varda::panelkit::PanelDaemonRouter::Progress& progress,
                             std::stop_token stop) = 0;
};

}  // namespace orvin2
