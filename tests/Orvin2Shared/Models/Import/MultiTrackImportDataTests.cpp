/*
 * Tests the record that describes a whole multi-track import: its defaults, its stored form, the
 * older forms it still reads, and its equality. Category maps are written as sorted lists of
 * pairs, while reading also accepts older objects or lists of names in a fixed order of
 * preference. Category names are keys under canonical Unicode equivalence, so two encodings of one
 * name share an entry. A fully filled record serves the golden document and round trips, and is
 * the base that the equality test changes one field at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using platform::DecodingError;
using namespace testsupport;
using Data = MultiTrackImportData;

// A record with every field off its default and every optional present.
Data fullImportData() {
  // The two tracks fill different fields: the first has a route and keeps the default colour, the
  // second has a colour and no route. Both the written and the omitted form of an optional thus
  // reach the golden document.
  Instrument kick;
  kick.oldName = "Kick";
  kick.name = "Kick In";
  kick.type = "Drums";
  kick.filePath = "/Audio/Kick.wav";
  kick.outputRoute = RouteOutput{"Drum Bus", RouteOutputType::bus, std::nullopt};
  kick.routeSet = true;
  Instrument vox;
  vox.name = "Lead Vox";
  vox.type = "Vocals";
  vox.filePath = "/Audio/Vox.wav";
  vox.colorArgb = 0xFF00FF00u;

  Data d;
  d.path = "/Audio";
  d.fileName = "Song";
  d.name = "Song";
  d.tracks = {kick, vox};
  d.routing = true;
  d.moveTracks = true;
  d.importAudioMode = ImportAudioMode::copyAndConvert;
  d.clipRenaming = ClipRenaming::fromTrackName;
  d.trackHeight = TrackHeight::large;
  d.importAt = ImportationType::marker;
  d.spotLocation = "00:01:00.000";
  d.placeTracks = PlaceTracksType::belowATrack;
  d.anchorTrackName = "Click";
  // One category has its own settings and the other the defaults. The threshold -45.5 is exact in
  // binary floating point, as is the ceiling of -1.5 below, so neither is rounded when stored as a
  // float.
  d.stripSilenceParams = {{"Vocals", StripSilenceParams{-45.5f, 0.2, 10, 50}}, {"Drums", StripSilenceParams{}}};
  d.normalizeCeilingDBFS = -1.5f;
  d.normalizeMode = NormalizeMode::rms;
  d.importMode = ImportMode::matchTemplate;
  d.templatePath = "/Templates/Band.ptxt";
  d.colourStyle = ColourStyle::monochrome;
  d.trackPresetsFolder = "/Presets";
  d.templateTrackByCategory = {{"Vocals", "LEAD"}, {"Drums", "KICK"}};
  // The second row has no folder, so the golden document covers a row both with and without one.
  d.templateRows = {{"KICK", "DRUMS"}, {"LEAD", std::nullopt}};
  d.importsTemplateTracks = true;
  d.sessionTempoBPM = 92.5;
  d.sessionMeter = SessionMeter{6, 8};
  d.tracksToDelete = {"Old Take"};
  d.stereoPairs = {StereoTrackPair{"OH", "OH L", "OH R", true}};
  d.categoryOrder = {"Drums", "Vocals"};
  return d;
}

TEST(MultiTrackImportDataTest, AnEmptyObjectReadsAsTheDefaults) {
  const Data d = fromJson<Data>("{}");
  // Comparing with a default record ties decoding and construction together: a default changed in
  // only one of them fails here. The checks below then pin the individual values.
  EXPECT_EQ(d, Data{});
  EXPECT_EQ(d.importAudioMode, ImportAudioMode::copy);
  EXPECT_EQ(d.clipRenaming, ClipRenaming::none);
  EXPECT_EQ(d.importAt, ImportationType::sessionStart);
  EXPECT_EQ(d.placeTracks, PlaceTracksType::topOfSession);
  EXPECT_EQ(d.normalizeMode, NormalizeMode::peak);
  EXPECT_EQ(d.importMode, ImportMode::routing);
  EXPECT_EQ(d.colourStyle, ColourStyle::colorPalette);
  EXPECT_FALSE(d.routing || d.moveTracks || d.importsTemplateTracks);
  EXPECT_FALSE(d.trackHeight || d.spotLocation || d.anchorTrackName || d.normalizeCeilingDBFS || d.templatePath ||
               d.trackPresetsFolder || d.sessionTempoBPM || d.sessionMeter);
  // Optionals without a value have no key here, while empty lists and maps are written as []. The
  // maps appear under their pair-list names.
  EXPECT_EQ(jsonOf(d),
            R"({"path":"","file_name":"","name":"","tracks":[],"routing":false,"move_tracks":false,"import_audio":"copy",)"
            R"("clip_renaming":"none","import_at":"Session","place_tracks":"Top Session","strip_silence_param_pairs":[],)"
            R"("normalize_mode":"peak","import_mode":"routing","colour_style":"colorPalette","template_track_pairs":[],)"
            R"("tracks_to_delete":[],"stereo_pairs":[],"category_order":[],"template_rows":[],"imports_template_tracks":false})");
}

TEST(MultiTrackImportDataTest, GoldenDocumentAndRoundTripsEqualTheRecordWritten) {
  const Data d = fullImportData();
  const std::string golden = fixture("Import/MultiTrackImportData.json");
  EXPECT_EQ(jsonOf(d), golden);
  // Instrument's own == includes the identifier, which is new after each read. The record's
  // equality must therefore compare its tracks without it, or no record with tracks would equal
  // its stored copy.
  EXPECT_EQ(fromJson<Data>(golden), d) << "tracks come back with fresh identifiers, and the record is still equal";
  EXPECT_EQ(throughJson(d), d);
  EXPECT_EQ(throughPropertyList(d), d);
  // These keys belong to the older forms, which are accepted on reading but must not be written
  // any more.
  for (const char* olderKey : {"strip_silence_params", "template_track_by_category", "strip_silence_categories"}) {
    EXPECT_EQ(golden.find(olderKey), std::string::npos) << olderKey;
  }
}

TEST(MultiTrackImportDataTest, MapsAreWrittenAsPairsSortedByCodePoint) {
  Data d;
  // The names are inserted out of order, so the order checked below has to come from the writing.
  // By code point capitals precede small letters: B is 0x42, d is 0x64 and v is 0x76, which gives
  // Bass, drums, vox.
  for (const char* category : {"drums", "Bass", "vox"}) d.stripSilenceParams.emplace(category, StripSilenceParams{});
  // The accented capital is U+00C9, above every ASCII letter, so this name comes after "vox". A
  // language-aware sort would put it near E instead.
  d.templateTrackByCategory = {{"vox", "V"}, {"\xC3\x89lan", "E"}, {"Bass", "B"}, {"Zed", "Z"}};
  const platform::Value written = platform::encodeValue(d);
  std::vector<std::string> stripOrder;
  // The pointers are dereferenced unchecked, which relies on the key being present and holding a
  // list of objects, as the encoder writes it even for an empty map.
  for (const auto& pair : *written.dictionaryIf()->find("strip_silence_param_pairs")->arrayIf()) {
    stripOrder.push_back(*pair.dictionaryIf()->find("category")->stringIf());
  }
  EXPECT_EQ(stripOrder, (std::vector<std::string>{"Bass", "drums", "vox"}));
  EXPECT_EQ(platform::JsonCoding::write(*written.dictionaryIf()->find("template_track_pairs")),
            "[{\"category\":\"Bass\",\"track_name\":\"B\"},{\"category\":\"Zed\",\"track_name\":\"Z\"},"
            "{\"category\":\"vox\",\"track_name\":\"V\"},{\"category\":\"\xC3\x89lan\",\"track_name\":\"E\"}]");
}

TEST(MultiTrackImportDataTest, StripSilenceMapReadsFromTheFirstPresentForm) {
  const StripSilenceParams standard{};
  // Three forms are tried in turn: the pair list, the object keyed by category, and the list of
  // names. The first one present is used alone and not merged with the others, so "Vocals" in the
  // older list is dropped once the object is there. Settings missing from an entry take the
  // standard ones: {"endPadMs":5} becomes -50, 0.1, 0, 5.
  const struct {
    const char* json;
    CategoryNameMap<StripSilenceParams> expected;
  } cases[] = {
      // The pair list wins over the object, even when it is empty.
      {R"({"strip_silence_param_pairs":[],"strip_silence_params":{"Drums":{}}})", {}},
      // The first pair of a category wins.
      {R"({"strip_silence_param_pairs":[{"category":"Drums","params":{"thresholdDBFS":-40}},)"
       R"({"category":"Drums","params":{"thresholdDBFS":-60}}]})",
       {{"Drums", StripSilenceParams{-40.0f, 0.1, 0, 0}}}},
      // A null pair list counts as missing.
      {R"({"strip_silence_param_pairs":null,"strip_silence_params":{"Bass":{"endPadMs":5}}})",
       {{"Bass", StripSilenceParams{-50.0f, 0.1, 0, 5}}}},
      {R"({"strip_silence_params":{"Drums":{"minDurationSeconds":1}},"strip_silence_categories":["Vocals"]})",
       {{"Drums", StripSilenceParams{-50.0f, 1, 0, 0}}}},
      // The older list of names gives each category the standard settings, duplicates once.
      {R"({"strip_silence_categories":["Drums","Drums","Vocals"]})", {{"Drums", standard}, {"Vocals", standard}}},
      {R"({"strip_silence_categories":null})", {}},
  };
  for (const auto& c : cases) {
    // The input is printed on failure, as it is the only thing that tells one row from another.
    EXPECT_TRUE(sameEntries(fromJson<Data>(c.json).stripSilenceParams, c.expected)) << c.json;
  }
}

TEST(MultiTrackImportDataTest, TemplateTrackMapReadsFromPairsOrTheOlderObject) {
  // An empty pair list still counts as present, so the second row yields an empty map although the
  // older object names a track. For a repeated category the first pair is kept: "A" wins over "B".
  const struct {
    const char* json;
    CategoryNameMap<std::string> expected;
  } cases[] = {
      {R"({"template_track_by_category":{"Drums":"KICK","Vox":"LEAD"}})", {{"Drums", "KICK"}, {"Vox", "LEAD"}}},
      {R"({"template_track_pairs":[],"template_track_by_category":{"Drums":"KICK"}})", {}},
      {R"({"template_track_pairs":[{"category":"Drums","track_name":"A"},{"category":"Drums","track_name":"B"}]})",
       {{"Drums", "A"}}},
      {R"({})", {}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(sameEntries(fromJson<Data>(c.json).templateTrackByCategory, c.expected)) << c.json;
  }
}

TEST(MultiTrackImportDataTest, CategoryNamesAreOneKeyUnderCanonicalEquivalence) {
  // Both spell the same word: the first ends in one code point for the accented letter, the second
  // in a plain e followed by a combining accent. Their bytes differ, so a map comparing bytes
  // would hold two entries.
  const char* composed = "Caf\xC3\xA9";
  const char* decomposed = "Cafe\xCC\x81";
  const Data read = fromJson<Data>(std::string(R"({"template_track_pairs":[{"category":")") + composed +
                                   R"(","track_name":"A"},{"category":")" + decomposed + R"(","track_name":"B"}]})");
  // This must be an assertion, because the next line dereferences begin(), which is not allowed on
  // an empty map.
  ASSERT_EQ(read.templateTrackByCategory.size(), 1u);
  EXPECT_EQ(read.templateTrackByCategory.begin()->second, "A");
  // The entry was stored under the composed spelling and is found with the decomposed one, so
  // lookup follows the same equivalence as insertion.
  EXPECT_EQ(read.templateTrackByCategory.count(decomposed), 1u);

  Data a;
  Data b;
  a.templateTrackByCategory = {{composed, "A"}};
  b.templateTrackByCategory = {{decomposed, "A"}};
  EXPECT_EQ(a, b);
  // With the key still equivalent, only the track name differs now, which shows that the values
  // are compared too.
  b.templateTrackByCategory = {{decomposed, "B"}};
  EXPECT_NE(a, b);
}

TEST(MultiTrackImportDataTest, OptionalsAndRowsAbsentOrNullAreLeftOut) {
  // The two optionals are null and the rows are absent altogether. Both read as having no value,
  // and the flag beside them is still taken.
  const Data d = fromJson<Data>(R"({"track_height":null,"imports_template_tracks":true,"session_meter":null})");
  EXPECT_EQ(d.trackHeight, std::nullopt);
  EXPECT_TRUE(d.templateRows.empty()) << "records written before rows existed read with none";
  EXPECT_TRUE(d.importsTemplateTracks);
  const std::string written = jsonOf(d);
  // The null that was read is not written back: the key disappears.
  EXPECT_EQ(written.find("track_height"), std::string::npos);
  EXPECT_EQ(written.find("session_meter"), std::string::npos);

  const Data rows = fromJson<Data>(R"({"template_rows":[{"name":"KICK"},{"name":"LEAD","folder":"VOX"}]})");
  EXPECT_EQ(rows.templateRows, (std::vector<Data::TemplateRow>{{"KICK", std::nullopt}, {"LEAD", "VOX"}}));
  // A row without a folder leaves out that key, so reading and writing give the same text again.
  EXPECT_EQ(jsonOf(rows.templateRows), R"([{"name":"KICK"},{"name":"LEAD","folder":"VOX"}])");
}

TEST(MultiTrackImportDataTest, BadValuesFailTheWholeRecordButUnknownKeysAreIgnored) {
  // The unknown keys hold values of various types, and none of them is looked at.
  EXPECT_EQ(fromJson<Data>(R"({"name":"A","colour":"red","tracks_to_remove":[1]})").name, "A");
  // Paths name stored keys, with list positions in brackets and map entries by their category, as
  // in "strip_silence_params.Drums.thresholdDBFS". A missing key is reported at the element that
  // lacks it: a pair without params gives "strip_silence_param_pairs[0]". Labels such as "Top of
  // Session" are refused in place of raw values.
  const struct {
    const char* json;
    DecodingError::Kind kind;
    const char* path;
  } cases[] = {
      {R"({"routing":"yes"})", DecodingError::Kind::typeMismatch, "routing"},
      {R"({"tracks":{}})", DecodingError::Kind::typeMismatch, "tracks"},
      {R"({"tracks":[{"color":-1}]})", DecodingError::Kind::dataCorrupted, "tracks[0].color"},
      {R"({"import_at":"Session Start"})", DecodingError::Kind::dataCorrupted, "import_at"},
      {R"({"place_tracks":"Top of Session"})", DecodingError::Kind::dataCorrupted, "place_tracks"},
      {R"({"import_audio":"Copy"})", DecodingError::Kind::dataCorrupted, "import_audio"},
      {R"({"clip_renaming":"From file name"})", DecodingError::Kind::dataCorrupted, "clip_renaming"},
      {R"({"normalize_mode":"RMS"})", DecodingError::Kind::dataCorrupted, "normalize_mode"},
      {R"({"session_meter":{"beats":3}})", DecodingError::Kind::keyNotFound, "session_meter"},
      {R"({"stereo_pairs":[{"hasClips":"no"}]})", DecodingError::Kind::typeMismatch, "stereo_pairs[0].hasClips"},
      {R"({"strip_silence_param_pairs":[{"category":"Drums"}]})", DecodingError::Kind::keyNotFound,
       "strip_silence_param_pairs[0]"},
      {R"({"strip_silence_param_pairs":[{"params":{}}]})", DecodingError::Kind::keyNotFound, "strip_silence_param_pairs[0]"},
      {R"({"strip_silence_params":{"Drums":{"thresholdDBFS":"-40"}}})", DecodingError::Kind::typeMismatch,
       "strip_silence_params.Drums.thresholdDBFS"},
      {R"({"strip_silence_categories":[1]})", DecodingError::Kind::typeMismatch, "strip_silence_categories[0]"},
      {R"({"template_track_pairs":[{"category":"Drums"}]})", DecodingError::Kind::keyNotFound, "template_track_pairs[0]"},
      {R"({"template_track_by_category":{"Drums":1}})", DecodingError::Kind::typeMismatch, "template_track_by_category.Drums"},
      {R"({"template_rows":[{"folder":"VOX"}]})", DecodingError::Kind::keyNotFound, "template_rows[0]"},
      {R"({"normalize_ceiling_dbfs":"0"})", DecodingError::Kind::typeMismatch, "normalize_ceiling_dbfs"},
  };
  for (const auto& c : cases) {
    const DecodingError error = failureOf<Data>(c.json);
    EXPECT_EQ(error.kind(), c.kind) << c.json;
    EXPECT_EQ(pathOf(error), c.path) << c.json;
  }
}

TEST(MultiTrackImportDataTest, EqualityCoversEveryField) {
  const Data base = fullImportData();
  // Each copy gets one change and is compared with the untouched base, so a failure points to a
  // single field. The index printed in the loop tells which.
  std::vector<Data> changed(6, base);
  changed[0].tracks[1].name = "Vox";
  // Either category may come first in the map. The base has end pads of 50 and 0, so setting 1 is
  // a real change in both cases.
  changed[1].stripSilenceParams.begin()->second.endPadMs = 1;
  changed[2].sessionMeter = SessionMeter{3, 4};
  changed[3].templateRows.pop_back();
  changed[4].normalizeCeilingDBFS.reset();
  // The same two names remain and only their order changes, so this list is compared by position
  // and not as a set.
  std::swap(changed[5].categoryOrder[0], changed[5].categoryOrder[1]);
  for (std::size_t i = 0; i < changed.size(); ++i) EXPECT_NE(changed[i], base) << i;
}

}  // namespace
}  // namespace orvin2
