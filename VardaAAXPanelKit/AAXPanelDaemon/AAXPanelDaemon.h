// AAXPanelDaemon: the helper program's entry points, which turn a router and a set of limits into a
// running helper.
//
// A helper's main() first calls PanelSelfInstallEntry::installSelfIfAsked, then AAXPanelDaemon::main
// with a factory for its router. main() takes the helper's one-instance lock and binds its socket
// first, and only then calls the factory, so a helper started while another one serves ends
// ("cannot serve", status 1) before it has built anything that touches files, folders or services
// shared with the serving one. It then serves until the server stops (drained after a panel's
// shutdown request or a termination signal, or stopped by the idle watchdog) and returns; the
// process then ends with 0. serve() and makeServer() are the same steps for a caller that owns the
// process: they log nothing, have no watchdog and throw the server's construction error.
//
// The idle watchdog looks one idle timeout after the helper starts listening and then every idle
// timeout; it stops the server at once, without a drain, when at that moment the server holds no
// connection at all (an idle panel's connection counts) and isBusy() is false.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelClosureRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonServer.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelDaemonPackaging.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCapabilities.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

class AAXPanelDaemon final {
 public:
  AAXPanelDaemon() = delete;

  static constexpr std::string_view kLogCategory = "daemon";
  static constexpr std::string_view kCannotServePrefix = "cannot serve: ";
  static constexpr std::string_view kListeningPrefix = "listening on ";
  static constexpr std::string_view kIdleMessage = "idle with no clients — draining";
  static constexpr std::string_view kDrainedMessage = "drained — exiting";
  // Logged with the signal's name before the drain a termination signal starts.
  static constexpr std::string_view kSignalDrainSuffix = " received — draining";
  // The exit status when the server cannot be built.
  static constexpr int kCannotServeStatus = 1;

  // What every helper offers: progress, cancellation and graceful shutdown (state subscription is
  // added by the server when the router publishes state).
  static PanelCapabilities capabilities();

  // Everything the server is built from besides the router.
  struct Settings {
    PanelCapabilities capabilities;
    std::int64_t maximumInFlightRequests;
    std::int64_t maximumQueuedBytes;
    std::string daemonBuild;
    std::int64_t maximumConnections;
    // Only panels whose hello names this product are admitted.
    PanelBundleIdentifier productBundleIdentifier;
  };

  // The idle watchdog of main(): absent timeout means none.
  struct IdleWatchdog {
    std::optional<platform::Clock::Duration> idleTimeout;
    // Whether the helper is working; true postpones the idle stop. Called on the watchdog's thread
    // (never concurrently with itself); may be empty (never busy).
    std::function<bool()> isBusy;
  };

  // Builds the helper's router (and whatever the router needs: the helper's services). main() calls
  // it once, on the calling thread, while it holds the helper lock and before it serves. What it
  // throws ends the helper like a server that cannot be built.
  using RouterFactory = std::function<std::shared_ptr<PanelDaemonRouter>()>;

  // How main() ends besides a panel's shutdown request and the idle watchdog.
  struct Ending {
    // Takes SIGTERM and SIGINT as a panel's shutdown request: the same graceful drain, after which
    // main() returns as usual. The caller must have called PanelShutdownSignals::block() before
    // the process started any thread; a signal that arrives before the server serves is taken as
    // soon as it does.
    bool drainOnShutdownSignals = false;
    // Runs when the helper cannot serve, after the failure has been logged and written to standard
    // error, just before the process ends: where a helper makes its log lines durable (it holds no
    // lock then: it must not touch what a serving helper owns). Must not throw (ignored).
    std::function<void()> beforeCannotServeExit;
    // Runs once the server has stopped, just before "drained — exiting" is logged: where a helper
    // stops its own background work, so that nothing it does follows that line. Must not throw
    // (ignored).
    std::function<void()> beforeDrainedMessage;
  };

  // Takes the helper lock and binds the socket at the helper paths of `packaging`, logs
  // "listening on <socket>", builds the router with `makeRouter`, and serves until the server
  // stops; then runs `ending.beforeDrainedMessage`, logs "drained — exiting" and returns. Logs under the packaging's bundle
  // identifier, category "daemon". When the lock or the socket cannot be had (or `makeRouter`
  // throws), logs "cannot serve: <reason>", writes "<executable name>: <reason>" as one line on
  // standard error, runs `ending.beforeCannotServeExit` and ends the process with 1 at once
  // (std::_Exit: no static destruction under the caller's background threads). `pollSleeper`
  // paces the server's pause after a failed accept, `watchdogSleeper` the watchdog (SteadyClock
  // for both in the product); both must outlive the call. Call on the main thread; does not throw.
  static void main(const PanelDaemonPackaging& packaging, const RouterFactory& makeRouter, const Settings& settings,
                   const IdleWatchdog& watchdog, const Ending& ending, platform::Sleeper& pollSleeper,
                   platform::Sleeper& watchdogSleeper) noexcept;

  // main() with a router built beforehand and no other ending.
  static void main(const PanelDaemonPackaging& packaging, std::shared_ptr<PanelDaemonRouter> router,
                   const Settings& settings, const IdleWatchdog& watchdog, platform::Sleeper& pollSleeper,
                   platform::Sleeper& watchdogSleeper) noexcept;

  // Builds the server as main() does and runs it until it stops. Throws the construction error
  // (UnixSocketError) unchanged. No logging, no watchdog, no exit.
  static void serve(const PanelPaths& paths, std::shared_ptr<PanelDaemonRouter> router, const Settings& settings,
                    platform::Sleeper& sleeper);

  // serve() with a PanelClosureRouter whose only command is `run`, bound to `opcode`. The router's
  // construction error (PanelClosureRouter::Error, such as an opcode the kit reserves) is thrown
  // before any socket work.
  static void serve(const PanelPaths& paths, PanelOpcode opcode, const Settings& settings,
                    PanelClosureRouter::OnCancel onCancel, PanelClosureRouter::OnShutdown onShutdown,
                    PanelClosureRouter::Command run, platform::Sleeper& sleeper);

  // Builds the server as main() does without running it. Throws the construction error.
  static std::unique_ptr<PanelDaemonServer> makeServer(const PanelPaths& paths,
                                                       std::shared_ptr<PanelDaemonRouter> router,
                                                       const Settings& settings, platform::Sleeper& sleeper);

  // The watchdog loop: sleeps `idleTimeout` on `sleeper`, then stops `server` when it holds no
  // connection and `isBusy` is false, else sleeps again. Returns after stopping the server, or as
  // soon as `stop` is requested (also during a sleep). main() runs it on its own thread.
  static void watchIdle(PanelDaemonServer& server, platform::Clock::Duration idleTimeout,
                        const std::function<bool()>& isBusy, const platform::Logger& logger,
                        platform::Sleeper& sleeper, std::stop_token stop);
};

}  // namespace varda::panelkit
