// PanelDaemonRouter: the interface through which the kit's daemon server hands every admitted
// product request to the product's code.
//
// The server knows the wire but nothing of the product. For each admitted request it calls
// route() from that request's own worker thread, never from the server's executor, so several
// route() calls run at once, and cancel() and shutdownWhenIdle() may run while they do: an
// implementation must be safe for concurrent use (the product's router confines its state to
// the main queue). The server holds the router through a shared_ptr, and each request's worker
// keeps its own copy until route() returns.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelOpcode.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace varda::panelkit {

class PanelDaemonRouter {
 public:
  // Reports one progress update of a running request. May be called any number of times, from
  // any thread, while route() runs; each call returns once the update has been queued on the
  // request's ordered queue or discarded (the server drops values it would not send).
  using Progress = std::function<void(const PanelProgress&)>;

  // The server's name for one admitted connection: unique for the server's life, never 0.
  using ConnectionID = std::uint64_t;

  virtual ~PanelDaemonRouter() = default;

  // Runs one request: `payload` is the request's body exactly as received. Returns the complete
  // result body, which the server sends as it is as an opaque `result` payload. Throws
  // PanelRouterFailure to refuse with a code of its own; platform::CancellationError once `stop`
  // has been requested and the work has noticed (the server sends "cancelled"); any other
  // exception becomes the kit's generic router failure. A cancelled request must return or throw
  // soon after `stop` is requested; the server sends nothing further for it either way.
  virtual platform::Data route(PanelOpcode opcode, std::uint64_t requestId, const platform::Data& payload,
                               const Progress& progress, std::stop_token stop) = 0;

  // route() for a router that keeps something for the panel that asked until that panel goes:
  // `connection` names the connection the request came on, as connectionClosed() names it once it
  // has closed. The server calls this one; by default it is route().
  virtual platform::Data routeFrom(ConnectionID /*connection*/, PanelOpcode opcode, std::uint64_t requestId,
                                   const platform::Data& payload, const Progress& progress, std::stop_token stop) {
    return route(opcode, requestId, payload, progress, stop);
  }

  // Told once for each admitted connection, after it closed (the panel went, the server dropped or
  // closed it, or the server stopped) and once none of its requests is still being routed, save
  // those that outlive it: nothing more will be routed for `connection`. Runs with the server's
  // lock held, on its executor or on the worker of the connection's last request to end: must
  // return promptly and never throw; it may publish state.
  virtual void connectionClosed(ConnectionID /*connection*/) noexcept {}

  // Told once at most per request, after the server has sent the "cancelled" error frame and
  // requested stop on the request's token. Runs on the server's executor: must return promptly
  // and never throw.
  virtual void cancel(std::uint64_t requestId) noexcept = 0;

  // Told when a panel that negotiated graceful shutdown asks the helper to stop; the router stops
  // taking on new work of its own, and the server then drains. Runs on the server's executor:
  // must return promptly and never throw.
  virtual void shutdownWhenIdle() noexcept = 0;

  // Told when a panel says hello while the drain a panel's shutdown began is still under way (a
  // request still finishing): the helper takes that panel and stays, so the router takes on new
  // work again. Runs on the server's executor: must return promptly and never throw.
  virtual void resumeTakingWork() noexcept {}

  // Whether a request of `opcode` goes on when the connection that asked for it closes (a job the
  // user started and would lose the rest of), rather than being stopped as every other request
  // is. Nothing is sent for it then; its end is the router's to record. Any thread; must return
  // promptly and never throw.
  virtual bool outlivesItsConnection(PanelOpcode /*opcode*/) const noexcept { return false; }

  // How a request that outlived its connection ended, with nobody left to hear it.
  struct UnheardEnding {
    PanelOpcode opcode;
    std::uint64_t requestId = 0;
    // The request's body exactly as received.
    platform::Data request;
    // The result body; absent when the request was refused.
    std::optional<platform::Data> result;
    // The refusal's code and message, when it was refused.
    std::string errorCode;
    std::string errorMessage;
  };

  // Told once, from the request's worker thread, when a request that outlives its connection ends
  // with a result or a refusal (not a cancellation) after its connection closed, so that the
  // router can keep what the panel would have been told. The request still counts as in flight
  // until this returns, so a drain waits for it. Must never throw.
  virtual void endedUnheard(const UnheardEnding& /*ending*/) noexcept {}
};

}  // namespace varda::panelkit
