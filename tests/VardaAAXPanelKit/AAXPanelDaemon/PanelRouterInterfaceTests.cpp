// The contract between the daemon server and a product's router: the configuration's limits and
// offer, the router's failure value, and state publishing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Coding/Encoder.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelDaemonConfiguration.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelRouterFailure.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublisher.h"
#include "VardaAAXPanelKit/AAXPanelDaemon/PanelStatePublishingRouter.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelProgress.h"

namespace varda::panelkit {
namespace {

// Leaves out stateSubscription, so the cases below can tell whether that bit came from the
// configuration or from the router.
const PanelCapabilities kProductOffer =
    PanelCapabilities::progress | PanelCapabilities::cancellation | PanelCapabilities::gracefulShutdown;

// Derives straight from PanelDaemonRouter and so has no attach(): the router that publishes no
// state. The tests below only pass it to advertisedCapabilities() and never route a request
// through it.
class EchoRouter : public PanelDaemonRouter {
 public:
  platform::Data route(PanelOpcode, std::uint64_t, const platform::Data& payload, const Progress&,
                       std::stop_token) override {
    return payload;
  }
  void cancel(std::uint64_t) noexcept override {}
  void shutdownWhenIdle() noexcept override {}
};

// Differs from EchoRouter only in its base class and attach(), so a different offer for the two
// can only come from the router being a publishing one.
class EchoPublishingRouter : public PanelStatePublishingRouter {
 public:
  platform::Data route(PanelOpcode, std::uint64_t, const platform::Data& payload, const Progress&,
                       std::stop_token) override {
    return payload;
  }
  void cancel(std::uint64_t) noexcept override {}
  void shutdownWhenIdle() noexcept override {}
  void attach(PanelStatePublisher) noexcept override {}
};

// The poll interval is not a constructor argument, so the last check pins the built-in value.
TEST(PanelDaemonConfigurationTest, StoresTheGivenValuesAndPollsEvery5Milliseconds) {
  const PanelDaemonConfiguration configuration(kProductOffer, 4, 1'048'576, "0.8.0", 8);
  EXPECT_EQ(configuration.capabilities(), kProductOffer);
  EXPECT_EQ(configuration.maximumInFlightRequests(), 4);
  EXPECT_EQ(configuration.maximumQueuedBytes(), 1'048'576);
  EXPECT_EQ(configuration.daemonBuild(), "0.8.0");
  EXPECT_EQ(configuration.maximumConnections(), 8);
  EXPECT_EQ(configuration.idlePollInterval(), std::chrono::milliseconds(5));
}

// Each row breaks one limit and leaves the other two at 1, so the expected message can come only
// from that limit. Zero and a negative value are both covered.
TEST(PanelDaemonConfigurationDeathTest, LimitBelowOneStopsTheProcess) {
  struct Case {
    std::int64_t inFlight;
    std::int64_t queued;
    std::int64_t connections;
    const char* message;
  };
  const Case cases[] = {
      {1, 1, 0, "maximumConnections must be at least 1"},
      {0, 1, 1, "maximumInFlightRequests must be at least 1"},
      {1, -5, 1, "maximumQueuedBytes must be at least 1"},
  };
  for (const Case& c : cases) {
    // The constructor runs in a child process that must die with the message on standard error, so
    // the loop goes on to the next row.
    EXPECT_DEATH(PanelDaemonConfiguration(kProductOffer, c.inFlight, c.queued, "1.0", c.connections), c.message);
  }
}

// The router alone decides the state bit, whatever was configured: the plain router loses it in
// the first row, and the publishing one gains it in the last even from an empty set. The other
// capabilities pass through unchanged.
TEST(PanelDaemonConfigurationTest, StateSubscriptionIsOfferedExactlyWhenTheRouterPublishesState) {
  const EchoRouter plain;
  const EchoPublishingRouter publishing;
  struct Case {
    const char* name;
    PanelCapabilities configured;
    const PanelDaemonRouter* router;
    PanelCapabilities advertised;
  };
  const Case cases[] = {
      {"plain router, state configured", kProductOffer | PanelCapabilities::stateSubscription, &plain, kProductOffer},
      {"plain router, state not configured", kProductOffer, &plain, kProductOffer},
      {"publishing router, state not configured", kProductOffer, &publishing,
       kProductOffer | PanelCapabilities::stateSubscription},
      {"publishing router, nothing else", PanelCapabilities(), &publishing, PanelCapabilities::stateSubscription},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelDaemonConfiguration configuration(c.configured, 1, 1, "1.0", 1);
    EXPECT_EQ(configuration.advertisedCapabilities(*c.router), c.advertised);
  }
}

TEST(PanelRouterFailureTest, CarriesCodeAndMessageUnchanged) {
  // Long enough to show a cut: all 10,000 characters must come back from both message() and
  // what().
  const std::string longMessage(10'000, 'm');
  const PanelRouterFailure failure("busy", longMessage);
  EXPECT_EQ(failure.code(), "busy");
  EXPECT_EQ(failure.message(), longMessage);
  EXPECT_EQ(std::string(failure.what()), longMessage);
  EXPECT_EQ(failure, PanelRouterFailure("busy", longMessage));
  // Equality needs both parts to match: the same code with another message differs, and so does
  // the same message with another code.
  EXPECT_FALSE(failure == PanelRouterFailure("busy", "other"));
  EXPECT_FALSE(failure == PanelRouterFailure("runFailed", longMessage));
}

// The publisher hands each body to a callback that appends it to sent, so a test can check what
// was sent, how often and in which order.
class PanelStatePublisherTest : public ::testing::Test {
 protected:
  std::vector<platform::Data> sent;
  PanelStatePublisher publisher{[this](platform::Data body) { sent.push_back(std::move(body)); }};
};

TEST_F(PanelStatePublisherTest, BytesAreSentAsTheyAreEmptyOnesIncluded) {
  publisher.publish(platform::Data{1, 2, 3});
  publisher.publish(platform::Data{});
  // A copy sends through the same callback, so its body lands in the same vector after the first
  // two. It is const, so publish() must be callable on a const publisher.
  const PanelStatePublisher copy = publisher;
  copy.publish(platform::Data{9});
  EXPECT_EQ(sent, (std::vector<platform::Data>{{1, 2, 3}, {}, {9}}));
}

TEST_F(PanelStatePublisherTest, ValueIsSentAsItsPropertyListBody) {
  const PanelProgress state{2, 5, platform::Data{7, 7}};
  // A typed value takes the encoding path instead of being sent as raw bytes. The body must equal
  // what PanelCodec writes and decode back to 2 of 5 with the same data.
  publisher.publish(state);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], PanelCodec::encode(state));
  EXPECT_EQ(PanelCodec::decode<PanelProgress>(sent[0]), state);
}

TEST_F(PanelStatePublisherTest, ValueThatCannotBeEncodedSendsNothingAndDoesNotFail) {
  // Text that is not UTF-8 cannot be written to a property list.
  const std::string notText("\xff\xfe\xfd");
  // The encoding failure stays inside publish(): the caller gets no exception, and no empty or
  // partial body reaches the callback.
  EXPECT_NO_THROW(publisher.publish(notText));
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace varda::panelkit
