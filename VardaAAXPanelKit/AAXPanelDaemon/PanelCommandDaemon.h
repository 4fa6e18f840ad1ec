// PanelCommandDaemon: starts a helper that serves a PanelCommand enumeration through one run
// function, for a caller that owns its process.
//
// serve() builds the closure router of the enumeration (see PanelCommand.h) and the server at the
// helper paths of the packaging, and runs the server, all in a thread of its own; it returns the
// handle of that work at once. The handle becomes ready without a value when the server has
// stopped (drained after a panel's shutdown request), or with the error that kept the helper from
// starting: PanelClosureRouter::Error (no command, reserved opcode) or the listener's
// UnixSocketError (lock held, unusable socket path, failed bind). Such an error is logged at error
// level as "the daemon did not start: <reason>" under the packaging's bundle identifier, category
// "daemon". Unlike AAXPanelDaemon::main there is no self-install check, no idle watchdog, nothing
// written to standard error, and the process is never ended. This product's helper does not use
// it. The handle is a std::future from std::async: destroying it waits for the server to stop, and
// nothing but a shutdown request stops it (cancelling has no meaning here).
//
// Thread safety: serve() may be called from any thread. `sleeper` times the server's pause after a
// failed accept (see PanelDaemonServer) and must outlive the returned work; `run`, onCancel and
// onShutdown are called from the server's request threads, several at once (see
// PanelClosureRouter).
#pragma once

#include <exception>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Logging/Logger.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/AAXPanelDaemon.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelCommand.h"

namespace varda::panelkit {

class PanelCommandDaemon final {
 public:
  PanelCommandDaemon() = delete;

  static constexpr std::string_view kDidNotStartPrefix = "the daemon did not start: ";

  template <PanelCommand Command>
  static std::future<void> serve(PanelDaemonPackaging packaging, AAXPanelDaemon::Settings settings,
                                 PanelClosureRouter::OnCancel onCancel, PanelClosureRouter::OnShutdown onShutdown,
                                 PanelCommandRun<Command> run, platform::Sleeper& sleeper) {
    return std::async(std::launch::async, [packaging = std::move(packaging), settings = std::move(settings),
                                           onCancel = std::move(onCancel), onShutdown = std::move(onShutdown),
                                           run = std::move(run), &sleeper]() mutable {
      std::unique_ptr<PanelDaemonServer> server;
      try {
        auto router = makePanelCommandRouter<Command>(std::move(onCancel), std::move(onShutdown), std::move(run));
        server = AAXPanelDaemon::makeServer(PanelPaths::from(packaging), std::move(router), settings, sleeper);
      } catch (const std::exception& error) {
        platform::Logger(packaging.bundleIdentifier(), AAXPanelDaemon::kLogCategory)
            .error("{}{}", kDidNotStartPrefix, error.what());
        throw;
      }
      server->run();
    });
  }
};

}  // namespace varda::panelkit
