// The one-shot session probe: against the workstation stand-in over real gRPC for an open session,
// a workstation without a session and no workstation at all; over a scripted client for the
// failures the stand-in does not produce, for the order of overlapping reads and for callers that
// stop waiting.
#include "Orvin2PanelDaemon/CoreDAW/ProTools/PTSLSessionProbe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Logging/LogCapture.h"
#include "StandIns/ProTools/ProToolsStandIn.h"
#include "VardaProToolsKit/Client/GRPCChannelPTSLTransport.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Errors/PTSLError.h"
#include "tests/Support/ReservedLoopbackPort.h"
#include "tests/Support/TemporaryFolder.h"
#include "tests/VardaProToolsKit/Support/FakePTSLClient.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using varda::protools::PTSLError;
using varda::protools::SessionInfo;
using Kind = SessionReading::Kind;

// The probe's log lines ("ptsl"), debug ones included.
platform::LogCapture captureProbeLog() {
  return platform::LogCapture({.subsystem = std::string(Log::kSubsystem), .category = "ptsl"});
}

std::vector<std::pair<platform::LogLevel, std::string>> linesOf(const platform::LogCapture& log) {
  std::vector<std::pair<platform::LogLevel, std::string>> lines;
  for (const auto& entry : log.entries()) lines.emplace_back(entry.level, entry.message);
  return lines;
}

// --- Over real gRPC against the workstation stand-in

enum class Workstation { withSession, withoutSession, absent };

struct StandInCase {
  const char* label;
  Workstation workstation;
  Kind expected;
  std::vector<std::pair<platform::LogLevel, std::string>> log;
};
void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.label; }

class PTSLSessionProbeOverGrpcTest : public testing::TestWithParam<StandInCase> {};

TEST_P(PTSLSessionProbeOverGrpcTest, ReadsWhatTheWorkstationHasOpen) {
  const StandInCase& c = GetParam();
  ::testsupport::TemporaryFolder folder("orvin-session-probe");
  std::optional<standin::ProToolsStandIn> standIn;
  // A port nothing listens on, kept so that no test beside this one starts serving on it meanwhile.
  std::optional<::testsupport::ReservedLoopbackPort> nothingListens;
  std::uint16_t port = 0;
  if (c.workstation == Workstation::absent) {
    port = nothingListens.emplace().port();
  } else {
    standin::StandInOptions options;
    if (c.workstation == Workstation::withSession) options.sessionFolder = folder.path() / "Song";
    standIn.emplace(std::move(options));
    port = standIn->port();
  }
  // The transport's wait for a connection runs on a virtual clock, so "nothing listens" is told
  // without waiting out its limit.
  platform::VirtualClock clock;
  auto transport = std::make_shared<varda::protools::GRPCChannelPTSLTransport>(
      "127.0.0.1", port,
      varda::protools::GRPCChannelPTSLTransport::Options{.connectionWaitLimit = 30s, .sleeper = &clock});
  auto client = std::make_shared<varda::protools::GRPCPTSLClient>("127.0.0.1", port, transport, "session-probe",
                                                                  varda::protools::PTSLHeaderVersion::current);
  const auto log = captureProbeLog();
  PTSLSessionProbe probe(client);

  auto reading = std::async(std::launch::async, [&] { return probe.read({}); });
  if (c.workstation == Workstation::absent) {
    clock.waitForSleepers(1);
    clock.advance(30s);
  }
  const SessionReading result = reading.get();

  EXPECT_EQ(result.kind(), c.expected);
  EXPECT_EQ(linesOf(log), c.log);
  if (c.workstation == Workstation::withSession) {
    ASSERT_NE(result.session(), nullptr);
    EXPECT_EQ(result.session()->name, "Song");
    EXPECT_EQ(result.session()->sampleRate, 48000);
  }
  if (standIn) {
    const auto registrations = standIn->requests(varda::protools::PTSLCommand::registerConnection);
    ASSERT_FALSE(registrations.empty());
    EXPECT_THAT(registrations.front().body, HasSubstr(R"("company_name":"Varda!")"));
    EXPECT_THAT(registrations.front().body, HasSubstr(R"("application_name":"Orvin 2")"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, PTSLSessionProbeOverGrpcTest,
    testing::Values(StandInCase{"openSession", Workstation::withSession, Kind::open, {}},
                    StandInCase{"noSession", Workstation::withoutSession, Kind::noSession,
                                {{platform::LogLevel::debug, "session probe: noSession"}}},
                    StandInCase{"nothingListening", Workstation::absent, Kind::proToolsUnreachable,
                                {{platform::LogLevel::debug, "session probe: proToolsUnreachable"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Over a scripted client

const SessionInfo kSong{.name = "Song", .path = "/Sessions/Song/Song.ptx", .sampleRate = 48000, .bitDepth = 24};

// Throws `error` from the connect or the session-info request.
struct ProbeFailureCase {
  const char* label;
  bool failsToRegister;
  std::function<void()> fail;
  Kind expected;
  std::pair<platform::LogLevel, std::string> line;
};

TEST(PTSLSessionProbeTest, ClassifiesEveryFailureOfTheExchangeAndAlwaysCloses) {
  const std::string noSessionText(varda::protools::ProToolsImportErrors::noOpenSessionMessage);
  std::string oneCharacterOff = noSessionText;
  oneCharacterOff.back() = '!';
  const auto debug = platform::LogLevel::debug;
  const auto notice = platform::LogLevel::notice;
  const ProbeFailureCase cases[] = {
      {"connection refused", true, [] { throw PTSLError::connectionFailed("gRPC status unavailable (14)"); },
       Kind::proToolsUnreachable, {debug, "session probe: proToolsUnreachable"}},
      {"not connected", true, [] { throw PTSLError::notConnected(); }, Kind::proToolsUnreachable,
       {debug, "session probe: proToolsUnreachable"}},
      {"header refused", true, [] { throw PTSLError::protocolVersionMismatch("every header refused"); },
       Kind::unreadable,
       {notice, "session probe: Pro Tools did not answer — protocolVersionMismatch(every header refused)"}},
      {"no open session", false, [&] { throw PTSLError::noOpenSession(noSessionText); }, Kind::noSession,
       {debug, "session probe: noSession"}},
      {"the no-session sentence", false, [&] { throw PTSLError::commandFailed(noSessionText); }, Kind::noSession,
       {debug, "session probe: noSession"}},
      {"a sentence one character off", false, [&] { throw PTSLError::commandFailed(oneCharacterOff); },
       Kind::unreadable, {notice, "session probe: Pro Tools did not answer — commandFailed(" + oneCharacterOff + ")"}},
      {"time-out", false, [] { throw PTSLError::timeout("deadline exceeded"); }, Kind::unreadable,
       {notice, "session probe: Pro Tools did not answer — timeout(deadline exceeded)"}},
      {"not a scripting error", false, [] { throw std::runtime_error("reply is not JSON"); }, Kind::unreadable,
       {notice, "session probe: Pro Tools did not answer — reply is not JSON"}},
  };
  for (const ProbeFailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto client = std::make_shared<::testsupport::FakePTSLClient>();
    if (c.failsToRegister) {
      client->onConnect(c.fail);
    } else {
      client->onSessionInfo([&]() -> SessionInfo {
        c.fail();
        return {};
      });
    }
    const auto log = captureProbeLog();
    PTSLSessionProbe probe(client);

    EXPECT_EQ(probe.read({}).kind(), c.expected);
    EXPECT_THAT(linesOf(log), ElementsAre(c.line));
    if (c.failsToRegister) {
      EXPECT_THAT(client->calls(), ElementsAre("connect Varda!/Orvin 2", "close"));
    } else {
      EXPECT_THAT(client->calls(), ElementsAre("connect Varda!/Orvin 2", "sessionInfo", "close"));
    }
  }
}

// A client whose session-info requests answer "Take 1", "Take 2", ... in the order they run.
std::shared_ptr<::testsupport::FakePTSLClient> numberedTakesClient() {
  auto client = std::make_shared<::testsupport::FakePTSLClient>();
  // The fake hands each call a copy of the handler, so the count lives outside it.
  client->onSessionInfo([count = std::make_shared<std::atomic<int>>(0)] {
    SessionInfo take = kSong;
    take.name = "Take " + std::to_string(++*count);
    return take;
  });
  return client;
}

std::string nameRead(const SessionReading& reading) { return reading.session() ? reading.session()->name : "-"; }

TEST(PTSLSessionProbeTest, OverlappingReadsRunOneAfterAnotherEachWithItsOwnExchange) {
  auto client = numberedTakesClient();
  client->holdNext("sessionInfo");
  PTSLSessionProbe probe(client);

  auto first = std::async(std::launch::async, [&] { return probe.read({}); });
  client->waitForCalls("sessionInfo");
  auto second = std::async(std::launch::async, [&] { return probe.read({}); });
  probe.waitForWaitingReads(1);
  // The second exchange has not begun while the first is under way.
  EXPECT_THAT(client->calls(), ElementsAre("connect Varda!/Orvin 2", "sessionInfo"));

  client->releaseHeld();
  EXPECT_EQ(nameRead(first.get()), "Take 1");
  EXPECT_EQ(nameRead(second.get()), "Take 2");
  EXPECT_THAT(client->calls(), ElementsAre("connect Varda!/Orvin 2", "sessionInfo", "close", "connect Varda!/Orvin 2",
                                           "sessionInfo", "close"));
}

TEST(PTSLSessionProbeTest, ACallerWaitingItsTurnLeavesAtOnceWithoutAbortingTheExchangeUnderWay) {
  auto client = numberedTakesClient();
  client->holdNext("sessionInfo");
  PTSLSessionProbe probe(client);

  auto first = std::async(std::launch::async, [&] { return probe.read({}); });
  client->waitForCalls("sessionInfo");
  std::stop_source leaving;
  auto second = std::async(std::launch::async, [&] { return probe.read(leaving.get_token()); });
  probe.waitForWaitingReads(1);
  leaving.request_stop();
  // Answered while the first exchange is still held.
  EXPECT_EQ(second.get().kind(), Kind::unreadable);

  client->releaseHeld();
  EXPECT_EQ(nameRead(first.get()), "Take 1");
  // The caller that left had no exchange of its own.
  EXPECT_EQ(nameRead(probe.read({})), "Take 2");
  EXPECT_EQ(client->callCount("connect"), 2u);
  // A caller stopped before it asks gets no exchange either.
  leaving.request_stop();
  EXPECT_EQ(probe.read(leaving.get_token()).kind(), Kind::unreadable);
  EXPECT_EQ(client->callCount("connect"), 2u);
}

TEST(PTSLSessionProbeTest, AReadWaitsForTheExchangeOfACallerThatLeft) {
  auto client = numberedTakesClient();
  client->holdNext("sessionInfo");
  PTSLSessionProbe probe(client);

  std::stop_source leaving;
  auto first = std::async(std::launch::async, [&] { return probe.read(leaving.get_token()); });
  client->waitForCalls("sessionInfo");
  leaving.request_stop();
  EXPECT_EQ(first.get().kind(), Kind::unreadable);

  auto next = std::async(std::launch::async, [&] { return probe.read({}); });
  probe.waitForWaitingReads(1);
  EXPECT_THAT(client->calls(), ElementsAre("connect Varda!/Orvin 2", "sessionInfo"));
  client->releaseHeld();
  // The left exchange ran to its end (it read "Take 1"), then the next one read on its own.
  EXPECT_EQ(nameRead(next.get()), "Take 2");
  EXPECT_THAT(client->calls(), ElementsAre("connect Varda!/Orvin 2", "sessionInfo", "close", "connect Varda!/Orvin 2",
                                           "sessionInfo", "close"));
}

TEST(PTSLSessionProbeTest, DestroyingTheProbeStopsTheExchangeUnderWay) {
  auto client = numberedTakesClient();
  client->holdNext("sessionInfo");
  const auto log = captureProbeLog();
  {
    PTSLSessionProbe probe(client);
    std::stop_source leaving;
    auto first = std::async(std::launch::async, [&] { return probe.read(leaving.get_token()); });
    client->waitForCalls("sessionInfo");
    leaving.request_stop();
    EXPECT_EQ(first.get().kind(), Kind::unreadable);
  }  // the held request ends through the probe's stop; nothing is released by the test
  EXPECT_THAT(client->calls(), ElementsAre("connect Varda!/Orvin 2", "sessionInfo", "close"));
  EXPECT_TRUE(log.messages().empty());
}

}  // namespace
}  // namespace orvin2
