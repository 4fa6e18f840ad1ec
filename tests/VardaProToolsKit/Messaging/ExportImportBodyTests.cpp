// The ExportMix and Import bodies as Pro Tools receives them: exact texts per host version (the
// expected texts live in data/), and the optional-field and spelling rules of their records.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "VardaProToolsKit/Messaging/BodyMessage.h"
#include "VardaProToolsKit/Messaging/Export/BodyExportMix.h"
#include "VardaProToolsKit/Messaging/Import/BodyImport.h"
#include "tests/VardaProToolsKit/Support/ExportMixFixtures.h"

namespace varda::protools {
namespace {

// One expected body text; the files end with a line break that is not part of the body.
std::string expectedBody(const std::string& name) {
  // Binary mode keeps the bytes as stored, since the comparison with the encoded body is exact.
  // The folder macro needs no slash at its end because one is added here.
  std::ifstream file(std::string(ORVIN_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  // ASSERT_TRUE cannot be used in a function that returns a value. With a file that does not open,
  // this failure names it, and the empty text returned then fails the caller's comparison as well.
  EXPECT_TRUE(file.good()) << name;
  // The braces matter: with parentheses this line would declare a function instead of reading the
  // file.
  std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Takes off one line feed at most, so "{}\n" becomes "{}" but a second line break or a carriage
  // return would stay and fail the comparison. The empty check comes first because back() on an
  // empty string is undefined.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Every field present; the import-back options name a new track at the session start, which must
// still go out in the older spelling to a modern host.
BodyExportMix fullExportMix() {
  // Designated initializers must follow the order in which the members are declared, so a new
  // field goes in at its declared place. The paths and "Stems/Drums" contain slashes, which the
  // encoder writes as \/, and the expected files have to hold them in that form.
  return BodyExportMix{
      .file_name = "Mix 1",
      .file_type = PTSLExportFileType::mp3,
      .audio_info = {.export_format = PTSLExportFormat::interleaved,
                     .bit_depth = PTSLBitDepth::bit24,
                     .sample_rate = PTSLSampleRate::sr48000,
                     .pad_to_frame_boundary = PTSLTripleBool::off,
                     .delivery_format = PTSLDeliveryFormat::singleFile,
                     .compression_type = PTSLCompressionType::pcm,
                     .sample_rate_custom = 47952},
      .video_info = {.include_video = PTSLTripleBool::off,
                     .export_option = PTSLVideoExportOption::sameAsSource,
                     .replace_timecode_track = PTSLTripleBool::unset,
                     .codec_info =
                         ExportCodecInfo{.codec_name = "H.264",
                                         .property_list = {{"quality", PTSLPropertyValueType::int32, "80"},
                                                           {"profile", PTSLPropertyValueType::string, "High"}}}},
      .location_info = {.file_destination = PTSLFileDestination::directory,
                        .directory = "/Users/me/Bounces",
                        .import_after_bounce = PTSLTripleBool::on,
                        .import_options =
                            ExportImportOptions{.import_destination = PTSLMediaDestination::newTrack,
                                                .import_location = PTSLMediaLocation::sessionStart,
                                                .gaps_between_clips = 0,
                                                .import_audio_from_file = PTSLTripleBool::on,
                                                .remove_existing_video_tracks = PTSLTripleBool::off,
                                                .remove_existing_video_clips = PTSLTripleBool::off,
                                                .clear_destination_video_track_playlist = PTSLTripleBool::off}},
      .offline_bounce = PTSLTripleBool::on,
      .mix_source_list = {{PTSLExportSourceType::output, "Out 1-2"}, {PTSLExportSourceType::bus, "Stems/Drums"}},
      .preset_path = "/Presets/Bounce.preset",
      .dolby_atmos_info = ExportDolbyAtmosInfo{.add_first_frame_of_action = PTSLTripleBool::on,
                                               .timecode_value = "01:00:00:00",
                                               .frame_rate = 24,
                                               .property_list = {}},
      .audio_encoding_options = ExportAudioEncodingOptions{ExportMP3EncodingOptions{
          .bit_rate = PTSLMP3BitRate::kbps320, .quality = PTSLMP3Quality::highest}},
      .start_time = PTSLTimelineLocation{.location = "0", .time_type = PTSLTimelineLocationType::samples},
      .end_time = PTSLTimelineLocation{.location = "480000", .time_type = PTSLTimelineLocationType::samples}};
}

using fixtures::kMinimalExportMix;
using fixtures::minimalExportMix;

// The export mix body as the client sends it: unchanged to 2025.6 and later, without the fields
// introduced with 2025.6 to older and unknown hosts.
BodyExportMix exportMixFor(const HostVersion& version) {
  // The record built here carries no host version, unlike the import records below, so the choice
  // of fields has to be made before encodeBody is called.
  const BodyExportMix body = fullExportMix();
  // An unknown host and 2025.5.9 lose audio_encoding_options, start_time and end_time; 2025.6.0
  // and 2025.10.0 get the full body.
  return PTSLVocabulary::usesModernTokens(version) ? body : body.omittingModernFields();
}

// The worked example: two files copied into new tracks at the session start, placed by their start.
BodyImport audioImportFor(const HostVersion& version) {
  // The version is set twice, on the audio data and on its location data, because each record
  // picks its spelling from its own copy. For 2025.5.9 the tokens are MD_NewTrack, ML_SessionStart
  // and Start; for 2025.6.0 they are MDestination_NewTrack, MLocation_SessionStart and
  // SLType_Start. Setting just one of the two would mix the spellings in one body.
  return BodyImport(PTSLImportType::audio,
                    AudioData{.file_list = {"/Audio/Kick.wav", "/Audio/Snare 2.wav"},
                              .audio_operations = PTSLAudioOperation::copy,
                              .destination = PTSLMediaDestination::newTrack,
                              .location = PTSLMediaLocation::sessionStart,
                              .destination_path = "/Session/Audio Files",
                              .location_data = {.location_type = PTSLSpotLocationType::start,
                                                .location = {.time_type = PTSLTimelineLocationType::minSecs,
                                                             .location = "00:00:00.000"},
                                                .hostVersion = version},
                              .hostVersion = version});
}

// A session import passes the source path as its own argument, and its data needs the version
// once, as the nested track data holds flags and a path but no tokens. One flag is false beside
// two that are true, which shows that a false flag is written and not left out.
BodyImport sessionImportFor(const HostVersion& version) {
  return BodyImport(PTSLImportType::session, "/Sessions/Source/Source.ptx",
                    SessionData{.audio_options = PTSLAudioMediaOptions::linkToSource,
                                .audio_handle_size = 1000,
                                .video_options = PTSLVideoMediaOptions::linkToSource,
                                .match_options = PTSLMatchTrackOptions::matchTracks,
                                .playlist_options = PTSLMainPlaylistOptions::doNotImport,
                                .track_data_to_import = {.track_data_preset_path = "/Presets/Drums.tdp",
                                                         .clip_gain = true,
                                                         .clips_and_media = true,
                                                         .volume_automation = false},
                                .timecode_mapping_units = PTSLTimeCodeMappingOptions::maintainAbsolute,
                                .timecode_mapping_start_time = "00:00:00:00",
                                .adjust_session_start_time_to_match_source = false,
                                .hostVersion = version});
}

// Four hosts share two sets of expected files, because the spelling changes between 2025.5.9 and
// 2025.6.0 and not again by 2025.10.0. The unknown host uses the legacy set. A change to any of
// the three builders above needs both files of that body changed too.
TEST(ExportImportBodyTests, GoldenBodiesPerHostVersion) {
  struct Row {
    // Used just for the trace message, so that a failure tells apart two hosts that read the same
    // file.
    const char* host;
    HostVersion version;
    const char* spelling;  // which expected files apply: "legacy" or "modern"
  };
  const Row rows[] = {
      {"unknown", std::nullopt, "legacy"},
      {"2025.5.9", PTSLVersion{2025, 5, 9}, "legacy"},
      {"2025.6.0", PTSLVersion{2025, 6, 0}, "modern"},
      {"2025.10.0", PTSLVersion{2025, 10, 0}, "modern"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.host);
    // The first piece is made a std::string because two plain character pointers cannot be added.
    // For 2025.6.0 the suffix is "-modern.json", and the first file read is ExportMix-modern.json.
    const std::string suffix = std::string("-") + row.spelling + ".json";
    EXPECT_EQ(encodeBody(exportMixFor(row.version)), expectedBody("ExportMix" + suffix));
    EXPECT_EQ(encodeBody(audioImportFor(row.version)), expectedBody("ImportAudio" + suffix));
    EXPECT_EQ(encodeBody(sessionImportFor(row.version)), expectedBody("ImportSession" + suffix));
  }
}

TEST(ExportMixBodyTests, AbsentOptionalsAreLeftOutAndEmptyListsStay) {
  EXPECT_EQ(encodeBody(minimalExportMix()), kMinimalExportMix);
}

TEST(ExportMixBodyTests, OmittingModernFieldsDropsOnlyTheThree) {
  // The full body keeps preset_path and dolby_atmos_info: the legacy golden text has nine keys.
  const BodyExportMix legacy = fullExportMix().omittingModernFields();
  // Fails if even one of the three is still present, and the next check fails if either of the two
  // kept fields is gone. The comparison with the expected file then covers the rest of the body.
  EXPECT_FALSE(legacy.audio_encoding_options || legacy.start_time || legacy.end_time);
  EXPECT_TRUE(legacy.preset_path && legacy.dolby_atmos_info);
  EXPECT_EQ(encodeBody(legacy), expectedBody("ExportMix-legacy.json"));
  // A body without them is unchanged.
  EXPECT_EQ(encodeBody(minimalExportMix().omittingModernFields()), kMinimalExportMix);
}

// Two levels of optional are at work: the outer one has a value, so its key is written, and the
// inner one has none, so the object stays empty. Treating an empty inner value as an absent outer
// one would lose the key.
TEST(ExportMixBodyTests, EncodingOptionsWithoutMP3SettingsStillGoOutAsAnEmptyObject) {
  BodyExportMix body = minimalExportMix();
  body.audio_encoding_options = ExportAudioEncodingOptions{.encoding_options_mp3 = std::nullopt};
  std::string expected(kMinimalExportMix);
  // Inserts before the closing brace, the last character of the minimal text: {"a":1} would become
  // {"a":1,"audio_encoding_options":{}}. This works because the key comes after all the keys of
  // the minimal body.
  expected.insert(expected.size() - 1, R"(,"audio_encoding_options":{})");
  EXPECT_EQ(encodeBody(body), expected);
}

// An empty list and an absent value behave differently: file_list goes out as [], while
// destination_path gets no key. With no host version in either record, the older spellings are
// expected.
TEST(ImportBodyTests, EmptyFileListAndAbsentFolderAndPresetPath) {
  const AudioData audio{.file_list = {},
                        .audio_operations = PTSLAudioOperation::default_,
                        .destination = PTSLMediaDestination::clipList,
                        .location = PTSLMediaLocation::spot,
                        .destination_path = std::nullopt,
                        .location_data = {.location_type = PTSLSpotLocationType::syncPoint,
                                          .location = {.time_type = PTSLTimelineLocationType::samples, .location = ""},
                                          .hostVersion = std::nullopt},
                        .hostVersion = std::nullopt};
  // The whole text is compared, so it also shows that an audio import writes no key for session
  // data or a session path.
  EXPECT_EQ(
      encodeBody(BodyImport(PTSLImportType::audio, audio)),
      R"({"import_type":"Audio","audio_data":{"file_list":[],"audio_operations":"Default",)"
      R"("destination":"MD_ClipList","location":"ML_Spot",)"
      R"("location_data":{"location_type":"SyncPoint","location":{"time_type":"TLType_Samples","location":""}}}})");
  // A default record still writes its three flags as false; the preset path, which has no value,
  // is the one key left out.
  EXPECT_EQ(encodeBody(TrackDataToImport{}),
            R"({"clip_gain":false,"clips_and_media":false,"volume_automation":false})");
}

TEST(ImportBodyTests, EachRecordSpellsForItsOwnHostVersion) {
  // The audio data is written for 2025.6.0, its spot location for an unknown host.
  AudioData audio = audioImportFor(PTSLVersion{2025, 6, 0}).audio_data.value();
  // Changes the inner version alone. The audio data keeps 2025.6.0, which gives one body with both
  // spellings and shows that the outer version is not passed down.
  audio.location_data.hostVersion = std::nullopt;
  const std::string text = encodeBody(BodyImport(PTSLImportType::audio, audio));
  // One search covers both tokens, so the two keys must also be neighbours in this order.
  EXPECT_NE(text.find(R"("destination":"MDestination_NewTrack","location":"MLocation_SessionStart")"),
            std::string::npos)
      << text;
  // The quote before Start is part of the search, so the newer token SLType_Start would not be
  // found by it.
  EXPECT_NE(text.find(R"("location_type":"Start")"), std::string::npos) << text;
}

}  // namespace
}  // namespace varda::protools
