// PanelShutdownSignals: turns the termination signals a helper receives (SIGTERM from the session's
// service manager or `kill`, SIGINT from a terminal) into a call on an ordinary thread, so that the
// helper can end as a panel's shutdown request ends it (drain, flush, remove its socket, exit 0)
// instead of dying where it stands.
//
// Nothing runs in a signal handler. The helper's main() calls block() first, before any thread
// exists, so that every thread the process starts inherits a mask that blocks both signals and the
// kernel never interrupts one of them with them; the daemon entry then makes one
// PanelShutdownSignals, whose thread takes the signals through a signalfd and calls `onSignal` for
// each. Until that object exists the signals stay pending, and the first of them is delivered as
// soon as it does, so a signal that arrives during start-up is not lost.
//
// A child process inherits the blocked mask; code that starts one must give it the default mask.
//
// Threads: block() on the main thread before any other thread starts. The object may be made and
// destroyed on any thread; `onSignal` runs on the object's own thread, one call at a time, and must
// not destroy the object.
#pragma once

#include <csignal>
#include <functional>
#include <thread>

namespace varda::panelkit {

class PanelShutdownSignals {
 public:
  // Blocks SIGTERM and SIGINT in the calling thread (and so in every thread it starts later).
  // Throws std::system_error when the mask cannot be changed.
  static void block();

  // Whether both signals are blocked in the calling thread.
  static bool areBlocked();

  // Starts the thread that waits for the signals and calls `onSignal` with each signal's number.
  // Throws std::logic_error when the signals are not blocked in the calling thread (block() was not
  // called: they would kill the process before anyone could read them), std::system_error when the
  // descriptors cannot be made.
  explicit PanelShutdownSignals(std::function<void(int signal)> onSignal);

  // Stops the thread and waits for it (and for a call of `onSignal` in progress). Signals that
  // arrive afterwards stay pending.
  ~PanelShutdownSignals();

  PanelShutdownSignals(const PanelShutdownSignals&) = delete;
  PanelShutdownSignals& operator=(const PanelShutdownSignals&) = delete;

 private:
  static sigset_t signalSet();
  void waitForSignals();

  std::function<void(int)> onSignal_;
  int signalFd_ = -1;
  // Written to wake the thread for its end.
  int stopFd_ = -1;
  // Last: it uses everything above.
  std::thread thread_;
};

}  // namespace varda::panelkit
