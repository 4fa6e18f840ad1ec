// Older ".varda" preset files: what they read as, what fails them, and the import settings they
// convert to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/VardaLegacyPreset.h"
#include "Platform/Uuid/Uuid.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

using namespace testsupport;

// Runs reading and conversion together, so the tests below check the settings a file ends up as,
// not the intermediate preset.
ImportDefaults legacyTestConverted(const char* json) { return fromJson<VardaLegacyPreset>(json).toImportDefaults(); }

TEST(VardaLegacyPresetTest, OnlyAnEmptyClassListGivesTheBlankSettingsWithoutStereoConversion) {
  ImportDefaults expected;
  // An empty class list changes just the stereo rules of the default settings; the last of the
  // four stays interleaved stereo.
  expected.stereoContent = {StereoContentAction::noConversion, StereoContentAction::noConversion,
                            StereoContentAction::noConversion, StereoContentAction::interleavedStereo};
  EXPECT_EQ(legacyTestConverted(R"({"instrument_classes":[]})"), expected);
  // With the flag set the rules return to their defaults, so the absence of the flag is what
  // turned conversion off above.
  EXPECT_EQ(legacyTestConverted(R"({"instrument_classes":[],"isStereoMonoActive":true})").stereoContent, StereoContentRules{});
}

TEST(VardaLegacyPresetTest, AClassBecomesOneCategoryWithDeduplicatedWords) {
  // Five entries become three words. The second "kick" is dropped although its name differs,
  // because the id decides, and the entry with an empty id is dropped although it has a name.
  const ImportDefaults settings = legacyTestConverted(R"({
    "isStripSilenceActive": true, "stripDuration": 250,
    "instrument_classes": [{"id": "Drums", "color": 4294901760, "route": "Drum Bus", "types": [
      {"id": "kick"}, {"id": "snare", "name": "Snare"}, {"id": "kick", "name": "Other"}, {"name": "tom"},
      {"id": "", "name": "Ghost"}]}]})");
  ASSERT_EQ(settings.categories.size(), 1u);
  const ImportCategoryDefault& category = settings.categories.front();
  EXPECT_EQ(category.id, "Drums");
  // The class has no name member here, so its id serves as the name.
  EXPECT_EQ(category.name, "Drums");
  // 4294901760 in the file is 0xFFFF0000, opaque red.
  EXPECT_EQ(category.colorArgb, 0xFFFF0000u);
  EXPECT_EQ(category.route, "Drum Bus");
  // The file has one strip silence switch for everything, and the conversion carries it into the
  // category.
  EXPECT_TRUE(category.stripSilence);
  // The file's duration is in milliseconds and the setting in seconds, so 250 becomes 0.25. The
  // threshold is -50 because the file gives none.
  EXPECT_EQ(category.stripParams, (StripSilenceParams{-50.0f, 0.25, 0, 0}));
  ASSERT_EQ(category.instruments.size(), 3u);
  // Pairs of id and name. A missing name is filled from the id, as for "kick", and a missing id
  // from the name, as for "tom".
  const std::vector<std::pair<std::string, std::string>> words{{"kick", "kick"}, {"snare", "Snare"}, {"tom", "tom"}};
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(category.instruments[i].id, words[i].first);
    EXPECT_EQ(category.instruments[i].name, words[i].second);
    EXPECT_FALSE(category.instruments[i].isCustom);
  }
}

TEST(VardaLegacyPresetTest, AClassWithoutIdOrColourGetsAFreshIdAndNoColour) {
  const char* json = R"({"instrument_classes":[{"route":"Bus"}],"stripTreshold":-40.5})";
  const ImportDefaults first = legacyTestConverted(json);
  // The same text is converted a second time to show that the id is made anew and not derived from
  // the content.
  const ImportDefaults second = legacyTestConverted(json);
  ASSERT_EQ(first.categories.size(), 1u);
  EXPECT_TRUE(platform::Uuid::parse(first.categories[0].id).has_value()) << first.categories[0].id;
  // Parsing the id and writing it out again must give the same text, so it is already in the form
  // Uuid itself writes.
  EXPECT_EQ(first.categories[0].id, platform::Uuid::parse(first.categories[0].id)->text());
  EXPECT_NE(first.categories[0].id, second.categories[0].id);
  // The fresh id does not become the name, unlike an id that was in the file.
  EXPECT_EQ(first.categories[0].name, "");
  // A missing colour ends up as opaque black.
  EXPECT_EQ(first.categories[0].colorArgb, 0xFF000000u);
  EXPECT_EQ(first.categories[0].stripParams.thresholdDBFS, -40.5f);
  // Without a duration in the file the minimum is 0.1 seconds.
  EXPECT_DOUBLE_EQ(first.categories[0].stripParams.minDurationSeconds, 0.1);
}

TEST(VardaLegacyPresetTest, CodesMapExactlyToChoices) {
  // Empty braces stand for the default choices. Rows with "0", " 2" or "monochrome" expect them
  // too: a code has to match exactly, with no trimming or change of case, and an unknown one falls
  // back instead of failing the file.
  const struct {
    const char* json;
    NamingAndColour naming;
    ProToolsImportOptions proTools;
  } cases[] = {
      {"{}", {}, {}},
      {R"({"renamingStyle":"4","trackRenameSettings":"2"})",
       {RenameMode::keepOriginal, NamingStyle::lowercased, ColourStyle::colorPalette}, {}},
      {R"({"renamingStyle":"2"})", {RenameMode::vardaRename, NamingStyle::uppercased, ColourStyle::colorPalette}, {}},
      {R"({"renamingStyle":"3"})", {RenameMode::vardaRename, NamingStyle::capitalizedFirst, ColourStyle::colorPalette}, {}},
      {R"({"renamingStyle":"1","trackRenameSettings":"1"})", {}, {}},
      {R"({"renamingStyle":"0"})", {}, {}},
      {R"({"renamingStyle":" 2"})", {}, {}},
      {R"({"colorCodeSettings":"None"})", {RenameMode::vardaRename, NamingStyle::titleCased, ColourStyle::none}, {}},
      {R"({"colorCodeSettings":"Monochrome"})", {RenameMode::vardaRename, NamingStyle::titleCased, ColourStyle::monochrome}, {}},
      {R"({"colorCodeSettings":"monochrome"})", {}, {}},
      {R"({"importSettings":"2","clipRenameSettings":"3"})", {},
       {ImportAudioMode::copy, ClipRenaming::fromTrackName, TrackHeight::small}},
      {R"({"importSettings":"3","clipRenameSettings":"2"})", {},
       {ImportAudioMode::addWithoutCopying, ClipRenaming::fromTrackName, TrackHeight::small}},
      {R"({"importSettings":"1","clipRenameSettings":"1"})", {}, {}},
  };
  for (const auto& c : cases) {
    const ImportDefaults settings = legacyTestConverted(c.json);
    EXPECT_EQ(settings.naming, c.naming) << c.json;
    EXPECT_EQ(settings.proTools, c.proTools) << c.json;
    // None of these files has a class list, which gives the seed categories.
    EXPECT_EQ(settings.categories, ImportDefaults::seedCategories()) << c.json;
  }
}

TEST(VardaLegacyPresetTest, AMemberOfTheWrongKindFailsTheFile) {
  // Unlike an unknown code, a value of the wrong type fails the whole file. The colours mark the
  // limits: -1 is below the range, 4294967296 is one past the largest 32-bit value, and 1.5 is not
  // whole.
  for (const char* json : {
           R"({"renamingStyle":2})",
           R"({"stripTreshold":"-40"})",
           R"({"isStereoMonoActive":"true"})",
           R"({"instrument_classes":{}})",
           R"({"instrument_classes":[1]})",
           R"({"instrument_classes":[{"color":-1}]})",
           R"({"instrument_classes":[{"color":4294967296}]})",
           R"({"instrument_classes":[{"color":1.5}]})",
           R"({"instrument_classes":[{"types":["kick"]}]})",
           R"({"instrument_classes":[{"types":[{"id":1}]}]})",
           "[]",
       }) {
    failureOf<VardaLegacyPreset>(json);
  }
  // Null reads like a missing list, and a member the format does not know is skipped whatever its
  // type.
  EXPECT_FALSE(fromJson<VardaLegacyPreset>(R"({"instrument_classes":null,"extra":[1]})").instrumentClasses);
}

}  // namespace
}  // namespace orvin2
