// The stand-in's transport on a virtual clock (it rolls from the play-start marker and stops by
// itself at the selection's end) and the scripting switches a program takes through its scenario:
// a failing n-th call, refused commands, a play that does not roll, the "TState_" spelling.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Platform/Concurrency/VirtualClock.h"
#include "tests/StandIns/ProTools/StandInHarness.h"

namespace standin::testing {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class TransportTest : public StandInTest {
 protected:
  // A 48 kHz session whose selection runs from 1 s to 2 s with the marker at `marker`.
  WireClient startWithSelection(std::int64_t in, std::int64_t out, std::int64_t marker) {
    start(HostProfile::v2025_10_0(), true, &clock);
    standIn->editSession([&](SessionDocument& session) {
      session.selection.in = in;
      session.selection.out = out;
      session.selection.marker = marker;
    });
    return connect(kCurrentHeader);
  }
  std::string state(WireClient& client) {
    return text(bodyOf(client.send(PTSLCommand::getTransportState)), "current_setting");
  }

  platform::VirtualClock clock;
};

TEST_F(TransportTest, RollsFromTheMarkerAndStopsAtTheSelectionsEnd) {
  auto client = startWithSelection(48000, 96000, 60000);
  EXPECT_EQ(standIn->transport().position, 0);
  client.send(PTSLCommand::togglePlayState);
  EXPECT_EQ(state(client), "TS_TransportPlaying");
  clock.advance(500ms);
  EXPECT_TRUE(standIn->transport().playing);
  EXPECT_EQ(standIn->transport().position, 60000 + 24000);

  // 0.75 s after the start it has passed the selection's end (36000 samples from the marker).
  clock.advance(250ms);
  EXPECT_FALSE(standIn->transport().playing);
  EXPECT_EQ(standIn->transport().position, 96000);
  EXPECT_EQ(state(client), "TS_TransportStopped");
  EXPECT_FALSE(standIn->session()->playing);

  // Played again, it starts at the marker; stopped by hand, it stands where it was.
  client.send(PTSLCommand::togglePlayState);
  clock.advance(100ms);
  client.send(PTSLCommand::togglePlayState);
  EXPECT_EQ(state(client), "TS_TransportStopped");
  EXPECT_EQ(standIn->transport().position, 60000 + 4800);
}

TEST_F(TransportTest, ASelectionWithoutLengthPlaysOnAndAPlayingSessionRollsAtOnce) {
  auto client = startWithSelection(48000, 48000, 48000);
  client.send(PTSLCommand::togglePlayState);
  clock.advance(60s);
  EXPECT_EQ(state(client), "TS_TransportPlaying");
  EXPECT_EQ(standIn->transport().position, 48000 + 60 * 48000);

  standIn->editSession([](SessionDocument& session) { session.playing = false; });
  EXPECT_EQ(state(client), "TS_TransportStopped");
  standIn->editSession([](SessionDocument& session) { session.playing = true; });
  EXPECT_EQ(state(client), "TS_TransportPlaying");
}

struct ScriptingCase {
  const char* label;
  json switches;
  // The outcome of three calls of `command` in a row: true where it fails.
  PTSLCommand command;
  std::array<bool, 3> fails;
};

class ScriptingSwitchTest : public StandInTest, public ::testing::WithParamInterface<ScriptingCase> {};

TEST_P(ScriptingSwitchTest, FailsTheCallsItNames) {
  start(HostProfile::v2025_10_0());
  standIn->editSession([](SessionDocument& session) {
    StandInTrack kick;
    kick.id = "kick";
    kick.name = "Kick";
    session.tracks.push_back(kick);
  });
  auto client = connect(kCurrentHeader);
  standIn->ui().set(json{{"scripting", GetParam().switches}});
  const std::string body = GetParam().command == PTSLCommand::registerConnection
                               ? R"({"company_name":"Varda!","application_name":"Orvin"})"
                               : R"({"track_names":["Kick"],"enabled":true})";
  for (const bool fails : GetParam().fails) {
    const auto reply = client.send(GetParam().command, body);
    EXPECT_EQ(reply.header().status(), fails ? ptsl::Failed : ptsl::Completed);
    EXPECT_EQ(firstError(reply).first, fails ? "PT_UnknownError" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ScriptingSwitchTest,
    ::testing::Values(
        ScriptingCase{"secondSoloWrite", {{"failCall", {{"SetTrackSoloState", 2}}}}, PTSLCommand::setTrackSoloState,
                      {false, true, false}},
        ScriptingCase{"firstMuteWrite", {{"failCall", {{"SetTrackMuteState", 1}}}}, PTSLCommand::setTrackMuteState,
                      {true, false, false}},
        ScriptingCase{"otherCommandCountsNothing", {{"failCall", {{"SetTrackMuteState", 1}}}},
                      PTSLCommand::setTrackSoloState, {false, false, false}},
        ScriptingCase{"registrationRefused", {{"refuse", {"RegisterConnection"}}}, PTSLCommand::registerConnection,
                      {true, true, true}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TransportTest, APlayThatDoesNotRollAndTheOtherSpellingOfItsStates) {
  auto client = startWithSelection(0, 96000, 0);
  standIn->ui().set(json{{"scripting", {{"playWithoutRolling", true}, {"transportTokens", "TState_"}}}});
  EXPECT_EQ(client.send(PTSLCommand::togglePlayState).header().status(), ptsl::Completed);
  EXPECT_EQ(state(client), "TState_TransportStopped");
  standIn->ui().set(json{{"scripting", {{"playWithoutRolling", false}}}});
  client.send(PTSLCommand::togglePlayState);
  EXPECT_EQ(state(client), "TState_TransportPlaying");
  EXPECT_EQ(standIn->ui().state()["switches"]["scripting"]["transportTokens"], "TState_");
}

TEST(ScriptingSwitches, RefusesWhatItCannotRead) {
  for (const json& wrong : {json{{"failCall", {{"NoSuchCommand", 1}}}}, json{{"failCall", {{"Cut", 0}}}},
                            json{{"refuse", "Cut"}}, json{{"transportTokens", "TX_"}}, json{{"rolls", true}}}) {
    EXPECT_THROW(ui::ScriptingSwitches::decode(wrong), std::invalid_argument) << wrong.dump();
  }
}

}  // namespace
}  // namespace standin::testing
