#include "VardaAAXPanelKit/AAXPanelDaemon/AAXPanelDaemon.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "Platform/Concurrency/CancellationError.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelShutdownSignals.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"

namespace varda::panelkit {

namespace {

PanelDaemonConfiguration configurationFrom(const AAXPanelDaemon::Settings& settings) {
  return PanelDaemonConfiguration(settings.capabilities, settings.maximumInFlightRequests,
                                  settings.maximumQueuedBytes, settings.daemonBuild, settings.maximumConnections);
}

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string_view signalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "a termination signal";
  }
}

}  // namespace

PanelCapabilities AAXPanelDaemon::capabilities() {
  return PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown;
}

std::unique_ptr<PanelDaemonServer> AAXPanelDaemon::makeServer(const PanelPaths& paths,
                                                              std::shared_ptr<PanelDaemonRouter> router,
                                                              const Settings& settings, platform::Sleeper& sleeper) {
  return std::make_unique<PanelDaemonServer>(paths, configurationFrom(settings), std::move(router),
                                             settings.productBundleIdentifier, sleeper);
}

void AAXPanelDaemon::serve(const PanelPaths& paths, std::shared_ptr<PanelDaemonRouter> router,
                           const Settings& settings, platform::Sleeper& sleeper) {
  makeServer(paths, std::move(router), settings, sleeper)->run();
}

void AAXPanelDaemon::serve(const PanelPaths& paths, PanelOpcode opcode, const Settings& settings,
                           PanelClosureRouter::OnCancel onCancel, PanelClosureRouter::OnShutdown onShutdown,
                           PanelClosureRouter::Command run, platform::Sleeper& sleeper) {
  auto router =
      std::make_shared<PanelClosureRouter>(opcode, std::move(onCancel), std::move(onShutdown), std::move(run));
  serve(paths, std::move(router), settings, sleeper);
}

void AAXPanelDaemon::main(const PanelDaemonPackaging& packaging, std::shared_ptr<PanelDaemonRouter> router,
                          const Settings& settings, const IdleWatchdog& watchdog, platform::Sleeper& pollSleeper,
                          platform::Sleeper& watchdogSleeper) noexcept {
  main(
      packaging, [&router] { return router; }, settings, watchdog, Ending{}, pollSleeper, watchdogSleeper);
}

void AAXPanelDaemon::main(const PanelDaemonPackaging& packaging, const RouterFactory& makeRouter,
                          const Settings& settings, const IdleWatchdog& watchdog, const Ending& ending,
                          platform::Sleeper& pollSleeper, platform::Sleeper& watchdogSleeper) noexcept {
  const platform::Logger logger(packaging.bundleIdentifier(), kLogCategory);
  std::unique_ptr<PanelDaemonServer> server;
  try {
    PanelDaemonConfiguration configuration = configurationFrom(settings);
    // The lock first: a helper that finds another one serving stops here, having built nothing.
    auto listener = std::make_unique<UnixSocketListener>(PanelPaths::from(packaging), ::getuid(),
                                                         configuration.maximumQueuedBytes());
    std::shared_ptr<PanelDaemonRouter> router = makeRouter ? makeRouter() : nullptr;
    if (!router) throw std::invalid_argument("the helper built no router");
    server = std::make_unique<PanelDaemonServer>(std::move(listener), std::move(configuration), std::move(router),
                                                 settings.productBundleIdentifier, pollSleeper);
  } catch (...) {
    // A listener built above has been closed on the way here: socket file removed, lock released.
    const std::string reason = describe(std::current_exception());
    logger.error("{}{}", kCannotServePrefix, reason);
    const std::string line = packaging.executableName() + ": " + reason + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (ending.beforeCannotServeExit) {
      try {
        ending.beforeCannotServeExit();
      } catch (...) {
        // The status and the standard error line are what the starter reads.
      }
    }
    // At once, without running static destructors: the caller's background threads (log drains,
    // watchers) may still be running and must not see the process's statics torn down under them.
    std::_Exit(kCannotServeStatus);
  }
  logger.notice("{}{}", kListeningPrefix, server->socketPath().string());

  std::jthread watcher;
  if (watchdog.idleTimeout) {
    watcher = std::jthread([&server, &watchdog, &logger, &watchdogSleeper](std::stop_token stop) {
      watchIdle(*server, *watchdog.idleTimeout, watchdog.isBusy, logger, watchdogSleeper, stop);
    });
  }
  std::optional<PanelShutdownSignals> signals;
  if (ending.drainOnShutdownSignals) {
    try {
      signals.emplace([&server, &logger](int signal) {
        logger.notice("{}{}", signalName(signal), kSignalDrainSuffix);
        server->beginGracefulShutdown();
      });
    } catch (const std::exception& error) {
      logger.error("cannot wait for termination signals: {}", error.what());
    }
  }
  server->run();
  signals.reset();
  if (watcher.joinable()) {
    watcher.request_stop();
    watcher.join();
  }
  if (ending.beforeDrainedMessage) {
    try {
      ending.beforeDrainedMessage();
    } catch (...) {
    }
  }
  logger.notice(kDrainedMessage);
}

void AAXPanelDaemon::watchIdle(PanelDaemonServer& server, platform::Clock::Duration idleTimeout,
                               const std::function<bool()>& isBusy, const platform::Logger& logger,
                               platform::Sleeper& sleeper, std::stop_token stop) {
  while (!stop.stop_requested()) {
    try {
      sleeper.sleepFor(idleTimeout, stop);
    } catch (const platform::CancellationError&) {
      return;
    }
    if (server.connectionCount() != 0) continue;
    if (isBusy && isBusy()) continue;
    logger.notice(kIdleMessage);
    server.stop();
    return;
  }
}

}  // namespace varda::panelkit
