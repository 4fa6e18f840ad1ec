#include "Orvin2PanelDaemon/Daemon/Orvin2DaemonEntry.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalytics.h"
#include "Orvin2PanelDaemon/CoreServices/Analytics/DaemonAnalyticsRequestSink.h"
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileSink.h"
#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"
#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Orvin2PanelDaemon/Daemon/DaemonBuild.h"
#include "Orvin2PanelDaemon/Daemon/DaemonContainer.h"
#include "Orvin2PanelDaemon/Daemon/DaemonServiceRequests.h"
#include "Orvin2PanelDaemon/Daemon/ExportRequests.h"
#include "Orvin2PanelDaemon/Daemon/ImportOrganizeRequests.h"
#include "Orvin2PanelDaemon/Daemon/PanelCommandRouter.h"
#include "Orvin2PanelDaemon/Daemon/PanelLegacyHelpers.h"
#include "Orvin2PanelDaemon/Daemon/SystemAccessibilityTrust.h"
#include "Orvin2PanelDaemon/Models/Analytics/SessionProcessedReport.h"
#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Accessibility/AccessibilityTrust.h"
#include "Platform/Bundle/Bundle.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Logging/Logging.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelSelfInstallEntry.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelShutdownSignals.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelHelperSelfInstall.h"

namespace orvin2 {

using varda::panelkit::AAXPanelDaemon;

namespace {

// How long the helper waits at exit for its analytics events to be delivered.
constexpr std::chrono::milliseconds kAnalyticsFlushTimeout{2000};

constexpr std::string_view kUsage = "usage: orvin2-panel-daemon [--aax-panel-install-self]\n";

// The helper takes no argument but the self-install one: "--help" (or "-h") prints the usage and
// ends with 0, anything else is refused with 2, both before the helper touches anything.
std::optional<int> endForCommandLine(int argc, char** argv) {
  const std::string_view program = Orvin2Wire::packaging().executableName();
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--help" || argument == "-h") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return 0;
    }
  }
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == varda::panelkit::PanelHelperSelfInstall::argument) continue;
    const std::string why =
        (argument.starts_with("-") ? "unknown option " : "unexpected argument ") + std::string(argument);
    std::fprintf(stderr, "%.*s: %s\n%.*s", static_cast<int>(program.size()), program.data(), why.c_str(),
                 static_cast<int>(kUsage.size()), kUsage.data());
    return 2;
  }
  return std::nullopt;
}

void removeEarlierCopies() {
  try {
    PanelLegacyHelpers::removeInstalledCopies(Orvin2Wire::paths().daemonDirectory(),
                                              PanelLegacyHelpers::earlierNames(),
                                              Orvin2Wire::kHelperBundleIdentifier);
  } catch (const std::exception& error) {
    // No helper folder to look in (no home folder): nothing was installed there either.
    daemonLog().error("could not look for old helper copies: {}", error.what());
  }
}

// The helper's standard user defaults: the domain named after its bundle identifier.
platform::Defaults standardDefaults() { return platform::Defaults(std::string(Orvin2Wire::kHelperBundleIdentifier)); }

// The helper bundle's short version, as analytics report it.
std::string appVersion() {
  const std::optional<platform::Bundle> bundle = platform::Bundle::main();
  std::optional<std::string> version = bundle ? bundle->shortVersion() : std::nullopt;
  return version ? *version : std::string(DaemonAnalytics::kUnknownVersion);
}

// Every finished run becomes one "session_processed" event.
void reportSessionProcessed(const QueueJobKind& kind, std::chrono::steady_clock::duration elapsed,
                            const QueueJobOutcome* outcome, std::exception_ptr failure) {
  DaemonAnalytics::sessionProcessed(SessionProcessedReport::properties(kind, elapsed, outcome, std::move(failure)));
}

// For a helper process that ends without ever holding the helper lock (a self-install, a helper
// that finds another one serving): the lines it logged that the daily file copies, appended to
// today's file without archiving or rotating anything, which is the serving helper's to do.
void appendLinesWithoutTheLock() {
  try {
    LogFileSink::forHelper()->drainAppendOnly();
  } catch (const std::exception&) {
    // No logs folder to find (no home folder): nothing durable can be written.
  }
}

bool askAccessibilityTrust() {
  return platform::AccessibilityTrust::isProcessTrusted(/*prompt=*/false) ||
         platform::AccessibilityTrust::isProcessTrusted(/*prompt=*/true);
}

std::shared_ptr<PanelCommandRouter> makeRouter(DaemonContainer& container) {
  const DaemonWorkers& workers = container.workers();
  PanelCommandRouter::Services services;
  services.accessibility = std::make_shared<SystemAccessibilityTrust>();
  services.analytics = std::make_shared<DaemonAnalyticsRequestSink>(standardDefaults());
  // Beside the helper's logs, so the next helper started finds what this one kept.
  services.finishedJobs = std::make_shared<FinishedJobShelf>(AppSupportLocation::logsDirectory().parent_path() /
                                                             std::string(FinishedJobShelf::kFileName));
  platform::Clock& clock = platform::SteadyClock::shared();
  const SessionProcessedRecorder recorder = workers.recordSessionProcessed
                                                ? workers.recordSessionProcessed
                                                : SessionProcessedRecorder(reportSessionProcessed);
  // Imports and organizes need the session manager; until the automation exists they prepare their
  // session and then refuse the job itself (ImportOrganizeRequests). Exports need both.
  if (workers.sessions) {
    services.runs = std::make_shared<ImportOrganizeRequests>(workers.sessions, workers.automation, recorder, clock);
  }
  if (workers.sessions && workers.automation) {
    services.exports = std::make_shared<ExportRequests>(workers.sessions, workers.automation, recorder, clock);
  }
  auto serviceRequests = std::make_shared<DaemonServiceRequests>(DaemonServiceRequests::Slots{
      .routes = workers.routes,
      .templates = workers.templates,
      .classify = workers.classify,
      .automation = workers.automation,
      .account = workers.account,
  });
  // Without any service the router refuses those commands as unknown before any gate.
  if (serviceRequests->servesAnything()) services.services = std::move(serviceRequests);
  return std::make_shared<PanelCommandRouter>(std::move(services));
}

}  // namespace

AAXPanelDaemon::Settings Orvin2DaemonEntry::settings() {
  return AAXPanelDaemon::Settings{
      .capabilities = AAXPanelDaemon::capabilities(),
      .maximumInFlightRequests = kMaximumInFlightRequests,
      .maximumQueuedBytes = kMaximumQueuedBytes,
      .daemonBuild = std::string(DaemonBuild::version()),
      .maximumConnections = kMaximumConnections,
      .productBundleIdentifier = Orvin2Wire::bundleIdentifier(),
  };
}

int runOrvin2Daemon(int argc, char** argv, DaemonWorkers workers) {
  if (const std::optional<int> status = endForCommandLine(argc, argv)) return *status;

  // Before any thread exists, so every thread inherits it: termination signals are only ever taken
  // by the daemon entry's signal thread, which drains the helper as a panel's shutdown does.
  varda::panelkit::PanelShutdownSignals::block();

  // The helper's logs go to the process's store (the product's and the kit's from there to the daily file); its
  // standard error carries only what the kit writes when it cannot serve.
  platform::Logging::configure(platform::LoggingOptions{.consoleOutput = false});
  // The panel starts the helper with no terminal, so its own lines ("starting", "cannot serve",
  // "self-install failed", "drained") would end with it: the log's copy on disk keeps every entry,
  // of every subsystem, for the diagnostics collector. Started before anything logs, the self-install
  // and the lock included. Without a usable folder the helper runs the same, its log in memory only.
  platform::Logging::startFileCopy({.program = std::string(Orvin2Wire::packaging().executableName())});

  // 1. Self-install: ends the process when asked (its status says how it went).
  varda::panelkit::PanelSelfInstallEntry::installSelfIfAsked(Orvin2Wire::packaging(), argc, argv,
                                                             appendLinesWithoutTheLock);

  // 2-7 run only once this helper holds the helper lock: a helper started while another one
  // serves must not remove the serving one's files, rotate its log folder, prompt for trust,
  // report analytics or subscribe to the workstation.
  std::optional<DaemonContainer> container;
  std::shared_ptr<PanelCommandRouter> router;
  const auto build = [&]() -> std::shared_ptr<varda::panelkit::PanelDaemonRouter> {
    // 2. Copies from before the rename.
    removeEarlierCopies();

    // 3, 4. Accessibility trust, prompting once when missing.
    const bool trusted = askAccessibilityTrust();
    daemonLog().notice("starting \u2014 axTrusted {}", trusted ? 1 : 0);

    // 5. Analytics, and the denial (reported once ever).
    platform::Defaults defaults = standardDefaults();
    DaemonAnalytics::start(DaemonAnalytics::StartOptions{.appVersion = appVersion(), .standardDefaults = defaults});
    if (!trusted) DaemonAnalytics::accessibilityDenied(defaults);

    // 6, 7. The composition root and the router.
    container.emplace(std::move(workers));
    container->purgeLeftovers();
    container->putBackIsolationLeftover();
    router = makeRouter(*container);
    return router;
  };

  // 8. Serve until drained (a panel's shutdown request, SIGTERM or SIGINT) or idle.
  const AAXPanelDaemon::IdleWatchdog watchdog{
      .idleTimeout = std::chrono::duration_cast<platform::Clock::Duration>(Orvin2DaemonEntry::kIdleTimeout),
      .isBusy = [&router] { return router && router->isBusy(); }};
  const AAXPanelDaemon::Ending ending{.drainOnShutdownSignals = true,
                                      .beforeCannotServeExit = appendLinesWithoutTheLock,
                                      .beforeDrainedMessage = [&container] {
                                        if (container) container->stopWatching();
                                      }};
  AAXPanelDaemon::main(Orvin2Wire::packaging(), build, Orvin2DaemonEntry::settings(), watchdog, ending,
                       platform::SteadyClock::shared(), platform::SteadyClock::shared());

  // 9. An orderly end: the last events out, then the last log lines into the daily file.
  if (!DaemonAnalytics::flush(kAnalyticsFlushTimeout)) daemonLog().notice("analytics: events left undelivered at exit");
  container->finish();
  return 0;
}

}  // namespace orvin2
