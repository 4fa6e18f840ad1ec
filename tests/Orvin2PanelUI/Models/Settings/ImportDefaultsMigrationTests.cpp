// The migrations that bring stored import settings up to date on every read: earlier seeded word
// lists, route tags and colours off the Pro Tools palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportDefaults.h"
#include "tests/Support/RecordCodingSupport.h"

namespace orvin2 {
namespace {

// The one string becomes both id and display name, so a word keeps its exact spelling, case and
// stray spaces included. The isCustom flag matters as much as the text: the word-list cases below
// expect different results for built-in and custom words.
InstrumentType migrationTestWord(const char* id, bool isCustom = false) { return InstrumentType{id, id, isCustom}; }

// A default ImportDefaults already holds the ten seed categories. The assignment replaces them, so
// categories.front() in the tests is the category passed in and not the Drums seed.
ImportDefaults migrationTestSettings(std::vector<ImportCategoryDefault> categories) {
  ImportDefaults settings;
  settings.categories = std::move(categories);
  return settings;
}

// The id and name are fixed and belong to no seed. The word-list test puts drum words under this
// "Percussion" category, which shows that the stored words, not the category's name, decide which
// current list replaces them.
ImportCategoryDefault migrationTestCategory(std::vector<InstrumentType> words, std::string route = {}) {
  ImportCategoryDefault category;
  category.id = "perc-1";
  category.name = "Percussion";
  category.instruments = std::move(words);
  category.route = std::move(route);
  return category;
}

TEST(ImportDefaultsMigrationTest, AllThreeOnEmptySettingsGiveTheSeedsOnThePalette) {
  // Decoding an empty dictionary yields the blank settings, whose categories are the ten seeds, so
  // the three migrations start from current data.
  ImportDefaults settings = platform::decodeValue<ImportDefaults>(platform::Value(platform::Dictionary{}));
  settings = ImportDefaults::migratingSeedVocabularies(settings);
  settings = ImportDefaults::migratingRouteTags(settings);
  settings = ImportDefaults::migratingForeignColours(settings, {});
  ASSERT_EQ(settings.categories.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    // The seed lists are already current, so the vocabulary migration has to leave them word for
    // word as they were.
    EXPECT_EQ(settings.categories[i].instruments, ImportDefaults::seedCategories()[i].instruments);
  }
  // The system grey of the SFX seed has no cell of its own and becomes the palette's no-colour.
  EXPECT_EQ(settings.categories[9].colorArgb, 0xFF2A2A2Au);
}

TEST(ImportDefaultsMigrationTest, EarlierSeededWordListsAreReplacedByTheCurrentOnes) {
  const std::vector<InstrumentType> drums = ImportDefaults::seedCategories()[0].instruments;
  std::vector<InstrumentType> drumsThenCowbell = drums;
  // Custom words are expected after the complete current list, in this case as word 50 behind the
  // 49 of the Drums seed.
  drumsThenCowbell.push_back(migrationTestWord("Cowbell!", true));

  // In the first case the six built-in words match an earlier list although order, case and the
  // space in " room" differ, and the custom word takes no part in the match. Without "Room" the
  // second list matches nothing and stays as stored. A custom "Kick" does not count as a seeded
  // word either.
  const struct {
    const char* description;
    std::vector<InstrumentType> stored;
    std::vector<InstrumentType> expected;
  } cases[] = {
      {"earlier drum words in another order and case, with a custom word",
       {migrationTestWord(" room"), migrationTestWord("TOMS"), migrationTestWord("hi-hat"), migrationTestWord("Kick"),
        migrationTestWord("Overheads"), migrationTestWord("snare"), migrationTestWord("Cowbell!", true)},
       drumsThenCowbell},
      {"earlier drum words less one",
       {migrationTestWord("Kick"), migrationTestWord("Snare"), migrationTestWord("Hi-Hat"), migrationTestWord("Toms"),
        migrationTestWord("Overheads")},
       {migrationTestWord("Kick"), migrationTestWord("Snare"), migrationTestWord("Hi-Hat"), migrationTestWord("Toms"),
        migrationTestWord("Overheads")}},
      {"only custom words", {migrationTestWord("Kick", true)}, {migrationTestWord("Kick", true)}},
      {"no words", {}, {}},
      {"the current words already", drums, drums},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const ImportDefaults once = ImportDefaults::migratingSeedVocabularies(migrationTestSettings({migrationTestCategory(c.stored)}));
    const ImportCategoryDefault& category = once.categories.front();
    EXPECT_EQ(category.instruments, c.expected);
    EXPECT_EQ(category.name, "Percussion");
    EXPECT_EQ(category.id, "perc-1");
    // Stored settings are migrated on every read, so a second pass over the result must change
    // nothing; otherwise custom words could pile up or move.
    EXPECT_EQ(ImportDefaults::migratingSeedVocabularies(once), once);
  }
}

TEST(ImportDefaultsMigrationTest, RouteTagsAndDoubledSpacesAreCleaned) {
  // The tag may stand at either end, with or without a space next to it. "Inactive." also contains
  // "active.", so a removal that ignored case and took the shorter tag first would turn "Drum Bus
  // Inactive." into "Drum Bus In".
  const struct {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"Drum Bus Inactive.", "Drum Bus"},
      {"Inactive. Drum Bus", "Drum Bus"},
      {"Active.Drum Bus", "Drum Bus"},
      {"Drum  Bus", "Drum Bus"},
      {"", ""},
      {"Drum Bus", "Drum Bus"},
  };
  for (const auto& c : cases) {
    const ImportDefaults migrated = ImportDefaults::migratingRouteTags(migrationTestSettings({migrationTestCategory({}, c.stored)}));
    EXPECT_EQ(migrated.categories.front().route, c.expected) << c.stored;
    EXPECT_EQ(ImportDefaults::migratingRouteTags(migrated), migrated);
  }
}

TEST(ImportDefaultsMigrationTest, ForeignColoursMoveOntoThePaletteAndOnlyColoursChange) {
  ImportCategoryDefault grey = migrationTestCategory({}, "Bus 1");
  // This is the grey of the SFX seed, which moves to the palette's no-colour, 0xFF2A2A2A. The
  // category also has a route, so the test can see that the other fields survive.
  grey.colorArgb = 0xFF8E8E93;
  ImportCategoryDefault odd = migrationTestCategory({});
  // This colour is expected back unchanged: with the empty second argument, the migration rewrites
  // the known grey but does not snap this value to a nearby palette cell.
  odd.colorArgb = 0xFF123456;
  const ImportDefaults migrated = ImportDefaults::migratingForeignColours(migrationTestSettings({grey, odd}), {});
  EXPECT_EQ(migrated.categories[0].colorArgb, 0xFF2A2A2Au);
  EXPECT_EQ(migrated.categories[0].route, "Bus 1");
  EXPECT_EQ(migrated.categories[1].colorArgb, 0xFF123456u);
}

}  // namespace
}  // namespace orvin2
