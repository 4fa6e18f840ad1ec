// The import settings record: its blank value and seed categories, what each stored key reads as,
// what fails the whole record, and the stored form it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "Orvin2PanelUI/Models/Settings/InstrumentVocabulary.h"
#include "Platform/Coding/JsonCoding.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using namespace testsupport;

// Ids are returned in category order, so comparing the result checks the sequence as well as the
// membership.
std::vector<std::string> importDefaultsTestIds(const std::vector<ImportCategoryDefault>& categories) {
  std::vector<std::string> ids;
  for (const auto& category : categories) ids.push_back(category.id);
  return ids;
}

TEST(ImportDefaultsTest, AnEmptyObjectIsTheBlankSettingsWithTheTenSeeds) {
  // Missing keys are no error: each field takes its default, and the absent categories key yields
  // the ten seeds. An explicit empty list is read differently, as the table of keys below shows.
  const ImportDefaults blank = fromJson<ImportDefaults>("{}");
  EXPECT_EQ(blank, ImportDefaults{});
  EXPECT_EQ(blank.mode, ImportMode::routing);
  EXPECT_TRUE(blank.moveIntoMatchingFolders);
  // All four optionals are tested at once, so a single one that is set fails the check.
  EXPECT_FALSE(blank.templatePath || blank.templateName || blank.templateSourcePath || blank.trackPresetsFolderPath);
  EXPECT_EQ(blank.stereoContent, (StereoContentRules{StereoContentAction::monoSum, StereoContentAction::monoLeft,
                                                     StereoContentAction::monoRight, StereoContentAction::interleavedStereo}));
  EXPECT_EQ(blank.audioNormalize, AudioNormalize{});
  EXPECT_EQ(blank.naming, NamingAndColour{});
  EXPECT_EQ(blank.proTools, ProToolsImportOptions{});
  EXPECT_EQ(importDefaultsTestIds(blank.categories),
            (std::vector<std::string>{"drums", "bass", "guitar", "keys", "synth", "vocals", "strings", "brass",
                                      "woodwinds", "sfx"}));
}

TEST(ImportDefaultsTest, SeedCategoriesCarryTheirColoursAndBuiltInWords) {
  const auto& seeds = ImportDefaults::seedCategories();
  ASSERT_EQ(seeds.size(), 10u);
  // Each row pins a list by its length, its first word and that word's display name. The index is
  // the category's place in the seed order, which the blank settings share.
  const struct {
    std::size_t index;
    const char* name;
    std::uint32_t colour;
    std::size_t words;
    const char* firstWord;
    const char* firstName;
  } rows[] = {
      {0, "Drums", 0xFFFF9500, 49, "drums", "Drums"},   {1, "Bass", 0xFFAF52DE, 1, "bass", "Bass"},
      {2, "Guitar", 0xFF28CD41, 4, "guitar", "Guitar"}, {3, "Keys", 0xFF007AFF, 9, "keyboard", "Keyboard"},
      {4, "Synth", 0xFF30B0C7, 2, "synth", "Synth"},    {5, "Vocals", 0xFFFF3B30, 5, "adlib", "Adlib"},
      {6, "Strings", 0xFFFF2D55, 19, "strings", "Strings"}, {7, "Brass", 0xFFFFCC00, 8, "bass tuba", "Bass Tuba"},
      {8, "Woodwinds", 0xFFA2845E, 9, "woodwind", "Woodwind"}, {9, "SFX", 0xFF8E8E93, 1, "sfx", "SFX"},
  };
  for (const auto& row : rows) {
    const ImportCategoryDefault& seed = seeds[row.index];
    EXPECT_EQ(seed.name, row.name);
    EXPECT_EQ(seed.colorArgb, row.colour) << row.name;
    // The count is asserted before front() is called, since front() on an empty vector is
    // undefined. A mismatch ends the test at that row.
    ASSERT_EQ(seed.instruments.size(), row.words) << row.name;
    EXPECT_EQ(seed.instruments.front().id, row.firstWord);
    EXPECT_EQ(seed.instruments.front().name, row.firstName);
    EXPECT_FALSE(seed.instruments.front().isCustom);
    EXPECT_EQ(seed.stripParams, StripSilenceParams{});
    EXPECT_TRUE(seed.templateTrack.empty() && seed.trackPreset.empty() && seed.route.empty() && !seed.stripSilence);
  }
  // With the count and the first word already checked, the last word guards the far end of the
  // list.
  EXPECT_EQ(seeds[0].instruments.back().id, "tubular bells");
  EXPECT_EQ(seeds[5].instruments.back().id, "backing vocal");
}

TEST(ImportDefaultsTest, EachKeyReadsAsItsRuleSays) {
  // Lenient keys fall back to their default: an unknown mode, a number or null all read as
  // routing, and a string under audioNormalize gives the default record. An empty categories list
  // stays empty and is not seeded again. Stereo rules are read from "stereo_content", while
  // "stereoContent" is ignored like any unknown key.
  const struct {
    const char* json;
    void (*check)(const ImportDefaults&);
  } cases[] = {
      {R"({"categories":[]})", [](const ImportDefaults& d) { EXPECT_TRUE(d.categories.empty()); }},
      {R"({"mode":"matchTemplate"})", [](const ImportDefaults& d) { EXPECT_EQ(d.mode, ImportMode::matchTemplate); }},
      {R"({"mode":"Routing2"})", [](const ImportDefaults& d) { EXPECT_EQ(d.mode, ImportMode::routing); }},
      {R"({"mode":3})", [](const ImportDefaults& d) { EXPECT_EQ(d.mode, ImportMode::routing); }},
      {R"({"mode":null})", [](const ImportDefaults& d) { EXPECT_EQ(d.mode, ImportMode::routing); }},
      {R"({"moveIntoMatchingFolders":false})", [](const ImportDefaults& d) { EXPECT_FALSE(d.moveIntoMatchingFolders); }},
      {R"({"templateTrackNames":["Kick","Snare"]})",
       [](const ImportDefaults& d) {
         // The older key lists bare names, and each becomes a full track record. If templateTracks
         // is present as well, it wins even when empty, as the next case shows. A failed ASSERT
         // here leaves just this lambda, so the remaining cases still run.
         ASSERT_EQ(d.templateTracks.size(), 2u);
         EXPECT_EQ(d.templateTracks[0].name, "Kick");
         EXPECT_EQ(d.templateTracks[1].name, "Snare");
         // What a bare name cannot say is filled in: opaque black, no folder, and the audio kind.
         EXPECT_EQ(d.templateTracks[1].colorArgb, 0xFF000000u);
         EXPECT_FALSE(d.templateTracks[1].folder);
         EXPECT_EQ(d.templateTracks[1].kind, TemplateTrackKind::audio);
       }},
      {R"({"templateTracks":[],"templateTrackNames":["Kick"]})",
       [](const ImportDefaults& d) { EXPECT_TRUE(d.templateTracks.empty()); }},
      {R"({"stereoContent":{"monoContent":"noConversion"}})",
       [](const ImportDefaults& d) { EXPECT_EQ(d.stereoContent, StereoContentRules{}); }},
      {R"({"stereo_content":{"monoContent":"noConversion"}})",
       [](const ImportDefaults& d) { EXPECT_EQ(d.stereoContent.monoContent, StereoContentAction::noConversion); }},
      {R"({"templateName":"Band","templatePath":"/t/Band.ptx","unknown":1})",
       [](const ImportDefaults& d) {
         // Known keys are read as usual beside an unknown one, so a record with additional keys
         // still loads.
         EXPECT_EQ(d.templateName, "Band");
         EXPECT_EQ(d.templatePath, "/t/Band.ptx");
       }},
      {R"({"audioNormalize":"loud"})", [](const ImportDefaults& d) { EXPECT_EQ(d.audioNormalize, AudioNormalize{}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    c.check(fromJson<ImportDefaults>(c.json));
  }
}

TEST(ImportDefaultsTest, AWrongValueUnderAStrictKeyFailsTheWholeRecord) {
  // Under these keys a wrong value is not replaced by a default; it fails the whole record. That
  // includes faults deeper down: a template track without a name, a negative colour, or a naming
  // record that lacks colourStyle. The last two entries are valid JSON but not objects.
  for (const char* json : {
           R"({"moveIntoMatchingFolders":"yes"})",
           R"({"templatePath":12})",
           R"({"templateRoutes":{}})",
           R"({"templateTracks":[{"colorArgb":1}]})",
           R"({"templateTrackNames":[1]})",
           R"({"templateFolders":"Drums"})",
           R"({"categories":{}})",
           R"({"categories":[{"colorArgb":-1}]})",
           R"({"stereo_content":[]})",
           R"({"naming":{"rename":"vardaRename","namingStyle":"titleCased"}})",
           R"({"proTools":{"importAudio":"copy","clipRenaming":"none","trackHeight":"tall"}})",
           "[]",
           "null",
       }) {
    failureOf<ImportDefaults>(json);
  }
}

TEST(ImportDefaultsTest, WritesItsKeysInOrderAndLeavesOutAbsentOnes) {
  ImportDefaults settings;
  // Without the seed categories the expected text stays short and does not change when a seed word
  // list does.
  settings.categories.clear();
  // Comparing the whole string pins the key order and the nested defaults. The four absent
  // optionals leave no key at all, not even a null, so ten keys are written.
  EXPECT_EQ(jsonOf(settings),
            R"({"mode":"routing","templateRoutes":[],"templateTracks":[],"templateFolders":[],)"
            R"("moveIntoMatchingFolders":true,"categories":[],)"
            R"("audioNormalize":{"isEnabled":false,"targetDBFS":0,"mode":"peak","scalesWaveform":true},)"
            R"("naming":{"rename":"vardaRename","namingStyle":"titleCased","colourStyle":"colorPalette"},)"
            R"("proTools":{"importAudio":"copyAndConvert","clipRenaming":"none","trackHeight":"small"},)"
            R"("stereo_content":{"monoContent":"monoSum","hardLeft":"monoLeft","hardRight":"monoRight","splitStereoContent":"interleavedStereo"}})");

  // Setting the four optionals brings the count to fourteen keys. Three of them belong directly
  // after mode, and trackPresetsFolderPath goes just before categories.
  settings.templatePath = "/s/Band.ptx";
  settings.templateName = "Band";
  settings.templateSourcePath = "/t/Band.ptxt";
  settings.trackPresetsFolderPath = "/presets";
  const platform::Value written = platform::encodeValue(settings);
  EXPECT_EQ(written.dictionaryIf()->keys(),
            (std::vector<std::string>{"mode", "templatePath", "templateName", "templateSourcePath", "templateRoutes",
                                      "templateTracks", "templateFolders", "moveIntoMatchingFolders",
                                      "trackPresetsFolderPath", "categories", "audioNormalize", "naming", "proTools",
                                      "stereo_content"}));
}

TEST(ImportDefaultsTest, RoundTripsAndComparesCategoriesInOrder) {
  EXPECT_EQ(throughJson(ImportDefaults{}), ImportDefaults{});

  // Reading the older key and writing again converts the record: the name moves into
  // templateTracks and the old key disappears, so the next read no longer depends on it.
  const ImportDefaults older = fromJson<ImportDefaults>(R"({"templateTrackNames":["Kick"]})");
  const std::string rewritten = jsonOf(older);
  EXPECT_NE(rewritten.find(R"("templateTracks":[{"name":"Kick")"), std::string::npos) << rewritten;
  EXPECT_EQ(rewritten.find("templateTrackNames"), std::string::npos);

  ImportDefaults swapped;
  // The same ten categories in another order make different settings, so code that compares
  // records to detect changes also notices a reordering.
  std::swap(swapped.categories[0], swapped.categories[1]);
  EXPECT_NE(swapped, ImportDefaults{});
}

TEST(InstrumentVocabularyTest, WordsGetTheirDisplayNames) {
  // Special spellings are looked up by the exact lower-case word: "sfx" gives "SFX" and "hihat"
  // gives "HiHat". Anything else gets a capital on each word and lower case for the rest, so "SFX"
  // itself comes out as "Sfx". The two are not merged, and five words give five instruments.
  const auto instruments = InstrumentVocabulary::instruments({"sfx", "hihat", "double bass", "Kick", "SFX"});
  const std::vector<std::string> names{"SFX", "HiHat", "Double Bass", "Kick", "Sfx"};
  ASSERT_EQ(instruments.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(instruments[i].name, names[i]);
  // There are twelve families but ten seed categories, so a family index is not a seed index.
  EXPECT_EQ(InstrumentVocabulary::families().size(), 12u);
  // The family lists its words alphabetically, whereas the Keys seed begins with "keyboard"; the
  // order of one cannot be assumed for the other.
  EXPECT_EQ(InstrumentVocabulary::families()[4].canonicals,
            (std::vector<std::string>{"clavinet", "grand piano", "hammond", "keyboard", "mellotron", "organ", "piano",
                                      "rhodes", "wurlitzer"}));
}

}  // namespace
}  // namespace orvin2
