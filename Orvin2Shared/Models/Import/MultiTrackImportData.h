// MultiTrackImportData: the settings of one import or organize job: the tracks to bring in, how
// Pro Tools imports and names them, where they go in time and in the track list, routing, colour,
// Strip Silence and normalising per category, template and track-preset matching, the tempo and
// meter to set, the tracks to delete and the stereo pairs to fold.
//
// The panel's import screen model builds one per commit; the import job payload carries it to the
// helper in the run request, the panel's queue holds it with every queued job, and the helper's
// import and organize jobs read it. An immutable value: a changed record is a new copy.
//
// Stored form: one keyed object under snake_case keys. Reading accepts every key as missing (or
// null) and gives the field its default then; the two category maps are written as lists of pairs
// sorted by category, and are also read from their older forms (see decode).
//
// Copyable, comparable; safe to use from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "Orvin2Shared/Models/Import/CategoryNameMap.h"
#include "Orvin2Shared/Models/Import/ClipRenaming.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "Orvin2Shared/Models/Import/SessionMeter.h"
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct MultiTrackImportData {
  // A track of the session template, with the folder it belongs to.
  struct TemplateRow {
    std::string name;
    // Absent for a track at the top level.
    std::optional<std::string> folder;

    // "name" is required; a missing or null "folder" is absent.
    static TemplateRow decode(const platform::Decoder& decoder);
    // Writes "name", then "folder" only when present.
    platform::Value encode() const;

    friend bool operator==(const TemplateRow&, const TemplateRow&) = default;
  };

  // The key of the older form's list of categories that got Strip Silence with the standard
  // settings; read, never written.
  static constexpr std::string_view kLegacyStripSilenceCategoriesKey = "strip_silence_categories";

  // The fields in declaration order, each with its key and the value it takes when the key is
  // missing or null.

  std::string path;                                      // "path": the folder of the source audio
  std::string fileName;                                  // "file_name": the session name as typed, trimmed
  std::string name;                                      // "name": the import's name
  std::vector<Instrument> tracks;                        // "tracks": in the user's order
  bool routing = false;                                  // "routing": run the routing pass
  bool moveTracks = false;                               // "move_tracks": move tracks into routing folders
  ImportAudioMode importAudioMode = ImportAudioMode::copy;  // "import_audio"
  ClipRenaming clipRenaming = ClipRenaming::none;        // "clip_renaming"
  std::optional<TrackHeight> trackHeight;                // "track_height": absent when none is requested
  ImportationType importAt = ImportationType::sessionStart;  // "import_at"
  std::optional<std::string> spotLocation;               // "spot_location": for a marker or spot start
  PlaceTracksType placeTracks = PlaceTracksType::topOfSession;  // "place_tracks"
  std::optional<std::string> anchorTrackName;            // "anchor_track": for belowATrack
  // The categories whose tracks get Strip Silence, with their settings; written as
  // "strip_silence_param_pairs".
  CategoryNameMap<StripSilenceParams> stripSilenceParams;
  std::optional<float> normalizeCeilingDBFS;             // "normalize_ceiling_dbfs": absent: no normalising
  NormalizeMode normalizeMode = NormalizeMode::peak;     // "normalize_mode"
  ImportMode importMode = ImportMode::routing;           // "import_mode"
  std::optional<std::string> templatePath;               // "template_path"
  ColourStyle colourStyle = ColourStyle::colorPalette;   // "colour_style"
  std::optional<std::string> trackPresetsFolder;         // "track_presets_folder"
  // The template track each category's tracks are matched to; written as "template_track_pairs".
  CategoryNameMap<std::string> templateTrackByCategory;
  std::vector<TemplateRow> templateRows;                 // "template_rows"
  bool importsTemplateTracks = false;                    // "imports_template_tracks"
  std::optional<double> sessionTempoBPM;                 // "session_tempo_bpm": absent leaves the tempo
  std::optional<SessionMeter> sessionMeter;              // "session_meter": absent leaves the meter
  std::vector<std::string> tracksToDelete;               // "tracks_to_delete": removed tracks an organize deletes
  std::vector<StereoTrackPair> stereoPairs;              // "stereo_pairs": pairs an organize folds
  std::vector<std::string> categoryOrder;                // "category_order": categories in configured order

  // Every key may be missing or null. The Strip Silence map is read from the first of these that is
  // present: "strip_silence_param_pairs" (a list of {"category", "params"}; the first pair of a
  // category wins), "strip_silence_params" (an object from category to settings), or the older
  // "strip_silence_categories" (a list of names, each getting the standard settings). The template
  // track map likewise from "template_track_pairs" (a list of {"category", "track_name"}, first
  // wins) or "template_track_by_category" (an object). A value of the wrong kind, an enumeration
  // text its reading rejects, a failing nested record, a pair without one of its keys or a template
  // row without "name" fails the whole record with the coder's error.
  static MultiTrackImportData decode(const platform::Decoder& decoder);
  // Writes every key except the absent optionals, in a fixed order (see the .cpp); the maps as pair
  // lists sorted by category. The older keys are never written.
  platform::Value encode() const;

  // Field by field over all 28 fields; the maps compare their entries under canonical equivalence
  // of the category names. Tracks compare with equalsIgnoringId: a track's identifier is made
  // fresh whenever it is read, and a record written and read back must equal the one written.
  friend bool operator==(const MultiTrackImportData& a, const MultiTrackImportData& b);
};

}  // namespace orvin2
