// DaemonRouteDiscovery: the panel's route discovery, answered by asking the helper to read the
// open session's routes.
//
// Each reading is one helper request (120 s at most): the full catalogue asks for scope `all`, the
// routing folders' inputs for scope `folderInputs` and the tracks' inputs and outputs for scope
// `trackOutputs`, and the reading carries the helper's value with the parts the helper names as
// missing and its caveats. A reading that failed as a whole (helper not running, no answer, a
// refusal, a lost connection) is empty and names its part as missing with the reason ("the
// tracks' inputs and outputs (the helper did not answer in time)"), so callers can tell it from a
// session without routes; a stop requested on the token ends the wait at once the same way, with
// "(the read was cancelled)".
// The panel never asks for the assigned routes alone: discoverRoutes() answers nothing.
//
// Blocking, like the interface: call from worker threads, never from the GUI thread (see
// callOnGuiThread). Holds the client weakly; once the client is gone every reading is empty.
#pragma once

#include <memory>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"

namespace orvin2 {

class DaemonRouteDiscovery final : public DAWRouteDiscovery {
 public:
  static constexpr double kTimeoutSeconds = 120;

  explicit DaemonRouteDiscovery(std::weak_ptr<PanelDaemonClient> client) : client_(std::move(client)) {}

  std::vector<RouteOutput> discoverRoutes(std::stop_token stop) override;
  RouteDiscoveryReading<std::vector<RouteOutput>> discoverAllRoutes(std::stop_token stop) override;
  RouteDiscoveryReading<FolderInputs> routingFolderInputsReading(std::stop_token stop) override;
  RouteDiscoveryReading<TrackIOByName> trackIOReading(std::stop_token stop) override;

 private:
  // The helper's reply for `scope`; nothing when stop was requested first.
  std::optional<PanelRoutesReply> ask(PanelRouteScope scope, std::stop_token stop) const;
  // The reply for `scope`, or the failed reading that says why there is none.
  PanelRoutesReply answer(PanelRouteScope scope, std::stop_token stop) const;

  std::weak_ptr<PanelDaemonClient> client_;
};

}  // namespace orvin2
