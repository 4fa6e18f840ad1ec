// PanelReconnectBackoff: how long the kit daemon client waits before each dial that follows a
// helper start.
//
// The delay of attempt n is the base doubled min(n, 16) times (doubling stops once it reaches the
// cap), capped at the maximum, times the jitter fraction in [0, 1]. steady() always waits the whole
// delay; the everyday one waits a uniform random fraction of it. A plain value; the jitter function
// may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace varda::panelkit {

class PanelReconnectBackoff {
 public:
  using Duration = std::chrono::nanoseconds;
  using Jitter = std::function<double()>;

  // Random jitter, uniform in [0, 1] with both ends included. A `base` of zero or less, or a
  // `maximum` below `base`, is a programming error that stops the program.
  PanelReconnectBackoff(Duration base, Duration maximum);
  // The given jitter; its result is clamped to [0, 1].
  PanelReconnectBackoff(Duration base, Duration maximum, Jitter jitter);
  // Jitter always 1: exactly min(base * 2^min(attempt, 16), maximum).
  static PanelReconnectBackoff steady(Duration base, Duration maximum);

  Duration base() const { return base_; }
  Duration maximum() const { return maximum_; }

  // The wait before the dial of `attempt` (negative counts as 0).
  Duration delay(std::int64_t attempt) const;

 private:
  Duration base_;
  Duration maximum_;
  Jitter jitter_;
};

}  // namespace varda::panelkit
