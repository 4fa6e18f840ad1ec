// Orvin2DaemonEntry: the helper program's start-up, from process start to process exit.
//
// The executable orvin2-panel-daemon (the program inside the "Orvin Extension" helper app) is
// main() calling runOrvin2Daemon with no workers; a test program passes fakes in the worker slots
// and runs the same start-up around them. In this order, on the calling (main) thread:
//   The command line first: "--help" prints the usage (status 0); any argument but the self-install
//   one below is refused on standard error (status 2); either way nothing else happens.
//   0. Block SIGTERM and SIGINT, before any thread starts (every thread inherits the mask). Then
//      start the log's copy on disk (platform::Logging::startFileCopy, named after the helper's
//      program): every entry the process logs from here on, the helper's own "daemon" lines
//      included, is also a line in that file, written at the call, so it is there however the
//      process ends. The daily log file below still copies only its two subsystems.
//   1. "--aax-panel-install-self" among the arguments: install the running helper app into the
//      helper folder and end the process (0 installed, 70 failed; the helper app must carry the
//      helper's identifier), before anything else. Whatever it logged of the product's and the
//      scripting kit's subsystems is appended to the day's log.
//   Then the kit's daemon entry takes the helper lock and binds the socket. A helper that cannot
//   (another one serves) ends with status 1 and one line on standard error (its "cannot serve: ..."
//   line is in the log's copy on disk), appending to the day's file as a self-install does, having
//   built nothing of what follows.
//   Holding the lock, the entry builds (steps 2-7):
//   2. Remove helper copies an earlier build installed under its earlier name.
//   3. Ask whether the process is trusted for Accessibility without prompting; when it is not, ask
//      again with the prompt, and keep that answer.
//   4. Log "starting — axTrusted <1|0>" to the helper's process log.
//   5. Start the helper's analytics, and report an Accessibility denial.
//   6. Build the composition root (DaemonContainer) with the workers.
//   7. Build the command router: the handlers whose workers exist, the platform's trust check.
//   8. Serve the panel socket with kSettings until the server drains (a panel's shutdown request,
//      or SIGTERM / SIGINT, taken on the kit's signal thread and drained the same way) or the idle
//      watchdog stops it (no panel for kIdleTimeout while no run holds the run slot).
//   9. Deliver the queued analytics events, finish the composition root (last pass of the daily
//      log file) and return 0. The socket file is gone by then.
// A missing trust does not stop the helper: it serves, reports the trust in every state and
// refuses the commands that need it.
#pragma once

#include <chrono>

#include "Orvin2PanelDaemon/Daemon/DaemonWorkers.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/AAXPanelDaemon.h"

namespace orvin2 {

struct Orvin2DaemonEntry {
  static constexpr std::int64_t kMaximumInFlightRequests = 4;
  static constexpr std::int64_t kMaximumQueuedBytes = 1024 * 1024;
  // Panels at once (one per plug-in window of the session), and as many connections again still
  // waiting for their hello: the server counts the two apart, so peers that never say hello cannot
  // take a panel's place, and a ninth panel is told the helper is full (connectionLimit).
  static constexpr std::int64_t kMaximumConnections = 8;
  static constexpr std::chrono::seconds kIdleTimeout{300};

  // The server settings: the kit's capabilities (progress, cancellation, graceful shutdown; the
  // server adds state subscription), the limits above, DaemonBuild::version() and the product's
  // bundle identifier as the only product admitted.
  static varda::panelkit::AAXPanelDaemon::Settings settings();
};

// Runs the helper (see the file comment) and returns the exit status. Call once, from main().
int runOrvin2Daemon(int argc, char** argv, DaemonWorkers workers);

}  // namespace orvin2
