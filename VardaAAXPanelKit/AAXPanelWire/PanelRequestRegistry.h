// PanelRequestRegistry: the panel-side books for the requests a panel's client sends its helper.
//
// A kit client numbers its requests through the registry, which bounds how many may be pending,
// arms a time-out for each, matches every inbound progress, result and error frame to its request
// by id, passes accepted progress to the request's handler, and completes the single waiter of each
// request with the result bytes or an error.
//
// A client calls, per request: begin(), then attachProgress() if it wants progress, then it sends
// the request frame carrying the id, then waitForResult(). It passes every inbound frame to
// receive(), calls cancel() to give up a request and tearDown() when its connection is lost.
//
// Thread safety: every member may be called from any thread; the registry's books are guarded by
// one mutex that is never held across a wait. Time-outs run on one worker thread the registry owns
// and measure time on the Sleeper it was given. Progress handlers are called from inside receive(),
// one frame at a time in the order receive() was called, never under the books' lock; a handler
// may begin, cancel or attach other requests but must not call receive() and must not wait for a
// request.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "Platform/Coding/Value.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelFrame.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelRequestRegistryError.h"

namespace varda::panelkit {

class PanelRequestRegistry {
 public:
  // Receives each accepted progress of one request. Called on the thread that calls receive().
  using ProgressHandler = std::function<void(const PanelProgress&)>;
  // Receives a request's outcome in place of a waiter: the result bytes with no error, or the error
  // (timedOut, cancelled, remote, ...) with empty bytes. Called exactly once, on whichever thread
  // finishes the request (receive(), the time-out worker, cancel() or tearDown()), with the books
  // locked: it must only hand the outcome on (to an event loop, say) and must not call the registry.
  using Completion = std::function<void(platform::Data result, std::exception_ptr error)>;

  // An empty registry that allows `maximumPending` requests at once and measures time-outs on
  // `sleeper`, which must outlive the registry. A `maximumPending` below 1 is a programming error
  // that stops the program. Ids are issued from `firstRequestId` on (0 counts as 1); clients start
  // at 1, the default.
  PanelRequestRegistry(std::int64_t maximumPending, platform::Sleeper& sleeper,
                       std::uint64_t firstRequestId = 1);
  // Stops the time-out worker. No caller may still wait in waitForResult() or call any member.
  ~PanelRequestRegistry();

  PanelRequestRegistry(const PanelRequestRegistry&) = delete;
  PanelRequestRegistry& operator=(const PanelRequestRegistry&) = delete;

  std::int64_t maximumPending() const { return maximumPending_; }

  // The number of pending requests, counting those whose outcome arrived but was not collected.
  std::size_t pendingCount() const;
  // The number of callers blocked in waitForResult(); lets a client (or a test) tell that a wait
  // has begun.
  std::size_t waitingCount() const;

  // Registers a new request whose time-out runs out `timeout` from now and returns its id: the next
  // id in turn, never 0, wrapping from the largest value back to 1 and skipping ids still pending.
  // Throws capacityExceeded when maximumPending() requests are pending, requestIDExhausted when no
  // id is free.
  std::uint64_t begin(platform::Clock::Duration timeout);
  // begin() for a caller that must not block: the outcome goes to `completion` instead of a waiter
  // (waitForResult() for the id throws duplicateTerminal). Throws as begin() does.
  std::uint64_t begin(platform::Clock::Duration timeout, Completion completion);

  // Blocks until request `id` finishes and returns its result bytes, or throws its error (timedOut,
  // cancelled, remote, malformedResponse, unexpectedResponse, or the error given to tearDown()). An
  // outcome that arrived before the call is returned at once. Throws unexpectedResponse(id, result)
  // when no request `id` is pending (never begun, already collected, timed out or cancelled), and
  // duplicateTerminal(id) when another caller already waits for it.
  platform::Data waitForResult(std::uint64_t id);

  // Attaches the handler for request `id`'s progress; earlier progress is not replayed. Throws
  // unexpectedResponse(id, progress) when `id` is not pending or its outcome already arrived, and
  // progressHandlerAlreadyAttached(id) when it has a handler.
  void attachProgress(ProgressHandler handler, std::uint64_t id);

  // Takes one inbound frame. A frame whose request id is not pending is ignored; otherwise a
  // progress frame is checked and passed on, a result or error frame finishes the request, and
  // any other opcode finishes it with unexpectedResponse. Reports nothing: what goes wrong belongs
  // to the request's waiter.
  void receive(const PanelFrame& frame);

  // Gives up request `id`: its waiter, if any, fails with cancelled(id) and the request is
  // forgotten, together with an outcome stored for it. Returns true exactly when the request was
  // pending with no outcome yet.
  bool cancel(std::uint64_t id);

  // Forgets every pending request; each waiter fails with `error` (disconnected() when `error` is
  // null). The registry is then empty and takes new requests.
  void tearDown(std::exception_ptr error);

 private:
  // A request's outcome: the result bytes or the error its waiter gets.
  using Terminal = std::variant<platform::Data, std::exception_ptr>;
  // Where a terminal comes from: a frame of the helper, or the time-out or a cancellation here.
  enum class Origin { response, local };

  // The suspended caller of waitForResult(); filled once, then the caller wakes.
  struct Waiter {
    std::optional<Terminal> terminal;
  };

  struct Request {
    platform::Clock::TimePoint deadline;
    std::shared_ptr<Waiter> waiter;
    Completion completion;
    std::optional<Terminal> terminal;
    ProgressHandler progressHandler;
    std::optional<PanelProgress> lastProgress;
  };

  static platform::Data deliver(Terminal terminal);
  static void complete(const Completion& completion, Terminal terminal);
  static Terminal failure(const PanelRequestRegistryError& error);

  // Applies an outcome to request `id`; the rules for who gets it and whether the entry stays are
  // in the source. Needs mutex_ held.
  bool finishLocked(std::uint64_t id, Terminal terminal, Origin origin);
  // The handling of one result, error or unexpected frame for a pending request. Needs mutex_ held.
  void receiveTerminalLocked(const PanelFrame& frame);
  // Checks one progress frame; returns the handler to call with the accepted value, if any. Needs
  // mutex_ held.
  std::optional<std::pair<ProgressHandler, PanelProgress>> receiveProgressLocked(Request& request,
                                                                                 const PanelFrame& frame);
  // The time-out worker: waits for the earliest deadline and fails the requests whose time is up.
  void runTimeouts(std::stop_token stop);
  void expireDueLocked();

  const std::int64_t maximumPending_;
  platform::Sleeper& sleeper_;

  // Serialises receive() so handlers see progress in frame order.
  std::mutex receiveMutex_;
  mutable std::mutex mutex_;
  std::uint64_t nextRequestId_;
  std::map<std::uint64_t, Request> requests_;
  // Bumped whenever a deadline is added, so the worker recomputes its wake time.
  std::uint64_t deadlineGeneration_ = 0;
  std::condition_variable_any deadlinesChanged_;
  // Notified whenever a waiter's terminal is filled.
  std::condition_variable waitersResumed_;

  // Last, so it stops before the fields it uses go away.
  std::jthread timeoutWorker_;
};

}  // namespace varda::panelkit
