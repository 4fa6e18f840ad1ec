// CancellationError: what every cancellable operation of the system throws once it has been asked
// to stop.
//
// Cancellation is cooperative. A function that may wait or run for long takes a std::stop_token,
// checks it at the points where its work is meant to notice cancellation (checkCancellation), and
// makes every wait cancellable (Sleeper, waitCancellable, FifoGate::acquire), so that a stop request
// ends a wait at once. The function then throws CancellationError, and every layer above passes it
// up unchanged: catch it only to clean up and rethrow, never to turn it into another error. Code
// that catches std::exception generically must catch CancellationError first.
//
// One rule holds for every cancellable wait of this module: a stop request wins. A wait checks the
// token before it starts and again when it ends, and throws CancellationError if stop was requested
// by then, even when the condition it waited for became true at the same moment. So a wait that
// returns normally tells its caller that it had not been cancelled.
#pragma once

#include <exception>
#include <stop_token>

namespace platform {

class CancellationError : public std::exception {
 public:
  // The description what() returns; it names no operation because the error crosses every layer
  // unchanged.
  static constexpr const char* kDescription = "The operation was cancelled.";

  const char* what() const noexcept override;
};

// Throws CancellationError when stop has been requested on `token`; otherwise does nothing.
// A token without a stop state (default-constructed) is never stopped.
inline void checkCancellation(const std::stop_token& token) {
  if (token.stop_requested()) throw CancellationError();
}

}  // namespace platform
