// The client's track queries and track edits: the bodies they send to each host generation, the
// 2025.10 gates that refuse before anything is sent, how the track list, the selection and the
// solo/mute snapshot are read, and the lenient replies of track creation and the colour palette.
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

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::failedReply;
using testsupport::expectFailure;
using testsupport::hostCases;
using testsupport::reply;
using testsupport::ScriptedClient;

using Call = std::function<void(GRPCPTSLClient&)>;


// The one error all three track-list queries give for a reply of the wrong shape. It names the
// command and not the query; the log line is what tells the queries apart.
const PTSLError kTrackListMissing = PTSLError::commandFailed("PTSL GetTrackList response missing 'track_list'");

using testsupport::ptslLogs;

// Keeps the logging order and drops the other levels, so a test can demand the exact lines at one
// level without depending on what else the client logs.
std::vector<std::string> messagesAt(const platform::LogCapture& capture, platform::LogLevel level) {
  std::vector<std::string> messages;
  for (const auto& entry : capture.entries()) {
    if (entry.level == level) messages.push_back(entry.message);
  }
  return messages;
}

// Tests compare names rather than whole tracks because each read gives a track a new id, so two
// lists read separately are not equal.
std::vector<std::string> namesOf(const std::vector<Track>& tracks) {
  std::vector<std::string> names;
  for (const auto& track : tracks) names.push_back(track.name);
  return names;
}

// A track-list entry as Pro Tools writes it.
std::string entry(const std::string& name, const std::string& type, const std::string& parent = "") {
  // The parts are joined without escaping, so a name holding a quote or a backslash would break
  // the JSON. An empty parent stands for a track outside any folder.
  return R"({"name":")" + name + R"(","type":")" + type + R"(","format":"TF_Mono","parent_folder_name":")" + parent +
         R"("})";
}

std::string trackList(const std::vector<std::string>& entries) {
  std::string body = R"({"track_list":[)";
  // The comma goes before each entry but the first, so an empty vector gives a valid empty list:
  // {"track_list":[]}.
  for (std::size_t i = 0; i < entries.size(); ++i) body += (i ? "," : "") + entries[i];
  return body + "]}";
}

// The filter's spelling is the one part that varies. Despite the name, this also builds the body
// for the selected tracks, with "Selected" or "TLFilter_Selected".
std::string allTracksBody(std::string_view filter) {
  return R"({"track_filter_list":[{"filter":")" + std::string(filter) +
         R"(","is_inverted":false}],"is_filter_list_additive":true,"pagination_request":{"limit":0,"offset":0}})";
}

// --- Bodies and version gates

struct OperationCase {
  std::string operation;
  Call call;
  // Used both to check what was sent and to queue a refusal for the right command.
  PTSLCommand command;
  std::string beforeModern;  // unknown hosts and hosts before 2025.6
  std::string modern;        // 2025.6 and later
};

// Operations that go out on every host version. Where the two bodies differ, it is in the spelling
// of the track filter or the track type; formats, timebases and insertion points are spelled the
// same on both sides of 2025.6.
std::vector<OperationCase> ungatedOperations() {
  const std::string createBody =
      R"({"number_of_tracks":2,"track_name":"Vox","track_format":"TF_Stereo","track_type":"%s",)"
      R"("track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},)"
      R"("insertion_point_position":"TIPoint_After","insertion_point_track_name":"Drums"})";
  // Replaces the two characters of %s in a fresh copy, so the template can serve both spellings.
  // It is plain string replacement, not printf; a template without %s would make replace throw
  // std::out_of_range.
  const auto withType = [createBody](const std::string& type) {
    std::string body = createBody;
    return body.replace(body.find("%s"), 2, type);
  };
  return {
      {"getTrackList", [](GRPCPTSLClient& c) { c.getTrackList(); }, PTSLCommand::getTrackList, allTracksBody("All"),
       allTracksBody("TLFilter_All")},
      {"getSelectedTracks", [](GRPCPTSLClient& c) { c.getSelectedTracks(); }, PTSLCommand::getTrackList,
       allTracksBody("Selected"), allTracksBody("TLFilter_Selected")},
      {"trackIsolationStates", [](GRPCPTSLClient& c) { c.trackIsolationStates(); }, PTSLCommand::getTrackList,
       allTracksBody("All"), allTracksBody("TLFilter_All")},
      {"createTracks",
       [](GRPCPTSLClient& c) {
         c.createTracks(2, "Vox", PTSLTrackFormat::stereo, PTSLNewTrackType::audio, PTSLTrackTimebase::samples,
                        PTSLTrackInsertionPoint::after, "Drums");
       },
       PTSLCommand::createNewTracks, withType("TT_Audio"), withType("TType_Audio")},
      {"createTracks without relative track",
       [](GRPCPTSLClient& c) {
         // nullopt for the relative track leaves insertion_point_track_name out of the body
         // altogether. The zero count and the empty name are sent as given, and so are the empty
         // and repeated name lists of the cases further down.
         c.createTracks(0, "", PTSLTrackFormat::mono, PTSLNewTrackType::basicFolder, PTSLTrackTimebase::ticks,
                        PTSLTrackInsertionPoint::last, std::nullopt);
       },
       PTSLCommand::createNewTracks,
       R"({"number_of_tracks":0,"track_name":"","track_format":"TF_Mono","track_type":"TT_BasicFolder",)"
       R"("track_timebase":"TTB_Ticks","pagination_request":{"limit":0,"offset":0},"insertion_point_position":"TIPoint_Last"})",
       R"({"number_of_tracks":0,"track_name":"","track_format":"TF_Mono","track_type":"TType_BasicFolder",)"
       R"("track_timebase":"TTB_Ticks","pagination_request":{"limit":0,"offset":0},"insertion_point_position":"TIPoint_Last"})"},
      {"setTrackSoloState", [](GRPCPTSLClient& c) { c.setTrackSoloState({}, true); }, PTSLCommand::setTrackSoloState,
       R"({"track_names":[],"enabled":true})", R"({"track_names":[],"enabled":true})"},
      {"setTrackMuteState", [](GRPCPTSLClient& c) { c.setTrackMuteState({"Kick", "Kick"}, false); },
       PTSLCommand::setTrackMuteState, R"({"track_names":["Kick","Kick"],"enabled":false})",
       R"({"track_names":["Kick","Kick"],"enabled":false})"},
      {"setTrackOpenState", [](GRPCPTSLClient& c) { c.setTrackOpenState({"Drums"}, true); },
       PTSLCommand::setTrackOpenState, R"({"track_names":["Drums"],"enabled":true})",
       R"({"track_names":["Drums"],"enabled":true})"},
      {"renameTargetTrack", [](GRPCPTSLClient& c) { c.renameTargetTrack("Audio 1", "Lead/Vox"); },
       PTSLCommand::renameTargetTrack, R"({"current_name":"Audio 1","new_name":"Lead\/Vox"})",
       R"({"current_name":"Audio 1","new_name":"Lead\/Vox"})"},
      {"renameTargetClip", [](GRPCPTSLClient& c) { c.renameTargetClip("Audio 1_01", "Take 3", true); },
       PTSLCommand::renameTargetClip, R"({"clip_name":"Audio 1_01","new_name":"Take 3","rename_file":true})",
       R"({"clip_name":"Audio 1_01","new_name":"Take 3","rename_file":true})"},
      {"selectTracksByName", [](GRPCPTSLClient& c) { c.selectTracksByName({}, PTSLSelectionMode::add); },
       PTSLCommand::selectTracksByName,
       R"({"track_names":[],"selection_mode":"SM_Add","pagination_request":{"limit":0,"offset":0}})",
       R"({"track_names":[],"selection_mode":"SM_Add","pagination_request":{"limit":0,"offset":0}})"},
  };
}

// One body is enough here, because the hosts that spell things the older way are refused before a
// body is sent.
struct GatedCase {
  std::string operation;
  Call call;
  PTSLCommand command;
  std::string body;
  // The full error text, which starts with the command's name and not the client method's:
  // trackColorPalette reports GetColorPalette.
  std::string refusal;
};

// The arguments include an empty track list and a colour index of -1 to show that the version gate
// is the client's own check on these calls; the values themselves go out as given.
std::vector<GatedCase> gatedOperations() {
  return {
      {"deleteTracks", [](GRPCPTSLClient& c) { c.deleteTracks({}); }, PTSLCommand::deleteTracks,
       R"({"track_names":[]})", "DeleteTracks requires Pro Tools 2025.10 or later"},
      {"trackColorPalette", [](GRPCPTSLClient& c) { c.trackColorPalette(); }, PTSLCommand::getColorPalette,
       R"({"color_palette_target":"CPTarget_Tracks"})", "GetColorPalette requires Pro Tools 2025.10 or later"},
      {"setTrackColor", [](GRPCPTSLClient& c) { c.setTrackColor({"Bass"}, -1); }, PTSLCommand::setTrackColor,
       R"({"track_names":["Bass"],"color_index":-1})", "SetTrackColor requires Pro Tools 2025.10 or later"},
  };
}

TEST(GRPCPTSLClientTrackTests, SendsEachCommandWithItsBodyForEveryHostGeneration) {
  for (const auto& host : hostCases()) {
    // An unknown version counts as an older host. The test for a value has to come first, since
    // the optional is dereferenced right after it.
    const bool modern = host.version && *host.version >= PTSLVersion{2025, 6, 0};
    for (const auto& c : ungatedOperations()) {
      SCOPED_TRACE(c.operation + " on " + host.name);
      // A new client for each pair of host and operation, so that the list of sent requests holds
      // this operation alone.
      ScriptedClient scripted(host.version);
      // The track-list queries throw on a reply without a track_list, so they need this answer
      // before their body can be checked. The other operations make no use of it.
      scripted.transport->on(PTSLCommand::getTrackList,
                             [](const PTSLRequest&) { return reply(R"({"track_list":[]})"); });
      c.call(*scripted.client);
      const auto sent = scripted.sent();
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].command, c.command);
      EXPECT_EQ(sent[0].bodyJSON, modern ? c.modern : c.beforeModern);
    }
  }
}

TEST(GRPCPTSLClientTrackTests, DeletionAndColoursAreRefusedBefore2025_10WithoutSendingAnything) {
  struct Host {
    std::string name;
    std::optional<PTSLVersion> version;
    bool allowed;
  };
  std::vector<Host> hosts;
  // The permission hangs on the case's name, so it must stay spelled "2025.10.0" in hostCases. The
  // versions added below lie around the limit.
  for (const auto& host : hostCases()) hosts.push_back({host.name, host.version, host.name == "2025.10.0"});
  hosts.push_back({"2024.12.0", PTSLVersion{2024, 12, 0}, false});
  hosts.push_back({"2025.6.2", PTSLVersion{2025, 6, 2}, false});
  // The closest version below the limit: 9 is less than 10, and the higher last number must not
  // make up for it.
  hosts.push_back({"2025.9.5", PTSLVersion{2025, 9, 5}, false});
  // The year is compared first: 2026.0 is allowed although its second number, 0, is below 10.
  hosts.push_back({"2026.0.0", PTSLVersion{2026, 0, 0}, true});
  for (const auto& host : hosts) {
    for (const auto& c : gatedOperations()) {
      SCOPED_TRACE(c.operation + " on " + host.name);
      ScriptedClient scripted(host.version);
      if (host.allowed) {
        c.call(*scripted.client);
        const auto sent = scripted.sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, c.command);
        EXPECT_EQ(sent[0].bodyJSON, c.body);
      } else {
        expectFailure([&] { c.call(*scripted.client); }, PTSLError::commandFailed(c.refusal));
        // The gate must act before the transport is reached. Checking the error alone would not
        // show whether a command had already gone out.
        EXPECT_THAT(scripted.sent(), IsEmpty());
      }
    }
  }
}

TEST(GRPCPTSLClientTrackTests, EditsFailWheneverProToolsRefuses) {
  std::vector<std::pair<std::string, Call>> operations;
  // Runs parallel to operations: the same index holds the command that operation sends, so both
  // vectors have to be filled together.
  std::vector<PTSLCommand> commands;
  for (const auto& c : ungatedOperations()) {
    // The track-list queries are left out here; QueriesPassTheCommandsFailureOnUnchanged covers
    // their failures.
    if (c.command == PTSLCommand::getTrackList) continue;
    operations.emplace_back(c.operation, c.call);
    commands.push_back(c.command);
  }
  for (const auto& c : gatedOperations()) {
    operations.emplace_back(c.operation, c.call);
    commands.push_back(c.command);
  }
  const PTSLResponse refusal = failedReply("PT_InvalidParameter", "bad color index");
  const std::string payload = *refusal.errorJSON;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    SCOPED_TRACE(operations[i].first);
    // The gated operations need 2025.10 to get as far as the host's refusal; on an older host
    // their own gate would fail them first with another message.
    ScriptedClient scripted(PTSLVersion{2025, 10, 0});
    scripted.transport->enqueue(commands[i], refusal);
    // The expected text is made from the same payload with humanize, so this checks that the
    // client passes the host's error through it, not how the result is worded.
    expectFailure([&] { operations[i].second(*scripted.client); },
                  PTSLError::commandFailed(ProToolsImportErrors::humanize(payload)));
    // One command and no more: a refused edit is not tried again.
    EXPECT_EQ(scripted.sentCommands(), std::vector<PTSLCommand>{commands[i]});
  }
}

// --- Track list replies

TEST(GRPCPTSLClientTrackTests, ReplyWithoutAListOfObjectsFailsAfterTheOperationsLogLine) {
  // The labels are the ones in the log lines, down to the spacing: "GetTrackList(selected)" has no
  // space before the bracket and "GetTrackList (isolation)" has one.
  const std::vector<std::pair<std::string, Call>> operations = {
      {"GetTrackList", [](GRPCPTSLClient& c) { c.getTrackList(); }},
      {"GetTrackList(selected)", [](GRPCPTSLClient& c) { c.getSelectedTracks(); }},
      {"GetTrackList (isolation)", [](GRPCPTSLClient& c) { c.trackIsolationStates(); }},
  };
  // 12 characters before the run of 700 and 3 after it make 715, well over the 500 that the log
  // line keeps.
  const std::string longBody = R"({"tracks":[")" + std::string(700, 'k') + R"("]})";
  // All of these parse as JSON but have the wrong shape. One bad entry is enough: [{"name":"A"},3]
  // fails as a whole instead of giving the track A.
  const std::vector<std::string> bodies = {
      R"({"tracks":[]})",        R"({"track_list":"Kick"})",           R"({"track_list":["Kick","Snare"]})",
      R"({"track_list":null})",  R"({"track_list":[{"name":"A"},3]})", R"([{"name":"Kick"}])",
      longBody,
  };
  for (const auto& operation : operations) {
    const std::string& label = operation.first;
    const Call& call = operation.second;
    for (const auto& body : bodies) {
      SCOPED_TRACE(label + " with " + body.substr(0, 40));
      ScriptedClient scripted(PTSLVersion{2025, 6, 0});
      platform::LogCapture capture(ptslLogs());
      scripted.transport->enqueue(PTSLCommand::getTrackList, reply(body));
      expectFailure([&] { call(*scripted.client); }, kTrackListMissing);
      // substr leaves bodies shorter than 500 characters whole, so one expression fits both the
      // short bodies and the cut one. ElementsAre also demands that the failure is logged once.
      EXPECT_THAT(messagesAt(capture, platform::LogLevel::error),
                  ElementsAre("PTSL " + label + ": no 'track_list' in body: " + body.substr(0, 500)));
    }
  }
}

TEST(GRPCPTSLClientTrackTests, ReplyThatIsNotJsonFailsWithTheReadersErrorAndNoLogLine) {
  const std::vector<Call> operations = {[](GRPCPTSLClient& c) { c.getTrackList(); },
                                        [](GRPCPTSLClient& c) { c.getSelectedTracks(); },
                                        [](GRPCPTSLClient& c) { c.trackIsolationStates(); }};
  for (const auto& call : operations) {
    // The bare 7 belongs here and not with the wrong shapes: the reader rejects it with a
    // DecodingError as it does the empty text, while a top-level array gets as far as the missing
    // track_list error.
    for (const std::string body : {"", "track_list", "7"}) {
      SCOPED_TRACE("<" + body + ">");
      ScriptedClient scripted(std::nullopt);
      platform::LogCapture capture(ptslLogs());
      scripted.transport->enqueue(PTSLCommand::getTrackList, reply(body));
      EXPECT_THROW(call(*scripted.client), platform::DecodingError);
      EXPECT_THAT(messagesAt(capture, platform::LogLevel::error), IsEmpty());
    }
  }
}

TEST(GRPCPTSLClientTrackTests, TrackListKeepsTheReplysOrderAndLogsAnEmptyList) {
  ScriptedClient scripted(PTSLVersion{2025, 10, 0});
  scripted.transport->enqueue(
      PTSLCommand::getTrackList,
      reply(R"({"track_list":[)" + entry("Snare", "TType_Audio", "Drums") + "," + entry("Drums", "TType_BasicFolder") +
            "," + entry("Kick", "TType_Audio", "Drums") + R"(],"pagination_response":{"total":3}})"));
  const auto tracks = scripted.client->getTrackList();
  EXPECT_EQ(namesOf(tracks), (std::vector<std::string>{"Snare", "Drums", "Kick"}));
  // Ends the test on a wrong count, before the entries are indexed.
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_EQ(tracks[0].parent, "Drums");
  EXPECT_EQ(tracks[1].type, TrackType::basicFolder);

  // Tracks read twice are the same tracks but never equal: each read draws new identities.
  scripted.transport->enqueue(PTSLCommand::getTrackList, reply(trackList({entry("Kick", "TType_Audio")})));
  scripted.transport->enqueue(PTSLCommand::getTrackList, reply(trackList({entry("Kick", "TType_Audio")})));
  const auto first = scripted.client->getTrackList();
  auto second = scripted.client->getTrackList();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0].id, second[0].id);
  // With the ids made equal, the comparison below shows that the id was the one difference between
  // the two reads.
  second[0].id = first[0].id;
  EXPECT_EQ(first, second);

  // Starts after the earlier reads, so the expected line can come from the empty list alone.
  platform::LogCapture capture(ptslLogs());
  scripted.transport->enqueue(PTSLCommand::getTrackList, reply(R"({"track_list":[]})"));
  EXPECT_THAT(scripted.client->getTrackList(), IsEmpty());
  EXPECT_THAT(messagesAt(capture, platform::LogLevel::info),
              ElementsAre(R"(PTSL GetTrackList → 0 tracks; body: {"track_list":[]})"));
}

// A track is dropped when its parent_folder_name equals the name of a track in the selection. Just
// that one level is looked at: with F and A selected and A inside Sub, A stays, because Sub is not
// in the selection.
TEST(GRPCPTSLClientTrackTests, SelectionDropsTracksWhoseDirectParentIsSelectedToo) {
  struct Case {
    std::string name;
    std::vector<std::string> entries;
    std::vector<std::string> kept;
  };
  // Parents are looked up in the whole selection, not among the tracks kept so far. In F > G > A,
  // A goes because G is selected, even though G is dropped itself because of F. The order of the
  // entries does not matter either, nor whether the parent is a folder.
  const std::vector<Case> cases = {
      {"folder with two members and a loose track",
       {entry("F", "TType_BasicFolder"), entry("A", "TType_Audio", "F"), entry("B", "TType_Audio", "F"),
        entry("C", "TType_Audio")},
       {"F", "C"}},
      {"nested selected folders keep only the outermost",
       {entry("F", "TType_BasicFolder"), entry("G", "TType_BasicFolder", "F"), entry("A", "TType_Audio", "G")},
       {"F"}},
      {"members listed before their folder",
       {entry("Kick", "TType_Audio", "Drums"), entry("Drums", "TType_BasicFolder"),
        entry("Snare", "TType_Audio", "Drums")},
       {"Drums"}},
      {"a member whose folder is not selected", {entry("Kick", "TType_Audio", "Drums")}, {"Kick"}},
      {"a track inside an unselected subfolder of a selected folder",
       {entry("F", "TType_BasicFolder"), entry("A", "TType_Audio", "Sub")},
       {"F", "A"}},
      {"a parent that names another selected track",
       {entry("X", "TType_Audio"), entry("Y", "TType_Audio", "X")},
       {"X"}},
      {"parent compared by exact name", {entry("drums", "TType_BasicFolder"), entry("Kick", "TType_Audio", "Drums")},
       {"drums", "Kick"}},
      {"nothing selected", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient scripted(PTSLVersion{2025, 6, 0});
    platform::LogCapture capture(ptslLogs());
    scripted.transport->enqueue(PTSLCommand::getTrackList, reply(trackList(c.entries)));
    EXPECT_EQ(namesOf(scripted.client->getSelectedTracks()), c.kept);
    // Logged on each read, also when nothing was dropped or selected. The folder with two members
    // and a loose track gives "4 → 2", an empty selection "0 → 0".
    EXPECT_THAT(messagesAt(capture, platform::LogLevel::info),
                ElementsAre("PTSL selected tracks: " + std::to_string(c.entries.size()) + " → " +
                            std::to_string(c.kept.size()) + " after dropping members of selected folders"));
  }
}

// An entry whose name is absent, empty or not a string is skipped without failing the read. A flag
// that is absent or not a boolean reads as false, so Bass with "is_soloed":"yes" is not soloed.
TEST(GRPCPTSLClientTrackTests, IsolationSnapshotSkipsUnnamedEntriesAndCountsTheRest) {
  ScriptedClient scripted(std::nullopt);
  platform::LogCapture capture(ptslLogs());
  scripted.transport->enqueue(
      PTSLCommand::getTrackList,
      reply(R"({"track_list":[)"
            R"({"name":"Kick","track_attributes":{"is_soloed":true,"is_muted":false,"is_soloed_safe":true}},)"
            R"({"track_attributes":{"is_soloed":true,"is_muted":true,"is_soloed_safe":true}},)"
            R"({"name":"","track_attributes":{"is_muted":true}},)"
            R"({"name":7,"track_attributes":{"is_muted":true}},)"
            R"({"name":"Bass","track_attributes":{"is_soloed":"yes","is_muted":true}}]})"));
  EXPECT_THAT(scripted.client->trackIsolationStates(),
              ElementsAre(TrackIsolationState{.name = "Kick", .isSoloed = true, .isMuted = false, .isSoloSafe = true},
                          TrackIsolationState{.name = "Bass", .isSoloed = false, .isMuted = true, .isSoloSafe = false}));
  // The counts cover the returned tracks: Kick is the one soloed and solo-safe, Bass the one
  // muted. The flags of the three skipped entries do not count; with them, muted would be 4.
  EXPECT_THAT(messagesAt(capture, platform::LogLevel::info),
              ElementsAre("PTSL isolation snapshot: 2 tracks — soloed 1, muted 1, solo-safe 1"));

  // Without this the first snapshot's line would still be in the capture and the exact match below
  // would fail.
  capture.clear();
  scripted.transport->enqueue(PTSLCommand::getTrackList, reply(R"({"track_list":[]})"));
  EXPECT_THAT(scripted.client->trackIsolationStates(), IsEmpty());
  EXPECT_THAT(messagesAt(capture, platform::LogLevel::info),
              ElementsAre("PTSL isolation snapshot: 0 tracks — soloed 0, muted 0, solo-safe 0"));
}

// Covers two ways to fail: a reply in which the host reports an error, and a transport that gives
// no reply. In both the caller gets the command's own error, not the one about a missing
// track_list.
TEST(GRPCPTSLClientTrackTests, QueriesPassTheCommandsFailureOnUnchanged) {
  ScriptedClient scripted(PTSLVersion{2025, 10, 0});
  scripted.transport->enqueue(PTSLCommand::getTrackList, testsupport::noOpenSessionReply());
  expectFailure([&] { scripted.client->getSelectedTracks(); },
                PTSLError::noOpenSession(std::string(ProToolsImportErrors::noOpenSessionMessage)));
  scripted.transport->enqueueFailure(PTSLCommand::getTrackList, PTSLError::connectionFailed("connection reset"));
  expectFailure([&] { scripted.client->getTrackList(); }, PTSLError::connectionFailed("connection reset"));
}

// --- Lenient list replies

TEST(GRPCPTSLClientTrackTests, CreatedNamesAndPaletteAreEmptyWhenTheReplyDoesNotReadAsTheirList) {
  struct Case {
    std::string body;
    std::vector<std::string> expected;
  };
  // Runs the same bodies against either command. Unlike the track list, a reply of the wrong
  // shape, or one that is not JSON, neither throws nor logs an error; the caller gets an empty
  // list.
  const auto run = [](const std::string& key, const std::vector<Case>& cases,
                      const std::function<std::vector<std::string>(GRPCPTSLClient&)>& call, PTSLCommand command) {
    for (const auto& c : cases) {
      SCOPED_TRACE(key + " with <" + c.body + ">");
      // The palette query is refused before 2025.10, so both commands run on that version.
      ScriptedClient scripted(PTSLVersion{2025, 10, 0});
      platform::LogCapture capture(ptslLogs());
      scripted.transport->enqueue(command, reply(c.body));
      EXPECT_EQ(call(*scripted.client), c.expected);
      EXPECT_THAT(messagesAt(capture, platform::LogLevel::error), IsEmpty());
    }
  };
  // The list text is inserted as it stands, which lets the cases pass null or a bare string where
  // a list belongs.
  const auto withList = [](const std::string& key, const std::string& list) {
    return "{\"" + key + "\":" + list + "}";
  };
  for (const std::string key : {"created_track_names", "color_list"}) {
    // A list counts as a whole or not at all: ["Vox 1",2] gives an empty result, not "Vox 1". An
    // empty result therefore does not tell an empty list from an unreadable reply.
    const std::vector<Case> cases = {
        {withList(key, R"(["Vox 1","Vox 2"])"), {"Vox 1", "Vox 2"}},
        {withList(key, "[]"), {}},
        {withList(key, "null"), {}},
        {withList(key, R"("Vox 1")"), {}},
        {withList(key, R"(["Vox 1",2])"), {}},
        {"{}", {}},
        {"[]", {}},
        {"not json", {}},
        {"", {}},
    };
    if (key == "created_track_names") {
      run(key, cases,
          [](GRPCPTSLClient& c) {
            return c.createTracks(2, "Vox", PTSLTrackFormat::mono, PTSLNewTrackType::audio, PTSLTrackTimebase::samples,
                                  PTSLTrackInsertionPoint::last, std::nullopt);
          },
          PTSLCommand::createNewTracks);
    } else {
      run(key, cases, [](GRPCPTSLClient& c) { return c.trackColorPalette(); }, PTSLCommand::getColorPalette);
    }
  }
}

TEST(GRPCPTSLClientTrackTests, CreateTracksFollowsTheHostVersionDetectedAtTheCall) {
  struct Case {
    std::string name;
    std::optional<PTSLVersion> version;
    std::string token;
  };
  // 2025.3.0 has the right year but lies below 2025.6, so it still gets the older TT_ spelling, as
  // an unknown version does.
  const std::vector<Case> cases = {
      {"unknown", std::nullopt, "TT_Audio"},
      {"2025.3.0", PTSLVersion{2025, 3, 0}, "TT_Audio"},
      {"2025.6.0", PTSLVersion{2025, 6, 0}, "TType_Audio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient scripted(c.version);
    // The relative track is an empty string here, not nullopt, so insertion_point_track_name is
    // sent with an empty value instead of being left out.
    scripted.client->createTracks(1, "Vox", PTSLTrackFormat::mono, PTSLNewTrackType::audio,
                                  PTSLTrackTimebase::samples, PTSLTrackInsertionPoint::first, "");
    const auto sent = scripted.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bodyJSON, R"({"number_of_tracks":1,"track_name":"Vox","track_format":"TF_Mono","track_type":")" +
                                    c.token +
                                    R"(","track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},)"
                                    R"("insertion_point_position":"TIPoint_First","insertion_point_track_name":""})");
  }
}

}  // namespace
}  // namespace varda::protools
