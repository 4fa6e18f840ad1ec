// DaemonServiceRequests: the helper's answers to the requests besides the runs: route discovery,
// template reading, classification, routing retry and account actions.
//
// The router applies each request's gates before it calls here (ServiceRequestHandler). Each
// request is served by one slot, filled by the composition root with the service that does the
// work; a request whose slot is empty is a command this helper does not implement: serves()
// answers false for it, so the router refuses it before any gate (code "unknownCommand", the same
// refusal it gives an opcode it has no case for), and the operation itself refuses it the same way
// if called anyway. The helper runs with whatever services exist and later work fills the rest.
//
//   discoverRoutes  routes      assigned: the routes the tracks use; all: the full catalogue (the
//                               reader serialises it with every other I/O Setup reader);
//                               folderInputs / trackOutputs: the readings, sorted by name, an
//                               absent input or output as the empty text. Lists a scope does not
//                               fill are empty.
//   readTemplate    templates   an empty path: the open session as template content; an absolute
//                               file path: that template or session file, from the read cache
//                               when useCache allows it (a relative path is the failure
//                               "readFailed"). A SessionTemplateReadError is the reply's failure,
//                               any other failure (a cancellation included) the failure
//                               "readFailed" with its text.
//   classify        classify    one audio file; an empty path is refused as "badPayload"
//                               ("CLASSIFY carried no path"); a classifier failure is logged
//                               ("classify failed: <text>") and answered as the reply's failure.
//   retryRouting    automation  the routing pass again for the request's assignments, in order.
//   account         account     the account action; its failures travel inside the reply.
// User-facing texts of failures are a CoreError's localized description, otherwise what().
//
// Threads: the operations may be called from several request threads at once (readTemplate one at
// a time, under the run slot); the slots must be safe for that. The slots are fixed at
// construction.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stop_token>
#include <string_view>

#include "Orvin2PanelDaemon/Daemon/JobAutomation.h"
#include "Orvin2PanelDaemon/Daemon/ServiceRequestHandler.h"
#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Orvin2Shared/Models/Routes/DAWRouteDiscovery.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"
#include "Orvin2Shared/PanelWire/PanelAccountReply.h"

namespace orvin2 {

class DaemonServiceRequests final : public ServiceRequestHandler {
 public:
  using ClassifyFunction = std::function<AudioClassification(const std::filesystem::path&, std::stop_token)>;
  using AccountFunction = std::function<PanelAccountReply(const PanelAccountRequest&, std::stop_token)>;

  struct Slots {
    std::shared_ptr<DAWRouteDiscovery> routes;
    std::shared_ptr<SessionTemplateReading> templates;
    ClassifyFunction classify;
    std::shared_ptr<JobAutomation> automation;
    AccountFunction account;
  };

  explicit DaemonServiceRequests(Slots slots);

  // Whether any slot is filled: a helper with none needs no service handler at all.
  bool servesAnything() const;
  // Whether the slot that serves `command` is filled; false for commands that are not service
  // requests.
  bool serves(Orvin2Command command) const override;

  platform::Data discoverRoutes(PanelRouteScope scope, std::stop_token stop) override;
  platform::Data readTemplate(std::uint64_t requestId, const PanelTemplateRequest& request,
                              const varda::panelkit::PanelDaemonRouter::Progress& progress,
                              std::stop_token stop) override;
  // The reply's failure for a template request whose path is not absolute.
  static constexpr std::string_view kRelativeTemplatePathText = "the template path must be absolute";
  platform::Data classify(const PanelClassifyRequest& request, std::stop_token stop) override;
  platform::Data retryRouting(const PanelRetryRoutingRequest& request, std::stop_token stop) override;
  platform::Data account(const PanelAccountRequest& request, std::stop_token stop) override;

 private:
  const Slots slots_;
};

}  // namespace orvin2
