#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

#include <chrono>
#include <cstddef>

#include "tests/Support/VirtualTimeRun.h"

namespace orvin2::testsupport {

StandInDrivers::StandInDrivers(nlohmann::json switches, const std::function<void(standin::SessionDocument&)>& session,
                               const std::function<void(standin::StandInOptions&)>& configure)
    : start_(clock.now()) {
  const std::filesystem::path registry = folder.path() / "workspace";
  std::filesystem::create_directories(registry);
  std::filesystem::permissions(registry, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  const std::filesystem::path endpoint = registry / "standin.ax";

  standin::StandInOptions options;
  options.sessionFolder = folder.path() / "Song";
  options.clock = &clock;
  options.workspaceFolder = registry;
  options.accessibilityEndpoint = endpoint;
  options.ui.switches = std::move(switches);
  // The runner looks again when a bounce starts or ends or a scripting call comes or goes.
  options.onActivity = [this] { clock.notifyWatchers(); };
  if (configure) configure(options);
  standIn = std::make_unique<standin::ProToolsStandIn>(std::move(options));
  if (session) standIn->editSession(session);

  // The helper reaches the interface through the local client, by the endpoint the registry names.
  endpoints = std::make_shared<platform::ax::LocalEndpointClient>(clock);
  endpoints->addEndpoint(endpoint.string(), standIn->ui());
  workspace = platform::Workspace(registry).withEndpointClient(endpoints);
  backend = std::make_unique<platform::ax::LocalEndpointBackend>(endpoints, workspace->endpointResolver());
  poster = std::make_unique<platform::EndpointInputPoster>(*workspace, endpoints);
  automator = std::make_unique<AXUIAutomator>(
      AXUIAutomator::Platform{.backend = *backend, .workspace = *workspace, .poster = *poster, .sleeper = clock});
  windowOps = std::make_unique<ProToolsWindowOps>(*automator);
  // The menu bar decides the English check; the workstation's preferences are not consulted.
  languageGate = std::make_unique<ProToolsLanguageGate>(
      *automator, [](const std::vector<std::string>&) -> std::optional<std::string> { return std::nullopt; });
  bounceDialog = std::make_unique<ProToolsBounceDialogDriver>(ProToolsBounceDialogDriver::Dependencies{
      .automator = *automator, .windowOps = *windowOps, .languageGate = *languageGate,
      .workstationGate = &workstationGate, .isTrusted = [this] { return trusted.load(); }});

  routing = std::make_unique<ProToolsRouting>(ProToolsRouting::Dependencies{
      .automator = *automator,
      .windowOps = *windowOps,
      .selectTracks =
          [this](const std::vector<std::string>& names) {
            client->selectTracksByName(names, varda::protools::PTSLSelectionMode::replace);
          },
      .workstationGate = &workstationGate});
  routeDiscovery = std::make_unique<ProToolsRouteDiscovery>(ProToolsRouteDiscovery::Dependencies{
      .automator = *automator, .windowOps = *windowOps, .workstationGate = &workstationGate});
  defaults.emplace("com.varda.Orvin2.daemon", folder.path() / "defaults");

  transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>("127.0.0.1", standIn->port());
  client = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", standIn->port(), transport, "drivers",
                                                             varda::protools::PTSLHeaderVersion::current);
}

StandInDrivers::~StandInDrivers() {
  if (standIn) standIn->renderer().stop();
  client.reset();
  transport.reset();
  routeDiscovery.reset();
  routing.reset();
  bounceDialog.reset();
  languageGate.reset();
  windowOps.reset();
  automator.reset();
  poster.reset();
  backend.reset();
  if (endpoints) endpoints->removeEndpoint((folder.path() / "workspace" / "standin.ax").string());
  standIn.reset();
}

std::filesystem::path StandInDrivers::bounceFolder() const { return folder.path() / "Song" / "Bounced Files"; }

std::vector<std::string> StandInDrivers::windowTitles() {
  std::vector<std::string> titles;
  // The state is a temporary: keep it alive for the loop.
  const nlohmann::json state = standIn->ui().state();
  for (const auto& window : state["windows"]) titles.push_back(window["title"].get<std::string>());
  return titles;
}

ProToolsJobContext StandInDrivers::jobContext() {
  return ProToolsJobContext{.ptsl = client,
                            .windowOps = *windowOps,
                            .routing = *routing,
                            .routeDiscovery = *routeDiscovery,
                            .automator = *automator,
                            .workstationGate = &workstationGate,
                            .languageGate = languageGate.get(),
                            .defaults = *defaults,
                            .clock = clock};
}

long StandInDrivers::elapsedMs() const {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start_).count());
}

void StandInDrivers::runErased(const std::function<void()>& operation) {
  // Time moves once every thread that can get on sleeps. A bounce being written beside the driver
  // (from the dialog, or a file still growing after its answer) sleeps on the clock beside it: then
  // both must sleep. A bounce the driver asked for through the scripting interface is what the
  // driver waits on (its call returns when the bounce is done, or the engine is free): then the
  // bounce's sleep alone moves time. A reading under a time budget (the I/O Setup catalogue) waits
  // on the budget while its operation runs on a thread of its own: both must sleep, or the budget
  // would run out while the reading still works.
  const auto sleepers = [this] {
    const bool beside = !standIn->renderer().growingFiles().empty() &&
                        standIn->answering(varda::protools::PTSLCommand::exportMix) == 0;
    return (beside ? std::size_t{2} : std::size_t{1}) + ProToolsRouteDiscovery::budgetsInFlight();
  };
  ::testsupport::runOnVirtualTime(clock, operation, sleepers);
}

}  // namespace orvin2::testsupport
