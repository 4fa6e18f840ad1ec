#include "VardaAAXPanelKit/AAXPanelClient/PanelReconnectBackoff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

namespace varda::panelkit {

namespace {

constexpr std::int64_t kMaximumDoublings = 16;

// A uniform fraction in [0, 1], both ends included: an integer below 2^53 + 1 times 2^-53.
double uniformBackoffFraction() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::uint64_t> draw(0, std::uint64_t{1} << 53);
  return std::ldexp(static_cast<double>(draw(generator)), -53);
}

}  // namespace

PanelReconnectBackoff::PanelReconnectBackoff(Duration base, Duration maximum)
    : PanelReconnectBackoff(base, maximum, uniformBackoffFraction) {}

PanelReconnectBackoff::PanelReconnectBackoff(Duration base, Duration maximum, Jitter jitter)
    : base_(base), maximum_(maximum), jitter_(std::move(jitter)) {
  if (base_ <= Duration::zero() || maximum_ < base_ || !jitter_) {
    std::fprintf(stderr, "PanelReconnectBackoff: needs 0 < base <= maximum and a jitter\n");
    std::abort();
  }
}

PanelReconnectBackoff PanelReconnectBackoff::steady(Duration base, Duration maximum) {
  return PanelReconnectBackoff(base, maximum, [] { return 1.0; });
}

PanelReconnectBackoff::Duration PanelReconnectBackoff::delay(std::int64_t attempt) const {
  std::int64_t doublings = std::clamp<std::int64_t>(attempt, 0, kMaximumDoublings);
  Duration delay = base_;
  while (doublings > 0 && delay < maximum_) {
    delay *= 2;
    --doublings;
  }
  delay = std::min(delay, maximum_);
  // Not above 0 (NaN included) counts as 0, above 1 as 1.
  const double drawn = jitter_();
  const double fraction = drawn > 0.0 ? std::min(drawn, 1.0) : 0.0;
  return Duration(static_cast<std::int64_t>(std::round(fraction * static_cast<double>(delay.count()))));
}

}  // namespace varda::panelkit
