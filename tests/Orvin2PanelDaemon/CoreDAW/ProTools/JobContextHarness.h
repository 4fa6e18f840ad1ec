// JobContextHarness: a ProToolsJobContext over the in-process stand-in (StandInDrivers), as the
// helper's composition root builds one: the stand-in's scripting client, the helper's window
// operations, automator, workstation gate and English check, the real routing and route reader,
// and defaults in a temporary folder. Everything runs on the drivers' virtual clock; call the steps
// through drivers->run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2::testsupport {

class JobContextHarness {
 public:
  // Starts the stand-in as StandInDrivers does and registers the client.
  explicit JobContextHarness(nlohmann::json switches = nlohmann::json::object(),
                             const std::function<void(standin::SessionDocument&)>& session = {})
      : drivers(std::make_unique<StandInDrivers>(std::move(switches), session)),
        routing({.automator = *drivers->automator, .windowOps = *drivers->windowOps}),
        ioSetupGate(),
        routeDiscovery({.automator = *drivers->automator,
                        .windowOps = *drivers->windowOps,
                        .workstationGate = &drivers->workstationGate,
                        .ioSetupGate = &ioSetupGate}) {
    drivers->client->connect("Varda-Co", "Orvin");
  }

  // The context; `discovery` replaces the real route reader (a test's scripted readings).
  ProToolsJobContext context(DAWRouteDiscovery* discovery = nullptr) {
    return {.ptsl = drivers->client,
            .windowOps = *drivers->windowOps,
            .routing = routing,
            .routeDiscovery = discovery ? *discovery : routeDiscovery,
            .automator = *drivers->automator,
            .workstationGate = &drivers->workstationGate,
            .languageGate = drivers->languageGate.get(),
            .defaults = defaults,
            .clock = drivers->clock};
  }

  std::unique_ptr<StandInDrivers> drivers;
  ProToolsRouting routing;
  ProToolsRouteDiscovery::IOSetupGate ioSetupGate;
  ProToolsRouteDiscovery routeDiscovery;
  ::testsupport::TemporaryFolder defaultsFolder{"job-context-defaults"};
  platform::Defaults defaults{"org.orvin.tests.jobcontext", defaultsFolder.path()};
};

}  // namespace orvin2::testsupport
