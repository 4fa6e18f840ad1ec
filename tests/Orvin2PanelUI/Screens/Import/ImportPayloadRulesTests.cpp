// The import job body built from the editor's tracks, the settings and the screen's choices: two
// whole bodies against their stored JSON, and the rules that decide single fields.
#include <gtest/gtest.h>

#include "ImportTestTracks.h"
#include "Orvin2PanelUI/Screens/Import/ImportPayloadBuilding.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Coding/JsonCoding.h"

namespace orvin2 {
namespace {

using importtest::editorTrack;

// Feeds buildImportPayload a pair of ImportChoices and ImportPayloadRequest values and checks the
// job body that comes back. Two tests compare the whole body as JSON text through jsonOf, and the
// rest read single fields of its data. Each request takes its defaults from settingsForTest, so a
// change there can shift both stored bodies as well as the field checks. Several tests edit one
// request or one set of choices and build again, so a later expectation rests on the assignments
// above it.
const platform::Uuid kFixedID = *platform::Uuid::parse("00000000-0000-4000-8000-000000000001");

// Takes the payload by value, so writing kFixedID over the instrument ids leaves the caller's
// object alone. Sorted keys and pretty printing give the text one fixed layout, which the stored
// bodies must match character for character, and unescaped slashes keep paths readable in them.
std::string jsonOf(ImportJobPayload payload) {
  for (auto& instrument : payload.data.tracks) instrument.id = kFixedID;
  return platform::JsonCoding::write(payload.encode(), {.escapeSlashes = false, .sortedKeys = true, .prettyPrinted = true});
}

// Sets up one category with a route, strip silence and a track preset, and one with none of these.
// The stored bodies can then show what a bare category leaves out: strip_silence_param_pairs has
// an entry for Drums and none for Keys, while category_order lists both.
ImportDefaults settingsForTest() {
  ImportDefaults defaults;
  defaults.categories.clear();
  ImportCategoryDefault drums;
  drums.id = "drums";
  drums.name = "Drums";
  drums.route = "Drum Bus";
  drums.stripSilence = true;
  drums.trackPreset = "Kit";
  ImportCategoryDefault keys;
  keys.id = "keys";
  keys.name = "Keys";
  defaults.categories = {drums, keys};
  defaults.proTools.importAudio = ImportAudioMode::copy;
  return defaults;
}

// Kick carries only a chosen route and Pad carries only the stereo and classification data, so the
// two entries under "tracks" show which optional keys each input adds.
TEST(ImportPayloadTest, ImportBody) {
  const auto kick = editorTrack("Kick", "Drums", "/stems/Kick.wav");
  const auto pad = editorTrack("Pad", "Keys", "/stems/Pad.wav");
  ImportChoices choices;
  choices.importType = ImportationType::spot;
  // Reaches the body because the import type is spot; FieldRules shows the same field dropped for
  // another type.
  choices.spotLocation = "0:01.500";
  choices.placeTracks = PlaceTracksType::topOfSession;
  // The outer blanks are trimmed, and the result fills both "file_name" and "name" with "Song".
  choices.sessionFileName = "  Song  ";
  // Routes are looked up by track id. This entry gives Kick its outputRoute and routeSet, and it
  // also turns "routing" on for the whole body.
  choices.selectedRoutes[kick.id] = RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt};
  ImportPayloadRequest request;
  request.tracks = {kick, pad};
  request.defaults = settingsForTest();
  request.sessionPath = "/sessions/Song.ptx";
  // The request is not marked as an organize, so this name must not reach the body:
  // "tracks_to_delete" comes out empty.
  request.tracksToDelete = {"ignored for an import"};
  // The stereo maps and the classifications are keyed by file path, not by track id, so these
  // strings must equal Pad's path exactly. The action becomes "pan" hardLeft, the verdict becomes
  // "f2m" with hasF2m true, and the original becomes originalFilePath.
  request.stereoActions["/stems/Pad.wav"] = StereoContentAction::monoLeft;
  request.stereoVerdicts["/stems/Pad.wav"] = FakeToMono::hardPannedLeft;
  request.stereoOriginals["/stems/Pad.wav"] = "/stems/originals/Pad.wav";
  AudioClassification classification;
  classification.instruments = {"Piano"};
  request.classifications["/stems/Pad.wav"] = classification;

  // With no source names given, oldName falls back to the file name, such as "Kick.wav", and
  // "path" is the folder holding the files. The Drums preset "Kit" stays out of
  // template_track_pairs in this routing mode.
  EXPECT_EQ(jsonOf(buildImportPayload(choices, request)), R"GOLDEN({
  "data" : {
    "category_order" : [
      "Drums",
      "Keys"
    ],
    "clip_renaming" : "none",
    "colour_style" : "colorPalette",
    "file_name" : "Song",
    "import_at" : "Spot",
    "import_audio" : "copy",
    "import_mode" : "routing",
    "imports_template_tracks" : false,
    "move_tracks" : false,
    "name" : "Song",
    "normalize_mode" : "peak",
    "path" : "/stems",
    "place_tracks" : "Top Session",
    "routing" : true,
    "spot_location" : "0:01.500",
    "stereo_pairs" : [],
    "strip_silence_param_pairs" : [
      {
        "category" : "Drums",
        "params" : {
          "endPadMs" : 0,
          "minDurationSeconds" : 0.1,
          "startPadMs" : 0,
          "thresholdDBFS" : -50
        }
      }
    ],
    "template_rows" : [],
    "template_track_pairs" : [],
    "track_height" : "small",
    "tracks" : [
      {
        "color" : 4279312947,
        "f2m" : "none",
        "file" : "/stems/Kick.wav",
        "hasF2m" : false,
        "name" : "Kick",
        "oldName" : "Kick.wav",
        "outputRoute" : {
          "name" : "Drum Bus",
          "type" : "bus"
        },
        "processed" : false,
        "routeSet" : true,
        "type" : "Drums"
      },
      {
        "color" : 4279312947,
        "f2m" : "hardPannedLeft",
        "file" : "/stems/Pad.wav",
        "hasF2m" : true,
        "instrumentType" : "Piano",
        "name" : "Pad",
        "oldName" : "Pad.wav",
        "originalFilePath" : "/stems/originals/Pad.wav",
        "pan" : "hardLeft",
        "processed" : false,
        "routeSet" : false,
        "type" : "Keys"
      }
    ],
    "tracks_to_delete" : []
  },
  "destination" : {
    "currentSession" : {}
  },
  "isOrganize" : false,
  "sessionPath" : "/sessions/Song.ptx"
})GOLDEN");
}

// The fourth argument of editorTrack is the source name, and it becomes oldName here in place of
// the file name: "Lead Vox" is sent with oldName "Vox 1".
TEST(ImportPayloadTest, OrganizeBodyWithAFoldedPair) {
  const auto drums = editorTrack("Drums", "Drums", "/session/Audio Files/Drums.L.wav", "Drums");
  // A track without a file is still sent, with an empty "file". Its category is not among the
  // defaults, so "Vocals" appears as the track's type but not in category_order.
  const auto vox = editorTrack("Lead Vox", "Vocals", std::nullopt, "Vox 1");
  ImportChoices choices;
  choices.placeTracks = PlaceTracksType::belowATrack;
  choices.anchorName = "Click";
  choices.importsTemplateTracks = true;
  // A choice for one track becomes template_track on that instrument alone. The
  // template_track_pairs entry is separate and is keyed by category.
  choices.templateTrackByTrack[drums.id] = "Kit";
  ImportPayloadRequest request;
  request.tracks = {drums, vox};
  request.isOrganize = true;
  request.defaults = settingsForTest();
  request.defaults.mode = ImportMode::trackPreset;
  // The ceiling is written only with normalizing enabled: -1 appears here as
  // normalize_ceiling_dbfs, and FieldRules expects no value when it is left alone.
  request.defaults.audioNormalize.isEnabled = true;
  request.defaults.audioNormalize.targetDBFS = -1;
  request.sessionTempoBPM = 96;
  request.sessionMeter = SessionMeter{6, 8};
  // Kept because isOrganize is set; the import body above drops its list.
  request.tracksToDelete = {"Bass.L", "Bass.R"};
  request.stereoPairs = {StereoTrackPair{"Drums", "Drums.L", "Drums.R", true}};

  // Inputs left unset either vanish or fall back. There is no sessionPath or spot_location key,
  // file_name is empty and "name" becomes "Orvin Import".
  EXPECT_EQ(jsonOf(buildImportPayload(choices, request)), R"GOLDEN({
  "data" : {
    "anchor_track" : "Click",
    "category_order" : [
      "Drums",
      "Keys"
    ],
    "clip_renaming" : "none",
    "colour_style" : "colorPalette",
    "file_name" : "",
    "import_at" : "Session",
    "import_audio" : "copy",
    "import_mode" : "trackPreset",
    "imports_template_tracks" : false,
    "move_tracks" : true,
    "name" : "Orvin Import",
    "normalize_ceiling_dbfs" : -1,
    "normalize_mode" : "peak",
    "path" : "/session/Audio Files",
    "place_tracks" : "Below Track",
    "routing" : false,
    "session_meter" : {
      "beats" : 6,
      "note_value" : 8
    },
    "session_tempo_bpm" : 96,
    "stereo_pairs" : [
      {
        "base" : "Drums",
        "hasClips" : true,
        "left" : "Drums.L",
        "right" : "Drums.R"
      }
    ],
    "strip_silence_param_pairs" : [
      {
        "category" : "Drums",
        "params" : {
          "endPadMs" : 0,
          "minDurationSeconds" : 0.1,
          "startPadMs" : 0,
          "thresholdDBFS" : -50
        }
      }
    ],
    "template_rows" : [],
    "template_track_pairs" : [
      {
        "category" : "Drums",
        "track_name" : "Kit"
      }
    ],
    "track_height" : "small",
    "tracks" : [
      {
        "color" : 4279312947,
        "f2m" : "none",
        "file" : "/session/Audio Files/Drums.L.wav",
        "hasF2m" : false,
        "name" : "Drums",
        "oldName" : "Drums",
        "processed" : false,
        "routeSet" : false,
        "template_track" : "Kit",
        "type" : "Drums"
      },
      {
        "color" : 4279312947,
        "f2m" : "none",
        "file" : "",
        "hasF2m" : false,
        "name" : "Lead Vox",
        "oldName" : "Vox 1",
        "processed" : false,
        "routeSet" : false,
        "type" : "Vocals"
      }
    ],
    "tracks_to_delete" : [
      "Bass.L",
      "Bass.R"
    ]
  },
  "destination" : {
    "currentSession" : {}
  },
  "isOrganize" : true
})GOLDEN");
}

// A route kept for a track that has left the editor does not switch the routing pass on.
TEST(ImportPayloadTest, RoutingFollowsTheTracksOwnRoutes) {
  const auto kept = editorTrack("Kick", "Drums", "/stems/Kick.wav");
  ImportChoices choices;
  // A random id matches no track in the request. Kick's category also has a default route, "Drum
  // Bus", and that alone does not turn routing on either.
  choices.selectedRoutes[platform::Uuid::random()] = RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt};
  ImportPayloadRequest request;
  request.tracks = {kept};
  request.defaults = settingsForTest();
  EXPECT_FALSE(buildImportPayload(choices, request).data.routing);
  // Added beside the stray entry, so the only difference between the two builds is a route whose
  // key is a track in the request.
  choices.selectedRoutes[kept.id] = RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt};
  EXPECT_TRUE(buildImportPayload(choices, request).data.routing);
}

// Two mono halves of one stereo source that reach the import as two tracks are panned apart under
// the interleaved pair rule; other names, other folders, a lone half and a pan of the track's own
// are left as they are.
TEST(ImportPayloadTest, TheHalvesOfAnUnmergedLeftRightPairArePannedApart) {
  // Files and pans run in parallel: pans[i] is expected for files[i], so both lists of a case need
  // the same length.
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::optional<TrackPan>> pans;
  };
  constexpr auto left = TrackPan::hardLeft;
  constexpr auto right = TrackPan::hardRight;
  // A space, a dot or an underscore may stand before the side letter, and the two halves may
  // differ in separator and extension: "vox.r.wav" pairs with "vox_l.aif". A hyphen does not
  // count, nor does an empty root as in " L.wav". In the last case "Keys L" and "Keys_L" are both
  // left halves of "Keys"; the first takes the pair and the second stays unpanned.
  const std::vector<Case> cases = {
      {"a space before the side", {"/s/Keys L.wav", "/s/Pad.wav", "/s/Keys R.wav"}, {left, std::nullopt, right}},
      {"a pair whose merge failed, either case", {"/s/vox.r.wav", "/s/vox_l.aif"}, {right, left}},
      {"a lone half", {"/s/Keys L.wav", "/s/Pad R.wav"}, {std::nullopt, std::nullopt}},
      {"two folders", {"/a/Keys L.wav", "/b/Keys R.wav"}, {std::nullopt, std::nullopt}},
      {"no root, or another separator", {"/s/ L.wav", "/s/ R.wav", "/s/Gtr-L.wav", "/s/Gtr-R.wav"},
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"the first half of a side pairs", {"/s/Keys L.wav", "/s/Keys_L.wav", "/s/Keys R.wav"},
       {left, std::nullopt, right}},
  };
  for (const Case& c : cases) {
    ImportPayloadRequest request;
    request.defaults = settingsForTest();
    for (const std::string& file : c.files) {
      request.tracks.push_back(editorTrack(std::filesystem::path(file).stem().string(), "Keys", file));
    }
    std::vector<std::optional<TrackPan>> pans;
    // The loop binds to a member of the returned temporary, which keeps the whole payload alive
    // until the loop ends. That holds while data and tracks are plain members, not accessor calls.
    for (const Instrument& track : buildImportPayload({}, request).data.tracks) pans.push_back(track.pan);
    EXPECT_EQ(pans, c.pans) << c.name;
  }

  // A half that has a pan of its own keeps the pair as it is; without the interleaved rule nothing
  // is panned.
  ImportPayloadRequest request;
  request.defaults = settingsForTest();
  request.tracks = {editorTrack("Keys L", "Keys", "/s/Keys L.wav"), editorTrack("Keys R", "Keys", "/s/Keys R.wav")};
  // The action wins over the name: "Keys R" ends up hardLeft, and "Keys L" gets no pan because its
  // partner is already decided.
  request.stereoActions["/s/Keys R.wav"] = StereoContentAction::monoLeft;
  auto tracks = buildImportPayload({}, request).data.tracks;
  EXPECT_EQ(tracks[0].pan, std::nullopt);
  EXPECT_EQ(tracks[1].pan, left);
  // Removes the track's own pan, so the missing pans below can only come from the changed split
  // rule.
  request.stereoActions.clear();
  request.defaults.stereoContent.splitStereoContent = StereoContentAction::noConversion;
  tracks = buildImportPayload({}, request).data.tracks;
  EXPECT_EQ(tracks[0].pan, std::nullopt);
  EXPECT_EQ(tracks[1].pan, std::nullopt);

  // A stereo file whose name ends like a half is no half.
  request.defaults = settingsForTest();
  // Only the first track becomes stereo, yet both lose their pan: with "Keys L" out of the
  // running, "Keys R" is a lone half.
  request.tracks[0].clips[0].model = std::make_shared<const orvin::editor::TrackModel>(
      48000.0, 48000, 2, std::vector<std::shared_ptr<const orvin::editor::PeakPyramid>>{});
  tracks = buildImportPayload({}, request).data.tracks;
  EXPECT_EQ(tracks[0].pan, std::nullopt);
  EXPECT_EQ(tracks[1].pan, std::nullopt);
}

// Runs on a request without tracks, so name, file name and path show their fallbacks. The choices
// and the request are changed step by step, and data is rebuilt before each group of checks.
TEST(ImportPayloadTest, FieldRules) {
  ImportPayloadRequest request;
  request.defaults = settingsForTest();
  ImportChoices choices;
  choices.placeTracks = PlaceTracksType::topOfSession;
  choices.importsTemplateTracks = true;
  // Template tracks are asked for, but an empty path gives nothing to import from, so the flag
  // comes out false and the rows stay empty.
  request.defaults.templatePath = "";
  auto data = buildImportPayload(choices, request).data;
  EXPECT_EQ(data.name, "Orvin Import");
  EXPECT_EQ(data.fileName, "");
  EXPECT_EQ(data.path, "");
  EXPECT_FALSE(data.moveTracks);
  EXPECT_FALSE(data.importsTemplateTracks);
  EXPECT_TRUE(data.templateRows.empty());
  EXPECT_FALSE(data.normalizeCeilingDBFS.has_value());
  // Placing below a track without an anchorName must leave the anchor unset instead of sending an
  // empty name.
  choices.placeTracks = PlaceTracksType::belowATrack;
  choices.importType = ImportationType::selection;
  // Left over from a spot import, in effect: with the type set to selection the location is not
  // sent.
  choices.spotLocation = "0:01.000";
  data = buildImportPayload(choices, request).data;
  EXPECT_FALSE(data.anchorTrackName.has_value());
  EXPECT_FALSE(data.spotLocation.has_value());
  EXPECT_TRUE(data.templateTrackByCategory.empty());
  // placeTracks is still belowATrack here, whereas the earlier false for moveTracks was read with
  // topOfSession and the starting mode.
  request.defaults.mode = ImportMode::matchTemplate;
  EXPECT_TRUE(buildImportPayload(choices, request).data.moveTracks);
}

}  // namespace
}  // namespace orvin2
