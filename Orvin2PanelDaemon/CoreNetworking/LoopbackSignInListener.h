// LoopbackSignInListener: the helper's one-shot HTTP endpoint on 127.0.0.1 that receives the
// result of a browser ("Google") sign-in.
//
// The account service makes one for each browser sign-in, starts it to learn its port, gives the
// port and state() to the hosted sign-in page (as the query items "loopback" and
// "loopback_state"), and waits. The sign-in page sends the browser to
// http://127.0.0.1:<port>/signin?token=<refresh token>&state=<state>. The listener answers the
// browser with a small page and records the first outcome:
//   - the right state and a non-empty token: success, wait() returns the token;
//   - the right state and no token: the sign-in did not finish (Failure::noToken).
// A "/signin" request whose state is missing or different did not come from the sign-in this
// listener serves (a stale tab, another page on this machine): it gets an error page (403) and the
// listener keeps waiting for the right one, so such a request cannot end the user's sign-in. Any
// other path gets "404 Not Found"; a request line that does not parse gets 404 and one that does
// not arrive whole (the peer stops sending, or it exceeds kMaxRequestBytes) gets 400. None of these
// changes anything.
//
// The first outcome (success, noToken, the wait's time-out, or cancel()) is final: the listening
// socket is shut at once (new connections are refused) and every wait, present and future,
// returns it. The state value is 24 bytes of the system's secure random generator in lower-case
// hex, compared in constant time; the page never shows the token or the state.
//
// Connections are served one at a time on the listener's own thread, each with one request and one
// answer, at most kMaxRequestBytes read and kConnectionTimeout to send the request line. The
// request is read, and its target judged, by LoopbackSignInRequest.
//
// Thread safety: state(), wait(), cancel() and isFinished() may be called from any thread, also at
// once; start() once, from the owner. The destructor cancels and joins the listener's thread; no
// wait may be in progress then.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInError.h"
#include "Orvin2PanelDaemon/CoreNetworking/LoopbackSignInRequest.h"
#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {

class LoopbackSignInListener {
 public:
  static constexpr std::string_view kPath = LoopbackSignInRequest::kPath;
  static constexpr std::size_t kStateBytes = 24;
  static constexpr std::size_t kMaxRequestBytes = LoopbackSignInRequest::kMaxBytes;
  // How long one connection may take to send its request line. Real time: it bounds a client that
  // connects and stalls, and is not the sign-in's time-out (that is wait()'s, on the sleeper).
  static constexpr std::chrono::seconds kConnectionTimeout{10};

  // The pages' sentences. `product` follows kSignedInText.
  static constexpr std::string_view kSignedInText = "You're signed in. Go back to Pro Tools to continue with ";
  static constexpr std::string_view kNotFinishedText = "Sign-in did not finish. Go back to Pro Tools and try again.";
  static constexpr std::string_view kForeignText =
      "This sign-in link is not from the sign-in you started. Go back to Pro Tools and try again.";

  enum class Page { signedIn, notFinished, foreign };

  // `product` is the display name shown on the pages ("Orvin"); `sleeper` measures wait()'s
  // time-out and must outlive the listener. Draws the state value; throws
  // LoopbackSignInError(cannotListen) when the secure random generator fails. No network activity.
  LoopbackSignInListener(std::string product, platform::Sleeper& sleeper);
  ~LoopbackSignInListener();

  LoopbackSignInListener(const LoopbackSignInListener&) = delete;
  LoopbackSignInListener& operator=(const LoopbackSignInListener&) = delete;

  // 48 lower-case hexadecimal characters, fixed for the listener's life.
  const std::string& state() const { return state_; }

  // Listens on 127.0.0.1 on a port the system picks and returns it. Throws
  // LoopbackSignInError(cannotListen) when no socket can be made, bound or listened on, or when
  // the listener was already finished; std::logic_error when called twice.
  std::uint16_t start();

  // Waits until the outcome is recorded or `timeout` (on the sleeper's clock, counted from this
  // call) has passed; a time-out records Failure::timedOut as the outcome. Returns the refresh
  // token of a success and throws LoopbackSignInError with the failure otherwise. An outcome
  // recorded earlier is returned at once. Throws platform::CancellationError when `stop` is
  // requested first (the sign-in then goes on).
  std::string wait(platform::Clock::Duration timeout, std::stop_token stop);

  // Gives the sign-in up: records Failure::cancelled unless an outcome is recorded already.
  void cancel();

  // Whether an outcome has been recorded.
  bool isFinished() const;

  // The HTML page the browser is answered with.
  static std::string page(Page page, std::string_view product);

 private:
  using Outcome = std::variant<std::string, LoopbackSignInError::Failure>;
  struct Answer;

  void finish(Outcome outcome);
  void run();
  void serve(int connection);
  Answer judge(std::string_view target) const;
  bool isOurState(std::string_view candidate) const;

  const std::string product_;
  platform::Sleeper& sleeper_;
  std::string state_;

  mutable std::mutex mutex_;
  std::condition_variable_any outcomeRecorded_;
  std::optional<Outcome> outcome_;  // guarded by mutex_
  int listenFd_ = -1;               // set once by start(), closed by the destructor
  int wakeFd_ = -1;                 // an eventfd the destructor signals to stop the thread
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace orvin2
