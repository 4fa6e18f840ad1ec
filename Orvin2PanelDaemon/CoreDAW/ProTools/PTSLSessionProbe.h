// PTSLSessionProbe: reads the session open in Pro Tools in one self-contained exchange with its
// scripting service (register, read the session info, close) and tells four outcomes apart: a
// session is open, Pro Tools runs with no session, Pro Tools cannot be reached, and Pro Tools was
// reached but its session could not be read.
//
// The session manager takes an optional probe and, when it has one, sends its refreshes and safety
// polls here instead of to its session-info repository: only a probe can report
// proToolsUnreachable and unreadable. Reads never share a result: each performs its own exchange.
//
// Threads: read() may be called from any number of threads at once. The exchanges run one after
// another, in the order read() was called, on the probe's own worker thread, so an exchange is not
// a part of its caller: a caller whose stop is requested leaves at once (answering unreadable,
// which it discards), whether it was still waiting its turn (its exchange then never runs) or its
// exchange was already under way (the exchange then runs to its end, and later reads still wait
// for it). An exchange has no time limit of its own; it lasts as long as the client's calls take.
// Destroying the probe stops the exchange under way through the client's stop token and joins the
// worker; the probe must outlive every read() call.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>

#include "Orvin2Shared/Models/Session/SessionProbing.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class PTSLSessionProbe final : public SessionProbing {
 public:
  // The names the probe registers under.
  static constexpr std::string_view kCompanyName = "Varda!";
  static constexpr std::string_view kApplicationName = "Orvin 2";

  // Reads through `client`, which it never closes for good or replaces. Starts the worker thread.
  explicit PTSLSessionProbe(std::shared_ptr<varda::protools::PTSLClient> client);
  ~PTSLSessionProbe() override;

  PTSLSessionProbe(const PTSLSessionProbe&) = delete;
  PTSLSessionProbe& operator=(const PTSLSessionProbe&) = delete;

  // Waits for every earlier read's exchange, then performs its own and answers its reading. Never
  // throws. A stop request answers unreadable at once (see above).
  SessionReading read(std::stop_token stop) override;

  // The reading a failed exchange stands for: proToolsUnreachable for connectionFailed and
  // notConnected; noSession for noOpenSession and for a commandFailed whose message is exactly the
  // client's no-open-session text; unreadable for every other failure.
  static SessionReading classify(const std::exception_ptr& error);

  // Blocks until at least `count` reads wait for their turn (not counting the one whose exchange is
  // under way). For tests and diagnostics: it lets a caller know that a read has taken its place.
  void waitForWaitingReads(std::size_t count) const;

 private:
  // One read() call's place in the queue, shared by its caller and the worker.
  struct PendingRead;

  // One exchange: connect, sessionInfo, close; failures classified and logged.
  static SessionReading readOnce(varda::protools::PTSLClient& client, std::stop_token stop);
  // Takes the queued reads in order and performs their exchanges until the probe stops.
  void work(std::stop_token stop);

  const std::shared_ptr<varda::protools::PTSLClient> client_;
  mutable std::mutex mutex_;
  // Notified when a read is queued, finished or abandoned.
  mutable std::condition_variable_any changed_;
  std::deque<std::shared_ptr<PendingRead>> queue_;
  // Last, so that it stops and joins before the state above goes away.
  std::jthread worker_;
};

}  // namespace orvin2
