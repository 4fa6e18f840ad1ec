#include "Orvin2PanelDaemon/Daemon/DaemonContainer.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Orvin2PanelDaemon/CoreAudio/SoundClassificationModel.h"
#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"
#include "Orvin2PanelDaemon/CoreUtils/ImportTempFiles.h"
#include "Orvin2PanelDaemon/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/Daemon/DaemonBuild.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Workspace/Workspace.h"
#include "VardaProToolsKit/Envelope/PTSLEndpoint.h"
#include "VardaProToolsKit/Envelope/PTSLHeaderVersion.h"
#include "VardaProToolsKit/Session/WorkspaceProToolsDetection.h"

namespace orvin2 {

namespace protools = varda::protools;

namespace {

std::string_view eventName(protools::ProToolsSessionEvent event) {
  switch (event) {
    case protools::ProToolsSessionEvent::opened:
      return "opened";
    case protools::ProToolsSessionEvent::created:
      return "created";
    case protools::ProToolsSessionEvent::closed:
      return "closed";
    case protools::ProToolsSessionEvent::proToolsQuit:
      return "proToolsQuit";
    case protools::ProToolsSessionEvent::subscribed:
      return "subscribed";
  }
  return "unknown";
}

}  // namespace

DaemonContainer::DaemonContainer(DaemonWorkers workers) : workers_(std::move(workers)) {
  // 0. Accessibility first: the system-wide messaging time-out bounds every request from now on.
  accessibilityClient_ = std::make_shared<platform::ax::SocketEndpointClient>(platform::SteadyClock::shared());
  std::optional<platform::Workspace> desktop;
  try {
    desktop = platform::Workspace::shared().withEndpointClient(accessibilityClient_);
    accessibility_ = std::make_unique<platform::ax::EndpointBackend>(accessibilityClient_, desktop->endpointResolver());
    accessibility_->setMessagingTimeout(platform::ax::Element::systemWide(), kMessagingTimeout);
    inputPoster_ = std::make_unique<platform::EndpointInputPoster>(*desktop, accessibilityClient_);
  } catch (const std::exception& error) {
    Log::automation().error("cannot reach the workstation's user interface: {}", error.what());
    desktop.reset();
  }

  // 1. Pro Tools detection and the launch/quit notifications it is paired with.
  try {
    const platform::Workspace workspace = platform::Workspace::shared();
    notifications_ =
        std::make_unique<platform::WorkspaceNotificationCenter>(workspace, platform::SteadyClock::shared());
    detection_ = std::make_shared<protools::WorkspaceProToolsDetection>(workspace);
  } catch (const std::exception& error) {
    Log::ptsl().error("cannot watch for Pro Tools: {}", error.what());
    notifications_.reset();
    detection_.reset();
  }

  // 2. One transport, four clients.
  const std::uint16_t port = protools::PTSLEndpoint::portFromEnvironment();
  transport_ = std::make_shared<protools::GRPCChannelPTSLTransport>(std::string(protools::PTSLEndpoint::host), port);
  for (auto& client : clients_) {
    client = std::make_shared<protools::GRPCPTSLClient>(std::string(protools::PTSLEndpoint::host), port, transport_,
                                                        std::string(), protools::PTSLHeaderVersion::current);
  }

  // 3. The session watcher.
  if (notifications_ && detection_) {
    watcher_ = std::make_unique<protools::PTSLSessionWatcher>(client(ClientRole::watcher), detection_,
                                                              kWatcherRetryInterval, *notifications_,
                                                              platform::SteadyClock::shared());
  }

  // 4. The session-info repository.
  repository_ = std::make_shared<protools::PTSLSessionInfoRepository>(client(ClientRole::sessionInfo));

  // 4b. The one window-operations object.
  if (desktop) {
    automator_ = std::make_unique<AXUIAutomator>(AXUIAutomator::Platform{.backend = *accessibility_,
                                                                        .workspace = *desktop,
                                                                        .poster = *inputPoster_,
                                                                        .sleeper = platform::SteadyClock::shared()});
    windowOps_ = std::make_unique<ProToolsWindowOps>(*automator_, windowOpsSources());
  }

  // 5. The sound classifier and the account service.
  if (!workers_.classify) {
    const std::optional<platform::Bundle> bundle = platform::Bundle::main();
    std::filesystem::path modelFile;
    if (bundle) {
      if (auto found = bundle->pathForResource(std::string(SoundClassificationModel::kResourceName), "onnx")) {
        modelFile = *found;
      }
    }
    audioAnalysis_ = std::make_shared<CoreMLAudioAnalysis>(AudioMetadataReader{}, kConfidenceThreshold,
                                                           RecognitionLabels::all(),
                                                           platform::ComputeUnits::cpuAndNeuralEngine, modelFile);
    workers_.classify = [analysis = audioAnalysis_](const std::filesystem::path& file, std::stop_token) {
      return analysis->classify(file);
    };
    modelPreload_ = std::jthread([analysis = audioAnalysis_] {
      try {
        (void)analysis->engine().loadedModel();
      } catch (const std::exception&) {
        // Later classifications ask the engine again and report its failure then.
      }
    });
  }
  if (!workers_.account) {
    accountHttp_ = std::make_unique<platform::CurlHttpClient>();
    account_ = std::make_shared<PanelAccountService>(
        PanelAccountService::Options{.backendConfigured = PanelAccountService::backendSettingsPresent()},
        AppConfig::shared(), *accountHttp_, platform::SteadyClock::shared());
    workers_.account = [account = account_](const PanelAccountRequest& request, std::stop_token stop) {
      return account->handle(request, std::move(stop));
    };
  }

  // 6. The daily log file.
  Log::general().notice("helper {} starting on scripting port {}", DaemonBuild::version(), port);
  diagnostics_ = LogFileSink::forHelper();
  diagnostics_->start();

  // 7. Watching Pro Tools.
  if (watcher_) {
    watcher_->start();
    eventReader_ = std::jthread([this](std::stop_token stop) { logSessionEvents(std::move(stop)); });
  }
}

ProToolsWindowOps::Sources DaemonContainer::windowOpsSources() const {
  ProToolsWindowOps::Sources sources;
  sources.paletteCells = [] {
    try {
      return ProToolsPalette::cells(platform::Defaults(std::string(Orvin2Wire::kHelperBundleIdentifier)));
    } catch (const std::exception&) {
      return ProToolsPalette::Palette{};  // no configuration folder: the built-in palette
    }
  };
  sources.trackNames = [client = client(ClientRole::automation)]() -> std::optional<std::vector<std::string>> {
    try {
      client->connect(std::string(protools::PTSLSessionInfoRepository::kCompanyName),
                      std::string(protools::PTSLSessionInfoRepository::kApplicationName));
      std::vector<std::string> names;
      for (const protools::Track& track : client->getTrackList()) names.push_back(track.name);
      return names;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  return sources;
}

DaemonContainer::~DaemonContainer() {
  eventReader_ = std::jthread();
  if (watcher_) watcher_->stop();
}

std::shared_ptr<protools::GRPCPTSLClient> DaemonContainer::client(ClientRole role) const {
  return clients_[static_cast<std::size_t>(role)];
}

void DaemonContainer::purgeLeftovers() noexcept {
  try {
    ImportTempFiles::forHelper().purge();
  } catch (const std::exception&) {
    // No trusted runtime folder: there is nothing of ours to purge either.
  }
}

void DaemonContainer::finish() noexcept {
  if (finished_) return;
  finished_ = true;
  eventReader_ = std::jthread();
  if (watcher_) watcher_->stop();
  diagnostics_->stopAndDrain();
}

void DaemonContainer::logSessionEvents(std::stop_token stop) {
  const std::shared_ptr<protools::ProToolsSessionEventStream> events = watcher_->events();
  try {
    while (const std::optional<protools::ProToolsSessionEvent> event = events->next(stop)) {
      Log::ptsl().notice("Pro Tools session event: {}", eventName(*event));
    }
  } catch (const platform::CancellationError&) {
    // The helper is ending.
  } catch (const std::exception& error) {
    Log::ptsl().error("Pro Tools session events ended: {}", error.what());
  }
}

}  // namespace orvin2
