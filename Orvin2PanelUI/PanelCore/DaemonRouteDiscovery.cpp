/*
 * Turns a blocking route query into a request that runs on the GUI thread while the calling worker
 * waits. The three readings go through answer(), which calls ask() and builds a failed reply when
 * nothing comes back, so the caller gets a reading either way. The client is held weakly and is
 * locked only as the request starts.
 */
#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"

#include <string_view>
#include <utility>

#include "Orvin2PanelUI/PanelCore/PanelGuiThreadCall.h"

namespace orvin2 {

namespace {

constexpr std::string_view kCancelledReason = "the read was cancelled";

}  // namespace

std::optional<PanelRoutesReply> DaemonRouteDiscovery::ask(PanelRouteScope scope, std::stop_token stop) const {
  return callOnGuiThread<PanelRoutesReply>(
      [client = client_, scope]() -> QCoro::Task<PanelRoutesReply> {
        if (const auto alive = client.lock()) return alive->discoverRoutes(scope, kTimeoutSeconds);
        // The reply is a parameter, not a capture: a coroutine keeps its parameters in its own
        // frame, while captures would go with this temporary lambda.
        return [](PanelRoutesReply reply) -> QCoro::Task<PanelRoutesReply> { co_return reply; }(
            PanelRoutesReply::failed(scope, PanelDaemonClient::kRoutesNotRunningReason));
      },
      std::move(stop));
}

PanelRoutesReply DaemonRouteDiscovery::answer(PanelRouteScope scope, std::stop_token stop) const {
  std::optional<PanelRoutesReply> reply = ask(scope, stop);
  if (reply) return std::move(*reply);
  // ask() was given a copy of the token, so it can still tell the two empty cases apart here.
  return PanelRoutesReply::failed(scope, stop.stop_requested() ? kCancelledReason
                                                                : PanelDaemonClient::kRoutesNotRunningReason);
}

std::vector<RouteOutput> DaemonRouteDiscovery::discoverRoutes(std::stop_token) { return {}; }

RouteDiscoveryReading<std::vector<RouteOutput>> DaemonRouteDiscovery::discoverAllRoutes(std::stop_token stop) {
  return answer(PanelRouteScope::all, std::move(stop)).routesReading();
}

RouteDiscoveryReading<FolderInputs> DaemonRouteDiscovery::routingFolderInputsReading(std::stop_token stop) {
  return answer(PanelRouteScope::folderInputs, std::move(stop)).folderInputsReading();
}

RouteDiscoveryReading<TrackIOByName> DaemonRouteDiscovery::trackIOReading(std::stop_token stop) {
  return answer(PanelRouteScope::trackOutputs, std::move(stop)).trackIOReading();
}

}  // namespace orvin2
