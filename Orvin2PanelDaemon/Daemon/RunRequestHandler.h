// RunRequestHandler: the import and organize runs, as the command router hands them over.
//
// The router has already held the request to its gates when it calls run(): it holds the run slot
// for the request, the process is trusted for Accessibility, the body decoded as a PanelRunRequest
// and its kind agrees with the command. The handler runs the job and returns its encoded reply;
// the router releases the run slot when run() ends, whatever the outcome.
//
// Threads: run() is called on the request's own thread, one call at a time (the run slot admits
// one run), while other kinds of request may be served concurrently on other threads.
#pragma once

#include <cstdint>
#include <stop_token>

#include "Orvin2Shared/PanelWire/Orvin2Command.h"
#include "Orvin2Shared/PanelWire/PanelRunRequest.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"

namespace orvin2 {

class RunRequestHandler {
 public:
  virtual ~RunRequestHandler() = default;

  // Runs the import (`command` runImport) or organize (runOrganize) job of `request`. Returns the
  // reply body (a PanelOutcomeFrame) already encoded. Progress goes through `progress`, called on
  // this thread (or at least before run() returns: calls made after it returned are dropped), so
  // every report reaches the panel in order and before the reply. Throws
  // platform::CancellationError once `stop` is requested and the work has noticed it; any other
  // exception is the run's failure, reported to the panel as "runFailed" with its user-facing text
  // (a CoreError's localized description, otherwise what()). A PanelRouterFailure passes unchanged.
  virtual platform::Data run(Orvin2Command command, std::uint64_t requestId, const PanelRunRequest& request,
                             const varda::panelkit::PanelDaemonRouter::Progress& progress,
                             std::stop_token stop) = 0;
};

}  // namespace orvin2
