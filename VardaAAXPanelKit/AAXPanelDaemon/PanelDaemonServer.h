// PanelDaemonServer: the helper-side server of the panel channel.
//
// One helper process runs one server. It owns the listening socket and every accepted connection,
// admits panels through the handshake (same user, same process as the socket peer, the product's
// own bundle identifier), answers the connection-level requests (ping, state subscription, cancel,
// shutdown), runs every other request through the product's router under the configured limits
// with progress and exactly one terminal frame, pushes the router's state to the panels that
// subscribed, and drains gracefully when the helper itself asks it to shut down, or a panel does
// while no other connection is open (a shutdown from one panel of several only closes that panel's
// connection: the helper stops only when no panel is connected to it; the drain a panel asked for
// begins once the other connections have closed and no job that outlives its panel runs, unless a
// panel said hello meanwhile; once begun, it goes on accepting, and a panel that says hello while
// it still waits for a request to end takes the helper on again, so a new panel never waits for a
// draining helper). A request the router says outlives its connection (a job) goes on when its
// panel closes, with nothing more sent for it (its end, a result or a refusal, is told to the
// router's endedUnheard instead); every other request of a closed connection is stopped. Each
// request reaches the router with the connection it came on (routeFrom), and the router is told
// when an admitted connection has closed and none of its requests but its jobs is still routed
// (connectionClosed), so that it can give up what it kept for that panel. The
// daemon entry builds it and runs its loop; the idle watchdog reads connectionCount() and may call
// stop().
//
// Threads. run() is the serving loop and runs on the caller's thread: it waits in poll() on the
// listening socket, on every connection that has something to read or to write, and on a wake-up
// descriptor (an eventfd), and does nothing at all while none of them is ready, so an idle helper
// is never scheduled. All server state is guarded by one mutex, held while the loop serves and
// while any public method runs, never while the loop waits. Each admitted request runs in a worker
// thread of the server's own; its progress and its ending take the mutex in the order the worker
// made them, so every progress frame of a request is queued before its terminal frame, and state
// bodies are queued in the order they were published. Whatever changes what the loop must do from
// another thread (stop(), beginGracefulShutdown(), publishState(), tick(), a request's progress
// or ending) writes the wake-up descriptor after the change, so the loop serves it at once. The
// router's cancel(), shutdownWhenIdle(), connectionClosed() and attach() run with the mutex held and
// must return promptly; a router may publish state from inside them (the mutex is re-entrant on its
// own thread).
//
// Admission. Admitted panels and connections still waiting for their hello are counted apart, each
// up to the configured limit. A connection gets the configuration's hello time-out to say hello and
// is closed without a word when it has not; when the waiting ones are at their limit, the oldest of
// them that was already read is closed to let the newcomer in, so peers that never speak cannot keep
// a panel out. A hello that would take the panels past the limit is answered connectionLimit.
//
// Time. The loop runs on no timer. Its timed waits, measured and waited for on the injected
// Sleeper, are the hello deadlines above and the pause after an accept that failed for a reason
// other than a refused peer (the process out of descriptors, say): the listening socket stays
// readable, so the loop leaves it alone for the configuration's retry interval and then accepts
// again.
//
// Output. Sockets are non-blocking; replies are queued on their connection within its byte budget
// and written as the socket takes them. A frame that does not fit drops the connection, except a
// request's terminal frame (its result or error): one that fits the budget but not the space left
// behind earlier output waits, in order with the connection's other waiting terminal frames, until
// the queue has drained enough. Frames that are not terminal are never held back behind it. A
// result larger than the budget is answered with resultTooLarge; an error frame that cannot be
// written (a code that is not UTF-8, or too long) is replaced by the kit's generic router failure,
// so every request on a connection that stays open ends with exactly one terminal frame.
//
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
  // thrown unchanged; no server exists then (an eventfd that cannot be made is
  // UnixSocketError(createFailed)). Only panels whose hello names `productBundleIdentifier` are
  // admitted. `sleeper` times the pause after a failed accept and must outlive the server.
  PanelDaemonServer(const PanelPaths& paths, PanelDaemonConfiguration configuration,
                    std::shared_ptr<PanelDaemonRouter> router, PanelBundleIdentifier productBundleIdentifier,
                    platform::Sleeper& sleeper);

  // The same around a listener that is already bound (for entries that build it themselves, and
  // tests). `listener` must not be null; its expected user is the one the server admits.
  PanelDaemonServer(std::unique_ptr<UnixSocketListener> listener, PanelDaemonConfiguration configuration,
                    std::shared_ptr<PanelDaemonRouter> router, PanelBundleIdentifier productBundleIdentifier,
                    platform::Sleeper& sleeper);

  // stop(), then waits for every request worker to end (their tokens are already stopped). Must not
  // run in a router call, nor while run() is still running on another thread.
  ~PanelDaemonServer();

  PanelDaemonServer(const PanelDaemonServer&) = delete;
  PanelDaemonServer& operator=(const PanelDaemonServer&) = delete;

  // The socket path actually bound (primary or fallback). Never changes; any thread.
  const std::filesystem::path& socketPath() const;

  // The number of live connections (0 once stopped). Any thread.
  std::size_t connectionCount() const;

  // Whether the server has stopped (drained after a shutdown request, or stop()). Any thread.
  bool isStopped() const;

  // Attaches the state publisher to a state-publishing router (once per server), then serves until
  // the server has stopped, waiting in poll() whenever there is nothing to do. Returns after
  // stop() has run, from whichever thread, or once a graceful drain is complete. Call it from one
  // thread at a time.
  void run();

  // One turn of the loop without waiting: accept (or, while draining, mark drained connections),
  // read and handle each connection's frames, write what is queued, and stop once a drain is
  // complete. For an entry or a test that drives the loop itself instead of run() (then call
  // attachPublisher() first). Does nothing once stopped. Any thread; wakes a run() in progress.
  void tick();

  // Gives a state-publishing router its publisher, once per server; run() does this first.
  void attachPublisher();

  // Begins the graceful drain exactly as the last connected panel's shutdown request does: the
  // router is told to stop taking on new work (shutdownWhenIdle), no further connection is
  // accepted, connections with nothing in flight are closed once their output is written, the others once their requests have
  // ended; then the server stops, which removes its socket file and releases the lock, and run()
  // returns. For the helper itself, e.g. a thread that handles a termination signal. Thread-safe;
  // wakes the loop. Does nothing once the server is draining or stopped.
  void beginGracefulShutdown();

  // Stops at once: every connection is dropped (their requests are given up: tokens stopped,
  // nothing more sent), the socket file this server bound is removed and the lock released, and
  // run() returns. Running workers are not waited for. Idempotent; any thread; wakes the loop.
  void stop();

  // Queues `body` as one state frame (request id 0; no payload when empty) on every connection
  // that negotiated state subscription and subscribed. Nothing once stopped. Any thread; wakes the
  // loop to write it.
  void publishState(platform::Data body);

 private:
  class Core;
  std::shared_ptr<Core> core_;
};

}  // namespace varda::panelkit
