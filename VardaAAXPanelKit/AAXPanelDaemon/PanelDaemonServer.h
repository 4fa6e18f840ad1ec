// PanelDaemonServer: the helper-side server of the panel channel.
//
// One helper process runs one server. It owns the listening socket and every accepted connection,
// admits panels through the handshake (same user, same process as the socket peer, the product's
// own bundle identifier), answers the connection-level requests (ping, state subscription, cancel,
// shutdown), runs every other request through the product's router under the configured limits
// with progress and exactly one terminal frame, pushes the router's state to the panels that
// subscribed, and drains gracefully when a panel asks it to shut down. The daemon entry builds it
// and runs its loop; the idle watchdog reads connectionCount() and may call stop().
//
// Threads: all server state is confined to one serial executor (a MainQueue the server owns).
// tick(), stop(), connectionCount() and publishState() may be called from any thread and run
// there one at a time. Each admitted request runs in a worker thread of the server's own; its
// progress and its ending hop to the executor in the order the worker made them, so every progress
// frame of a request is queued before its terminal frame, and state bodies are queued in the
// order they were published. The router's cancel(), shutdownWhenIdle() and attach() run on the
// executor and must return promptly (the server waits for them).
//
// Sockets are non-blocking; one tick serves every connection in turn and never waits for a peer.
// The server logs nothing: failures are answered on the wire or end the connection.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonRouter.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/UnixSocketListener.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelBundleIdentifier.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelPaths.h"

namespace varda::panelkit {

class PanelDaemonServer {
 public:
  // Binds the helper's socket for `paths` (lock taken, stale socket moved aside) for the process's
  // real user and the configuration's queue budget. A failure is the listener's UnixSocketError,
  // thrown unchanged; no server exists then. Only panels whose hello names
  // `productBundleIdentifier` are admitted. `sleeper` paces run() and must outlive the server.
  PanelDaemonServer(const PanelPaths& paths, PanelDaemonConfiguration configuration,
                    std::shared_ptr<PanelDaemonRouter> router, PanelBundleIdentifier productBundleIdentifier,
                    platform::Sleeper& sleeper);

  // The same around a listener that is already bound (for entries that build it themselves, and
  // tests). `listener` must not be null; its expected user is the one the server admits.
  PanelDaemonServer(std::unique_ptr<UnixSocketListener> listener, PanelDaemonConfiguration configuration,
                    std::shared_ptr<PanelDaemonRouter> router, PanelBundleIdentifier productBundleIdentifier,
                    platform::Sleeper& sleeper);

  // stop(), then waits for every request worker to end (their tokens are already stopped), then
  // shuts the executor down. Must not run on the executor or in a router call.
  ~PanelDaemonServer();

  PanelDaemonServer(const PanelDaemonServer&) = delete;
  PanelDaemonServer& operator=(const PanelDaemonServer&) = delete;

  // The socket path actually bound (primary or fallback). Never changes; any thread.
  const std::filesystem::path& socketPath() const;

  // The number of live connections (0 once stopped). Any thread.
  std::size_t connectionCount() const;

  // Whether the server has stopped (drained after a shutdown request, or stop()). Any thread.
  bool isStopped() const;

  // Attaches the state publisher to a state-publishing router (once per server), then ticks and
  // sleeps the configured poll interval on the sleeper until the server has stopped. Returns after
  // stop() has run, from whichever thread; stop() also ends a sleep in progress at once.
  void run();

  // One turn of the loop: accept (or, while draining, mark drained connections), read and handle
  // each connection's frames, flush, and stop once a drain is complete. run() calls it after
  // attaching the publisher; an entry or a test may drive the loop with it directly (then call
  // attachPublisher() first). Does nothing once stopped.
  void tick();

  // Gives a state-publishing router its publisher, once per server; run() does this first.
  void attachPublisher();

  // Starts the same graceful drain a panel's shutdown request starts: the router is told to shut
  // down when idle, no connection is accepted any more, connections with nothing in flight are
  // closed once their output is written, and the server stops when nothing is left in flight and
  // no connection remains (run() then returns). For a shutdown that does not come from a panel
  // (a termination signal). Idempotent; does nothing once stopped; any thread but the executor.
  void beginGracefulShutdown();

  // Stops at once: every connection is dropped (their requests are given up: tokens stopped,
  // nothing more sent), the socket file this server bound is removed and the lock released.
  // Running workers are not waited for. Idempotent; any thread.
  void stop();

  // Queues `body` as one state frame (request id 0; no payload when empty) on every connection
  // that negotiated state subscription and subscribed. Nothing once stopped. Any thread.
  void publishState(platform::Data body);

 private:
  class Core;
  std::shared_ptr<Core> core_;
};

}  // namespace varda::panelkit
