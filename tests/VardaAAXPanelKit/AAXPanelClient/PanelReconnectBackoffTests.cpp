#include "VardaAAXPanelKit/AAXPanelClient/PanelReconnectBackoff.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelClient/PanelDaemonClientError.h"

namespace varda::panelkit {
namespace {

using namespace std::chrono_literals;
using Backoff = PanelReconnectBackoff;

TEST(PanelReconnectBackoffTest, SteadyDelaysDoubleUpToTheCapAtMostSixteenTimes) {
  struct Case {
    Backoff::Duration base;
    Backoff::Duration maximum;
    std::int64_t attempt;
    Backoff::Duration expected;
  };
  const std::vector<Case> cases = {
      {100ms, 2s, 0, 100ms},  {100ms, 2s, 1, 200ms},  {100ms, 2s, 2, 400ms},   {100ms, 2s, 3, 800ms},
      {100ms, 2s, 4, 1600ms}, {100ms, 2s, 5, 2000ms}, {100ms, 2s, 6, 2000ms},  {100ms, 2s, -3, 100ms},
      {100ms, 2s, 40, 2s},    {3ms, 5ms, 1, 5ms},     {1ns, 1h, 100, 65536ns},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Backoff::steady(c.base, c.maximum).delay(c.attempt), c.expected)
        << c.base.count() << "ns/" << c.maximum.count() << "ns attempt " << c.attempt;
  }
}

TEST(PanelReconnectBackoffTest, JitterWaitsAFractionOfTheSteadyDelay) {
  const Backoff random(100ms, 2s);
  for (std::int64_t attempt = 0; attempt < 8; ++attempt) {
    const auto delay = random.delay(attempt);
    EXPECT_GE(delay, 0ns);
    EXPECT_LE(delay, Backoff::steady(100ms, 2s).delay(attempt));
  }
  // Out-of-range jitter is clamped; halves round away from zero.
  EXPECT_EQ(Backoff(100ms, 2s, [] { return -0.5; }).delay(0), 0ns);
  EXPECT_EQ(Backoff(100ms, 2s, [] { return 7.0; }).delay(0), 100ms);
  EXPECT_EQ(Backoff(3ns, 3ns, [] { return 0.5; }).delay(0), 2ns);
}

TEST(PanelReconnectBackoffTest, BackoffsBreakingTheirRulesAreRefused) {
  EXPECT_DEATH(Backoff(0ms, 1s), "base");
  EXPECT_DEATH(Backoff(2s, 1s), "base");
}

TEST(PanelDaemonClientErrorTest, EachFailureHasItsText) {
  using Error = PanelDaemonClientError;
  const std::vector<std::pair<Error, std::string>> cases = {
      {Error::capabilityUnavailable(0x8), "the daemon does not provide capabilities 0x8"},
      {Error::capabilityUnavailable(0xC), "the daemon does not provide capabilities 0xc"},
      {Error::helperStartFailed(), "the panel helper could not be started"},
      {Error::peerRejected(), "the daemon socket is not owned by this user"},
      {Error::handshakeFailed(), "the daemon did not complete the handshake"},
      {Error::reconnectExhausted(), "the daemon did not answer after the configured retries"},
      {Error::closed(), "the panel connection is closed"},
      {Error::outboundQueueFull(), "the outbound queue is full"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(error.description(), text);
  EXPECT_NE(Error::capabilityUnavailable(0x8), Error::capabilityUnavailable(0xC));
}

}  // namespace
}  // namespace varda::panelkit
