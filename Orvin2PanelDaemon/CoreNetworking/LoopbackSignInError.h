// LoopbackSignInError: why a browser sign-in through the loopback listener ended without a refresh
// token, with the sentence the panel shows for it.
//
// Thrown by LoopbackSignInListener (start, wait); the account service puts what() into the reply's
// failure field unchanged.
#pragma once

#include <stdexcept>
#include <string_view>

namespace orvin2 {

class LoopbackSignInError : public std::runtime_error {
 public:
  enum class Failure {
    cannotListen,  // no listening socket on 127.0.0.1, or no secure random state value
    timedOut,      // nobody came back with the right state before the wait's time-out
    cancelled,     // the account service gave the sign-in up (a new one, sign-out, nothing to wait for)
    noToken,       // the sign-in page came back with the right state but without a token
  };

  static constexpr std::string_view kCannotListenText = "Google sign-in could not start on this Mac.";
  static constexpr std::string_view kTimedOutText = "Google sign-in took too long. Try again.";
  static constexpr std::string_view kCancelledText = "Google sign-in was cancelled.";
  static constexpr std::string_view kNoTokenText = "Google sign-in did not finish. Try again.";

  explicit LoopbackSignInError(Failure failure);

  Failure failure() const { return failure_; }

  static std::string_view sentence(Failure failure);

 private:
  Failure failure_;
};

}  // namespace orvin2
