// The session, track and colour request bodies, written for each host generation, and the two
// track-editing replies.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaProToolsKit/Messaging/BodyMessage.h"
#include "VardaProToolsKit/Messaging/Color/BodyGetColorPalette.h"
#include "VardaProToolsKit/Messaging/Color/BodySetTrackColor.h"
#include "VardaProToolsKit/Messaging/Color/ColorPaletteReply.h"
#include "VardaProToolsKit/Messaging/Session/BodyCloseSession.h"
#include "VardaProToolsKit/Messaging/Session/BodyCreateSession.h"
#include "VardaProToolsKit/Messaging/Session/BodyExportSessionInfoAsText.h"
#include "VardaProToolsKit/Messaging/Session/BodyGetFileLocation.h"
#include "VardaProToolsKit/Messaging/Session/BodyOpenSession.h"
#include "VardaProToolsKit/Messaging/Track/BodyCreateNewTracks.h"
#include "VardaProToolsKit/Messaging/Track/BodyDeleteTracks.h"
#include "VardaProToolsKit/Messaging/Track/BodyRenameTargetClip.h"
#include "VardaProToolsKit/Messaging/Track/BodyRenameTargetTrack.h"
#include "VardaProToolsKit/Messaging/Track/BodySelectTracksByName.h"
#include "VardaProToolsKit/Messaging/Track/BodyTrackMessage.h"
#include "VardaProToolsKit/Messaging/Track/BodyTrackState.h"
#include "VardaProToolsKit/Messaging/Track/CreateNewTracksReply.h"
#include "tests/VardaProToolsKit/Messaging/BodyTestSupport.h"

namespace varda::protools {
namespace {

using namespace bodytests;

// Checks the exact JSON text that request bodies produce for different host versions, and how two
// replies are read back from JSON. Small writer functions share one signature, host version in and
// encoded body out, so a single table can pair each with a version and its expected text and one
// loop can run them all. Whole strings are compared, so key order, slash escaping and the presence
// of a key all count. Further tests probe versions around the change at 2025.6.0, empty and false
// values, and both readable and malformed replies.
std::string openSession(const HostVersion& v) {
  return encodeBody(BodyOpenSession{.session_path = "/Sessions/A B/Song.ptx", .hostVersion = v});
}
// The unnamed version parameter keeps this writer in the signature that the table stores, although
// nothing here depends on the host. The same text is expected for all four versions.
std::string closeSession(const HostVersion&) { return encodeBody(BodyCloseSession{.save_on_close = true}); }
// The three flags are true, false, true, so swapping either neighbouring pair in the encoder would
// change the text. Enumerator names and written tokens differ: filmMix51 goes out as IO_51FilmMix
// and sr96000 as SR_96000.
std::string createSession(const HostVersion&) {
  return encodeBody(BodyCreateSession{.session_name = "Mix",
                                      .session_location = "/Sessions",
                                      .file_type = PTSLSessionFileType::aiff,
                                      .sample_rate = PTSLSampleRate::sr96000,
                                      .bit_depth = PTSLBitDepth::bit32Float,
                                      .input_output_settings = PTSLIOSettings::filmMix51,
                                      .is_interleaved = true,
                                      .is_cloud_project = false,
                                      .create_from_template = true,
                                      .template_group = "Music",
                                      .template_name = "Band"});
}
// Nothing is set here, yet the expected text holds a pagination_request with limit 0 and offset 0,
// so the body supplies that object by itself and its zeros must not be dropped.
std::string getFileLocation(const HostVersion&) { return encodeBody(BodyGetFileLocation{}); }
// The version goes through a constructor that picks the option values itself. The expected text
// therefore pins those defaults, such as include_clip_list true and include_markers false, as well
// as the spelling of the tokens.
std::string exportSessionInfo(const HostVersion& v) { return encodeBody(BodyExportSessionInfoAsText(v)); }
// The second constructor argument picks the filter: false gives All and true gives Selected. From
// 2025.6.0 on these become TLFilter_All and TLFilter_Selected.
std::string allTracks(const HostVersion& v) { return encodeBody(BodyTrackMessage(v, false)); }
std::string selectedTracks(const HostVersion& v) { return encodeBody(BodyTrackMessage(v, true)); }
// Sets an insertion track name so that its optional key shows up, last in the object. The page
// request is not set here but is expected between the timebase and the insertion point.
std::string createNewTracks(const HostVersion& v) {
  return encodeBody(BodyCreateNewTracks{.number_of_tracks = 2,
                                        .track_name = "Vox",
                                        .track_format = PTSLTrackFormat::stereo,
                                        .track_type = PTSLNewTrackType::basicFolder,
                                        .track_timebase = PTSLTrackTimebase::ticks,
                                        .insertion_point_position = PTSLTrackInsertionPoint::after,
                                        .insertion_point_track_name = "Drums",
                                        .hostVersion = v});
}
std::string deleteTracks(const HostVersion&) { return encodeBody(BodyDeleteTracks{.track_names = {"Kick", "Snare"}}); }
std::string getColorPalette(const HostVersion&) {
  return encodeBody(BodyGetColorPalette{.color_palette_target = PTSLColorPaletteTarget::clipInstances});
}
// The slash in the new name shows that escaping covers names as well as paths: Lead/Vox is
// expected as Lead\/Vox.
std::string renameTrack(const HostVersion&) {
  return encodeBody(BodyRenameTargetTrack{.current_name = "Audio 1", .new_name = "Lead/Vox"});
}
std::string renameClip(const HostVersion&) {
  return encodeBody(BodyRenameTargetClip{.clip_name = "Audio 1_01", .new_name = "Take 3", .rename_file = true});
}
// The repeated name must appear twice in the output, so the body may not remove duplicates.
std::string selectByName(const HostVersion&) {
  return encodeBody(BodySelectTracksByName{.track_names = {"Kick", "Kick"}, .selection_mode = PTSLSelectionMode::subtract});
}
// A negative index must reach the output as the number -1; clamping it to 0 or refusing it would
// fail these rows.
std::string setTrackColor(const HostVersion&) {
  return encodeBody(BodySetTrackColor{.track_names = {"Bass"}, .color_index = -1});
}
// With no names, track_names is still expected, as [], beside the flag.
std::string trackState(const HostVersion&) { return encodeBody(BodyTrackState{.track_names = {}, .enabled = true}); }

// Runs each writer at an unknown version, just below the 2025.6.0 change, exactly on it and later
// in the same year. Rows for 2025.5.9 match those for the unknown version, so an unidentified host
// gets the older form. Bodies that ignore the host have four rows as well, so a version rule that
// slipped into one of them would show up as a mismatch.
TEST(SessionAndTrackBodyTests, GoldenBodiesForEachHostGeneration) {
  const struct {
    const char* body;
    HostVersion version;
    // Called with the version of its own row, so the version beside it and the expected text must
    // be changed together.
    std::function<std::string(const HostVersion&)> write;
    // Raw literals keep the backslash, so \/ here means two characters of real output. Long texts
    // are adjacent literals joined with nothing between them, which is why a piece ending in a
    // comma is followed directly by the next key.
    const char* expected;
  } cases[] = {
      {"BodyOpenSession", kUnknown, openSession, R"({"session_path":"\/Sessions\/A B\/Song.ptx"})"},
      {"BodyOpenSession", k2025_5_9, openSession, R"({"session_path":"\/Sessions\/A B\/Song.ptx"})"},
      {"BodyOpenSession", k2025_6_0, openSession, R"({"session_path":"\/Sessions\/A B\/Song.ptx","behavior_options":{}})"},
      {"BodyOpenSession", k2025_10_0, openSession, R"({"session_path":"\/Sessions\/A B\/Song.ptx","behavior_options":{}})"},

      {"BodyCloseSession", kUnknown, closeSession, R"({"save_on_close":true})"},
      {"BodyCloseSession", k2025_5_9, closeSession, R"({"save_on_close":true})"},
      {"BodyCloseSession", k2025_6_0, closeSession, R"({"save_on_close":true})"},
      {"BodyCloseSession", k2025_10_0, closeSession, R"({"save_on_close":true})"},

      {"BodyCreateSession", kUnknown, createSession,
       R"({"session_name":"Mix","session_location":"\/Sessions","file_type":"FT_AIFF","sample_rate":"SR_96000",)"
       R"("bit_depth":"Bit32Float","input_output_settings":"IO_51FilmMix","is_interleaved":true,)"
       R"("is_cloud_project":false,"create_from_template":true,"template_group":"Music","template_name":"Band"})"},
      {"BodyCreateSession", k2025_5_9, createSession,
       R"({"session_name":"Mix","session_location":"\/Sessions","file_type":"FT_AIFF","sample_rate":"SR_96000",)"
       R"("bit_depth":"Bit32Float","input_output_settings":"IO_51FilmMix","is_interleaved":true,)"
       R"("is_cloud_project":false,"create_from_template":true,"template_group":"Music","template_name":"Band"})"},
      {"BodyCreateSession", k2025_6_0, createSession,
       R"({"session_name":"Mix","session_location":"\/Sessions","file_type":"FT_AIFF","sample_rate":"SR_96000",)"
       R"("bit_depth":"Bit32Float","input_output_settings":"IO_51FilmMix","is_interleaved":true,)"
       R"("is_cloud_project":false,"create_from_template":true,"template_group":"Music","template_name":"Band"})"},
      {"BodyCreateSession", k2025_10_0, createSession,
       R"({"session_name":"Mix","session_location":"\/Sessions","file_type":"FT_AIFF","sample_rate":"SR_96000",)"
       R"("bit_depth":"Bit32Float","input_output_settings":"IO_51FilmMix","is_interleaved":true,)"
       R"("is_cloud_project":false,"create_from_template":true,"template_group":"Music","template_name":"Band"})"},

      {"BodyGetFileLocation", kUnknown, getFileLocation, R"({"pagination_request":{"limit":0,"offset":0}})"},
      {"BodyGetFileLocation", k2025_5_9, getFileLocation, R"({"pagination_request":{"limit":0,"offset":0}})"},
      {"BodyGetFileLocation", k2025_6_0, getFileLocation, R"({"pagination_request":{"limit":0,"offset":0}})"},
      {"BodyGetFileLocation", k2025_10_0, getFileLocation, R"({"pagination_request":{"limit":0,"offset":0}})"},

      {"BodyExportSessionInfoAsText", kUnknown, exportSessionInfo,
       R"({"output_type":"ESI_String","include_track_edls":true,"include_clip_list":true,"include_file_list":true,)"
       R"("include_markers":false,"include_plugin_list":false,"track_offset_options":"MinSecs",)"
       R"("text_as_file_format":"UTF8"})"},
      {"BodyExportSessionInfoAsText", k2025_5_9, exportSessionInfo,
       R"({"output_type":"ESI_String","include_track_edls":true,"include_clip_list":true,"include_file_list":true,)"
       R"("include_markers":false,"include_plugin_list":false,"track_offset_options":"MinSecs",)"
       R"("text_as_file_format":"UTF8"})"},
      {"BodyExportSessionInfoAsText", k2025_6_0, exportSessionInfo,
       R"({"output_type":"ESIOType_String","include_track_edls":true,"include_clip_list":true,)"
       R"("include_file_list":true,"include_markers":false,"include_plugin_list":false,)"
       R"("location_type":"TLType_MinSecs","text_as_file_format":"TFFormat_UTF8"})"},
      {"BodyExportSessionInfoAsText", k2025_10_0, exportSessionInfo,
       R"({"output_type":"ESIOType_String","include_track_edls":true,"include_clip_list":true,)"
       R"("include_file_list":true,"include_markers":false,"include_plugin_list":false,)"
       R"("location_type":"TLType_MinSecs","text_as_file_format":"TFFormat_UTF8"})"},

      {"BodyTrackMessage (all)", kUnknown, allTracks,
       R"({"track_filter_list":[{"filter":"All","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},
      {"BodyTrackMessage (all)", k2025_5_9, allTracks,
       R"({"track_filter_list":[{"filter":"All","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},
      {"BodyTrackMessage (all)", k2025_6_0, allTracks,
       R"({"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},
      {"BodyTrackMessage (all)", k2025_10_0, allTracks,
       R"({"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},

      {"BodyTrackMessage (selected)", kUnknown, selectedTracks,
       R"({"track_filter_list":[{"filter":"Selected","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},
      {"BodyTrackMessage (selected)", k2025_5_9, selectedTracks,
       R"({"track_filter_list":[{"filter":"Selected","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},
      {"BodyTrackMessage (selected)", k2025_6_0, selectedTracks,
       R"({"track_filter_list":[{"filter":"TLFilter_Selected","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},
      {"BodyTrackMessage (selected)", k2025_10_0, selectedTracks,
       R"({"track_filter_list":[{"filter":"TLFilter_Selected","is_inverted":false}],"is_filter_list_additive":true,)"
       R"("pagination_request":{"limit":0,"offset":0}})"},

      {"BodyCreateNewTracks", kUnknown, createNewTracks,
       R"({"number_of_tracks":2,"track_name":"Vox","track_format":"TF_Stereo","track_type":"TT_BasicFolder",)"
       R"("track_timebase":"TTB_Ticks","pagination_request":{"limit":0,"offset":0},)"
       R"("insertion_point_position":"TIPoint_After","insertion_point_track_name":"Drums"})"},
      {"BodyCreateNewTracks", k2025_5_9, createNewTracks,
       R"({"number_of_tracks":2,"track_name":"Vox","track_format":"TF_Stereo","track_type":"TT_BasicFolder",)"
       R"("track_timebase":"TTB_Ticks","pagination_request":{"limit":0,"offset":0},)"
       R"("insertion_point_position":"TIPoint_After","insertion_point_track_name":"Drums"})"},
      {"BodyCreateNewTracks", k2025_6_0, createNewTracks,
       R"({"number_of_tracks":2,"track_name":"Vox","track_format":"TF_Stereo","track_type":"TType_BasicFolder",)"
       R"("track_timebase":"TTB_Ticks","pagination_request":{"limit":0,"offset":0},)"
       R"("insertion_point_position":"TIPoint_After","insertion_point_track_name":"Drums"})"},
      {"BodyCreateNewTracks", k2025_10_0, createNewTracks,
       R"({"number_of_tracks":2,"track_name":"Vox","track_format":"TF_Stereo","track_type":"TType_BasicFolder",)"
       R"("track_timebase":"TTB_Ticks","pagination_request":{"limit":0,"offset":0},)"
       R"("insertion_point_position":"TIPoint_After","insertion_point_track_name":"Drums"})"},

      {"BodyDeleteTracks", kUnknown, deleteTracks, R"({"track_names":["Kick","Snare"]})"},
      {"BodyDeleteTracks", k2025_5_9, deleteTracks, R"({"track_names":["Kick","Snare"]})"},
      {"BodyDeleteTracks", k2025_6_0, deleteTracks, R"({"track_names":["Kick","Snare"]})"},
      {"BodyDeleteTracks", k2025_10_0, deleteTracks, R"({"track_names":["Kick","Snare"]})"},

      {"BodyGetColorPalette", kUnknown, getColorPalette, R"({"color_palette_target":"CPTarget_ClipInstances"})"},
      {"BodyGetColorPalette", k2025_5_9, getColorPalette, R"({"color_palette_target":"CPTarget_ClipInstances"})"},
      {"BodyGetColorPalette", k2025_6_0, getColorPalette, R"({"color_palette_target":"CPTarget_ClipInstances"})"},
      {"BodyGetColorPalette", k2025_10_0, getColorPalette, R"({"color_palette_target":"CPTarget_ClipInstances"})"},

      {"BodyRenameTargetTrack", kUnknown, renameTrack, R"({"current_name":"Audio 1","new_name":"Lead\/Vox"})"},
      {"BodyRenameTargetTrack", k2025_5_9, renameTrack, R"({"current_name":"Audio 1","new_name":"Lead\/Vox"})"},
      {"BodyRenameTargetTrack", k2025_6_0, renameTrack, R"({"current_name":"Audio 1","new_name":"Lead\/Vox"})"},
      {"BodyRenameTargetTrack", k2025_10_0, renameTrack, R"({"current_name":"Audio 1","new_name":"Lead\/Vox"})"},

      {"BodyRenameTargetClip", kUnknown, renameClip, R"({"clip_name":"Audio 1_01","new_name":"Take 3","rename_file":true})"},
      {"BodyRenameTargetClip", k2025_5_9, renameClip, R"({"clip_name":"Audio 1_01","new_name":"Take 3","rename_file":true})"},
      {"BodyRenameTargetClip", k2025_6_0, renameClip, R"({"clip_name":"Audio 1_01","new_name":"Take 3","rename_file":true})"},
      {"BodyRenameTargetClip", k2025_10_0, renameClip, R"({"clip_name":"Audio 1_01","new_name":"Take 3","rename_file":true})"},

      {"BodySelectTracksByName", kUnknown, selectByName,
       R"({"track_names":["Kick","Kick"],"selection_mode":"SM_Subtract","pagination_request":{"limit":0,"offset":0}})"},
      {"BodySelectTracksByName", k2025_5_9, selectByName,
       R"({"track_names":["Kick","Kick"],"selection_mode":"SM_Subtract","pagination_request":{"limit":0,"offset":0}})"},
      {"BodySelectTracksByName", k2025_6_0, selectByName,
       R"({"track_names":["Kick","Kick"],"selection_mode":"SM_Subtract","pagination_request":{"limit":0,"offset":0}})"},
      {"BodySelectTracksByName", k2025_10_0, selectByName,
       R"({"track_names":["Kick","Kick"],"selection_mode":"SM_Subtract","pagination_request":{"limit":0,"offset":0}})"},

      {"BodySetTrackColor", kUnknown, setTrackColor, R"({"track_names":["Bass"],"color_index":-1})"},
      {"BodySetTrackColor", k2025_5_9, setTrackColor, R"({"track_names":["Bass"],"color_index":-1})"},
      {"BodySetTrackColor", k2025_6_0, setTrackColor, R"({"track_names":["Bass"],"color_index":-1})"},
      {"BodySetTrackColor", k2025_10_0, setTrackColor, R"({"track_names":["Bass"],"color_index":-1})"},

      {"BodyTrackState", kUnknown, trackState, R"({"track_names":[],"enabled":true})"},
      {"BodyTrackState", k2025_5_9, trackState, R"({"track_names":[],"enabled":true})"},
      {"BodyTrackState", k2025_6_0, trackState, R"({"track_names":[],"enabled":true})"},
      {"BodyTrackState", k2025_10_0, trackState, R"({"track_names":[],"enabled":true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " for " + versionName(c.version));
    // A non-fatal check, so one wrong row does not hide the rows after it. The left side is a
    // std::string, which makes this a comparison of contents rather than of pointers.
    EXPECT_EQ(c.write(c.version), c.expected);
  }
}

// Adds versions outside the golden table, to show that the change depends on the order of versions
// rather than on a match with particular releases.
TEST(SessionAndTrackBodyTests, VersionRulesAtTheEdgesOfTheGenerations) {
  // The behaviour options start at 2025.6.0 and stay.
  for (const PTSLVersion version : {PTSLVersion{2025, 6, 3}, PTSLVersion{2026, 0, 0}}) {
    SCOPED_TRACE(version.description());
    // 2026.0.0 has a smaller minor number than 2025.6.0, so a rule that compared minor numbers
    // without the year would lose behavior_options here.
    EXPECT_EQ(encodeBody(BodyOpenSession{.session_path = "a", .hostVersion = version}),
              R"({"session_path":"a","behavior_options":{}})");
    // The filter spelling must turn at the same version as the options do, and 2025.6.3 and
    // 2026.0.0 both count as modern for it.
    EXPECT_EQ(encodeBody(BodyTrackMessage(version, false)),
              R"({"track_filter_list":[{"filter":"TLFilter_All","is_inverted":false}],"is_filter_list_additive":true,)"
              R"("pagination_request":{"limit":0,"offset":0}})");
  }
  // The reverse case: 12 is above 6, but the year 2024 is below 2025, so the filter keeps its
  // older spelling Selected. Comparing the minor part alone would give TLFilter_Selected.
  EXPECT_EQ(encodeBody(BodyTrackMessage(PTSLVersion{2024, 12, 0}, true)),
            R"({"track_filter_list":[{"filter":"Selected","is_inverted":false}],"is_filter_list_additive":true,)"
            R"("pagination_request":{"limit":0,"offset":0}})");

  // Exactly one time-format field, the other absent (not merely unwritten).
  const BodyExportSessionInfoAsText older(PTSLVersion{2025, 3, 0});
  // Also fails when the field holds nothing, because an empty optional never equals a value.
  EXPECT_EQ(older.track_offset_options, "MinSecs");
  // The field is read directly, since encoded JSON could not show whether the value was absent or
  // just skipped by the encoder.
  EXPECT_EQ(older.location_type, std::nullopt);
  const BodyExportSessionInfoAsText newer(PTSLVersion{2025, 6, 0});
  // Exactly at 2025.6.0 both the key and the token change: track_offset_options with MinSecs gives
  // way to location_type with TLType_MinSecs.
  EXPECT_EQ(newer.location_type, "TLType_MinSecs");
  // Guards against filling both fields for a modern host, which would put two time formats into
  // one request.
  EXPECT_EQ(newer.track_offset_options, std::nullopt);

  // Only "track_type" follows the host; 2025.5.0 is still older.
  const auto audioTrack = [](const HostVersion& version) {
    // Everything but the version is fixed, so a difference between two calls can come only from
    // the host. The insertion track name is left unset, and its key is missing from the expected
    // texts.
    return encodeBody(BodyCreateNewTracks{.number_of_tracks = 1,
                                          .track_name = "Audio",
                                          .track_format = PTSLTrackFormat::mono,
                                          .track_type = PTSLNewTrackType::audio,
                                          .track_timebase = PTSLTrackTimebase::samples,
                                          .insertion_point_position = PTSLTrackInsertionPoint::last,
                                          .hostVersion = version});
  };
  const std::string legacy =
      R"({"number_of_tracks":1,"track_name":"Audio","track_format":"TF_Mono","track_type":"TT_Audio",)"
      R"("track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},"insertion_point_position":"TIPoint_Last"})";
  // An unknown host is treated as an older one, not as the latest.
  EXPECT_EQ(audioTrack(kUnknown), legacy);
  // The year is the same as that of the change, but minor 5 is below 6, so a rule that looked at
  // the year alone would fail here.
  EXPECT_EQ(audioTrack(PTSLVersion{2025, 5, 0}), legacy);
  // The other tokens keep their prefixes: TF_Mono, TTB_Samples and TIPoint_Last read the same as
  // in the older text. Switching the spelling of all enumerations at once would break this line.
  EXPECT_EQ(audioTrack(k2025_6_0),
            R"({"number_of_tracks":1,"track_name":"Audio","track_format":"TF_Mono","track_type":"TType_Audio",)"
            R"("track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},"insertion_point_position":"TIPoint_Last"})");
}

// Guards against an encoder that takes empty text, false, zero or an empty list as nothing to
// send. In the track creation body below, it is a missing optional value that removes a key.
TEST(SessionAndTrackBodyTests, EmptyAndFalseValuesAreWrittenNotLeftOut) {
  // The golden table has just the true case. Here false must appear as a value, since leaving the
  // key out would hide the caller's choice.
  EXPECT_EQ(encodeBody(BodyCloseSession{.save_on_close = false}), R"({"save_on_close":false})");
  // The version rule does not depend on the path: a 2025.10.0 host still gets behavior_options,
  // which is itself an empty object that must be written.
  EXPECT_EQ(encodeBody(BodyOpenSession{.session_path = "", .hostVersion = k2025_10_0}),
            R"({"session_path":"","behavior_options":{}})");
  // Paths go out as given: no trailing slash removed, no relative path resolved.
  EXPECT_EQ(encodeBody(BodyOpenSession{.session_path = "Sessions/Song/", .hostVersion = kUnknown}),
            R"({"session_path":"Sessions\/Song\/"})");
  // Turning create_from_template off does not suppress the two template keys. The case also pins
  // tokens that the golden table does not use, such as FT_WAVE, SR_48000, Bit24 and IO_Last.
  EXPECT_EQ(encodeBody(BodyCreateSession{.session_name = "",
                                         .session_location = "",
                                         .file_type = PTSLSessionFileType::wave,
                                         .sample_rate = PTSLSampleRate::sr48000,
                                         .bit_depth = PTSLBitDepth::bit24,
                                         .input_output_settings = PTSLIOSettings::last,
                                         .is_interleaved = true,
                                         .is_cloud_project = false,
                                         .create_from_template = false,
                                         .template_group = "",
                                         .template_name = ""}),
            R"({"session_name":"","session_location":"","file_type":"FT_WAVE","sample_rate":"SR_48000",)"
            R"("bit_depth":"Bit24","input_output_settings":"IO_Last","is_interleaved":true,"is_cloud_project":false,)"
            R"("create_from_template":false,"template_group":"","template_name":""})");

  // An absent insertion track leaves its key out; an empty one is written.
  BodyCreateNewTracks tracks{.number_of_tracks = 0,
                             .track_name = "",
                             .track_format = PTSLTrackFormat::mono,
                             .track_type = PTSLNewTrackType::audio,
                             .track_timebase = PTSLTrackTimebase::samples,
                             .insertion_point_position = PTSLTrackInsertionPoint::first,
                             .insertion_point_track_name = std::nullopt,
                             .hostVersion = kUnknown};
  // Zero tracks go out as 0, with no lower limit applied by the body. The object closes right
  // after TIPoint_First because the optional track name is nullopt.
  EXPECT_EQ(encodeBody(tracks),
            R"({"number_of_tracks":0,"track_name":"","track_format":"TF_Mono","track_type":"TT_Audio",)"
            R"("track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},"insertion_point_position":"TIPoint_First"})");
  // Changes one field of the same object, so the single extra key in the next expected text can be
  // put down to it.
  tracks.insertion_point_track_name = "";
  EXPECT_EQ(encodeBody(tracks),
            R"({"number_of_tracks":0,"track_name":"","track_format":"TF_Mono","track_type":"TT_Audio",)"
            R"("track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},)"
            R"("insertion_point_position":"TIPoint_First","insertion_point_track_name":""})");

  // A default body holds an empty list rather than an absent one, so the key stays.
  EXPECT_EQ(encodeBody(BodyDeleteTracks{}), R"({"track_names":[]})");
  EXPECT_EQ(encodeBody(BodySelectTracksByName{.track_names = {}, .selection_mode = PTSLSelectionMode::replace}),
            R"({"track_names":[],"selection_mode":"SM_Replace","pagination_request":{"limit":0,"offset":0}})");
  // The counterpart of the golden case: names present and the flag false, so neither member
  // depends on the other to be written.
  EXPECT_EQ(encodeBody(BodyTrackState{.track_names = {"A", "B"}, .enabled = false}),
            R"({"track_names":["A","B"],"enabled":false})");
  EXPECT_EQ(encodeBody(BodyRenameTargetClip{.clip_name = "", .new_name = "", .rename_file = false}),
            R"({"clip_name":"","new_name":"","rename_file":false})");
}

using NameList = std::optional<std::vector<std::string>>;

// Feeds the same reply shapes to both reply types, which differ in the key of their list. A
// missing key and a JSON null both read as nullopt, [] reads as a present but empty list, and an
// unknown member does not disturb the read.
TEST(SessionAndTrackBodyTests, RepliesReadTheirOneListAndIgnoreTheRest) {
  const struct {
    // Pasted in as it stands, so it must end with a comma when a list follows and must not when
    // list is nullptr: "other":5, before a list, but "other":5 alone. Otherwise the text is not
    // valid JSON.
    const char* members;  // the members of the reply object besides the list's own key
    // A nullptr and the text null are different inputs with the same expected result: the first
    // leaves the key out, the second writes it with a null value.
    const char* list;     // the list's JSON value, or nullptr for a missing key
    // Keeps nullopt and an empty vector apart. They compare as unequal, so reading [] as absent
    // would fail its row.
    NameList expected;
  } cases[] = {
      {"", nullptr, std::nullopt},
      {"", "null", std::nullopt},
      {"", "[]", std::vector<std::string>{}},
      {"", R"(["Audio 1","Audio 2","Audio 1"])", std::vector<std::string>{"Audio 1", "Audio 2", "Audio 1"}},
      {R"("other":5,)", R"(["#FF0000"])", std::vector<std::string>{"#FF0000"}},
      {R"("other":5)", nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    // Takes the key as a parameter so that one row serves both replies. For the fifth row,
    // json("color_list") gives {"other":5,"color_list":["#FF0000"]}.
    const auto json = [&](const char* key) {
      std::string text = std::string("{") + c.members;
      if (c.list != nullptr) text += std::string("\"") + key + "\":" + c.list;
      return text + "}";
    };
    SCOPED_TRACE(json("list"));
    // Order and repeats matter: Audio 1, Audio 2, Audio 1 must come back as three entries in that
    // order.
    EXPECT_EQ(read<CreateNewTracksReply>(json("created_track_names")).created_track_names, c.expected);
    // Names such as Audio 1 are expected to pass through this list too, so the reader must not
    // insist on a colour format.
    EXPECT_EQ(read<ColorPaletteReply>(json("color_list")).color_list, c.expected);
  }
}

// Malformed input must raise an error rather than read as nullopt, which would look the same as a
// reply without the list. Both types get each input, so the object cases carry both keys, each
// with a bad value.
TEST(SessionAndTrackBodyTests, RepliesRefuseWhatIsNotAnObjectWithAListOfTexts) {
  // The first three inputs are valid JSON whose top level is not an object: an array, a text and
  // null. The other four are objects whose list is a text, a number, an array with one wrong
  // element, or an object.
  for (const char* json : {
           "[]",
           R"("created_track_names")",
           "null",
           R"({"created_track_names":"Audio 1","color_list":"#FF0000"})",
           R"({"created_track_names":5,"color_list":5})",
           R"({"created_track_names":["Audio 1",2],"color_list":["#FF0000",null]})",
           R"({"created_track_names":{},"color_list":{}})",
       }) {
    SCOPED_TRACE(json);
    // In the mixed array the first element, Audio 1, is a text and the second, 2, is not. The
    // whole read must fail rather than return the part that could be read.
    EXPECT_THROW(read<CreateNewTracksReply>(json), platform::DecodingError);
    // A null element inside the list is refused here, although null in place of the whole list
    // reads as absent.
    EXPECT_THROW(read<ColorPaletteReply>(json), platform::DecodingError);
  }
}

}  // namespace
}  // namespace varda::protools
