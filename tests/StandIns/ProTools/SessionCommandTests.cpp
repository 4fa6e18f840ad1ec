// The stand-in's session commands over real gRPC: tracks, the timeline selection and its rolls,
// audio import, bouncing, and the session kept on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "StandInHarness.h"
#include <nlohmann/json.hpp>

#include "StandIns/ProTools/ProToolsStandIn.h"
#include "WavFiles.h"

namespace standin::testing {
namespace {

std::vector<std::string> trackNames(const platform::Value& trackListBody) {
  std::vector<std::string> names;
  for (const auto& entry : *at(trackListBody, "track_list").arrayIf()) names.push_back(text(entry, "name"));
  return names;
}

class SessionCommandTest : public StandInTest {};

// The steps build on one another. Two tracks asked for as "Kick" are numbered "Kick 1" and "Kick
// 2", while a single "Drums" keeps its plain name and goes to the front. Every later list is
// expected in that order.
TEST_F(SessionCommandTest, TracksRoundTripThroughCreateListRenameAndDelete) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  const auto created = client.send(
      PTSLCommand::createNewTracks,
      R"({"number_of_tracks":2,"track_name":"Kick","track_format":"TF_Mono","track_type":"TType_Audio","track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},"insertion_point_position":"TIPoint_Last"})");
  ASSERT_EQ(created.header().status(), ptsl::Completed) << created.response_error_json();
  EXPECT_EQ(created.response_body_json(), R"({"created_track_names":["Kick 1","Kick 2"]})");
  client.send(
      PTSLCommand::createNewTracks,
      R"({"number_of_tracks":1,"track_name":"Drums","track_format":"TF_Mono","track_type":"TType_BasicFolder","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_First"})");
  // Creating tracks also selects them, so a replacing selection is needed to leave "Kick 2" as the
  // only selected track for the filter below.
  client.send(PTSLCommand::selectTracksByName, R"({"track_names":["Kick 2"],"selection_mode":"SM_Replace"})");
  client.send(PTSLCommand::setTrackMuteState, R"({"track_names":["Kick 1"],"enabled":true})");

  // A limit of 0 sets no bound on the page: all three tracks come back.
  const auto all = bodyOf(client.send(
      PTSLCommand::getTrackList,
      R"({"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],"is_filter_list_additive":true,"pagination_request":{"limit":0,"offset":0}})"));
  EXPECT_EQ(trackNames(all), (std::vector<std::string>{"Drums", "Kick 1", "Kick 2"}));
  // Index 1, because the folder was inserted first and pushed both Kick tracks down by one.
  const auto& kick1 = (*at(all, "track_list").arrayIf())[1];
  EXPECT_EQ(text(kick1, "type"), "TType_Audio");
  // The format was sent as "TF_Mono" and is reported as "TFormat_Mono": this host accepts the
  // short spelling but answers in the modern one.
  EXPECT_EQ(text(kick1, "format"), "TFormat_Mono");
  EXPECT_EQ(at(at(kick1, "track_attributes"), "is_muted"), platform::Value(true));
  EXPECT_EQ(text((*at(all, "track_list").arrayIf())[0], "type"), "TType_BasicFolder");

  const auto selected = bodyOf(client.send(
      PTSLCommand::getTrackList,
      R"({"track_filter_list":[{"filter":"TLFilter_Selected","is_inverted":false}],"is_filter_list_additive":true})"));
  EXPECT_EQ(trackNames(selected), std::vector<std::string>{"Kick 2"});
  // The offset counts from zero. With Drums, Kick 1 and Kick 2 in the list, a limit of 1 at offset
  // 1 gives just Kick 1.
  const auto page = bodyOf(client.send(PTSLCommand::getTrackList, R"({"pagination_request":{"limit":1,"offset":1}})"));
  EXPECT_EQ(trackNames(page), std::vector<std::string>{"Kick 1"});

  EXPECT_EQ(
      client.send(PTSLCommand::renameTargetTrack, R"({"current_name":"Kick 2","new_name":"Snare"})").header().status(),
      ptsl::Completed);
  EXPECT_EQ(firstError(client.send(PTSLCommand::renameTargetTrack, R"({"current_name":"Nope","new_name":"X"})")).first,
            "PT_NoTrackFound");
  EXPECT_EQ(client.send(PTSLCommand::deleteTracks, R"({"track_names":["Kick 1"]})").header().status(), ptsl::Completed);
  // Order and names after both edits: Kick 1 is gone and the renamed track keeps its place behind
  // the folder.
  EXPECT_EQ(trackNames(bodyOf(client.send(PTSLCommand::getTrackList, "{}"))),
            (std::vector<std::string>{"Drums", "Snare"}));
}

// The switch gives the complete set of solo-safe tracks and is no addition to it. Vox starts out
// marked so that the test can see it cleared when the switch does not name it.
TEST_F(SessionCommandTest, TheSoloSafeSwitchMarksExactlyItsTracksAndTheTrackListSaysSo) {
  start(HostProfile::v2025_10_0());
  standIn->editSession([](SessionDocument& session) {
    for (const char* name : {"Kick", "Drums Aux", "Vox"}) session.tracks.push_back(StandInTrack{.name = name});
    session.tracks[2].soloSafe = true;
  });
  auto client = connect(kCurrentHeader);
  // Reads the marks through the track list on each call, so the check covers what a client sees
  // and not only the document in memory.
  const auto soloSafe = [&] {
    std::vector<std::string> names;
    const auto list = bodyOf(client.send(PTSLCommand::getTrackList, R"({"pagination_request":{"limit":0,"offset":0}})"));
    for (const auto& entry : *at(list, "track_list").arrayIf()) {
      if (at(at(entry, "track_attributes"), "is_soloed_safe") == platform::Value(true)) names.push_back(text(entry, "name"));
    }
    return names;
  };

  // The names are given as Drums Aux, Kick but expected as Kick, Drums Aux, since the result
  // follows the order of the tracks. The inner braces form a JSON array because their elements are
  // plain strings; the outer pair, with a string first, becomes an object.
  standIn->ui().set(nlohmann::json{{"soloSafe", {"Drums Aux", "Kick"}}});
  EXPECT_EQ(soloSafe(), (std::vector<std::string>{"Kick", "Drums Aux"}));
  // An explicit empty array clears every mark. Empty braces would not do, as the JSON library
  // turns them into null.
  standIn->ui().set(nlohmann::json{{"soloSafe", nlohmann::json::array()}});
  EXPECT_EQ(soloSafe(), std::vector<std::string>{});
  // A bare string is rejected even though it names an existing track: the switch takes a list
  // only.
  EXPECT_THROW(standIn->ui().set(nlohmann::json{{"soloSafe", "Kick"}}), std::invalid_argument);
}

// The legacy host uses the older tokens in both directions. The filter is "All" and not
// "TLFilter_All", types and formats come back as "TT_Audio" and "TF_Stereo", and is_hidden is the
// text "None" where the modern list has booleans for its attributes.
TEST_F(SessionCommandTest, ALegacyHostListsTracksInTheOlderSpelling) {
  start(HostProfile::v2024_10());
  auto client = connect(kLegacy5);
  client.send(
      PTSLCommand::createNewTracks,
      R"({"number_of_tracks":1,"track_name":"Bass","track_format":"TF_Stereo","track_type":"TT_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})");
  const auto list = bodyOf(
      client.send(PTSLCommand::getTrackList,
                  R"({"track_filter_list":[{"filter":"All","is_inverted":false}],"is_filter_list_additive":true})"));
  const auto& bass = (*at(list, "track_list").arrayIf())[0];
  EXPECT_EQ(text(bass, "type"), "TT_Audio");
  EXPECT_EQ(text(bass, "format"), "TF_Stereo");
  EXPECT_EQ(text(at(bass, "track_attributes"), "is_hidden"), "None");
}

// One write of the selection and the roll positions expected when it is read back. The two
// expectations are absolute positions in samples, written as text as on the wire, and not the
// lengths of the rolls.
struct RollCase {
  const char* label;
  HostProfile profile;
  Header header;
  const char* write;
  const char* preRollStart;
  const char* postRollStop;
};
void PrintTo(const RollCase& c, std::ostream* os) { *os << c.label; }

class SelectionRollTest : public StandInTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(SelectionRollTest, ASelectionWriteKeepsOrLosesThePrePostRollAsTheHostDoes) {
  const auto& c = GetParam();
  start(c.profile);
  // The starting selection runs from 48000 to 96000 with rolls of 24000 on both sides and the
  // pre-roll switched on. Every row then moves the selection to 144000 to 192000, so what happens
  // to the old rolls becomes visible.
  standIn->editSession(
      [](SessionDocument& s) { s.selection = StandInSelection{48000, 96000, 48000, 24000, 24000, true, false}; });
  auto client = connect(c.header);
  const auto written = client.send(PTSLCommand::setTimelineSelection, c.write);
  ASSERT_EQ(written.header().status(), ptsl::Completed) << written.response_error_json();
  const auto read = bodyOf(client.send(PTSLCommand::getTimelineSelection, R"({"time_scale":"Samples"})"));
  EXPECT_EQ(text(read, "in_time"), "144000");
  EXPECT_EQ(text(read, "out_time"), "192000");
  EXPECT_EQ(text(read, "pre_roll_start_time"), c.preRollStart);
  EXPECT_EQ(text(read, "post_roll_stop_time"), c.postRollStop);
  // The pre-roll stays on in all rows, even on the legacy host, where its start has moved onto the
  // selection's edge. In the row without roll fields the flag can only come from the starting
  // selection.
  EXPECT_EQ(at(read, "pre_roll_enabled"), platform::Value(true));
}

// Kept or carried rolls of 24000 give 144000 - 24000 = 120000 and 192000 + 24000 = 216000. The
// legacy row sends those same two positions and still reads back 144000 and 192000.
INSTANTIATE_TEST_SUITE_P(
    Hosts, SelectionRollTest,
    ::testing::Values(
        // Before 2025.6 every write puts the rolls at the selection's edges.
        RollCase{
            "legacy", HostProfile::v2024_10(), kLegacy5,
            R"({"play_start_marker_time":"144000","in_time":"144000","out_time":"192000","pre_roll_start_time":"120000","post_roll_stop_time":"216000","pre_roll_enabled":"TB_True","post_roll_enabled":"TB_False"})",
            "144000", "192000"},
        // 2025.6 takes the rolls the write carries.
        RollCase{
            "v2025_6", HostProfile::v2025_6_0(), kCurrentHeader,
            R"({"play_start_marker_time":"144000","in_time":"144000","out_time":"192000","location_type":"TLType_Samples","pre_roll_start_time":"120000","post_roll_stop_time":"216000","pre_roll_enabled":"TBool_True","post_roll_enabled":"TBool_False"})",
            "120000", "216000"},
        // 2025.10 keeps the session's rolls when the write carries none.
        RollCase{
            "v2025_10", HostProfile::v2025_10_0(), kCurrentHeader,
            R"({"play_start_marker_time":"144000","in_time":"144000","out_time":"192000","location_type":"TLType_Samples"})",
            "120000", "216000"}),
    [](const auto& info) { return std::string(info.param.label); });

// The same kind of body that 2025.10 accepts, with no roll fields, fails on 2025.6. The message
// has to name the missing field, so the refusal cannot pass for some other error.
TEST_F(SessionCommandTest, AHostBefore2025_10RefusesASelectionWithoutRollFields) {
  start(HostProfile::v2025_6_0());
  auto client = connect(kCurrentHeader);
  const auto reply = client.send(
      PTSLCommand::setTimelineSelection,
      R"({"play_start_marker_time":"0","in_time":"0","out_time":"48000","location_type":"TLType_Samples"})");
  EXPECT_NE(firstError(reply).second.find("pre_roll_start_time"), std::string::npos);
}

TEST_F(SessionCommandTest, ImportCopiesAudioIntoTheSessionOnNewTracksWithTheFilesLengths) {
  start(HostProfile::v2025_10_0());
  const auto tone = folder.path() / "tone.wav";
  const auto other = folder.path() / "other rate.wav";
  // The arguments after the path are rate, channels, frames and level. This file is one second of
  // mono at 48000 Hz; the next is a tenth of a second of stereo at 44100 Hz.
  writeWav(tone, 48000, 1, 48000, 0.25f);
  writeWav(other, 44100, 2, 4410, 0.25f);
  auto client = connect(kCurrentHeader);
  // The paths are spliced into the JSON text without escaping, so they must not contain quotes or
  // backslashes.
  const auto reply = client.send(
      PTSLCommand::importAudio,
      R"({"import_type":"Audio","audio_data":{"file_list":[")" + tone.string() + R"(",")" + other.string() +
          R"("],"audio_operations":"CopyAudio","destination":"MDestination_NewTrack","location":"MLocation_Spot","location_data":{"location_type":"SLType_Start","location":{"time_type":"TLType_Samples","location":"96000"}}}})");
  // The import completes although the error payload is filled in. A client has to go by the status
  // here, because the payload may hold nothing but warnings.
  ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();
  // The file at another rate comes in with a non-fatal note.
  EXPECT_NE(reply.response_error_json().find("\"is_warning\":true"), std::string::npos);
  EXPECT_NE(reply.response_error_json().find("44100"), std::string::npos);

  // A snapshot of the open session, used for all the checks on tracks and clips below.
  const auto session = standIn->session();
  ASSERT_EQ(session->tracks.size(), 2u);
  EXPECT_EQ(session->tracks[0].name, "tone");
  EXPECT_EQ(session->tracks[1].format, "TF_Stereo");
  // CopyAudio puts a copy into the session's own audio folder, so the session does not depend on
  // the source file.
  EXPECT_TRUE(std::filesystem::exists(session->audioFolder() / "tone.wav"));
  ASSERT_EQ(session->clips.size(), 2u);
  // The clip starts at the spot position 96000, and its length is the number of frames in the
  // file.
  EXPECT_EQ(session->clips[0].start, 96000);
  EXPECT_EQ(session->clips[0].length(), 48000);

  const auto clips =
      bodyOf(client.send(PTSLCommand::getClipList, R"({"pagination_request":{"limit":10000,"offset":0}})"));
  const auto& first = (*at(clips, "clip_list").arrayIf())[0];
  // Source points are sent as numbers, unlike the selection's times, which are text. Comparing
  // with a numeric value holds that difference in place.
  EXPECT_EQ(at(at(first, "src_end_point"), "position"), platform::Value(48000));
  EXPECT_EQ(text(at(first, "start_point"), "time_type"), "TLType_Samples");
  const auto files =
      bodyOf(client.send(PTSLCommand::getFileLocation, R"({"pagination_request":{"limit":0,"offset":0}})"));
  EXPECT_EQ(at(files, "file_locations").arrayIf()->size(), 2u);

  // The imported tracks are the selection, so a colour clicked next lands on them.
  EXPECT_TRUE(session->tracks[0].selected);
  EXPECT_TRUE(session->tracks[1].selected);

  // A missing file is fatal, in contrast to the differing sample rate above, which gives only a
  // warning.
  const auto missing = client.send(
      PTSLCommand::importAudio,
      R"({"import_type":"Audio","audio_data":{"file_list":["/no/such.wav"],"audio_operations":"CopyAudio","destination":"MDestination_NewTrack","location":"MLocation_SessionStart"}})");
  EXPECT_EQ(firstError(missing).first, "PT_FileNotFound");
}

TEST_F(SessionCommandTest, ClashingImportedTracksTakeTheImportsOwnSuffixes) {
  start(HostProfile::v2025_10_0());
  const auto kick = folder.path() / "Kick.wav";
  writeWav(kick, 48000, 1, 480, 0.25f);
  auto client = connect(kCurrentHeader);
  // The body is built once and sent three times, so the repeated imports differ only in what the
  // session already contains.
  const std::string importKick =
      R"({"import_type":"Audio","audio_data":{"file_list":[")" + kick.string() +
      R"("],"audio_operations":"AddAudio","destination":"MDestination_NewTrack","location":"MLocation_SessionStart"}})";
  // AddAudio of the same file three times leaves the tracks Kick, Kick.01 and Kick.02: the first
  // keeps the plain name, and later ones take a two-digit suffix.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(firstError(client.send(PTSLCommand::importAudio, importKick)).first, "");
  // Session data: a folder with a member, both clashing with tracks already there.
  const auto source = SessionDocument::create("Source", folder.path() / "Source", 48000, "Bit24");
  // The rows go into a copy of the created document, and saving that copy writes them to the file
  // that the import will read.
  auto withRows = source;
  StandInTrack drums;
  drums.name = "Drums";
  drums.type = "TT_BasicFolder";
  StandInTrack snare;
  snare.name = "Kick";
  // Membership in a folder is stored as the folder's name, so renaming the folder during the
  // import has to change this value too.
  snare.parent = "Drums";
  withRows.tracks = {drums, snare};
  withRows.save();
  // Adds a folder of the same name to the open session, which makes the imported folder clash as
  // well as its member.
  standIn->editSession([&](SessionDocument& s) {
    StandInTrack existing;
    existing.name = "Drums";
    existing.type = "TT_BasicFolder";
    s.tracks.push_back(existing);
  });
  const auto reply = client.send(PTSLCommand::importAudio, R"({"import_type":"Session","session_path":")" +
                                                               withRows.filePath().string() +
                                                               R"(","session_data":{}})");
  ASSERT_EQ(firstError(reply).first, "") << reply.response_error_json();

  std::vector<std::pair<std::string, std::string>> namesAndFolders;
  const auto session = standIn->session();
  for (const auto& t : session->tracks) namesAndFolders.emplace_back(t.name, t.parent);
  // Session data uses a one-digit suffix where audio import uses two. The folder becomes Drums.1
  // and its member Kick.1, and the member's parent is rewritten to Drums.1. Left as Drums, it
  // would land in the folder that was there before.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Kick", ""}, {"Kick.01", ""}, {"Kick.02", ""}, {"Drums", ""}, {"Drums.1", ""}, {"Kick.1", "Drums.1"}};
  EXPECT_EQ(namesAndFolders, expected);
}

struct BounceCase {
  const char* label;
  HostProfile profile;
  Header header;
  // Appended straight after the last key of the body, so text given here has to begin with a
  // comma.
  const char* range;  // extra keys of the body
  // Given with or without the extension: both rows must end up as mix.wav in the bounce folder.
  const char* fileName;
  // Length of the expected file in sample frames, which does not depend on the number of channels.
  std::int64_t frames;
  int channels;
};
void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.label; }

class BounceTest : public StandInTest, public ::testing::WithParamInterface<BounceCase> {};

// Imports a tone of known level, bounces it, and reads the file back as audio, so the test covers
// the rendered samples and not just the reply.
TEST_P(BounceTest, ExportMixRendersAReadableFileOfTheRangesLength) {
  const auto& c = GetParam();
  start(c.profile);
  const auto tone = folder.path() / "tone.wav";
  writeWav(tone, 48000, 1, 48000, 0.25f);
  auto client = connect(c.header);
  // Chooses the spelling of the import tokens. A profile is answered in its own vocabulary:
  // "MD_NewTrack" for the legacy host, "MDestination_NewTrack" for the modern one.
  const bool modern = c.profile.usesModernTokens();
  client.send(PTSLCommand::importAudio, std::string(R"({"import_type":"Audio","audio_data":{"file_list":[")") +
                                            tone.string() + R"("],"audio_operations":"AddAudio","destination":")" +
                                            (modern ? "MDestination_NewTrack" : "MD_NewTrack") + R"(","location":")" +
                                            (modern ? "MLocation_SessionStart" : "ML_SessionStart") + R"("}})");
  // The selection spans the whole tone. A row without a range of its own bounces exactly this; a
  // row with one must override it.
  standIn->editSession([](SessionDocument& s) { s.selection = StandInSelection{0, 48000, 0, 0, 0, false, false}; });

  const std::string body =
      std::string(R"({"file_name":")") + c.fileName + R"(","file_type":"EM_WAV","audio_info":{"export_format":")" +
      (c.channels == 1 ? "EF_Mono" : "EF_Interleaved") +
      R"(","bit_depth":"Bit24","sample_rate":"SR_48000","pad_to_frame_boundary":"TB_False","delivery_format":"EM_DF_SingleFile"},"video_info":{"include_video":"TB_False"},"location_info":{"file_destination":"EM_FD_SessionFolder","directory":"","import_after_bounce":"TB_False"},"offline_bounce":"TB_True","mix_source_list":[{"source_type":"Output","name":"Out 1-2"}])" +
      c.range + "}";
  const auto reply = client.send(PTSLCommand::exportMix, body);
  ASSERT_EQ(reply.header().status(), ptsl::Completed) << reply.response_error_json();

  // The name is fixed here although the rows ask for "mix" and "mix.wav", so a doubled or missing
  // extension would make the read fail.
  const auto bounced = readWav(standIn->session()->bounceFolder() / "mix.wav");
  EXPECT_EQ(bounced.info.frames, c.frames);
  EXPECT_EQ(bounced.info.channels, c.channels);
  EXPECT_EQ(bounced.info.samplerate, 48000);
  // The tone was written at a level of 0.25, so the bounce must neither scale nor clip it. The
  // tolerance leaves room for rounding to 24 bits.
  EXPECT_NEAR(bounced.peak, 0.25f, 0.001f);
  // The bounce leaves the selection where it was.
  EXPECT_EQ(standIn->session()->selection.out, 48000);
}

// The first row takes the selection, 0 to 48000, in stereo. The second carries its own range,
// giving 36000 - 12000 = 24000 frames, in mono.
INSTANTIATE_TEST_SUITE_P(
    Ranges, BounceTest,
    ::testing::Values(
        BounceCase{"legacySelection", HostProfile::v2024_10(), kLegacy5, "", "mix", 48000, 2},
        BounceCase{
            "modernRange", HostProfile::v2025_10_0(), kCurrentHeader,
            R"(,"start_time":{"location":"12000","time_type":"TLType_Samples"},"end_time":{"location":"36000","time_type":"TLType_Samples"})",
            "mix.wav", 24000, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Follows one clip from the track "tone" to "Dest". Paste takes no arguments: the track comes from
// the track selection and the position from the start of the timeline selection, so both are set
// before it.
TEST_F(SessionCommandTest, ClipsOnATrackAreSelectedCutAndPastedAtTheSelection) {
  start(HostProfile::v2025_10_0());
  const auto tone = folder.path() / "tone.wav";
  writeWav(tone, 48000, 1, 4800, 0.25f);
  auto client = connect(kCurrentHeader);
  client.send(
      PTSLCommand::importAudio,
      R"({"import_type":"Audio","audio_data":{"file_list":[")" + tone.string() +
          R"("],"audio_operations":"AddAudio","destination":"MDestination_NewTrack","location":"MLocation_SessionStart"}})");
  client.send(
      PTSLCommand::createNewTracks,
      R"({"number_of_tracks":1,"track_name":"Dest","track_format":"TF_Mono","track_type":"TType_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})");
  // Cutting before any clips are chosen is refused, even though a clip exists on the imported
  // track.
  EXPECT_EQ(firstError(client.send(PTSLCommand::cut)).first, "PT_NoSelection");

  ASSERT_EQ(client.send(PTSLCommand::selectAllClipsOnTrack, R"({"track_name":"tone"})").header().status(),
            ptsl::Completed);
  ASSERT_EQ(client.send(PTSLCommand::cut).header().status(), ptsl::Completed);
  // The cut empties the session's clip list, so the clip that appears after pasting comes from
  // what the cut kept.
  EXPECT_TRUE(standIn->session()->clips.empty());
  // Moves only the start of the selection; the pasted clip is expected at 96000 and not at its old
  // position 0.
  standIn->editSession([](SessionDocument& s) { s.selection.in = 96000; });
  client.send(PTSLCommand::selectTracksByName, R"({"track_names":["Dest"],"selection_mode":"SMode_Replace"})");
  ASSERT_EQ(client.send(PTSLCommand::paste).header().status(), ptsl::Completed);
  const auto clips = standIn->session()->clips;
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].track, "Dest");
  EXPECT_EQ(clips[0].start, 96000);
  EXPECT_EQ(firstError(client.send(PTSLCommand::selectAllClipsOnTrack, R"({"track_name":"None"})")).first,
            "PT_NoTrackFound");
}

// Covers both kinds of memory location. Verse starts and ends at 48000 and is listed as a marker;
// Chorus runs from 96000 to 144000 and is listed as a selection.
TEST_F(SessionCommandTest, MemoryLocationsAndThePaletteAreListedAsTheClientReadsThem) {
  start(HostProfile::v2025_10_0());
  standIn->editSession([](SessionDocument& s) {
    s.memoryLocations.push_back({1, "Verse", 48000, 48000, true, "", 2, ""});
    s.memoryLocations.push_back({2, "Chorus", 96000, 144000, false, "", 0, ""});
  });
  auto client = connect(kCurrentHeader);
  const auto list =
      bodyOf(client.send(PTSLCommand::getMemoryLocations, R"({"pagination_request":{"limit":1000,"offset":0}})"));
  const auto& entries = *at(list, "memory_locations").arrayIf();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(at(entries[0], "number"), platform::Value(1));
  // Positions are text on the wire, while the location's number is a JSON number.
  EXPECT_EQ(text(entries[0], "start_time"), "48000");
  EXPECT_EQ(text(entries[0], "time_properties"), "TProperties_Marker");
  EXPECT_EQ(text(entries[1], "time_properties"), "TProperties_Selection");
}

TEST_F(SessionCommandTest, ThePaletteIsTheWorkstationsGridOf69ColoursIn23Columns) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  const auto palette =
      bodyOf(client.send(PTSLCommand::getColorPalette, R"({"color_palette_target":"CPTarget_Tracks"})"));
  const auto& colors = *at(palette, "color_list").arrayIf();
  // 3 rows of 23 columns. A cell sits at (row - 1) * 23 + (column - 1), so row 2, column 1 is
  // index 23 and row 3, column 23 is 2 * 23 + 22 = 68.
  ASSERT_EQ(colors.size(), 69u);
  EXPECT_EQ(*colors[0].stringIf(), "#FF2D2FF3");    // row 1, column 1
  EXPECT_EQ(*colors[11].stringIf(), "#FFB5BC31");   // row 1, column 12
  EXPECT_EQ(*colors[23].stringIf(), "#FF201D94");   // row 2, column 1
  EXPECT_EQ(*colors[68].stringIf(), "#FF122052");   // row 3, column 23
  // The column count is derived from the number of colours, and code that places a colour in the
  // grid depends on it matching the order of the list.
  EXPECT_EQ(SessionDocument::paletteColumns(colors.size()), 23u);
}

// The command counts colours from 1 while the palette list counts from 0: index 24 is the list's
// element 23, the first cell of row 2. Valid values are 1 to 69 and -1; everything else tried here
// is refused.
TEST_F(SessionCommandTest, ColourIndicesCountFromOneAndMinusOneTakesTheColourAway) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  client.send(
      PTSLCommand::createNewTracks,
      R"({"number_of_tracks":1,"track_name":"Pad","track_format":"TF_Stereo","track_type":"TType_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})");
  struct Case {
    std::int64_t index;
    const char* error;      // the refusal, or "" when it is taken
    const char* color;      // what GetTrackList shows afterwards
  };
  // The order of the rows matters, because they all act on the same track. The three refused rows
  // follow the -1 row, so each expects the uncoloured value it left behind. Moving one of them
  // would change its expected colour.
  const Case cases[] = {
      {1, "", "#FF2D2FF3"},                       // the first cell
      {69, "", "#FF122052"},                      // the last cell
      {-1, "", "#FF2A2A2A"},                      // no colour
      {0, "PT_ArgumentOutOfRange", "#FF2A2A2A"},  // refused: the track keeps what it had
      {70, "PT_ArgumentOutOfRange", "#FF2A2A2A"},
      {-2, "PT_ArgumentOutOfRange", "#FF2A2A2A"},
      {24, "", "#FF201D94"},                      // the 24th cell opens row 2
  };
  // Each step asks for the colour through the track list even after a refusal, which shows that a
  // refused index has not altered the track.
  for (const auto& c : cases) {
    const auto reply = client.send(PTSLCommand::setTrackColor,
                                   R"({"track_names":["Pad"],"color_index":)" + std::to_string(c.index) + "}");
    EXPECT_EQ(firstError(reply).first, c.error) << c.index;
    const auto tracks = bodyOf(client.send(PTSLCommand::getTrackList, "{}"));
    EXPECT_EQ(text((*at(tracks, "track_list").arrayIf())[0], "color"), c.color) << c.index;
  }
  // The session stores the index as the client sent it, counted from 1 and not converted to a list
  // position.
  EXPECT_EQ(standIn->session()->tracks[0].colorIndex, 24);
}

TEST_F(SessionCommandTest, NewTracksTakeTheNextPaletteColourAndBecomeTheSelection) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  // Creates audio tracks at the end of the list, so the position in the session matches the order
  // of creation.
  const auto create = [&](const char* name, int count) {
    client.send(PTSLCommand::createNewTracks,
                std::string(R"({"number_of_tracks":)") + std::to_string(count) + R"(,"track_name":")" + name +
                    R"(","track_format":"TF_Mono","track_type":"TType_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})");
  };
  // Kick takes colour 1 and the two Tom tracks take 2 and 3: the sequence goes on across commands
  // and does not start again for each one.
  create("Kick", 1);
  create("Tom", 2);
  const auto session = standIn->session();
  ASSERT_EQ(session->tracks.size(), 3u);
  EXPECT_EQ(session->tracks[0].colorIndex, 1);
  // The session keeps the colour as a number; it is the same cell that the palette lists as
  // "#FF2D2FF3".
  EXPECT_EQ(session->tracks[0].color, 0xFF2D2FF3u);
  EXPECT_EQ(session->tracks[2].colorIndex, 3);
  // The second create replaces the selection: both of its tracks are selected and the earlier one
  // no longer is.
  EXPECT_FALSE(session->tracks[0].selected);
  EXPECT_TRUE(session->tracks[1].selected);
  EXPECT_TRUE(session->tracks[2].selected);
}

TEST_F(SessionCommandTest, ARefusedCommandLeavesTheSessionUntouched) {
  start(HostProfile::v2025_10_0());
  auto client = connect(kCurrentHeader);
  client.send(
      PTSLCommand::createNewTracks,
      R"({"number_of_tracks":1,"track_name":"A","track_format":"TF_Mono","track_type":"TType_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})");
  // Memory and file are captured separately. Track A has not been saved, so the two differ
  // already, and each is compared only with its own earlier state.
  const auto before = standIn->session();
  const auto onDiskBefore = SessionDocument::load(before->filePath());
  // The second name is unknown, so nothing is muted, not even the first.
  EXPECT_EQ(
      firstError(client.send(PTSLCommand::setTrackMuteState, R"({"track_names":["A","B"],"enabled":true})")).first,
      "PT_NoTracksFound");
  // Compares the complete session, so a partial change such as a mute on A alone would be caught.
  EXPECT_EQ(standIn->session(), before);
  EXPECT_EQ(SessionDocument::load(before->filePath()), onDiskBefore);
}

// Checks that a saved session survives the end of one host and the start of another, even with a
// different profile. The second host is a 2024.10 one, so what is stored must not depend on the
// version that wrote it.
TEST_F(SessionCommandTest, TheSessionClosedWithSaveIsWhatTheNextStartReopens) {
  start(HostProfile::v2025_10_0());
  {
    auto client = connect(kCurrentHeader);
    client.send(
        PTSLCommand::createNewTracks,
        R"({"number_of_tracks":1,"track_name":"Vox","track_format":"TF_Mono","track_type":"TType_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})");
    client.send(PTSLCommand::setTrackColor, R"({"track_names":["Vox"],"color_index":3})");
    client.send(PTSLCommand::togglePlayState);
  }
  // Taken before the close, as no session is open afterwards to compare with.
  auto before = standIn->session();
  ASSERT_TRUE(before->playing);
  EXPECT_TRUE(standIn->hasUnsavedChanges());
  // A new connection closes the session that another client filled: the open session belongs to
  // the host and not to a connection.
  connect(kCurrentHeader).send(PTSLCommand::closeSession, R"({"save_on_close":true})");
  // The old host has to be gone before start creates the next one, which then finds the saved Demo
  // session in the same folder.
  standIn.reset();
  start(HostProfile::v2024_10());
  const auto after = standIn->session();
  ASSERT_TRUE(after.has_value());
  // Saved while it played, it opens stopped, as the workstation opens every session.
  EXPECT_FALSE(after->playing);
  EXPECT_FALSE(standIn->transport().playing);
  // Playing is the one field that may differ after reopening. Clearing it in the copy lets the
  // next line compare everything else at once.
  before->playing = false;
  EXPECT_EQ(*after, *before);
  EXPECT_EQ(after->tracks[0].colorIndex, 3);
  EXPECT_FALSE(standIn->hasUnsavedChanges());

  auto client = connect(kLegacy5);
  EXPECT_EQ(trackNames(bodyOf(client.send(PTSLCommand::getTrackList, "{}"))), std::vector<std::string>{"Vox"});
  // The path is nested: the reply holds an object under "session_path" with the text under "path".
  EXPECT_EQ(text(at(bodyOf(client.send(PTSLCommand::getSessionPath)), "session_path"), "path"),
            (folder.path() / "Demo" / "Demo.ptx").string());
}

// As on a workstation, a change lives in the open session until it is saved: the file holds what
// was opened, created or saved, and what a close without saving, another open or the program's end
// leaves behind is lost.
TEST_F(SessionCommandTest, AChangeStaysUnsavedUntilTheSessionIsSaved) {
  const std::string createVox =
      R"({"number_of_tracks":1,"track_name":"Vox","track_format":"TF_Mono","track_type":"TType_Audio","track_timebase":"TTB_Samples","insertion_point_position":"TIPoint_Last"})";
  struct Case {
    const char* name;
    // What happens after the track was created, unsaved.
    std::function<void(WireClient&)> then;
    bool voxOnDisk;
  };
  // Each row is one way for the open session to end, or not to end. Only the close with saving may
  // leave the new track in the file.
  const Case cases[] = {
      {"nothing: the file does not hold it", [](WireClient&) {}, false},
      {"closed with save",
       [](WireClient& c) { c.send(PTSLCommand::closeSession, R"({"save_on_close":true})"); }, true},
      {"closed without save",
       [](WireClient& c) { c.send(PTSLCommand::closeSession, R"({"save_on_close":false})"); }, false},
      {"another session opened over it",
       [this](WireClient& c) {
         const auto other = SessionDocument::create("Other", folder.path() / "Other", 48000, "Bit24");
         c.send(PTSLCommand::openSession, R"({"session_path":")" + other.filePath().string() + R"("})");
       },
       false},
      {"the program ended", [this](WireClient&) { standIn.reset(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a Demo session saved by an earlier row would be opened again by start. The row
    // that closes with saving leaves Vox on disk, and the rows after it would then fail.
    std::filesystem::remove_all(folder.path() / "Demo");
    std::filesystem::remove_all(folder.path() / "Other");
    start(HostProfile::v2025_10_0());
    auto client = connect(kCurrentHeader);
    ASSERT_EQ(client.send(PTSLCommand::createNewTracks, createVox).header().status(), ptsl::Completed);
    // Shows that the track exists in memory and counts as unsaved before the row's action, so its
    // absence from the file later is a real loss and not a failed create.
    EXPECT_NE(standIn->session()->track("Vox"), nullptr);
    EXPECT_TRUE(standIn->hasUnsavedChanges());
    c.then(client);
    EXPECT_EQ(SessionDocument::load(folder.path() / "Demo" / "Demo.ptx").track("Vox") != nullptr, c.voxOnDisk);
    // Ends the host before the next round deletes its folders. For the row that already did so the
    // pointer is empty and this does nothing.
    standIn.reset();
  }
}

// Starts with no session open, so the whole life of the session goes through client commands:
// create, close, reopen and export.
TEST_F(SessionCommandTest, CreateCloseAndOpenSessionsOverTheWire) {
  start(HostProfile::v2025_10_0(), false);
  auto client = connect(kCurrentHeader);
  const auto created = client.send(
      PTSLCommand::createSession,
      R"({"session_name":"Song","session_location":")" + folder.path().string() +
          R"(","file_type":"FT_WAVE","sample_rate":"SR_44100","bit_depth":"Bit16","input_output_settings":"IO_Last","is_interleaved":true,"is_cloud_project":false,"create_from_template":false,"template_group":"","template_name":""})");
  ASSERT_EQ(created.header().status(), ptsl::Completed) << created.response_error_json();
  // Rate and depth differ from the 48000 and Bit24 used elsewhere in these tests, so fixed answers
  // would be noticed.
  EXPECT_EQ(text(bodyOf(client.send(PTSLCommand::getSessionSampleRate)), "sample_rate"), "SR_44100");
  EXPECT_EQ(text(bodyOf(client.send(PTSLCommand::getSessionBitDepth)), "current_setting"), "Bit16");
  // Creating the session also lays out its folders on disk, among them the one that bounces go to.
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Song" / "Bounced Files"));

  client.send(PTSLCommand::closeSession, R"({"save_on_close":true})");
  EXPECT_EQ(firstError(client.send(PTSLCommand::getSessionName)).first, "PT_NoOpenedSession");
  // The modern host accepts "behavior_options" here, the same key that the protocol tests see
  // refused on an older one.
  const auto opened =
      client.send(PTSLCommand::openSession, R"({"session_path":")" + (folder.path() / "Song" / "Song.ptx").string() +
                                                R"(","behavior_options":{}})");
  ASSERT_EQ(opened.header().status(), ptsl::Completed) << opened.response_error_json();
  EXPECT_EQ(text(bodyOf(client.send(PTSLCommand::getSessionName)), "session_name"), "Song");
  // The exported text is one string inside the JSON reply, so the checks look for its headings and
  // not for a complete layout.
  const auto info = text(
      bodyOf(client.send(
          PTSLCommand::exportSessionInfoAsText,
          R"({"output_type":"ESIOType_String","include_track_edls":true,"include_clip_list":true,"include_file_list":true,"include_markers":false,"include_plugin_list":false,"location_type":"TLType_MinSecs","text_as_file_format":"TFFormat_UTF8"})")),
      "session_info");
  EXPECT_NE(info.find("SESSION NAME:\tSong"), std::string::npos);
  EXPECT_NE(info.find("T R A C K  L I S T I N G"), std::string::npos);
}

// ---- sessions from templates

// The body the scripting client writes for a create, from the template `group`/`name` when given.
std::string createBody(const std::string& name, const std::filesystem::path& location,
                       std::optional<std::pair<std::string, std::string>> fromTemplate = std::nullopt,
                       const std::string& rate = "SR_48000", const std::string& depth = "Bit24") {
  // Built as a value and then written as JSON, so names and paths are escaped by the writer,
  // unlike the bodies spliced together from raw strings.
  platform::Dictionary body{{"session_name", name},
                            {"session_location", location.string()},
                            {"file_type", "FT_WAVE"},
                            {"sample_rate", rate},
                            {"bit_depth", depth},
                            {"input_output_settings", "IO_Last"},
                            {"is_interleaved", true},
                            {"is_cloud_project", false},
                            {"create_from_template", fromTemplate.has_value()},
                            {"template_group", fromTemplate ? fromTemplate->first : ""},
                            {"template_name", fromTemplate ? fromTemplate->second : ""}};
  return platform::JsonCoding::write(platform::Value(std::move(body)));
}

// Inherits the session fixture and adds templates in a folder next to the test's sessions. A
// template is an ordinary session document copied under the .ptxt extension, filed as group/name.
class SessionTemplateTest : public SessionCommandTest {
 protected:
  // The template `group`/`name` in the test's Session Templates folder: a session document with a
  // folder holding a routed track, a stereo track, a marker, and a clip (which a template does not
  // pass on, having no audio).
  void makeTemplate(const std::string& group, const std::string& name) {
    // The template has a rate and depth that the test below does not ask for, so a session that
    // copied the template's format would be noticed.
    auto layout = SessionDocument::create(name, folder.path() / "scratch" / name, 44100, "Bit16");
    StandInTrack drums;
    drums.id = "t-drums";
    drums.name = "Drums";
    drums.type = "TT_BasicFolder";
    drums.format = "TF_Unknown";
    StandInTrack kick;
    kick.id = "t-kick";
    kick.name = "Kick";
    // The parent is the folder's name, and the folder comes first in the list, so the created
    // session must keep both the order and the link.
    kick.parent = "Drums";
    kick.output = "Bus 1-2";
    StandInTrack pad;
    pad.id = "t-pad";
    pad.name = "Pad";
    pad.format = "TF_Stereo";
    layout.tracks = {drums, kick, pad};
    layout.memoryLocations = {StandInMemoryLocation{.number = 1, .name = "Verse", .start = 0, .end = 0}};
    layout.clips = {StandInClip{.id = "c1", .name = "Kick_01", .fileId = "f1", .track = "Kick", .sourceEnd = 100}};
    layout.save();
    std::filesystem::create_directories(templates() / group);
    // copy_file throws when the target already exists, so each group and name can be made only
    // once per test.
    std::filesystem::copy_file(layout.filePath(), templates() / group / (name + ".ptxt"));
  }
  std::filesystem::path templates() const { return folder.path() / "Session Templates"; }
};

TEST_F(SessionTemplateTest, ASessionCreatedFromATemplateStartsWithItsTracksAtTheRequestedFormat) {
  start(HostProfile::v2025_10_0());
  makeTemplate("Film", "Score Mix");
  // The folder the session is to be created in is made beforehand; the session then gets its own
  // folder inside it.
  std::filesystem::create_directories(folder.path() / "Jobs");
  auto client = connect(kCurrentHeader);
  // Asks for 96000 Hz and 32-bit float from a template of 44100 Hz and 16 bits. The request must
  // win over the template.
  const auto created =
      client.send(PTSLCommand::createSession,
                  createBody("Cue 12", folder.path() / "Jobs", std::pair{"Film", "Score Mix"}, "SR_96000", "Bit32Float"));
  ASSERT_EQ(created.header().status(), ptsl::Completed) << created.response_error_json();

  // The session name is used twice, once for the folder and once for the file inside it.
  const auto file = folder.path() / "Jobs" / "Cue 12" / "Cue 12.ptx";
  EXPECT_EQ(text(at(bodyOf(client.send(PTSLCommand::getSessionPath)), "session_path"), "path"), file.string());
  EXPECT_EQ(text(bodyOf(client.send(PTSLCommand::getSessionSampleRate)), "sample_rate"), "SR_96000");
  EXPECT_EQ(text(bodyOf(client.send(PTSLCommand::getSessionBitDepth)), "current_setting"), "Bit32Float");
  const auto list = bodyOf(client.send(PTSLCommand::getTrackList, "{}"));
  EXPECT_EQ(trackNames(list), (std::vector<std::string>{"Drums", "Kick", "Pad"}));
  // Index 1 is Kick, which must still belong to the template's folder after the copy.
  EXPECT_EQ(text((*at(list, "track_list").arrayIf())[1], "parent_folder_name"), "Drums");
  EXPECT_EQ(text((*at(list, "track_list").arrayIf())[2], "format"), "TFormat_Stereo");

  // On disk: the template's tracks, routing and marker, none of its clips; the template itself
  // is left as it was.
  const auto saved = SessionDocument::load(file);
  EXPECT_EQ(saved.tracks.size(), 3u);
  EXPECT_EQ(saved.track("Kick")->output, "Bus 1-2");
  EXPECT_EQ(saved.memoryLocations.size(), 1u);
  EXPECT_TRUE(saved.clips.empty());
  EXPECT_EQ(saved.sampleRate, 96000);
  // The clip was left out of the new session but must still be in the template, which shows that
  // the filtering was done on a copy.
  EXPECT_EQ(SessionDocument::load(templates() / "Film" / "Score Mix.ptxt").clips.size(), 1u);
}

TEST_F(SessionTemplateTest, ACreateTheWorkstationCannotCarryOutIsRefusedWithItsReasonAndChangesNothing) {
  start(HostProfile::v2025_10_0());
  makeTemplate("Film", "Score");
  // A template whose name begins with two dots but contains no path step; it is needed for the
  // last check, which must succeed.
  makeTemplate("Film", "..x");
  std::filesystem::create_directories(folder.path() / "Jobs" / "Taken");
  // A real session on disk, so the rows named "Taken" meet an existing session and not just a
  // folder.
  SessionDocument::create("Taken", folder.path() / "Jobs" / "Taken", 48000, "Bit24");
  // A file where the session's folder would go: the location cannot take the session.
  std::ofstream(folder.path() / "Jobs" / "Blocked") << "not a folder";
  // A template outside the templates root, which a group of ".." would reach.
  makeTemplate("Outside", "Escape");
  // Built inside the templates folder and then moved beside it. The file really exists there, so
  // the rows that point to it are refused for leaving the root and not because nothing was found.
  std::filesystem::rename(templates() / "Outside", folder.path() / "Outside");

  struct Case {
    const char* label;
    std::string name;
    std::optional<std::pair<std::string, std::string>> fromTemplate;
    // Compared as a substring, which lets a row stop before the part that varies, such as the
    // system's own text after "Could not create the session in".
    std::string message;  // contained in the refusal's message
  };
  // The escaping rows cover three routes: ".." as group, ".." inside the name, and an absolute
  // group, which would replace the root when paths are joined. For instance
  // Film/../../Outside/Escape climbs out of Film and the templates folder and lands on the moved
  // template.
  const Case cases[] = {
      {"missing template", "Cue", std::pair{"Film", "Nope"}, "Session template 'Film/Nope' was not found"},
      {"missing group", "Cue", std::pair{"Drama", "Score"}, "Session template 'Drama/Score' was not found"},
      {"group leaves the root", "Cue", std::pair{"..", "Score"}, "Invalid session template '../Score'"},
      {"name leaves the root", "Cue", std::pair{"Film", "../../Outside/Escape"},
       "Invalid session template 'Film/../../Outside/Escape'"},
      {"absolute group", "Cue", std::pair{(folder.path() / "Outside").string(), "Escape"},
       "Invalid session template '" + (folder.path() / "Outside").string() + "/Escape'"},
      {"empty group", "Cue", std::pair{"", "Score"}, "Invalid session template '/Score'"},
      {"existing session", "Taken", std::nullopt, "A session already exists at " + (folder.path() / "Jobs" / "Taken").string()},
      {"existing session from a template", "Taken", std::pair{"Film", "Score"}, "A session already exists"},
      {"location not writable", "Blocked", std::nullopt, "Could not create the session in " + (folder.path() / "Jobs").string() + ": "},
  };
  auto client = connect(kCurrentHeader);
  // The session that start opened. A refused create must not close or replace it, so every row is
  // compared with this same copy.
  const auto before = standIn->session();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto reply = client.send(PTSLCommand::createSession, createBody(c.name, folder.path() / "Jobs", c.fromTemplate));
    EXPECT_EQ(reply.header().status(), ptsl::Failed);
    const auto [type, message] = firstError(reply);
    EXPECT_EQ(type, "PT_InvalidParameter");
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(standIn->session(), before);
  }
  // A name that merely starts with dots is a name like any other.
  const auto dotted = client.send(PTSLCommand::createSession, createBody("Cue", folder.path() / "Jobs", std::pair{"Film", "..x"}));
  // Guards against a check that merely looks for leading dots: "..x" is a single path component
  // and does not lead upwards.
  EXPECT_EQ(dotted.header().status(), ptsl::Completed) << dotted.response_error_json();
}

// Starts with no session, first with the host's default wording and then with wording set by the
// switch. The error type stays the same; only the message changes.
TEST_F(SessionCommandTest, TheNoSessionRefusalCarriesTheSwitchesText) {
  start(HostProfile::v2025_10_0(), false);
  auto client = connect(kCurrentHeader);
  const auto refusal = firstError(client.send(PTSLCommand::getSessionName));
  EXPECT_EQ(refusal, (std::pair<std::string, std::string>{"PT_NoOpenedSession", "No session is open"}));
  standIn->ui().set({{"noSessionText", "No Pro Tools session is open."}});
  // All three commands get the same refusal for an empty JSON object, although a bounce needs far
  // more than that. The missing session is therefore reported before the body's contents are
  // judged.
  for (const auto command : {PTSLCommand::getSessionName, PTSLCommand::getTrackList, PTSLCommand::exportMix}) {
    EXPECT_EQ(firstError(client.send(command, "{}")),
              (std::pair<std::string, std::string>{"PT_NoOpenedSession", "No Pro Tools session is open."}))
        << platform::rawValue(command);
  }
  // A number in place of text is rejected when the switch is set, and does not wait to surface in
  // a later reply.
  EXPECT_THROW(standIn->ui().set({{"noSessionText", 3}}), std::invalid_argument);
}

}  // namespace
}  // namespace standin::testing
