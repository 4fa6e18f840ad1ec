#include "Orvin2PanelUI/PanelCore/DaemonRouteDiscovery.h"

#include <string>

#include "Orvin2PanelUI/PanelCore/PanelGuiThreadCall.h"

namespace orvin2 {

namespace {

template <class Value>
RouteDiscoveryReading<Value> cancelledReading(const char* part) {
  RouteDiscoveryReading<Value> reading;
  reading.missing.push_back(std::string(part) + " (the read was cancelled)");
  return reading;
}

}  // namespace

std::optional<PanelRoutesReply> DaemonRouteDiscovery::ask(PanelRouteScope scope, std::stop_token stop) const {
  return callOnGuiThread<PanelRoutesReply>(
      [client = client_, scope]() -> QCoro::Task<PanelRoutesReply> {
        if (const auto alive = client.lock()) return alive->discoverRoutes(scope, kTimeoutSeconds);
        PanelRoutesReply empty;
        empty.scope = scope;
        return [](PanelRoutesReply reply) -> QCoro::Task<PanelRoutesReply> { co_return reply; }(std::move(empty));
      },
      std::move(stop));
}

std::vector<RouteOutput> DaemonRouteDiscovery::discoverRoutes(std::stop_token) { return {}; }

RouteDiscoveryReading<std::vector<RouteOutput>> DaemonRouteDiscovery::discoverAllRoutes(std::stop_token stop) {
  const auto reply = ask(PanelRouteScope::all, stop);
  if (!reply) return cancelledReading<std::vector<RouteOutput>>("the route catalogue");
  return reply->routesReading();
}

RouteDiscoveryReading<FolderInputs> DaemonRouteDiscovery::routingFolderInputsReading(std::stop_token stop) {
  const auto reply = ask(PanelRouteScope::folderInputs, stop);
  if (!reply) return cancelledReading<FolderInputs>("the routing folders' inputs");
  return reply->folderInputsReading();
}

RouteDiscoveryReading<TrackIOByName> DaemonRouteDiscovery::trackIOReading(std::stop_token stop) {
  const auto reply = ask(PanelRouteScope::trackOutputs, stop);
  if (!reply) return cancelledReading<TrackIOByName>("the tracks' inputs and outputs");
  return reply->trackIOReading();
}

}  // namespace orvin2
