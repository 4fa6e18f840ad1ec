// The client's session event stream: by subscription and the streamed poll from 2025.6 (tolerating
// a subscription that already exists, mapping the streamed events, ending with the call), by
// polling the session name on older hosts on a virtual clock, and cancellation that ends the
// stream's work at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "tests/VardaProToolsKit/Client/ScriptedClient.h"

namespace varda::protools {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testsupport::failedReply;
using testsupport::reply;
using testsupport::ScriptedClient;
using Event = ProToolsSessionEvent;

using testsupport::k2024_10;
using testsupport::k2025_6;

PTSLResponse eventReply(const std::string& eventId) {
  return reply(R"({"event":{"event_id":")" + eventId + R"(","event_data":{}}})");
}

// Reads `count` events; fails the test when the stream ends first.
std::vector<Event> take(ProToolsSessionEventStream& stream, std::size_t count) {
  std::vector<Event> events;
  while (events.size() < count) {
    const auto event = stream.next({});
    if (!event) {
      ADD_FAILURE() << "the stream ended after " << events.size() << " events";
      break;
    }
    events.push_back(*event);
  }
  return events;
}

// Reads until the stream ends and returns the failure that ended it, if any.
std::optional<PTSLError> endOf(ProToolsSessionEventStream& stream) {
  try {
    while (const auto event = stream.next({})) ADD_FAILURE() << "unexpected event " << static_cast<int>(*event);
  } catch (const PTSLError& error) {
    return error;
  }
  return std::nullopt;
}

// --- Subscription mode

TEST(GRPCPTSLClientEventTests, From2025_6EventsComeFromTheSubscription) {
  ScriptedClient host(k2025_6);
  auto stream = host.client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));

  host.transport->pushStreamed(eventReply("EId_SessionOpened"));
  host.transport->pushStreamed(eventReply("EId_TrackAdded"));  // not subscribed: skipped
  host.transport->pushStreamed(reply("not json"));
  host.transport->pushStreamed(eventReply("EId_SessionCreated"));
  host.transport->pushStreamed(eventReply("EId_SessionClosed"));
  host.transport->finishStreams();
  EXPECT_THAT(take(*stream, 3), ElementsAre(Event::opened, Event::created, Event::closed));
  EXPECT_EQ(endOf(*stream), std::nullopt);

  const auto sent = host.sent();
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0].command, PTSLCommand::subscribeToEvents);
  EXPECT_EQ(sent[0].bodyJSON, R"({"events":[{"event_id":"EId_SessionOpened","event_data_json":"{}"},)"
                              R"({"event_id":"EId_SessionCreated","event_data_json":"{}"},)"
                              R"({"event_id":"EId_SessionClosed","event_data_json":"{}"}]})");
  EXPECT_EQ(sent[1].command, PTSLCommand::pollEvents);
  EXPECT_EQ(sent[1].bodyJSON, "");
  EXPECT_EQ(sent[1].sessionId, "S1");
  EXPECT_EQ(sent[1].taskId, sent[0].taskId + 1);
}

TEST(GRPCPTSLClientEventTests, AnExistingSubscriptionIsTolerated) {
  const std::vector<std::string> payloads = {
      R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"Event is already subscribed"}]})",
      R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"EId_SessionOpened already )"
      R"(subscribed"},{"command_error_type":"PT_UnknownError","command_error_message":"No events were )"
      R"(successfully subscribed"}]})",
  };
  for (const auto& payload : payloads) {
    SCOPED_TRACE(payload);
    ScriptedClient host(k2025_6);
    host.transport->enqueue(PTSLCommand::subscribeToEvents, reply("", payload, PTSLTaskStatus::failed));
    auto stream = host.client->sessionEventStream();
    EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
    host.transport->finishStreams();
    EXPECT_EQ(endOf(*stream), std::nullopt);
    EXPECT_THAT(host.sentCommands(), ElementsAre(PTSLCommand::subscribeToEvents, PTSLCommand::pollEvents));
  }
}

TEST(GRPCPTSLClientEventTests, ARefusedSubscriptionEndsTheStreamWithoutSubscribed) {
  ScriptedClient host(k2025_6);
  host.transport->enqueue(PTSLCommand::subscribeToEvents, failedReply("PT_UnknownError", "Events are disabled"));
  auto stream = host.client->sessionEventStream();
  const auto failure = endOf(*stream);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind(), PTSLError::Kind::commandFailed);
  EXPECT_THAT(host.sentCommands(), ElementsAre(PTSLCommand::subscribeToEvents));
}

TEST(GRPCPTSLClientEventTests, AFailedCallEndsTheStreamWithItsFailureAfterItsEvents) {
  ScriptedClient host(k2025_6);
  auto stream = host.client->sessionEventStream();
  host.transport->pushStreamed(eventReply("EId_SessionOpened"));
  host.transport->finishStreams(std::make_exception_ptr(PTSLError::connectionFailed("stream reset")));
  EXPECT_THAT(take(*stream, 2), ElementsAre(Event::subscribed, Event::opened));
  EXPECT_EQ(endOf(*stream), PTSLError::connectionFailed("stream reset"));
  // Reported once.
  EXPECT_EQ(stream->next({}), std::nullopt);
}

TEST(GRPCPTSLClientEventTests, AStartedStreamKeepsItsClient) {
  ScriptedClient host(k2025_6);
  auto stream = host.client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
  host.client.reset();
  host.transport->pushStreamed(eventReply("EId_SessionOpened"));
  host.transport->finishStreams();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::opened));
  EXPECT_EQ(endOf(*stream), std::nullopt);
}

TEST(GRPCPTSLClientEventTests, TheStreamRegistersOnItsOwn) {
  auto transport = std::make_shared<testsupport::ScriptedTransport>(k2025_6);
  auto client = std::make_shared<GRPCPTSLClient>("127.0.0.1", 31416, transport, "test", PTSLHeaderVersion::current);
  auto stream = client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
  const auto registrations = transport->requests(PTSLCommand::registerConnection);
  ASSERT_EQ(registrations.size(), 1U);
  EXPECT_EQ(registrations[0].bodyJSON, R"({"company_name":"Varda!","application_name":"Orvin 2"})");
}

TEST(GRPCPTSLClientEventTests, AFailedRegistrationEndsTheStream) {
  auto transport = std::make_shared<testsupport::ScriptedTransport>(k2025_6);
  transport->on(PTSLCommand::registerConnection, [](const PTSLRequest&) -> PTSLResponse {
    throw PTSLError::notConnected();
  });
  auto client = std::make_shared<GRPCPTSLClient>("127.0.0.1", 31416, transport, "test", PTSLHeaderVersion::current);
  auto stream = client->sessionEventStream();
  EXPECT_EQ(endOf(*stream), PTSLError::notConnected());
}

// --- Legacy mode

class LegacyEventTests : public testing::TestWithParam<std::optional<PTSLVersion>> {};

// Each element answers one read of the session name: a name, or Pro Tools' report that no session
// is open.
TEST_P(LegacyEventTests, PollsTheSessionNameEveryTwoSeconds) {
  ScriptedClient host(GetParam());
  auto clock = std::make_shared<platform::VirtualClock>();
  host.client->setSleeperForEvents(clock);
  const std::vector<std::optional<std::string>> names = {
      std::nullopt,               // first read: no session
      "Song",                     // opened
      "Song",                     // nothing
      "Cafe\xCC\x81",             // another session: opened, no closed
      "Caf\xC3\xA9",              // the same name in another normal form: nothing
      std::nullopt,               // closed
      std::nullopt,               // nothing
  };
  for (const auto& name : names) {
    host.transport->enqueue(PTSLCommand::getSessionName, name ? reply(R"({"session_name":")" + *name + R"("})")
                                                              : testsupport::noOpenSessionReply());
  }
  host.transport->enqueueFailure(PTSLCommand::getSessionName, PTSLError::connectionFailed("gone"));

  auto stream = host.client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
  for (std::size_t poll = 1; poll <= names.size(); ++poll) {
    clock->waitForSleepers(1);
    clock->advance(2s);
  }
  EXPECT_THAT(take(*stream, 3), ElementsAre(Event::opened, Event::opened, Event::closed));
  EXPECT_EQ(endOf(*stream), PTSLError::connectionFailed("gone"));
  EXPECT_EQ(host.transport->requests(PTSLCommand::getSessionName).size(), names.size() + 1);
  EXPECT_THAT(host.transport->requests(PTSLCommand::subscribeToEvents), testing::IsEmpty());
}

TEST_P(LegacyEventTests, NoPollBeforeTwoSecondsHavePassed) {
  ScriptedClient host(GetParam());
  host.transport->on(PTSLCommand::getSessionName, [](const PTSLRequest&) { return reply(R"({"session_name":"Song"})"); });
  auto clock = std::make_shared<platform::VirtualClock>();
  host.client->setSleeperForEvents(clock);
  auto stream = host.client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
  clock->waitForSleepers(1);
  clock->advance(1999ms);
  EXPECT_EQ(clock->sleeperCount(), 1U);
  EXPECT_EQ(host.transport->requests(PTSLCommand::getSessionName).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(GRPCPTSLClientEventTests, LegacyEventTests,
                         testing::Values(std::nullopt, std::optional<PTSLVersion>(k2024_10),
                                         std::optional<PTSLVersion>(PTSLVersion{2025, 5, 9})),
                         [](const testing::TestParamInfo<std::optional<PTSLVersion>>& info) {
                           return info.param ? "host" + std::to_string(info.param->major) + "_" +
                                                   std::to_string(info.param->minor)
                                             : std::string("unknownHost");
                         });

// --- Cancellation

TEST(GRPCPTSLClientEventTests, CancelEndsALegacyPollAtOnce) {
  ScriptedClient host(k2024_10);
  host.transport->on(PTSLCommand::getSessionName, [](const PTSLRequest&) { return reply(R"({"session_name":"Song"})"); });
  auto clock = std::make_shared<platform::VirtualClock>();
  host.client->setSleeperForEvents(clock);
  auto stream = host.client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
  clock->waitForSleepers(1);
  stream->cancel();
  EXPECT_EQ(stream->next({}), std::nullopt);
  stream->cancel();
  // The worker left its sleep without time passing, so nobody sleeps and destruction joins at once.
  stream.reset();
  EXPECT_EQ(clock->sleeperCount(), 0U);
}

TEST(GRPCPTSLClientEventTests, DroppingTheStreamEndsAWaitingSubscriptionAtOnce) {
  ScriptedClient host(k2025_6);
  host.transport->holdNext(PTSLCommand::subscribeToEvents);
  auto stream = host.client->sessionEventStream();
  host.transport->waitUntilHeld(1);
  stream.reset();  // returns only once the worker has left the held request
  EXPECT_THAT(host.transport->requests(PTSLCommand::pollEvents), testing::IsEmpty());
}

TEST(GRPCPTSLClientEventTests, CancelEndsAStreamedPollAtOnce) {
  ScriptedClient host(k2025_6);
  auto stream = host.client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
  stream->cancel();
  EXPECT_EQ(stream->next({}), std::nullopt);
  stream.reset();
}

TEST(GRPCPTSLClientEventTests, AReaderWhoStopsWaitingIsCancelled) {
  ScriptedClient host(k2025_6);
  auto stream = host.client->sessionEventStream();
  EXPECT_THAT(take(*stream, 1), ElementsAre(Event::subscribed));
  std::stop_source reader;
  reader.request_stop();
  EXPECT_THROW(stream->next(reader.get_token()), platform::CancellationError);
}

}  // namespace
}  // namespace varda::protools
