// The client's registration and command path: header-version fallback, host-version detection, one
// registration for concurrent callers, the judgement of error payloads and task status, recovery
// after a forgotten connection, and cancellation.
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <stop_token>
#include <thread>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Messaging/Track/BodyDeleteTracks.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Client/ScriptedClient.h"
#include "tests/VardaProToolsKit/Support/ScriptedTransport.h"

namespace varda::protools {

struct GRPCPTSLClientTestAccess {
  static GRPCPTSLClient::CommandOutcome run(GRPCPTSLClient& client, PTSLCommand command,
                                            std::optional<BodyDeleteTracks> body = std::nullopt,
                                            GRPCPTSLClient::Tolerance tolerating = {}, std::stop_token stop = {}) {
    return client.perform(command, body, tolerating, true, stop);
  }
  static std::string sessionId(const GRPCPTSLClient& client) { return client.sessionId(); }
};

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::reply;
using testsupport::ScriptedTransport;
using Access = GRPCPTSLClientTestAccess;

using testsupport::k2025_10;

std::shared_ptr<GRPCPTSLClient> makeClient(const std::shared_ptr<ScriptedTransport>& transport,
                                           PTSLHeaderVersion preferred = PTSLHeaderVersion::current) {
  return std::make_shared<GRPCPTSLClient>("127.0.0.1", 31416, transport, "test", preferred);
}

PTSLResponse mismatch() {
  return reply("", R"({"errors":[{"command_error_type":"PT_SDK_VersionMismatch","command_error_message":"bad header"}]})",
               PTSLTaskStatus::failed);
}

PTSLResponse unregistered() {
  return reply("", R"({"errors":[{"command_error_type":"PT_UnknownError","command_error_message":"Call RegisterConnection first"}]})",
               PTSLTaskStatus::failed);
}

std::vector<PTSLHeaderVersion> headersOf(const std::vector<PTSLRequest>& requests) {
  std::vector<PTSLHeaderVersion> headers;
  for (const auto& request : requests) headers.push_back(request.headerVersion);
  return headers;
}

bool contains(const platform::LogCapture& capture, std::string_view text) {
  for (const auto& message : capture.messages()) {
    if (message.find(text) != std::string::npos) return true;
  }
  return false;
}

// --- Registration

TEST(GRPCPTSLClientRegistrationTests, RegistersOnceAndReusesTheConnection) {
  auto transport = std::make_shared<ScriptedTransport>(k2025_10);
  auto client = makeClient(transport);
  client->connect("Varda!", "Orvin 2");
  client->connect("Someone", "Else");
  client->close();
  client->connect("Varda!", "Orvin 2");
  const auto registrations = transport->requests(PTSLCommand::registerConnection);
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].bodyJSON, R"({"company_name":"Varda!","application_name":"Orvin 2"})");
  EXPECT_EQ(registrations[0].sessionId, "");
  EXPECT_EQ(registrations[0].taskId, 1);
  EXPECT_EQ(client->hostVersion(), k2025_10);
  EXPECT_TRUE(transport->requests(PTSLCommand::getPTSLVersion).empty());
  // A later command carries the registration's session id.
  Access::run(*client, PTSLCommand::cut);
  EXPECT_EQ(transport->requests(PTSLCommand::cut).at(0).sessionId, "S1");
  EXPECT_EQ(transport->requests(PTSLCommand::cut).at(0).bodyJSON, "");
}

TEST(GRPCPTSLClientRegistrationTests, ConcurrentFirstConnectsShareOneRegistration) {
  for (const bool succeeds : {true, false}) {
    auto transport = std::make_shared<ScriptedTransport>(k2025_10);
    if (!succeeds) transport->enqueueFailure(PTSLCommand::registerConnection, PTSLError::connectionFailed("refused"));
    transport->holdNext(PTSLCommand::registerConnection);
    auto client = makeClient(transport);
    platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = "ptsl"});
    auto first = std::async(std::launch::async, [&] { client->connect("Varda!", "Orvin 2"); });
    transport->waitUntilHeld(1);
    auto second = std::async(std::launch::async, [&] { client->connect("Varda!", "Orvin 2"); });
    while (!contains(capture, "joining the handshake already on the wire")) std::this_thread::yield();
    transport->release();
    if (succeeds) {
      EXPECT_NO_THROW(first.get());
      EXPECT_NO_THROW(second.get());
    } else {
      EXPECT_THROW(first.get(), PTSLError);
      EXPECT_THROW(second.get(), PTSLError);
    }
    EXPECT_EQ(transport->requests(PTSLCommand::registerConnection).size(), 1u);
  }
}

TEST(GRPCPTSLClientRegistrationTests, AConnectDuringVersionDetectionWaitsForIt) {
  // The registration reply announces no version, so the client asks GetPTSLVersion; a second caller
  // arriving meanwhile must not return (and build bodies) before the version is known.
  auto transport = std::make_shared<ScriptedTransport>();
  transport->on(PTSLCommand::getPTSLVersion, [](const PTSLRequest&) {
    return reply(R"({"version":2025,"version_minor":6,"version_revision":0})");
  });
  transport->holdNext(PTSLCommand::getPTSLVersion);
  auto client = makeClient(transport);
  platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = "ptsl"});
  auto first = std::async(std::launch::async, [&] { client->connect("Varda!", "Orvin 2"); });
  transport->waitUntilHeld(1);
  auto second = std::async(std::launch::async, [&] {
    client->connect("Varda!", "Orvin 2");
    return client->hostVersion();
  });
  while (!contains(capture, "joining the handshake already on the wire")) std::this_thread::yield();
  transport->release();
  first.get();
  EXPECT_EQ(second.get(), (PTSLVersion{2025, 6, 0}));
}

TEST(GRPCPTSLClientRegistrationTests, AFirstConnectCancelledDuringVersionDetectionLeavesItToTheNext) {
  auto transport = std::make_shared<ScriptedTransport>();
  transport->on(PTSLCommand::getPTSLVersion, [](const PTSLRequest&) {
    return reply(R"({"version":2025,"version_minor":6,"version_revision":0})");
  });
  transport->holdNext(PTSLCommand::getPTSLVersion);
  auto client = makeClient(transport);
  std::stop_source caller;
  auto first = std::async(std::launch::async, [&] { client->connect("Varda!", "Orvin 2", caller.get_token()); });
  transport->waitUntilHeld(1);
  caller.request_stop();
  EXPECT_THROW(first.get(), platform::CancellationError);
  EXPECT_EQ(client->hostVersion(), std::nullopt);

  // The registration stands; the version is asked for again, once.
  client->connect("Varda!", "Orvin 2");
  EXPECT_EQ(client->hostVersion(), (PTSLVersion{2025, 6, 0}));
  client->connect("Varda!", "Orvin 2");
  EXPECT_EQ(transport->requests(PTSLCommand::registerConnection).size(), 1u);
  const auto asked = transport->requests(PTSLCommand::getPTSLVersion);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].sessionId, "S1");
}

struct FallbackCase {
  const char* name;
  PTSLHeaderVersion preferred;
  std::vector<PTSLResponse> replies;      // RegisterConnection answers in order; then success
  std::vector<PTSLError> failures;        // or transport failures in order (used when replies empty)
  std::vector<PTSLHeaderVersion> tried;
  bool succeeds;
};

TEST(GRPCPTSLClientRegistrationTests, HeaderVersionFallback) {
  const auto legacy5 = PTSLHeaderVersion::legacy(5);
  const auto legacy4 = PTSLHeaderVersion::legacy(4);
  const auto current = PTSLHeaderVersion::current;
  const FallbackCase cases[] = {
      {"mismatch on current, legacy 5 accepted", current, {mismatch()}, {}, {current, legacy5}, true},
      {"every version refused", current, {mismatch(), mismatch(), mismatch()}, {}, {current, legacy5, legacy4}, false},
      {"preferred legacy tries current last", legacy5, {mismatch(), mismatch()}, {}, {legacy5, legacy4, current}, true},
      {"time-out on current moves on", current, {}, {PTSLError::timeout("t")}, {current, legacy5}, true},
      {"deadline in any case on current moves on", current, {}, {PTSLError::connectionFailed("DeadLine Exceeded")},
       {current, legacy5}, true},
      {"time-out on legacy 5 ends", current, {mismatch()}, {}, {current, legacy5}, true},
      {"other connection failure ends at once", current, {}, {PTSLError::connectionFailed("refused")}, {current},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto transport = std::make_shared<ScriptedTransport>(k2025_10);
    for (const auto& r : c.replies) transport->enqueue(PTSLCommand::registerConnection, r);
    for (const auto& f : c.failures) transport->enqueueFailure(PTSLCommand::registerConnection, f);
    auto client = makeClient(transport, c.preferred);
    if (c.succeeds) {
      EXPECT_NO_THROW(client->connect("Varda!", "Orvin 2"));
      EXPECT_EQ(client->headerVersion(), c.tried.back());
    } else {
      EXPECT_THROW(client->connect("Varda!", "Orvin 2"), PTSLError);
    }
    EXPECT_EQ(headersOf(transport->requests(PTSLCommand::registerConnection)), c.tried);
  }
}

TEST(GRPCPTSLClientRegistrationTests, TimeOutOnLegacyEndsAndTheLastFailureIsReported) {
  auto transport = std::make_shared<ScriptedTransport>(k2025_10);
  transport->enqueue(PTSLCommand::registerConnection, mismatch());
  transport->enqueueFailure(PTSLCommand::registerConnection, PTSLError::timeout("slow"));
  auto client = makeClient(transport);
  try {
    client->connect("Varda!", "Orvin 2");
    FAIL() << "connect succeeded";
  } catch (const PTSLError& error) {
    EXPECT_EQ(error, PTSLError::timeout("slow"));
  }

  // Every candidate refused: the last mismatch is reported and the next connect starts from legacy 4.
  auto refusing = std::make_shared<ScriptedTransport>(k2025_10);
  refusing->on(PTSLCommand::registerConnection, [](const PTSLRequest&) { return mismatch(); });
  auto other = makeClient(refusing);
  try {
    other->connect("Varda!", "Orvin 2");
    FAIL() << "connect succeeded";
  } catch (const PTSLError& error) {
    EXPECT_EQ(error, PTSLError::protocolVersionMismatch("bad header"));
  }
  EXPECT_EQ(other->headerVersion(), PTSLHeaderVersion::legacy(4));
  EXPECT_THROW(other->connect("Varda!", "Orvin 2"), PTSLError);
  const auto headers = headersOf(refusing->requests(PTSLCommand::registerConnection));
  EXPECT_THAT(std::vector<PTSLHeaderVersion>(headers.begin() + 3, headers.end()),
              ElementsAre(PTSLHeaderVersion::legacy(4), PTSLHeaderVersion::legacy(5), PTSLHeaderVersion::current));
}

TEST(GRPCPTSLClientRegistrationTests, HostVersionDetection) {
  struct Case {
    const char* body;
    std::optional<PTSLVersion> expected;
  } cases[] = {
      {R"({"version":3})", std::nullopt},
      {R"({"version":2025})", PTSLVersion{2025, 0, 0}},
      {R"({"version":2024,"version_minor":10,"version_revision":1})", PTSLVersion{2024, 10, 1}},
      {R"({"version":"2025"})", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto transport = std::make_shared<ScriptedTransport>();
    transport->enqueue(PTSLCommand::getPTSLVersion, reply(c.body));
    auto client = makeClient(transport);
    client->connect("Varda!", "Orvin 2");
    EXPECT_EQ(client->hostVersion(), c.expected);
    EXPECT_EQ(transport->requests(PTSLCommand::getPTSLVersion).size(), 1u);
    EXPECT_EQ(transport->requests(PTSLCommand::getPTSLVersion).at(0).bodyJSON, "");
  }
}

TEST(GRPCPTSLClientRegistrationTests, ARenewedRegistrationKeepsTheFirstHostVersion) {
  auto transport = std::make_shared<ScriptedTransport>(PTSLVersion{2025, 6, 0});
  auto client = makeClient(transport);
  client->connect("Varda!", "Orvin 2");
  // Pro Tools forgets the connection; the renewed registration announces another version.
  transport->enqueue(PTSLCommand::cut, unregistered());
  transport->on(PTSLCommand::registerConnection, [](const PTSLRequest&) {
    return reply(R"({"session_id":"S2"})", std::nullopt, PTSLTaskStatus::completed, k2025_10);
  });
  Access::run(*client, PTSLCommand::cut);
  EXPECT_EQ(client->hostVersion(), (PTSLVersion{2025, 6, 0}));
  EXPECT_EQ(Access::sessionId(*client), "S2");
  EXPECT_TRUE(transport->requests(PTSLCommand::getPTSLVersion).empty());
}

TEST(GRPCPTSLClientRegistrationTests, ANewHostIsDetectedAgain) {
  auto transport = std::make_shared<ScriptedTransport>(k2025_10);
  auto client = makeClient(transport);
  client->connect("Varda!", "Orvin 2");
  client->prepareForNewHost(std::string("2024.10"));
  EXPECT_EQ(client->hostVersion(), std::nullopt);
  EXPECT_EQ(client->headerVersion(), PTSLHeaderVersion::legacy(5));
  client->connect("Varda!", "Orvin 2");
  EXPECT_EQ(transport->requests(PTSLCommand::registerConnection).size(), 2u);
  EXPECT_EQ(transport->requests(PTSLCommand::registerConnection).back().headerVersion, PTSLHeaderVersion::legacy(5));
  EXPECT_EQ(client->hostVersion(), k2025_10);
}

// --- The command path

struct JudgementCase {
  const char* name;
  PTSLResponse response;
  std::optional<std::string> failure;  // the failure's description, or success
  std::vector<std::string> warnings;
};

TEST(GRPCPTSLClientCommandTests, JudgesErrorPayloadsAndStatus) {
  const std::string noOpen = std::string(ProToolsImportErrors::noOpenSessionMessage);
  const JudgementCase cases[] = {
      {"no payload, completed", reply("{}"), std::nullopt, {}},
      {"empty payload text counts as none", reply("{}", ""), std::nullopt, {}},
      {"no payload, failed", reply("", std::nullopt, PTSLTaskStatus::failed),
       "commandFailed(PTSL Cut failed (status failed) with no error payload)", {}},
      {"empty error list, failed", reply("", R"({"errors":[]})", PTSLTaskStatus::failed),
       "commandFailed(PTSL Cut failed (status failed) with warnings-only error payload)", {}},
      {"warnings only, completed",
       reply("{}", R"({"errors":[{"command_error_message":"one","is_warning":true},{"command_error_type":"PT_InfoX","command_error_message":"two"}]})"),
       std::nullopt, {"one", "two"}},
      {"warnings only, bad response",
       reply("{}", R"({"errors":[{"command_error_message":"one","is_warning":true}]})",
             PTSLTaskStatus::completedWithBadResponse),
       "commandFailed(PTSL Cut failed (status completedWithBadResponse) with warnings-only error payload)", {}},
      {"info type in lower case is an error", reply("{}", R"({"errors":[{"command_error_type":"pt_info"}]})"),
       "commandFailed(Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then "
       "try again.)",
       {}},
      {"undecodable payload", reply("{}", "not json"),
       "commandFailed(Pro Tools could not complete the import. Make sure no Pro Tools dialog or window is open, then "
       "try again.)",
       {}},
      {"one bare entry", reply("{}", R"({"command_error_type":"PT_HostIsBusy"})"),
       "commandFailed(Pro Tools is busy. Wait for the current operation to finish, or close any open dialog/window, "
       "then try again.)",
       {}},
      {"no open session", reply("{}", R"({"errors":[{"command_error_type":"PT_NoOpenedSession"}]})"),
       "noOpenSession(" + noOpen + ")", {}},
      {"mismatch wins over a forgotten connection",
       reply("{}", R"({"errors":[{"command_error_type":"SDK_VersionMismatch"},{"command_error_message":"RegisterConnection first"}]})"),
       "protocolVersionMismatch(RegisterConnection first)", {}},
      {"mismatch without a message", reply("{}", R"({"errors":[{"command_error_type":"sdk_versionmismatch"}]})"),
       "protocolVersionMismatch(Pro Tools rejected the PTSL request-header version)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto transport = std::make_shared<ScriptedTransport>(k2025_10);
    auto client = makeClient(transport);
    client->connect("Varda!", "Orvin 2");
    transport->enqueue(PTSLCommand::cut, c.response);
    if (c.failure) {
      try {
        Access::run(*client, PTSLCommand::cut);
        ADD_FAILURE() << "succeeded";
      } catch (const PTSLError& error) {
        EXPECT_EQ(error.description(), *c.failure);
      }
      EXPECT_EQ(Access::sessionId(*client), "S1");
    } else {
      const auto outcome = Access::run(*client, PTSLCommand::cut);
      EXPECT_EQ(outcome.response.bodyJSON, c.response.bodyJSON);
      EXPECT_EQ(outcome.warnings, c.warnings);
      EXPECT_EQ(client->warningsOfLastCommand(), c.warnings);
    }
  }
}

TEST(GRPCPTSLClientCommandTests, ATolerantCallerGetsTheReplyEvenWhenFailed) {
  auto transport = std::make_shared<ScriptedTransport>(k2025_10);
  auto client = makeClient(transport);
  client->connect("Varda!", "Orvin 2");
  const auto refused = reply("{}", R"({"errors":[{"command_error_message":"already subscribed"}]})",
                             PTSLTaskStatus::failed);
  transport->enqueue(PTSLCommand::subscribeToEvents, refused);
  platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = "ptsl"});
  const auto outcome = Access::run(*client, PTSLCommand::subscribeToEvents, std::nullopt,
                                   [](const std::vector<PTSLCommandError>&) { return true; });
  EXPECT_EQ(outcome.response.status, PTSLTaskStatus::failed);
  EXPECT_TRUE(outcome.warnings.empty());
  EXPECT_TRUE(contains(capture, "PTSL SubscribeToEvents tolerated: "));
}

TEST(GRPCPTSLClientCommandTests, RecoversOnceFromAForgottenConnection) {
  auto transport = std::make_shared<ScriptedTransport>(k2025_10);
  auto client = makeClient(transport);
  client->connect("Varda!", "Orvin 2");
  transport->on(PTSLCommand::registerConnection,
                [](const PTSLRequest&) { return reply(R"({"session_id":"S2"})"); });
  transport->enqueue(PTSLCommand::deleteTracks, unregistered());
  const BodyDeleteTracks body{.track_names = {"Kick"}};
  const auto outcome = Access::run(*client, PTSLCommand::deleteTracks, body);
  EXPECT_EQ(outcome.response.status, PTSLTaskStatus::completed);
  const auto deletes = transport->requests(PTSLCommand::deleteTracks);
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_GT(deletes[1].taskId, deletes[0].taskId);
  EXPECT_EQ(deletes[0].sessionId, "S1");
  EXPECT_EQ(deletes[1].sessionId, "S2");
  EXPECT_EQ(deletes[1].bodyJSON, deletes[0].bodyJSON);
  const auto registrations = transport->requests(PTSLCommand::registerConnection);
  ASSERT_EQ(registrations.size(), 2u);
  EXPECT_EQ(registrations[1].bodyJSON, registrations[0].bodyJSON);
}

TEST(GRPCPTSLClientCommandTests, ForgottenConnectionsThatAreNotRetried) {
  struct Case {
    const char* name;
    PTSLCommand command;
    bool connectFirst;
    int refusals;
    const char* reason;
  } cases[] = {
      {"second refusal", PTSLCommand::cut, true, 2, "the retry after re-registering was refused too"},
      {"registration itself", PTSLCommand::registerConnection, true, 1, "RegisterConnection is excluded from the retry"},
      {"event poll", PTSLCommand::pollEvents, true, 1, "PollEvents is excluded from the retry"},
      {"before any connect", PTSLCommand::cut, false, 1,
       "no registration identity is known yet (perform before any connect)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto transport = std::make_shared<ScriptedTransport>(k2025_10);
    auto client = makeClient(transport);
    if (c.connectFirst) client->connect("Varda!", "Orvin 2");
    for (int i = 0; i < c.refusals; ++i) transport->enqueue(c.command, unregistered());
    const auto sentBefore = transport->requests(c.command).size();
    platform::LogCapture capture({.subsystem = std::string(kPtslLogSubsystem), .category = "ptsl"});
    try {
      Access::run(*client, c.command);
      ADD_FAILURE() << "succeeded";
    } catch (const PTSLError& error) {
      EXPECT_EQ(error.kind(), PTSLError::Kind::commandFailed);
    }
    EXPECT_TRUE(contains(capture, std::string("it will not be retried here (") + c.reason + ")"));
    EXPECT_EQ(transport->requests(c.command).size() - sentBefore, static_cast<std::size_t>(c.refusals));
    EXPECT_EQ(Access::sessionId(*client), "");
  }
}

TEST(GRPCPTSLClientCommandTests, TransportFailuresKeepOrDropTheRegistration) {
  struct Case {
    PTSLError failure;
    bool keeps;
  } cases[] = {
      {PTSLError::connectionFailed("CANCELLED: was cancelled by the client"), true},
      {PTSLError::connectionFailed("tooManyWaiters"), true},
      {PTSLError::connectionFailed("gRPC status unavailable (14)"), false},
      {PTSLError::notConnected(), false},
      {PTSLError::timeout("slow"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.description());
    auto transport = std::make_shared<ScriptedTransport>(k2025_10);
    auto client = makeClient(transport);
    client->connect("Varda!", "Orvin 2");
    transport->enqueueFailure(PTSLCommand::cut, c.failure);
    try {
      Access::run(*client, PTSLCommand::cut);
      ADD_FAILURE() << "succeeded";
    } catch (const PTSLError& error) {
      EXPECT_EQ(error, c.failure);
    }
    EXPECT_EQ(Access::sessionId(*client), c.keeps ? "S1" : "");
  }
}

TEST(GRPCPTSLClientCommandTests, TaskIdsGrowAndAnEncodingFailureSendsNothing) {
  auto transport = std::make_shared<ScriptedTransport>(k2025_10);
  auto client = makeClient(transport);
  client->connect("Varda!", "Orvin 2");
  // A track name that is not UTF-8 cannot be written as JSON.
  const BodyDeleteTracks bad{.track_names = {std::string("\xff\xfe")}};
  EXPECT_ANY_THROW(Access::run(*client, PTSLCommand::deleteTracks, bad));
  EXPECT_TRUE(transport->requests(PTSLCommand::deleteTracks).empty());
  Access::run(*client, PTSLCommand::cut);
  // Registration was task 1; the failed encoding took task 2.
  EXPECT_EQ(transport->requests(PTSLCommand::cut).at(0).taskId, 3);
}

TEST(GRPCPTSLClientCommandTests, CancellingAWaitingCommandEndsItAtOnce) {
  auto transport = std::make_shared<ScriptedTransport>(k2025_10);
  auto client = makeClient(transport);
  client->connect("Varda!", "Orvin 2");
  transport->holdNext(PTSLCommand::exportMix);
  std::stop_source stop;
  auto waiting = std::async(std::launch::async, [&] {
    Access::run(*client, PTSLCommand::exportMix, std::nullopt, {}, stop.get_token());
  });
  transport->waitUntilHeld(1);
  stop.request_stop();
  EXPECT_THROW(waiting.get(), platform::CancellationError);
  EXPECT_EQ(Access::sessionId(*client), "S1");
}

}  // namespace
}  // namespace varda::protools
