/*
 * Checks the server's limits once, when the configuration is built, and settles from the router's
 * type whether state subscription is offered.
 */
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"

namespace varda::panelkit {

namespace {

// A limit below 1 can only come from a wrong constant in the helper's entry: stop at once rather
// than serve with a limit that refuses everything.
void requirePositive(std::int64_t value, const char* name) {
  if (value >= 1) return;
  // The cast matches %lld on platforms where std::int64_t is long.
  std::fprintf(stderr, "PanelDaemonConfiguration: %s must be at least 1, got %lld\n", name,
               static_cast<long long>(value));
  std::abort();
}

}  // namespace

PanelDaemonConfiguration::PanelDaemonConfiguration(PanelCapabilities capabilities,
                                                   std::int64_t maximumInFlightRequests,
                                                   std::int64_t maximumQueuedBytes, std::string daemonBuild,
                                                   std::int64_t maximumConnections)
    : capabilities_(capabilities),
      maximumInFlightRequests_(maximumInFlightRequests),
      maximumQueuedBytes_(maximumQueuedBytes),
      daemonBuild_(std::move(daemonBuild)),
      maximumConnections_(maximumConnections) {
  // Checked in this order, so with several bad limits only the first is named.
  requirePositive(maximumInFlightRequests_, "maximumInFlightRequests");
  requirePositive(maximumQueuedBytes_, "maximumQueuedBytes");
  // The server casts this limit to std::size_t: -1 would turn into a huge limit, and 0 would let
  // it accept no connection.
  requirePositive(maximumConnections_, "maximumConnections");
}

PanelCapabilities PanelDaemonConfiguration::advertisedCapabilities(const PanelDaemonRouter& router) const {
  // The server's attachPublisherLocked() makes the same cast, so the offer and the attached
  // publisher agree.
  if (dynamic_cast<const PanelStatePublishingRouter*>(&router) != nullptr) {
    return capabilities_ | PanelCapabilities::stateSubscription;
  }
  // Cleared even if configured; otherwise a panel could subscribe and wait for state that never
  // comes.
  return capabilities_ & ~PanelCapabilities::stateSubscription;
}

}  // namespace varda::panelkit
