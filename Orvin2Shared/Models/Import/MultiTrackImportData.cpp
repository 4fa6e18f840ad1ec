/*
 * Converts the settings of one job to and from their stored object and compares two such records.
 * Most fields pass straight between a key and a member, while the two category maps go through
 * helpers: on reading, the helper picks one of several stored forms, and on writing, the map is
 * flattened into a list of pairs. Comparison is split in the same way, into plain fields, tracks
 * and maps, because the tracks and maps need their own notion of equality. A new field therefore
 * has to be added to the reading, the writing and the comparison.
 */
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"

#include <algorithm>
#include <tuple>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

// The written form of one entry of the Strip Silence map.
struct CategoryStripParams {
  std::string category;
  StripSilenceParams params;

  static CategoryStripParams decode(const platform::Decoder& decoder) {
    decoder.container();
    // Braced initializers run left to right, so "category" is read before "params"; neither has a
    // fallback.
    return {decoder.decode<std::string>("category"), decoder.decode<StripSilenceParams>("params")};
  }
  platform::Value encode() const {
    return platform::KeyedEncoder().encode("category", category).encode("params", params).value();
  }
};

// The written form of one entry of the template track map.
struct CategoryTemplateTrack {
  std::string category;
  std::string trackName;

  static CategoryTemplateTrack decode(const platform::Decoder& decoder) {
    decoder.container();
    return {decoder.decode<std::string>("category"), decoder.decode<std::string>("track_name")};
  }
  platform::Value encode() const {
    return platform::KeyedEncoder().encode("category", category).encode("track_name", trackName).value();
  }
};

// For each map the pairs key is the one written; the map key below it is only read.
constexpr std::string_view kStripSilencePairs = "strip_silence_param_pairs";
constexpr std::string_view kStripSilenceMap = "strip_silence_params";
constexpr std::string_view kTemplateTrackPairs = "template_track_pairs";
constexpr std::string_view kTemplateTrackMap = "template_track_by_category";

// Tells whether a key holds something other than null, which decides the stored form to read. The
// decoder must hold a dictionary, because the result of dictionaryIf() is used untested; both
// callers run after MultiTrackImportData::decode has called container().
bool present(const platform::Decoder& decoder, std::string_view key) {
  const platform::Value* value = decoder.value().dictionaryIf()->find(key);
  return value != nullptr && !value->isNull();
}

// An object from category name to T, read member by member into a map under canonical equivalence
// (of two equivalent spellings in one object, the first wins).
template <class T>
CategoryNameMap<T> decodeCategoryObject(const platform::Decoder& object) {
  CategoryNameMap<T> map;
  object.forEachMember([&](const std::string& category, const platform::Decoder& member) {
    // The member is decoded before emplace looks for the category, so a repeated category must
    // still hold a readable value even though that value is then dropped.
    map.emplace(category, member.decodeSingle<T>());
  });
  return map;
}

// The stored forms are tried newest first and never merged. An empty pair list still counts as
// present: with "strip_silence_param_pairs" as [] and "strip_silence_categories" as ["Drums"], the
// map comes back empty.
CategoryNameMap<StripSilenceParams> decodeStripSilence(const platform::Decoder& decoder) {
  CategoryNameMap<StripSilenceParams> map;
  if (present(decoder, kStripSilencePairs)) {
    for (auto& pair : decoder.decode<std::vector<CategoryStripParams>>(kStripSilencePairs)) {
      // emplace leaves an existing entry alone, which is what makes the first pair of a category
      // win; assigning by key would let the last one win.
      map.emplace(std::move(pair.category), pair.params);
    }
    return map;
  }
  if (present(decoder, kStripSilenceMap)) return decodeCategoryObject<StripSilenceParams>(decoder.nested(kStripSilenceMap));
  const auto legacy = MultiTrackImportData::kLegacyStripSilenceCategoriesKey;
  // Older lists hold names only, so ["Drums", "Bass"] gives two entries with default-constructed
  // settings. A missing or null key gives an empty list and so an empty map. When such a record is
  // written again, its entries go out as pairs.
  for (auto& category : decoder.decode(legacy, std::vector<std::string>{})) map.emplace(std::move(category), StripSilenceParams{});
  return map;
}

// Follows the same precedence as decodeStripSilence but has no third form: with neither key
// present the map stays empty.
CategoryNameMap<std::string> decodeTemplateTracks(const platform::Decoder& decoder) {
  CategoryNameMap<std::string> map;
  if (present(decoder, kTemplateTrackPairs)) {
    for (auto& pair : decoder.decode<std::vector<CategoryTemplateTrack>>(kTemplateTrackPairs)) {
      map.emplace(std::move(pair.category), std::move(pair.trackName));
    }
    return map;
  }
  if (present(decoder, kTemplateTrackMap)) return decodeCategoryObject<std::string>(decoder.nested(kTemplateTrackMap));
  return map;
}

// The map's entries in its order, which is the written order.
std::vector<CategoryStripParams> stripSilencePairs(const CategoryNameMap<StripSilenceParams>& map) {
  std::vector<CategoryStripParams> pairs;
  pairs.reserve(map.size());
  for (const auto& [category, params] : map) pairs.push_back({category, params});
  return pairs;
}

// The list takes over the map's iteration order, so equal maps built in different orders are
// written alike as long as the map keeps its entries sorted.
std::vector<CategoryTemplateTrack> templateTrackPairs(const CategoryNameMap<std::string>& map) {
  std::vector<CategoryTemplateTrack> pairs;
  pairs.reserve(map.size());
  for (const auto& [category, trackName] : map) pairs.push_back({category, trackName});
  return pairs;
}

// The four-iterator form of std::equal returns false for lists of different length instead of
// reading past the shorter one. Tracks are compared position by position, so the same tracks in
// another order are not equal.
bool sameTracks(const std::vector<Instrument>& a, const std::vector<Instrument>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Instrument& x, const Instrument& y) {
    return equalsIgnoringId(x, y);
  });
}

// Every field but the tracks and the two maps, in declaration order.
auto plainFields(const MultiTrackImportData& d) {
  // References only, valid while `d` lives. These 25 fields plus the tracks and the two maps make
  // up the whole record, and a field missing from this list would be ignored by operator==. The
  // tempo and the ceiling compare as floating-point numbers, so a record holding a NaN there is
  // not equal even to itself.
  return std::tie(d.path, d.fileName, d.name, d.routing, d.moveTracks, d.importAudioMode, d.clipRenaming, d.trackHeight,
                  d.importAt, d.spotLocation, d.placeTracks, d.anchorTrackName, d.normalizeCeilingDBFS, d.normalizeMode,
                  d.importMode, d.templatePath, d.colourStyle, d.trackPresetsFolder, d.templateRows,
                  d.importsTemplateTracks, d.sessionTempoBPM, d.sessionMeter, d.tracksToDelete, d.stereoPairs,
                  d.categoryOrder);
}

}  // namespace

MultiTrackImportData::TemplateRow MultiTrackImportData::TemplateRow::decode(const platform::Decoder& decoder) {
  decoder.container();
  return TemplateRow{decoder.decode<std::string>("name"), decoder.decodeIfPresent<std::string>("folder")};
}

platform::Value MultiTrackImportData::TemplateRow::encode() const {
  return platform::KeyedEncoder().encode("name", name).encodeIfPresent("folder", folder).value();
}

MultiTrackImportData MultiTrackImportData::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Each plain field is assigned below, so the fallbacks given in these calls, not the
  // initializers in the struct, decide what a missing key yields. The two sets have to be changed
  // together, or a record read from an empty object would differ from a default-constructed one.
  MultiTrackImportData d;
  d.path = decoder.decode("path", std::string{});
  d.fileName = decoder.decode("file_name", std::string{});
  d.name = decoder.decode("name", std::string{});
  d.tracks = decoder.decode("tracks", std::vector<Instrument>{});
  d.routing = decoder.decode("routing", false);
  d.moveTracks = decoder.decode("move_tracks", false);
  d.importAudioMode = decoder.decode("import_audio", ImportAudioMode::copy);
  d.clipRenaming = decoder.decode("clip_renaming", ClipRenaming::none);
  d.trackHeight = decoder.decodeIfPresent<TrackHeight>("track_height");
  d.importAt = decoder.decode("import_at", ImportationType::sessionStart);
  d.spotLocation = decoder.decodeIfPresent<std::string>("spot_location");
  d.placeTracks = decoder.decode("place_tracks", PlaceTracksType::topOfSession);
  d.anchorTrackName = decoder.decodeIfPresent<std::string>("anchor_track");
  // Takes the whole decoder rather than one key, since the map may sit under any of three keys.
  d.stripSilenceParams = decodeStripSilence(decoder);
  d.normalizeCeilingDBFS = decoder.decodeIfPresent<float>("normalize_ceiling_dbfs");
  // The mode is filled in even when the ceiling is absent: an object with neither key gives peak
  // and no ceiling, which still means no normalising.
  d.normalizeMode = decoder.decode("normalize_mode", NormalizeMode::peak);
  d.importMode = decoder.decode("import_mode", ImportMode::routing);
  d.templatePath = decoder.decodeIfPresent<std::string>("template_path");
  d.colourStyle = decoder.decode("colour_style", ColourStyle::colorPalette);
  d.trackPresetsFolder = decoder.decodeIfPresent<std::string>("track_presets_folder");
  d.templateTrackByCategory = decodeTemplateTracks(decoder);
  d.templateRows = decoder.decode("template_rows", std::vector<TemplateRow>{});
  d.importsTemplateTracks = decoder.decode("imports_template_tracks", false);
  d.sessionTempoBPM = decoder.decodeIfPresent<double>("session_tempo_bpm");
  d.sessionMeter = decoder.decodeIfPresent<SessionMeter>("session_meter");
  d.tracksToDelete = decoder.decode("tracks_to_delete", std::vector<std::string>{});
  d.stereoPairs = decoder.decode("stereo_pairs", std::vector<StereoTrackPair>{});
  d.categoryOrder = decoder.decode("category_order", std::vector<std::string>{});
  return d;
}

// Absent optionals leave their key out, and decode reads a missing key back as absent. The order
// of the calls is the written order and differs from the declaration order near the end, where
// "template_rows" and "imports_template_tracks" follow "category_order".
platform::Value MultiTrackImportData::encode() const {
  return platform::KeyedEncoder()
      .encode("path", path)
      .encode("file_name", fileName)
      .encode("name", name)
      .encode("tracks", tracks)
      .encode("routing", routing)
      .encode("move_tracks", moveTracks)
      .encode("import_audio", importAudioMode)
      .encode("clip_renaming", clipRenaming)
      .encodeIfPresent("track_height", trackHeight)
      .encode("import_at", importAt)
      .encodeIfPresent("spot_location", spotLocation)
      .encode("place_tracks", placeTracks)
      .encodeIfPresent("anchor_track", anchorTrackName)
      .encode(std::string(kStripSilencePairs), stripSilencePairs(stripSilenceParams))
      .encodeIfPresent("normalize_ceiling_dbfs", normalizeCeilingDBFS)
      .encode("normalize_mode", normalizeMode)
      .encode("import_mode", importMode)
      .encodeIfPresent("template_path", templatePath)
      .encode("colour_style", colourStyle)
      .encodeIfPresent("track_presets_folder", trackPresetsFolder)
      .encode(std::string(kTemplateTrackPairs), templateTrackPairs(templateTrackByCategory))
      .encodeIfPresent("session_tempo_bpm", sessionTempoBPM)
      .encodeIfPresent("session_meter", sessionMeter)
      .encode("tracks_to_delete", tracksToDelete)
      .encode("stereo_pairs", stereoPairs)
      .encode("category_order", categoryOrder)
      .encode("template_rows", templateRows)
      .encode("imports_template_tracks", importsTemplateTracks)
      .value();
}

bool operator==(const MultiTrackImportData& a, const MultiTrackImportData& b) {
  // The plain fields go first, so a difference there ends the comparison before tracks or maps are
  // walked. Comparing the track vectors with == would bring in the identifiers, and a record would
  // then never equal its written and read copy once it holds a track.
  return plainFields(a) == plainFields(b) && sameTracks(a.tracks, b.tracks) &&
         sameEntries(a.stripSilenceParams, b.stripSilenceParams) &&
         sameEntries(a.templateTrackByCategory, b.templateTrackByCategory);
}

}  // namespace orvin2
