// The client's import and export: the bodies it fills for each host generation, the notes the
// audio import returns (its own command's, whatever else ran meanwhile), and the export's fallback
// for hosts before 2025.6: the range as the timeline selection, the modern fields dropped, and the
// notes that say the selection was left changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Logging/LogCapture.h"
#include "VardaProToolsKit/Models/PtslLog.h"
#include "tests/VardaProToolsKit/Client/ScriptedClient.h"
#include "tests/VardaProToolsKit/Support/ExportMixFixtures.h"

namespace varda::protools {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::failedReply;
using testsupport::reply;
using testsupport::ScriptedClient;

using testsupport::ptslLogs;

using testsupport::k2024_10;
using testsupport::k2025_6;
using testsupport::k2025_10;

// An absent version counts as not modern, so a host whose version is unknown is expected to get
// the older spelling. 2025.6 itself is already modern.
bool isModern(const std::optional<PTSLVersion>& version) { return version && *version >= k2025_6; }

// --- Imports

TEST(GRPCPTSLClientMediaTests, ImportSessionDataFillsTheFixedOptionsInTheHostsSpelling) {
  // The bodies are compared as exact text, so key order, the lack of spaces and the slash written
  // as "\/" are all part of what is checked. A serializer change that only moves a key fails here.
  const std::string legacy =
      R"({"import_type":"Session","session_path":"\/Sessions\/Source\/Source.ptx","session_data":{)"
      R"("audio_options":"LinkToSourceAudio","audio_handle_size":0,"video_options":"LinkToSourceVideo",)"
      R"("match_options":"MT_MatchTracks","playlist_options":"DoNotImport","track_data_to_import":{)"
      R"("track_data_preset_path":"\/Presets\/Drums.tdp","clip_gain":true,"clips_and_media":true,)"
      R"("volume_automation":false},"timecode_mapping_units":"MaintainAbsoluteTimeCodeValues",)"
      R"("timecode_mapping_start_time":"00:00:00:00","adjust_session_start_time_to_match_source":false}})";
  // The keys and their order match the legacy body; the option values gain a prefix naming their
  // group. "LinkToSourceAudio" becomes "AMOptions_LinkToSourceAudio", and the match option, which
  // already had the prefix "MT_", changes it for "MTOptions_".
  const std::string modern =
      R"({"import_type":"Session","session_path":"\/Sessions\/Source\/Source.ptx","session_data":{)"
      R"("audio_options":"AMOptions_LinkToSourceAudio","audio_handle_size":0,)"
      R"("video_options":"VMOptions_LinkToSourceVideo","match_options":"MTOptions_MatchTracks",)"
      R"("playlist_options":"MPOptions_DoNotImport","track_data_to_import":{)"
      R"("track_data_preset_path":"\/Presets\/Drums.tdp","clip_gain":true,"clips_and_media":true,)"
      R"("volume_automation":false},"timecode_mapping_units":"TCMOptions_MaintainAbsoluteTimeCodeValues",)"
      R"("timecode_mapping_start_time":"00:00:00:00","adjust_session_start_time_to_match_source":false}})";
  for (const auto& c : testsupport::hostCases()) {
    SCOPED_TRACE(c.name);
    ScriptedClient host(c.version);
    // The call passes neither a video option, a handle size nor a timecode mapping, so those parts
    // of the expected bodies come from the client itself. volume_automation is not set here
    // either, yet both bodies hold it as false: an unset flag is sent, not left out.
    host.client->importSessionData(
        "/Sessions/Source/Source.ptx", PTSLMatchTrackOptions::matchTracks, PTSLMainPlaylistOptions::doNotImport,
        PTSLAudioMediaOptions::linkToSource,
        TrackDataToImport{.track_data_preset_path = "/Presets/Drums.tdp", .clip_gain = true, .clips_and_media = true});
    // The lines below index the first request, so the count has to be a fatal check. It also shows
    // that one call sends one command.
    ASSERT_EQ(host.sent().size(), 1U);
    // Importing session data travels under the same command as importing audio; the "import_type"
    // value in the body tells the two apart.
    EXPECT_EQ(host.sent()[0].command, PTSLCommand::importAudio);
    EXPECT_EQ(host.sent()[0].bodyJSON, isModern(c.version) ? modern : legacy);
  }
}

TEST(GRPCPTSLClientMediaTests, ImportAudioSendsPathsAndSpotsAtTheStartUnlessTold) {
  struct Case {
    std::string name;
    std::optional<PTSLVersion> version;
    // When absent, "destination_path" is left out of the body altogether, not sent as an empty
    // text.
    std::optional<std::filesystem::path> folder;
    // When absent, the expected body still carries location data: the start, given as 00:00:00.000
    // in minutes and seconds.
    std::optional<TimelineLocation> spot;
    std::string expected;
  };
  // A given spot replaces only the inner location: with samples and "96000" the outer
  // "location_type" still reads "Start". The 2025.6 row shows which values change spelling, such
  // as "MD_NewTrack" to "MDestination_NewTrack" and "Start" to "SLType_Start", while the "TLType_"
  // values are the same for both generations.
  const std::vector<Case> cases = {
      {"unknown host, no folder, no spot",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       R"({"import_type":"Audio","audio_data":{"file_list":["\/Audio\/Kick.wav","\/Audio\/Snare 100%.wav"],)"
       R"("audio_operations":"CopyAudio","destination":"MD_NewTrack","location":"ML_SessionStart",)"
       R"("location_data":{"location_type":"Start","location":{"time_type":"TLType_MinSecs",)"
       R"("location":"00:00:00.000"}}}})"},
      {"2025.6 with a folder",
       k2025_6,
       std::filesystem::path("/Session/Audio Files"),
       std::nullopt,
       R"({"import_type":"Audio","audio_data":{"file_list":["\/Audio\/Kick.wav","\/Audio\/Snare 100%.wav"],)"
       R"("audio_operations":"CopyAudio","destination":"MDestination_NewTrack","location":"MLocation_SessionStart",)"
       R"("destination_path":"\/Session\/Audio Files","location_data":{"location_type":"SLType_Start",)"
       R"("location":{"time_type":"TLType_MinSecs","location":"00:00:00.000"}}}})"},
      {"2024.10 with a spot location",
       k2024_10,
       std::nullopt,
       TimelineLocation{.time_type = PTSLTimelineLocationType::samples, .location = "96000"},
       R"({"import_type":"Audio","audio_data":{"file_list":["\/Audio\/Kick.wav","\/Audio\/Snare 100%.wav"],)"
       R"("audio_operations":"CopyAudio","destination":"MD_NewTrack","location":"ML_SessionStart",)"
       R"("location_data":{"location_type":"Start","location":{"time_type":"TLType_Samples",)"
       R"("location":"96000"}}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient host(c.version);
    // The second name holds a space and a percent sign. Both must arrive as they are, since the
    // paths are plain file paths and not URLs; just the slashes are escaped, by the JSON writer.
    host.client->importAudioAsTrack({"/Audio/Kick.wav", "/Audio/Snare 100%.wav"}, PTSLAudioOperation::copy,
                                    PTSLMediaDestination::newTrack, PTSLMediaLocation::sessionStart, c.folder, c.spot);
    ASSERT_EQ(host.sent().size(), 1U);
    EXPECT_EQ(host.sent()[0].command, PTSLCommand::importAudio);
    EXPECT_EQ(host.sent()[0].bodyJSON, c.expected);
  }
}

// Three entries that yield two notes. The second has no message and so gives no note, while the
// first is kept although "is_warning" is false: having a text decides, not the flag.
constexpr const char* kImportNotes =
    R"({"errors":[{"command_error_type":"PT_Info","command_error_message":"2 files converted","is_warning":false},)"
    R"({"command_error_type":"PT_UnknownError","is_warning":true},)"
    R"({"command_error_type":"PT_UnknownError","command_error_message":"Clip renamed","is_warning":true}]})";

TEST(GRPCPTSLClientMediaTests, ImportAudioReturnsItsNotesInOrder) {
  ScriptedClient host(k2025_6);
  // One reply is queued for two imports. The first import uses it up, so the second one is
  // answered without notes.
  host.transport->enqueue(PTSLCommand::importAudio, reply("{}", kImportNotes));
  EXPECT_THAT(host.client->importAudioAsTrack({"/a.wav"}, PTSLAudioOperation::add, PTSLMediaDestination::newTrack,
                                              PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt),
              ElementsAre("2 files converted", "Clip renamed"));
  // Without notes: an empty list, although the previous import had some.
  EXPECT_THAT(host.client->importAudioAsTrack({"/a.wav"}, PTSLAudioOperation::add, PTSLMediaDestination::newTrack,
                                              PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt),
              IsEmpty());
}

TEST(GRPCPTSLClientMediaTests, ImportAudioReturnsItsOwnNotesWhenAnotherCommandEndsMeanwhile) {
  ScriptedClient host(k2025_6);
  // The import is held in the transport while a cut runs from start to end, and the notes are put
  // on the cut's reply. Notes in the import's result could then only have come from the other
  // command.
  host.transport->holdNext(PTSLCommand::importAudio);
  host.transport->enqueue(PTSLCommand::cut, reply("{}", kImportNotes));
  // Starts non-empty so that the check for an empty list can pass only after the thread has stored
  // the call's result.
  std::vector<std::string> importNotes{"unset"};
  // The held call does not return until it is released, so it needs a thread of its own; this one
  // goes on to send the cut.
  std::thread importing([&] {
    importNotes = host.client->importAudioAsTrack({"/a.wav"}, PTSLAudioOperation::add, PTSLMediaDestination::newTrack,
                                                  PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt);
  });
  // Without this wait the cut might be over before the import was even sent, and the two commands
  // would not overlap.
  host.transport->waitUntilHeld(1);
  host.client->cut();
  host.transport->release();
  // The thread writes importNotes without a lock, so the list may be read only after the join.
  importing.join();
  EXPECT_THAT(importNotes, IsEmpty());
  // The import finished last, yet the client's shared list still holds the cut's two notes. An
  // import that took its result from that list would return them as its own, which is what the
  // empty result above rules out.
  EXPECT_THAT(host.client->warningsOfLastCommand(), ElementsAre("2 files converted", "Clip renamed"));
}

// --- Export

using fixtures::kMinimalExportMix;
using fixtures::minimalExportMix;

// The minimal body with an encoding and a range whose two ends use different units.
BodyExportMix modernExportMix() {
  BodyExportMix body = minimalExportMix();
  // The options are present but hold no MP3 settings, which serializes as an empty object. That
  // keeps "field present" apart from "field has content" in the tests that use this body.
  body.audio_encoding_options = ExportAudioEncodingOptions{.encoding_options_mp3 = std::nullopt};
  // Samples at one end and timecode at the other: from 2025.6 each end carries its own unit, while
  // earlier hosts take the range as one selection, so the same body has to be refused for them.
  body.start_time = PTSLTimelineLocation{.location = "0", .time_type = PTSLTimelineLocationType::samples};
  body.end_time = PTSLTimelineLocation{.location = "01:00:10:00", .time_type = PTSLTimelineLocationType::timeCode};
  return body;
}

// Both ends are in samples, so the units always agree. An absent argument leaves that end unset,
// which gives the half-open ranges that the legacy cases need.
BodyExportMix rangeExportMix(std::optional<std::string> start, std::optional<std::string> end) {
  BodyExportMix body = minimalExportMix();
  if (start) body.start_time = PTSLTimelineLocation{.location = *start, .time_type = PTSLTimelineLocationType::samples};
  if (end) body.end_time = PTSLTimelineLocation{.location = *end, .time_type = PTSLTimelineLocationType::samples};
  return body;
}

TEST(GRPCPTSLClientMediaTests, From2025_6TheExportBodyGoesAsGiven) {
  std::string expected(kMinimalExportMix);
  // Splices the extra fields in just before the closing brace, which is why the inserted text
  // begins with a comma. For instance {"a":1} is 7 characters long, and inserting ,"b":2 at
  // position 6 gives {"a":1,"b":2}.
  expected.insert(expected.size() - 1, R"(,"audio_encoding_options":{},"start_time":{"location":"0",)"
                                       R"("time_type":"TLType_Samples"},"end_time":{"location":"01:00:10:00",)"
                                       R"("time_type":"TLType_TimeCode"})");
  for (const auto& version : {k2025_6, k2025_10}) {
    SCOPED_TRACE(version.description());
    ScriptedClient host(version);
    EXPECT_THAT(host.client->exportMix(modernExportMix()), IsEmpty());
    // A single request means that the selection was neither read nor written: a modern host takes
    // the range from the body, and so there are no notes to return.
    ASSERT_EQ(host.sent().size(), 1U);
    EXPECT_EQ(host.sent()[0].command, PTSLCommand::exportMix);
    EXPECT_EQ(host.sent()[0].bodyJSON, expected);
  }
}

TEST(GRPCPTSLClientMediaTests, BeforeMixedRangeUnitsFailBeforeAnythingIsSent) {
  // Both elements are spelled as optionals because a braced list in a range-for must deduce one
  // element type.
  for (const auto& version : {std::optional<PTSLVersion>(), std::optional<PTSLVersion>(k2024_10)}) {
    ScriptedClient host(version);
    try {
      host.client->exportMix(modernExportMix());
      // Reached only when the call returns normally. Without it, such a return would go past the
      // catch block and the error text would never be compared.
      ADD_FAILURE() << "no failure";
    } catch (const PTSLError& error) {
      EXPECT_EQ(error, PTSLError::commandFailed("ExportMix start and end locations must use the same timeline type"));
    }
    // The units are compared before the current selection is even read, so a refused export leaves
    // the session as it was.
    EXPECT_THAT(host.sent(), IsEmpty());
  }
}

struct LegacyExportCase {
  std::string name;
  std::optional<PTSLVersion> version;
  BodyExportMix body;
  std::string currentSelection;  // the reply to the measuring read
  // The expected commands in order. A list longer than one also marks the cases in which the
  // selection is written, and the test body relies on that to check the write.
  std::vector<PTSLCommand> commands;
  // What exportMix returns; an empty list means the user has nothing to be told.
  std::vector<std::string> notes;
};

TEST(GRPCPTSLClientMediaTests, BeforeTheRangeTravelsAsTheSelectionAndIsLeftSo) {
  const std::string selectionNote =
      "The timeline selection was changed to the bounce range (48000 to 96000) for this export and was left so.";
  // The lengths come from the selection read beforehand. With in_time 2000 and pre_roll_start_time
  // 1000 the pre-roll was 2000 - 1000 = 1000 samples; the reply names no post-roll, which counts
  // as 0.
  const std::string rollsNote =
      "Pro Tools reset the session's pre-roll and post-roll to zero when the timeline selection was set (they were "
      "1000 and 0 samples long); set them again in Pro Tools if you need them.";
  constexpr auto get = PTSLCommand::getTimelineSelection;
  constexpr auto set = PTSLCommand::setTimelineSelection;
  constexpr auto exportMix = PTSLCommand::exportMix;
  // The selection stands in for the range only when both ends are given. With one end there is no
  // read, no write and no note, and the lone end does not reach the host at all, as the body check
  // below shows.
  const std::vector<LegacyExportCase> cases = {
      {"both ends, no rolls", k2024_10, rangeExportMix("48000", "96000"), R"({"in_time":"0","out_time":"10"})",
       {get, set, exportMix}, {selectionNote}},
      {"both ends, with a pre-roll the host resets", std::nullopt, rangeExportMix("48000", "96000"),
       R"({"in_time":"2000","out_time":"3000","pre_roll_start_time":"1000"})", {get, set, exportMix},
       {selectionNote, rollsNote}},
      {"only a start: no selection write", k2024_10, rangeExportMix("48000", std::nullopt), "{}", {exportMix}, {}},
      {"only an end: no selection write", std::nullopt, rangeExportMix(std::nullopt, "96000"), "{}", {exportMix}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedClient host(c.version);
    // Queued for the one-ended cases too, where it stays unused because no selection is read.
    host.transport->enqueue(get, reply(c.currentSelection));
    EXPECT_EQ(host.client->exportMix(c.body), c.notes);
    EXPECT_EQ(host.sentCommands(), c.commands);
    // The export comes last and its body is the minimal one, without start or end: for these hosts
    // the range has to be in place as the selection before this command is sent.
    EXPECT_EQ(host.sent().back().bodyJSON, kMinimalExportMix);
    if (c.commands.size() > 1) {
      // Index 1 is the write, between the read and the export. The pre-roll starts at the in point
      // and the post-roll stops at the out point, so both have zero length, and both are switched
      // off as well.
      EXPECT_EQ(host.sent()[1].bodyJSON,
                R"({"play_start_marker_time":"48000","in_time":"48000","out_time":"96000",)"
                R"("pre_roll_start_time":"48000","post_roll_stop_time":"96000","pre_roll_enabled":"TB_False",)"
                R"("post_roll_enabled":"TB_False"})");
    }
  }
}

TEST(GRPCPTSLClientMediaTests, BeforeAFailedSelectionWriteStopsTheExport) {
  ScriptedClient host(k2024_10);
  host.transport->enqueue(PTSLCommand::setTimelineSelection, failedReply("PT_UnknownError", "Selection refused"));
  EXPECT_THROW(host.client->exportMix(rangeExportMix("0", "10")), PTSLError);
  // The list ends with the refused write. Since the export body no longer carries the range, an
  // export sent after it would run against whatever selection was there before.
  EXPECT_THAT(host.sentCommands(), ElementsAre(PTSLCommand::getTimelineSelection, PTSLCommand::setTimelineSelection));
}

TEST(GRPCPTSLClientMediaTests, BeforeTheEncodingOptionsAreLeftOutWithOneLogLine) {
  const std::string line = "PTSL ExportMix: omitting 2025.06 audio_encoding_options for legacy host";
  ScriptedClient host(k2024_10);
  // No range is set, so the selection plays no part and the dropped encoding options are the only
  // difference between the two exports below.
  BodyExportMix withEncoding = minimalExportMix();
  withEncoding.audio_encoding_options = ExportAudioEncodingOptions{.encoding_options_mp3 = std::nullopt};
  {
    // Each capture lives in its own block, so the line logged by the first export cannot be
    // mistaken for one from the second.
    platform::LogCapture capture(ptslLogs());
    EXPECT_THAT(host.client->exportMix(withEncoding), IsEmpty());
    const auto messages = capture.messages();
    // Counts the exact line and lets other messages pass, so further logging in the client does
    // not break the test. The returned notes stay empty: this omission is told to the log, not to
    // the user.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1);
  }
  {
    platform::LogCapture capture(ptslLogs());
    host.client->exportMix(minimalExportMix());
    EXPECT_THAT(capture.messages(), testing::Not(testing::Contains(line)));
  }
  // Covers both exports: with the options dropped, the first body is the same text as the second.
  EXPECT_THAT(host.sent(), testing::Each(testing::Field(&PTSLRequest::bodyJSON, std::string(kMinimalExportMix))));
}

// A refused bounce reads as an export failure and keeps Pro Tools' own words (the export run looks
// for "mix source" in them); the same refusal of an import keeps the import wording.
TEST(GRPCPTSLClientMediaTests, ARefusedBounceIsWordedAsAnExportWithProToolsMessage) {
  struct Row {
    std::string type;
    std::string message;
    std::string exportFailure;
    std::string importFailure;
  };
  // In the first row the two wordings differ in substance: the import speaks of a target track and
  // drops Pro Tools' message, which for a bounce would hide that a mix source was meant. In the
  // second row both quote the message, after a colon for the export and in parentheses for the
  // import.
  const std::vector<Row> rows = {
      {"PT_NoTrackFound", "mix source 'Bus 3' not found",
       "Pro Tools could not complete the export: mix source 'Bus 3' not found. Close any open Pro Tools "
       "dialog/window, then try again.",
       "The target track could not be found in the Pro Tools session. Refresh the session, then try again."},
      {"PT_InvalidParameter", "Invalid mix source 'Stems' (Output)",
       "Pro Tools rejected an export parameter: Invalid mix source 'Stems' (Output). Close any open Pro Tools "
       "dialog/window, then try again.",
       "Pro Tools rejected an import parameter (Invalid mix source 'Stems' (Output)). Close any open Pro Tools "
       "dialog/window, then try again."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    ScriptedClient host(k2025_10);
    // Replies are queued per command, so both refusals can be set up before either call is made.
    host.transport->enqueue(PTSLCommand::exportMix, failedReply(row.type, row.message));
    host.transport->enqueue(PTSLCommand::importAudio, failedReply(row.type, row.message));
    // On 2025.10 this body goes out as a single command, so the failure can only be the answer to
    // the export itself.
    testsupport::expectFailure([&] { host.client->exportMix(modernExportMix()); },
                               PTSLError::commandFailed(row.exportFailure));
    testsupport::expectFailure(
        [&] {
          host.client->importAudioAsTrack({"/a.wav"}, PTSLAudioOperation::add, PTSLMediaDestination::newTrack,
                                          PTSLMediaLocation::sessionStart, std::nullopt, std::nullopt);
        },
        PTSLError::commandFailed(row.importFailure));
  }
}

}  // namespace
}  // namespace varda::protools
