/*
 * Wires the helper's services together in numbered stages. The two stages that first touch the
 * desktop catch their failures and leave members null, and later stages test for that before
 * building on them. Losing accessibility therefore costs the window operations, routing, jobs and
 * template reader, losing detection costs the watcher, and the session manager needs both. Worker
 * slots the caller left empty are filled on the way, and watching begins last, when what its
 * callbacks use exists. At the end, finish() stops the watcher and the put-back thread before the
 * log sink they write to.
 */
#include "Orvin2PanelDaemon/Daemon/DaemonContainer.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Orvin2PanelDaemon/CoreAudio/SoundClassificationModel.h"
#include "Orvin2PanelDaemon/CoreConfig/AppConfig.h"
#include "Orvin2Shared/CoreErrors/ErrorText.h"
#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/Daemon/DaemonBuild.h"
#include "Orvin2PanelDaemon/Daemon/ProToolsJobAutomation.h"
#include "Orvin2PanelDaemon/Daemon/SessionManagerPreparation.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"
#include "Orvin2Shared/ProTools/StereoMergeFolder.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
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

// The caller's workers are taken over first because the stages below look at each slot and fill
// the empty ones. The stage order is a dependency order: a stage may dereference what an earlier
// one made.
DaemonContainer::DaemonContainer(DaemonWorkers workers) : workers_(std::move(workers)) {
  // 0. Accessibility first: the system-wide messaging time-out bounds every request from now on.
  accessibilityClient_ = std::make_shared<platform::ax::SocketEndpointClient>(platform::SteadyClock::shared());
  // Doubles as the flag for stage 4b: it holds a value there only if this whole block succeeded.
  std::optional<platform::Workspace> desktop;
  try {
    desktop = platform::Workspace::shared().withEndpointClient(accessibilityClient_);
    accessibility_ = std::make_unique<platform::ax::EndpointBackend>(accessibilityClient_, desktop->endpointResolver());
    // Set before the input poster and the automation layer exist, so nothing built on this backend
    // sends a request without the limit.
    accessibility_->setMessagingTimeout(platform::ax::Element::systemWide(), kMessagingTimeout);
    inputPoster_ = std::make_unique<platform::EndpointInputPoster>(*desktop, accessibilityClient_);
  } catch (const std::exception& error) {
    Log::automation().error("cannot reach the workstation's user interface: {}", error.what());
    // The backend may already exist when a later step throws, for instance the input poster's
    // construction. Clearing the workspace is what makes stage 4b skip everything built on
    // accessibility, so test this and not accessibility_.
    desktop.reset();
  }

  // 1. Pro Tools detection and the launch/quit notifications it is paired with.
  try {
    // A separate workspace in a separate try block: failing accessibility does not take detection
    // away, and failing detection does not take the window operations away.
    const platform::Workspace workspace = platform::Workspace::shared();
    notifications_ =
        std::make_unique<platform::WorkspaceNotificationCenter>(workspace, platform::SteadyClock::shared());
    detection_ = std::make_shared<protools::WorkspaceProToolsDetection>(workspace);
  } catch (const std::exception& error) {
    Log::ptsl().error("cannot watch for Pro Tools: {}", error.what());
    // Detection may throw after the notification center was made. Both are dropped together,
    // because the watcher needs the pair.
    notifications_.reset();
    detection_.reset();
  }

  // 2. One transport, four clients.
  const std::uint16_t port = protools::PTSLEndpoint::portFromEnvironment();
  transport_ = std::make_shared<protools::GRPCChannelPTSLTransport>(std::string(protools::PTSLEndpoint::host), port);
  // Fills all four entries, so from here on client() has a client to return for each role. They
  // differ in registration, not in connection: the transport below them is the same one.
  for (auto& client : clients_) {
    client = std::make_shared<protools::GRPCPTSLClient>(std::string(protools::PTSLEndpoint::host), port, transport_,
                                                        std::string(), protools::PTSLHeaderVersion::current);
  }

  // 3. The session watcher.
  if (notifications_ && detection_) {
    // The notification center is handed over by reference; it is declared before the watcher in
    // the class and so is destroyed after it.
    watcher_ = std::make_unique<protools::PTSLSessionWatcher>(client(ClientRole::watcher), detection_,
                                                              kWatcherRetryInterval, *notifications_,
                                                              platform::SteadyClock::shared());
  }

  // 4. The session-info repository.
  repository_ = std::make_shared<protools::PTSLSessionInfoRepository>(client(ClientRole::sessionInfo));

  // 4b. The one window-operations object, and the English check.
  if (desktop) {
    automator_ = std::make_unique<AXUIAutomator>(AXUIAutomator::Platform{.backend = *accessibility_,
                                                                        .workspace = *desktop,
                                                                        .poster = *inputPoster_,
                                                                        .sleeper = platform::SteadyClock::shared()});
    // From here each object takes references to the ones above it: window operations on the
    // automator, then the dialog driver on the window operations and the language check.
    // Reordering these lines would dereference null pointers.
    windowOps_ = std::make_unique<ProToolsWindowOps>(*automator_, windowOpsSources());
    languageGate_ = std::make_unique<ProToolsLanguageGate>(
        *automator_, ProToolsLanguageGate::toolInWorkstationBundle(std::string(kWorkstationDefaultsTool)));
    bounceDialog_ = std::make_unique<ProToolsBounceDialogDriver>(ProToolsBounceDialogDriver::Dependencies{
        .automator = *automator_,
        .windowOps = *windowOps_,
        .languageGate = *languageGate_,
        .workstationGate = &workstationGate_,
        .isTrusted = [] { return platform::AccessibilityTrust::isProcessTrusted(/*prompt=*/false); }});
    // Routing comes before the template reader, which dereferences the route discovery made there.
    buildRouting();
    buildTemplateReader();
  }

  // 5. The sound classifier and the account service.
  if (!workers_.classify) {
    const std::optional<platform::Bundle> bundle = platform::Bundle::main();
    // Stays empty when the process has no bundle or the bundle lacks the model. The classifier is
    // still built then, and the worker slot is still filled.
    std::filesystem::path modelFile;
    if (bundle) {
      if (auto found = bundle->pathForResource(std::string(SoundClassificationModel::kResourceName), "onnx")) {
        modelFile = *found;
      }
    }
    audioAnalysis_ = std::make_shared<CoreMLAudioAnalysis>(AudioMetadataReader{}, kConfidenceThreshold,
                                                           RecognitionLabels::all(),
                                                           platform::ComputeUnits::cpuAndNeuralEngine, modelFile);
    // The worker shares ownership of the classifier instead of reaching through the container. The
    // stop token is not forwarded, so a stop request does not reach classify().
    workers_.classify = [analysis = audioAnalysis_](const std::filesystem::path& file, std::stop_token) {
      return analysis->classify(file);
    };
    // Loading on a thread of its own keeps the start from waiting for the model. The load failure
    // is swallowed inside the thread because an exception leaving a thread function would end the
    // process.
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
  // Made after the job workers that write through it, which is why their callback tests
  // diagnostics_ each time. From here on finish() and putBackIsolationLeftover() dereference it
  // without a test, so neither may run before construction is complete.
  diagnostics_ = LogFileSink::forHelper();
  diagnostics_->start();

  // 7. The session manager, and watching Pro Tools as the very last step.
  if (!workers_.sessions) buildSessionManager();
  // The watcher is started one way or the other, not both. With a session manager, startWatching()
  // takes care of it; when the caller filled the sessions slot, there is no manager and the
  // watcher is started directly, provided detection worked.
  if (sessionManager_) {
    sessionManager_->startWatching();
  } else if (watcher_) {
    watcher_->start();
  }
}

// Fills the sessions slot, or leaves it empty with one logged error. Testing automator_ also
// covers automation_, dereferenced below, since stage 4b makes both in the same block.
void DaemonContainer::buildSessionManager() {
  if (!watcher_ || !automator_) {
    Log::ptsl().error("no session manager: the helper cannot watch or launch Pro Tools");
    return;
  }
  // Normally the template reader's stage has made these two already and they are reused here. The
  // tests let either method come first without replacing an object the other one holds a reference
  // to.
  if (!templateStaging_) templateStaging_ = std::make_unique<ProToolsTemplateStaging>();
  if (!launcher_) launcher_ = std::make_unique<WorkspaceProToolsLauncher>(automator_->identity());
  // Capturing this reference binds the lambdas to the automator itself and not to a local
  // variable, so they stay valid after this method returns. The automator is declared before the
  // session manager and so outlives it.
  AXUIAutomator& automator = *automator_;
  sessionManager_ = std::make_unique<SessionManager>(SessionManager::Dependencies{
      .automation = *automation_,
      .sessionInfoRepository = *repository_,
      .watcher = *watcher_,
      .templateStaging = *templateStaging_,
      .launcher = *launcher_,
      .sleeper = platform::SteadyClock::shared(),
      .blockingModalDescription = [&automator]() -> std::optional<std::string> {
        const std::optional<AXUIElement> application = automator.ax().application();
        // Without a running application there can be no dialog in the way, so the answer is "none"
        // and not an error.
        if (!application) return std::nullopt;
        return automator.ax().blockingModalDescription(*application);
      },
      .proToolsIsLoading = [&automator] {
        const std::optional<AXUIElement> application = automator.ax().application();
        // An application that is not there counts as not loading; the busy question is asked only
        // once there is something to ask.
        return application && automator.ax().isBusy(*application);
      },
  });
  // A running job hears of every session the watching publishes, so that it stops before it
  // changes another session than the one it planned on.
  sessionManager_->setObserver([manager = sessionManager_.get(), automation = automation_.get()] {
    // The callback gets no session passed in and reads the manager's current one. It holds plain
    // pointers, which is sound because the destructor releases the manager before automation_ goes
    // away. It is installed before startWatching(), so the first published session is not missed.
    automation->noteOpenSession(manager->currentSession());
  });
  workers_.sessions = std::make_shared<SessionManagerPreparation>(*sessionManager_);
}

// Expects the automator, window operations, language check and dialog driver to exist. The
// journals are made before the bounce and the automation because those receive their addresses.
void DaemonContainer::buildRouting() {
  // Made even when the caller supplies its own routes worker, because the automation and the
  // template reader use it directly.
  routeDiscovery_ = std::make_shared<ProToolsRouteDiscovery>(ProToolsRouteDiscovery::Dependencies{
      .automator = *automator_, .windowOps = *windowOps_, .workstationGate = &workstationGate_});
  if (!workers_.routes) workers_.routes = routeDiscovery_;
  routing_ = std::make_unique<ProToolsRouting>(ProToolsRouting::Dependencies{
      .automator = *automator_,
      .windowOps = *windowOps_,
      .selectTracks =
          [client = client(ClientRole::automation)](const std::vector<std::string>& names) {
            // Connects before each selection, since nothing else guarantees that this client has
            // been registered with Pro Tools yet.
            client->connect(std::string(protools::PTSLSessionInfoRepository::kCompanyName),
                            std::string(protools::PTSLSessionInfoRepository::kApplicationName));
            // Replace mode drops the earlier selection: with "Kick" selected, a call with "Snare"
            // leaves "Snare" alone selected.
            client->selectTracksByName(names, protools::PTSLSelectionMode::replace);
          },
      .workstationGate = &workstationGate_});
  // The jobs: every bounce of an export isolated through the scripting client (the whole session
  // selected first when a print has no range) or the Bounce Mix dialog; imports, organizes, exports
  // and the routing retry on the one Pro Tools automation over the same client.
  sessionSelection_ = std::make_unique<ProToolsSelectAll>(*automator_, &workstationGate_);
  // The parent of the logs folder is taken, so with logs in X/Logs the journal lies directly in X,
  // beside the log files and not among them.
  isolationJournal_ = std::make_unique<IsolationJournal>(AppSupportLocation::logsDirectory().parent_path() /
                                                         std::string(IsolationJournal::kFileName));
  importJournal_ = std::make_unique<ImportJournal>(AppSupportLocation::logsDirectory().parent_path() /
                                                   std::string(ImportJournal::kFileName));
  isolatedBounce_ = std::make_unique<ProToolsIsolatedBounce>(
      client(ClientRole::automation), *bounceDialog_, *sessionSelection_, platform::SteadyClock::shared(),
      ProToolsIsolatedBounce::fileSystemNow, isolationJournal_.get());
  // A failure here leaves helperDefaults_ null and construction goes on. The automation receives
  // that null pointer and is built all the same, so the other jobs stay available.
  try {
    helperDefaults_ = std::make_unique<platform::Defaults>(std::string(Orvin2Wire::kHelperBundleIdentifier));
  } catch (const std::exception& error) {
    Log::general().error("the helper's defaults cannot be used, so imports and organizes are refused: {}",
                         error.what());
  }
  // The route discovery goes in twice, once to read routes and once as the means to show and hide
  // tracks. Most other parts are plain pointers or references, so the members behind them must be
  // declared before automation_ to outlive it.
  automation_ = std::make_unique<ProToolsAutomation>(
      ProToolsAutomation::Dependencies{.ptsl = client(ClientRole::automation),
                                       .routeDiscovery = *routeDiscovery_,
                                       .bouncer = *isolatedBounce_,
                                       .clock = platform::SteadyClock::shared(),
                                       .windowOps = windowOps_.get(),
                                       .routing = routing_.get(),
                                       .automator = automator_.get(),
                                       .defaults = helperDefaults_.get(),
                                       .workstationGate = &workstationGate_,
                                       .languageGate = languageGate_.get(),
                                       .isolationJournal = isolationJournal_.get(),
                                       .trackVisibility = routeDiscovery_.get(),
                                       .importJournal = importJournal_.get()});
  // Each job step's log lines reach the day's file at once (the sink is made a little later).
  if (!workers_.automation) {
    // The sink is looked up when a step reports and not captured now, because at this stage it is
    // still null.
    workers_.automation = std::make_shared<ProToolsJobAutomation>(*automation_, [this] {
      if (diagnostics_) diagnostics_->drainOnce();
    });
  }
}

// Must run after buildRouting(), whose route discovery it dereferences. The desktop callbacks hold
// references to the automator and the launcher, both declared before the reader in the class.
void DaemonContainer::buildTemplateReader() {
  if (!templateStaging_) templateStaging_ = std::make_unique<ProToolsTemplateStaging>();
  if (!launcher_) launcher_ = std::make_unique<WorkspaceProToolsLauncher>(automator_->identity());
  AXUIAutomator& automator = *automator_;
  WorkspaceProToolsLauncher& launcher = *launcher_;
  ProToolsTemplateReader::Desktop desktop{
      .launchProToolsIfNeeded =
          [&launcher] {
            // One running copy is enough to skip the launch, so a Pro Tools the user already has
            // open is left as it is.
            if (!launcher.runningBundleIdentifiers().empty()) return;
            // When no application is found, nothing is launched and nothing is logged. A failed
            // launch is logged, but the callback returns no result, so the reader is not told
            // either way.
            if (const std::optional<std::filesystem::path> application = launcher.applicationURL()) {
              const platform::WorkspaceOpenResult opened = launcher.open(*application, std::nullopt, false);
              if (!opened.ok()) Log::automation().error("template: Pro Tools couldn't be launched");
            }
          },
      .activateProTools = [&automator] { automator.focus().activate(); },
      .returnFocus =
          [&automator](std::chrono::milliseconds settle) { automator.identity().returnFocusToThisApp(settle); },
  };
  templateReader_ = std::make_shared<ProToolsTemplateReader>(ProToolsTemplateReader::Dependencies{
      .ptsl = client(ClientRole::templateReader),
      .discovery = *routeDiscovery_,
      .staging = *templateStaging_,
      .sleeper = platform::SteadyClock::shared(),
      .desktop = std::move(desktop),
  });
  // The reader is kept as a member even when the caller's own worker stays in the slot;
  // templateReader() then still returns this one.
  if (!workers_.templates) workers_.templates = templateReader_;
}

// Called while the window operations are being constructed, so the lambdas capture no container
// pointer, just what they need: nothing for the palette, a shared client for the track names.
ProToolsWindowOps::Sources DaemonContainer::windowOpsSources() const {
  ProToolsWindowOps::Sources sources;
  sources.paletteCells = [] {
    try {
      // The defaults are opened anew on each call instead of being held from the start, so the
      // palette is not frozen at the value it had when the helper began.
      return ProToolsPalette::cells(platform::Defaults(std::string(Orvin2Wire::kHelperBundleIdentifier)));
    } catch (const std::exception&) {
      return ProToolsPalette::Palette{};  // no configuration folder: the built-in palette
    }
  };
  // Two outcomes must be kept apart: an empty list means the session has no tracks, while no value
  // means the list could not be read, for example because Pro Tools is not running.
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

// After finish() the put-back thread is already joined and the first step does nothing. Otherwise
// this waits for the thread to end by itself, as no stop is requested here. The session manager
// goes before the watcher is stopped because it holds a reference to it.
DaemonContainer::~DaemonContainer() {
  if (journalPutBack_.joinable()) journalPutBack_.join();
  sessionManager_.reset();
  if (watcher_) watcher_->stop();
}

std::shared_ptr<protools::GRPCPTSLClient> DaemonContainer::client(ClientRole role) const {
  // The enum value is the array index: templateReader is 3 and selects the last of the four
  // entries. A new role needs a larger array as well, or this reads past its end.
  return clients_[static_cast<std::size_t>(role)];
}

void DaemonContainer::purgeLeftovers() noexcept {
  // Each purge has its own try block, so a cache folder that cannot be used does not keep the
  // former location from being cleared.
  try {
    ImportTempFiles::forHelper().purge();
  } catch (const std::exception&) {
    // No cache folder: there is nothing of ours to purge either.
  }
  try {
    ImportTempFiles::formerRoot().purgeAndRemoveEmptyRoot();
  } catch (const std::exception&) {
    // No trusted runtime folder: nothing of ours can be in it.
  }
  StereoMergeFolder::purge();
  StereoMergeFolder::purgeFormerRoot();
}

void DaemonContainer::putBackIsolationLeftover() {
  // There is no journal when the helper started without accessibility, as buildRouting() did not
  // run then.
  if (!isolationJournal_) return;
  // What a run that died left is said in the day's file at once, not at the sink's next pass.
  if (!isolationJournal_->setAsideDeadRunFiles().empty()) diagnostics_->drainOnce();
  // Tested after the set-aside step, which has to happen even when the journal holds no record.
  // The joinable test makes a repeated call harmless: assigning over a running thread would stop
  // it and wait for it.
  if (isolationJournal_->empty() || journalPutBack_.joinable()) return;
  // A client of its own, so a job that starts meanwhile keeps its registration; the journal's lock
  // keeps the two put-backs apart.
  auto ptsl = std::make_shared<protools::GRPCPTSLClient>(std::string(protools::PTSLEndpoint::host),
                                                         protools::PTSLEndpoint::portFromEnvironment(), transport_,
                                                         std::string(), protools::PTSLHeaderVersion::current);
  // The journal and the sink are captured as plain pointers. That holds because finish() and the
  // destructor join this thread before either object is destroyed; the client and the route
  // discovery are shared instead.
  journalPutBack_ = std::jthread([journal = isolationJournal_.get(), sink = diagnostics_.get(), ptsl,
                                  visibility = routeDiscovery_](std::stop_token stop) {
    try {
      // The stop token is passed along so that finish() can ask a connection attempt to give up.
      // Everything thrown is caught, including a cancellation, since nothing may leave the thread
      // function.
      ptsl->connect(ProToolsAutomation::kCompanyName, ProToolsAutomation::kApplicationName, stop);
    } catch (...) {
      Log::automation().notice("isolation journal: Pro Tools not reachable at start, so the record waits for the "
                               "first job: {}",
                               currentErrorText());
      // The journal has not been touched at this point, so the record is still complete for the
      // first job.
      return;
    }
    try {
      // What a read left shown is hidden again through the Edit window's Tracks list.
      IsolationJournal::HideTracks hide;
      if (visibility) {
        // False means hidden. The token used is the one given with each call, not the thread's own
        // captured outside.
        hide = [visibility](const std::vector<std::string>& tracks, std::stop_token hideStop) {
          return visibility->setShown(tracks, false, hideStop);
        };
      }
      (void)journal->putBackLeftover(*ptsl, IsolationJournal::sessionIdentity(*ptsl, stop), stop, hide);
    } catch (...) {
      Log::automation().notice("isolation journal: the open session cannot be read at start, so the record waits "
                               "for the first job: {}",
                               currentErrorText());
    }
    // Reached after success and after a caught failure alike, so the extra registration with Pro
    // Tools does not outlast the put-back.
    ptsl->close();
    // Writes the outcome to the day's file now. The sink is still there, because finish() joins
    // this thread before it stops the sink.
    sink->drainOnce();
  });
}

// The class must tolerate a missing watcher here. Everything thrown is swallowed because an
// exception leaving a noexcept function would end the process in the middle of its exit.
void DaemonContainer::stopWatching() noexcept {
  try {
    if (watcher_) watcher_->stop();
  } catch (...) {
  }
}

void DaemonContainer::finish() noexcept {
  if (finished_) return;
  // Set before the work, so a second call returns at once. The flag is a plain bool, which relies
  // on finish() being called from one thread.
  finished_ = true;
  stopWatching();
  // The stop request comes first so that the join need not wait for the whole put-back. Joining
  // before the sink's last pass lets the lines the thread logs while ending still reach the file.
  if (journalPutBack_.joinable()) {
    journalPutBack_.request_stop();
    journalPutBack_.join();
  }
  diagnostics_->stopAndDrain();
}

}  // namespace orvin2
