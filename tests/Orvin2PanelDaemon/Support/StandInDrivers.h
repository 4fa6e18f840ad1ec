// StandInDrivers: the helper's workstation drivers, built as the composition root builds them,
// against an in-process workstation stand-in, all on one VirtualClock so that every pause of the
// drivers and every delay of the stand-in costs nothing.
//
//   - the stand-in (ProToolsStandIn) with a session "Song" in a temporary folder, registered in a
//     workspace registry of its own, its bounces rendered by its bounce engine on the clock;
//   - its user interface reached through a LocalEndpointBackend (the endpoint's JSON lines, no
//     socket), the desktop and input calls through the same local client;
//   - its scripting interface over real gRPC (client);
//   - the helper's side: AXUIAutomator, ProToolsWindowOps, the English check (menu bar only), the
//     WorkstationGate and the Bounce Mix dialog driver.
//
// run(operation) runs a driver call on a thread of its own and moves virtual time on whenever the
// driver sleeps (and the renderer of a running real-time bounce sleeps too), so a test reads like
// the behaviour it proves.
#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsLanguageGate.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogDriver.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Platform/Accessibility/LocalEndpointBackend.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Events/EndpointInputPoster.h"
#include "Platform/Workspace/Workspace.h"
#include "StandIns/ProTools/BounceRenderer.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin2::testsupport {

class StandInDrivers {
 public:
  // Starts the stand-in with the session "Song" holding `tracks` (edited by `session` first, when
  // given) and the interface's `switches`, and builds the drivers over it. `configure` may change the
  // stand-in's options (its host profile, say) before it starts.
  explicit StandInDrivers(nlohmann::json switches = nlohmann::json::object(),
                          const std::function<void(standin::SessionDocument&)>& session = {},
                          const std::function<void(standin::StandInOptions&)>& configure = {});
  ~StandInDrivers();

  StandInDrivers(const StandInDrivers&) = delete;
  StandInDrivers& operator=(const StandInDrivers&) = delete;

  // Runs `operation` on its own thread, moving virtual time on whenever it sleeps, and returns
  // what it returns (rethrowing what it throws).
  template <class Operation>
  auto run(Operation operation) -> decltype(operation()) {
    using Result = decltype(operation());
    if constexpr (std::is_void_v<Result>) {
      runErased([&] { operation(); });
    } else {
      std::optional<Result> result;
      runErased([&] { result.emplace(operation()); });
      return std::move(*result);
    }
  }

  standin::ui::WorkstationUi& workstation() { return standIn->ui(); }
  // The stand-in's bounce engine.
  standin::BounceRenderer& renderer() { return standIn->renderer(); }
  standin::SessionDocument session() const { return *standIn->session(); }
  // The session's "Bounced Files" folder.
  std::filesystem::path bounceFolder() const;
  // The titles of the workstation's windows, front first.
  std::vector<std::string> windowTitles();
  // Virtual milliseconds since the harness was made.
  long elapsedMs() const;
  // The collaborators of an import or organize step, as the automation hands them over: the drivers
  // below, with the workstation gate and the English check.
  ProToolsJobContext jobContext();

  // Runs `operation` as run() does while the stand-in holds the first call of `command` it makes,
  // and answers whether the workstation gate was held while that call waited (empty when no such
  // call came): what a step selects for a gesture must be selected under the gesture's own hold.
  template <class Operation>
  std::vector<bool> gateHeldDuring(varda::protools::PTSLCommand command, Operation operation) {
    const auto held = standIn->hold(command);
    std::vector<bool> gateHeld;
    std::atomic<bool> done{false};
    std::thread watcher([&] {
      while (!done) {
        if (!held->waitUntilArrived(1, std::chrono::milliseconds(100))) continue;
        gateHeld.push_back(workstationGate.isHeld());
        held->release();
        return;
      }
    });
    try {
      run(operation);
    } catch (...) {
      done = true;
      watcher.join();
      throw;
    }
    done = true;
    watcher.join();
    return gateHeld;
  }

  ::testsupport::TemporaryFolder folder{"standin-drivers"};
  platform::VirtualClock clock;
  std::unique_ptr<standin::ProToolsStandIn> standIn;
  std::shared_ptr<platform::ax::LocalEndpointClient> endpoints;
  std::optional<platform::Workspace> workspace;
  std::unique_ptr<platform::ax::LocalEndpointBackend> backend;
  std::unique_ptr<platform::EndpointInputPoster> poster;
  std::unique_ptr<AXUIAutomator> automator;
  std::unique_ptr<ProToolsWindowOps> windowOps;
  std::unique_ptr<ProToolsLanguageGate> languageGate;
  WorkstationGate workstationGate;
  // Whether the helper counts as trusted for Accessibility, as the Bounce Mix dialog driver asks.
  std::atomic<bool> trusted{true};
  std::unique_ptr<ProToolsBounceDialogDriver> bounceDialog;
  std::unique_ptr<ProToolsRouting> routing;
  std::unique_ptr<ProToolsRouteDiscovery> routeDiscovery;
  // The helper's own defaults, in the harness's folder (where a run stores the palette it read).
  std::optional<platform::Defaults> defaults;
  std::shared_ptr<varda::protools::GRPCChannelPTSLTransport> transport;
  std::shared_ptr<varda::protools::GRPCPTSLClient> client;

 private:
  void runErased(const std::function<void()>& operation);

  const platform::Clock::TimePoint start_;
};

}  // namespace orvin2::testsupport
