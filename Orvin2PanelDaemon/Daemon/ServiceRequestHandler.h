// ServiceRequestHandler: the helper's requests besides the runs: route discovery, template
// reading, classification, routing retry and account actions.
//
// The command router applies each request's gates before it calls here: Accessibility trust for
// route discovery, template reading and routing retry; the run slot for template reading (held for
// the length of the call and released by the router afterwards); decoding the body as the
// request's own body type (an undecodable route request is served as scope `all`, a template
// request without a body as a read of the open session). Each operation
// returns its reply body already encoded; a failure the user should read belongs in the reply
// (their reply bodies carry one), so what an operation throws is passed to the server unchanged
// (platform::CancellationError, PanelRouterFailure, or any other error as the kit's generic failure).
//
// Threads: every operation but readTemplate may be called at any time from several request
// threads at once, also while a run holds the run slot: implementations must be safe for that.
#pragma once

#include <cstdint>
#include <stop_token>

#include "Orvin2Shared/PanelWire/Orvin2Command.h"
#include "Orvin2Shared/PanelWire/PanelAccountRequest.h"
#include "Orvin2Shared/PanelWire/PanelClassifyRequest.h"
#include "Orvin2Shared/PanelWire/PanelRetryRoutingRequest.h"
#include "Orvin2Shared/PanelWire/PanelRouteScope.h"
#include "Orvin2Shared/PanelWire/PanelTemplateRequest.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"

namespace orvin2 {

class ServiceRequestHandler {
 public:
  virtual ~ServiceRequestHandler() = default;

  // Whether this handler can do `command` at all. The router asks before any gate, so a command
  // the helper cannot do yet is refused as unknown without asking for Accessibility, claiming the
  // run slot or publishing a state. Called from any thread; must be cheap and never change.
  virtual bool serves(Orvin2Command command) const = 0;

  // Reads the open session's routes in `scope`; reply PanelRoutesReply.
  virtual platform::Data discoverRoutes(PanelRouteScope scope, std::stop_token stop) = 0;
  // Reads the open session (a request with an empty path) or the template file the request names
  // as template content, reporting progress through `progress` before it returns; reply
  // PanelTemplateReply (a read that fails is a reply with its failure).
  virtual platform::Data readTemplate(std::uint64_t requestId, const PanelTemplateRequest& request,
                                      const varda::panelkit::PanelDaemonRouter::Progress& progress,
                                      std::stop_token stop) = 0;
  // Classifies one audio file; reply PanelClassifyReply.
  virtual platform::Data classify(const PanelClassifyRequest& request, std::stop_token stop) = 0;
  // Runs the routing pass again for the request's assignments; reply PanelRoutingPassReply.
  virtual platform::Data retryRouting(const PanelRetryRoutingRequest& request, std::stop_token stop) = 0;
  // Performs one account action; reply PanelAccountReply.
  virtual platform::Data account(const PanelAccountRequest& request, std::stop_token stop) = 0;
};

}  // namespace orvin2
