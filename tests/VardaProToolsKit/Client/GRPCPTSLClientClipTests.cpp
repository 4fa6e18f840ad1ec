// The client's clip, memory-location and transport commands: what each sends, the clip list's
// version gate, the lenient reading of lists and tokens, and which unreadable replies fail and
// which give an empty result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/CodingError.h"
#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Client/ScriptedClient.h"

namespace varda::protools {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::reply;
using testsupport::ScriptedClient;

using testsupport::ptslLogs;

using testsupport::k2025_6;

// --- Clip list

TEST(GRPCPTSLClientClipTests, ClipListSendsNothingBefore2025_6) {
  struct Case {
    std::optional<PTSLVersion> version;
    std::string hostText;
  };
  // An unknown version counts as too old, and 2025.5.0 lies just below the limit. 2024.10.0 checks
  // that the major number is compared first: its minor 10 is above 6, yet the host is older.
  for (const auto& c : {Case{std::nullopt, "unknown"}, Case{PTSLVersion{2025, 5, 0}, "PTSL 2025.5.0"},
                        Case{PTSLVersion{2024, 10, 0}, "PTSL 2024.10.0"}}) {
    SCOPED_TRACE(c.hostText);
    ScriptedClient host(c.version);
    platform::LogCapture capture(ptslLogs());
    EXPECT_THAT(host.client->clipList(48000), IsEmpty());
    // An empty result alone could also come from an empty reply, so this confirms that the command
    // was held back.
    EXPECT_THAT(host.sent(), IsEmpty());
    EXPECT_THAT(capture.messages(), ElementsAre("PTSL GetClipList skipped: host " + c.hostText +
                                                " predates PTSL 2025.6.0 — clips load without source offsets"));
  }
}

TEST(GRPCPTSLClientClipTests, ClipListAsksForOnePageOfTenThousand) {
  ScriptedClient host(k2025_6);
  // The result is ignored, because this test is about the request.
  host.client->clipList(48000);
  ASSERT_EQ(host.sent().size(), 1U);
  EXPECT_EQ(host.sent()[0].command, PTSLCommand::getClipList);
  // The body is compared as text, so key order and the absence of spaces count too.
  EXPECT_EQ(host.sent()[0].bodyJSON, R"({"pagination_request":{"limit":10000,"offset":0}})");
}

TEST(GRPCPTSLClientClipTests, ClipListReadsClipListElseClips) {
  // The second clip has a name and nothing else. It must still be listed, so a missing file id or
  // start point does not discard a clip.
  const std::string twoClips =
      R"([{"clip_full_name":"Kick.L","file_id":"F1","start_point":{"position":48000,"time_type":"TLType_Samples"}},)"
      R"({"clip_full_name":"Snare"}])";
  struct Case {
    std::string name;
    std::string body;
    std::vector<std::string> clipNames;
    bool logged;
  };
  // The presence of clip_list decides which key is read: even when it holds a text, clips is not
  // used instead. An empty list is a valid answer and is not logged, while a list without objects
  // is logged like a missing one. Text that is not JSON also gives an empty result here, unlike
  // for memory locations.
  const std::vector<Case> cases = {
      {"clip_list", R"({"clip_list":)" + twoClips + "}", {"Kick.L", "Snare"}, false},
      {"only clips", R"({"clips":)" + twoClips + "}", {"Kick.L", "Snare"}, false},
      {"an empty list", R"({"clip_list":[]})", {}, false},
      {"clip_list holding a text wins over clips", R"({"clip_list":"none","clips":)" + twoClips + "}", {}, true},
      {"a list of non-objects", R"({"clip_list":[1,2]})", {}, true},
      {"no list", R"({"total":0})", {}, true},
      {"an array reply", R"([])", {}, true},
      {"not JSON", "clips!", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient host(k2025_6);
    host.transport->enqueue(PTSLCommand::getClipList, reply(c.body));
    platform::LogCapture capture(ptslLogs());
    const std::vector<PTSLClip> clips = host.client->clipList(48000);
    std::vector<std::string> names;
    for (const auto& clip : clips) names.push_back(clip.name);
    EXPECT_EQ(names, c.clipNames);
    if (c.logged) {
      // The line ends with the body as received, so the log shows what the host really sent.
      EXPECT_THAT(capture.messages(), ElementsAre("PTSL GetClipList: no 'clip_list' in body: " + c.body));
    } else {
      EXPECT_THAT(capture.messages(), IsEmpty());
    }
  }
}

TEST(GRPCPTSLClientClipTests, ClipsTakeTheCallersSampleRate) {
  ScriptedClient host(k2025_6);
  host.transport->enqueue(PTSLCommand::getClipList,
                          reply(R"({"clip_list":[{"clip_full_name":"Kick.L","file_id":"F1",)"
                                R"("start_point":{"position":96000,"time_type":"TLType_Samples"}}]})"));
  const auto clips = host.client->clipList(48000);
  ASSERT_EQ(clips.size(), 1U);
  // The position is in samples and is divided by the rate passed to clipList: 96000 / 48000 gives
  // 2.0 seconds.
  EXPECT_EQ(clips[0], (PTSLClip{.fileID = "F1", .name = "Kick.L", .timelineStart = 2.0}));
}

// --- Memory locations

TEST(GRPCPTSLClientClipTests, MemoryLocationsAreReadInOrder) {
  ScriptedClient host(k2025_6);
  host.transport->enqueue(PTSLCommand::getMemoryLocations,
                          reply(R"({"memory_locations":[{"number":2,"name":"Verse","start_time":"48000",)"
                                R"("time_properties":"TProperties_Marker"},{"number":"5","name":"Chorus"}]})"));
  const auto locations = host.client->getMemoryLocations();
  ASSERT_EQ(locations.size(), 2U);
  EXPECT_EQ(locations[0], (PTSLMemoryLocation{.number = 2, .name = "Verse", .startTime = "48000", .isMarker = true}));
  // The number came as the text "5" and is read as 5. The missing start time and properties keep
  // their default values.
  EXPECT_EQ(locations[1], (PTSLMemoryLocation{.number = 5, .name = "Chorus"}));
  // Memory locations are asked for in one page of 1000, a smaller limit than the clip list's
  // 10000.
  EXPECT_EQ(host.sent()[0].bodyJSON, R"({"pagination_request":{"limit":1000,"offset":0}})");
}

TEST(GRPCPTSLClientClipTests, AnEmptyMemoryLocationListIsLoggedAndEmpty) {
  ScriptedClient host(k2025_6);
  host.transport->enqueue(PTSLCommand::getMemoryLocations, reply(R"({"memory_locations":[]})"));
  platform::LogCapture capture(ptslLogs());
  EXPECT_THAT(host.client->getMemoryLocations(), IsEmpty());
  // An empty list is an answer and not a failure, but it is logged with its body, whereas an empty
  // clip list is not.
  EXPECT_THAT(capture.messages(), ElementsAre(R"(PTSL GetMemoryLocations → 0 locations; body: {"memory_locations":[]})"));
}

TEST(GRPCPTSLClientClipTests, AMissingMemoryLocationListFails) {
  // These bodies are valid JSON without a usable list: the key is absent, holds a text, sits under
  // an array root or lists no objects. They lead to the same error.
  for (const std::string body : {R"({})", R"({"memory_locations":"none"})", R"([])", R"({"memory_locations":[3]})"}) {
    SCOPED_TRACE(body);
    ScriptedClient host(k2025_6);
    host.transport->enqueue(PTSLCommand::getMemoryLocations, reply(body));
    platform::LogCapture capture(ptslLogs());
    try {
      host.client->getMemoryLocations();
      // Reached if nothing was thrown. ADD_FAILURE records the problem without throwing, so the
      // catch below does not see it.
      ADD_FAILURE() << "no failure";
    } catch (const PTSLError& error) {
      EXPECT_EQ(error, PTSLError::commandFailed("PTSL GetMemoryLocations response missing 'memory_locations'"));
    }
    // The body is logged even though the call throws, since the error text does not include it.
    EXPECT_THAT(capture.messages(), ElementsAre("PTSL GetMemoryLocations: no 'memory_locations' in body: " + body));
  }
  ScriptedClient host(k2025_6);
  // Text that is not JSON fails earlier, in the decoder, and so gives a DecodingError instead of a
  // PTSLError.
  host.transport->enqueue(PTSLCommand::getMemoryLocations, reply("locations"));
  EXPECT_THROW(host.client->getMemoryLocations(), platform::DecodingError);
}

// --- Clip editing and transport

TEST(GRPCPTSLClientClipTests, EditingAndTransportCommandsSendTheirBodies) {
  ScriptedClient host(k2025_6);
  host.client->selectAllClipsOnTrack("Drums/Kick 1");
  host.client->cut();
  host.client->paste();
  host.client->togglePlayState();
  const auto sent = host.sent();
  ASSERT_EQ(sent.size(), 4U);
  EXPECT_EQ(sent[0].command, PTSLCommand::selectAllClipsOnTrack);
  // The encoder writes the slash in the track name as \/, which JSON reads back as a plain slash.
  EXPECT_EQ(sent[0].bodyJSON, R"({"track_name":"Drums\/Kick 1"})");
  EXPECT_THAT(host.sentCommands(), ElementsAre(PTSLCommand::selectAllClipsOnTrack, PTSLCommand::cut,
                                               PTSLCommand::paste, PTSLCommand::togglePlayState));
  // Starts at 1 to skip the selection command. Commands without arguments send an empty text, not
  // an empty object.
  for (std::size_t index = 1; index < sent.size(); ++index) EXPECT_EQ(sent[index].bodyJSON, "");
}

TEST(GRPCPTSLClientClipTests, CommandFailuresPassUnchanged) {
  const PTSLError noSession = PTSLError::noOpenSession(std::string(ProToolsImportErrors::noOpenSessionMessage));
  // The list includes clipList and transportState, which turn some unreadable replies into an
  // empty or fallback result. A failure reported by the host must still reach the caller from
  // them.
  const std::vector<std::pair<PTSLCommand, std::function<void(GRPCPTSLClient&)>>> calls = {
      {PTSLCommand::cut, [](GRPCPTSLClient& client) { client.cut(); }},
      {PTSLCommand::getTransportState, [](GRPCPTSLClient& client) { client.transportState(); }},
      {PTSLCommand::getMemoryLocations, [](GRPCPTSLClient& client) { client.getMemoryLocations(); }},
      {PTSLCommand::getClipList, [](GRPCPTSLClient& client) { client.clipList(48000); }},
  };
  for (const auto& [command, call] : calls) {
    SCOPED_TRACE(platform::rawValue(command));
    ScriptedClient host(k2025_6);
    host.transport->enqueue(command, testsupport::noOpenSessionReply());
    try {
      call(*host.client);
      ADD_FAILURE() << "no failure";
    } catch (const PTSLError& error) {
      EXPECT_EQ(error, noSession);
    }
  }
}

TEST(GRPCPTSLClientClipTests, TransportStateFallsBackToOtherWithoutAToken) {
  struct Case {
    std::string body;
    PTSLTransportState expected;
    bool logged;
  };
  // Spaces and tabs around a token are trimmed before it is matched, and an unknown token is kept
  // as text in other. A missing key, a number or an array root gives other with an empty text and
  // a log line.
  const std::vector<Case> cases = {
      {R"({"current_setting":"  TS_TransportPlaying\t"})", PTSLTransportState(PTSLTransportState::Kind::playing), false},
      {R"({"current_setting":"TS_TransportStopped"})", PTSLTransportState(PTSLTransportState::Kind::stopped), false},
      {R"({"current_setting":"TS_TransportCueing"})", PTSLTransportState::other("TS_TransportCueing"), false},
      {R"({})", PTSLTransportState::other(""), true},
      {R"({"current_setting":3})", PTSLTransportState::other(""), true},
      {R"(["TS_TransportPlaying"])", PTSLTransportState::other(""), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ScriptedClient host(k2025_6);
    host.transport->enqueue(PTSLCommand::getTransportState, reply(c.body));
    platform::LogCapture capture(ptslLogs());
    EXPECT_EQ(host.client->transportState(), c.expected);
    EXPECT_EQ(host.sent()[0].bodyJSON, "");
    if (c.logged) {
      EXPECT_THAT(capture.messages(), ElementsAre("PTSL GetTransportState: no 'current_setting' in body: " + c.body));
    } else {
      EXPECT_THAT(capture.messages(), IsEmpty());
    }
  }
  ScriptedClient host(k2025_6);
  // A bare word is not valid JSON, so it throws, while the array above parses and gets the
  // fallback.
  host.transport->enqueue(PTSLCommand::getTransportState, reply("playing"));
  EXPECT_THROW(host.client->transportState(), platform::DecodingError);
}

}  // namespace
}  // namespace varda::protools
