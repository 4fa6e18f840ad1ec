// The export records around the print library: presets and the library snapshot as stored, the
// print import report's summary, print layouts, marker names and the texts of deleting prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvin2PanelUI/Models/Export/Enums/PrintLayout.h"
#include "Orvin2PanelUI/Models/Export/ExportPreset.h"
#include "Orvin2PanelUI/Models/Export/PrintDeletionPrompt.h"
#include "Orvin2PanelUI/Models/Export/PrintImportPlan.h"
#include "Orvin2PanelUI/Models/Export/PrintLibrarySnapshot.h"
#include "Orvin2Shared/Models/Export/MarkerOption.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"

namespace orvin2 {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The encoded dictionary lists its keys in the order id, name, data. Decoding fills in no default:
// taking away one key at a time makes it throw, so a new required key would make presets stored
// earlier unreadable.
TEST(ExportPresetTest, RoundTripsAndNeedsAllThreeKeys) {
  const ExportPreset preset{.name = "Stems"};
  const platform::Value stored = preset.encode();
  EXPECT_THAT(stored.dictionaryIf()->keys(), ElementsAre("id", "name", "data"));
  EXPECT_EQ(platform::decodeValue<ExportPreset>(stored), preset);
  for (const char* key : {"id", "name", "data"}) {
    // A fresh copy for each round, so that exactly one key is absent and the exception can be put
    // down to that key, which is also printed on failure.
    platform::Value missing = stored;
    missing.dictionaryIf()->erase(key);
    EXPECT_THROW(platform::decodeValue<ExportPreset>(missing), platform::DecodingError) << key;
  }
}

// Writing is strict and reading lenient: an empty snapshot still writes its six keys, while
// decodeTolerantly keeps what it can read and reports what it dropped.
TEST(PrintLibrarySnapshotTest, WritesAllSixKeysAndReadsToleratingBadParts) {
  const PrintLibrarySnapshot empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_THAT(empty.encode().dictionaryIf()->keys(),
              ElementsAre("favorites", "presets", "dismissedCategoryIDs", "archivedFavorites", "isFavoritesArchived",
                          "sessionPrints"));
  // Session prints alone make the snapshot count as filled, so isEmpty() has to look at them as
  // well as at the favorites.
  const PrintLibrarySnapshot withSessionPrints{.sessionPrints = {{"/S/Song.ptx", {Print{.name = "Drums"}}}}};
  EXPECT_FALSE(withSessionPrints.isEmpty());

  // Three grades of input in one value: favorites has the wrong type as a whole,
  // dismissedCategoryIDs has one wrong element between two good ones, and presets,
  // isFavoritesArchived and sessionPrints are absent.
  const platform::Value stored = platform::Dictionary{
      {"favorites", platform::Value("not a list")},
      {"dismissedCategoryIDs", platform::Array{"a", 3, "b"}},
      {"archivedFavorites", platform::Array{Print{.name = "Old"}.encode()}},
  };
  const PrintLibrarySnapshot::Decoded decoded = PrintLibrarySnapshot::decodeTolerantly(stored);
  EXPECT_THAT(decoded.snapshot.favorites, IsEmpty());
  EXPECT_THAT(decoded.snapshot.sessionPrints, IsEmpty());
  EXPECT_THAT(decoded.snapshot.dismissedCategoryIDs, ElementsAre("a", "b"));
  ASSERT_EQ(decoded.snapshot.archivedFavorites.size(), 1u);
  // Exactly two problems are expected, so an absent key counts as normal and is not reported. The
  // index in the second text is the position in the stored list: the number 3 sits at position 1,
  // between "a" and "b".
  EXPECT_THAT(decoded.problems,
              ElementsAre(HasSubstr("favorites: not a list"), HasSubstr("dismissedCategoryIDs[1] left out")));
  // Tolerance covers the parts, not the container: a value that is no dictionary at all throws
  // instead of giving an empty snapshot.
  EXPECT_THROW(PrintLibrarySnapshot::decodeTolerantly(platform::Array{}), platform::DecodingError);
}

TEST(PrintImportPlanTest, Summaries) {
  using Report = PrintImportPlan::Report;
  struct Case {
    Report report;
    std::optional<std::string> summary;
  };
  // The sentences follow a fixed order: imported count, renames, missing tracks, unresolved
  // routes, skipped prints. Missing tracks are given as a count, so x, y and z become "3 missing".
  // With neither imported nor skipped prints there is no summary, even if renames or routes are
  // recorded, as the third case shows.
  const Case cases[] = {
      {Report{.imported = {"A"}}, "1 print imported."},
      {Report{.skipped = {{"A", {"Kick"}}}}, "Skipped, none of their tracks are in this session: “A”."},
      {Report{.renamed = {{"A", "A 2"}}, .unresolvedRoutes = {{"B", "Bus 1"}}}, std::nullopt},
      {Report{.imported = {"A 2", "B"}, .renamed = {{"A", "A 2"}}, .missingTracks = {{"B", {"x", "y", "z"}}}},
       "2 prints imported. Renamed to avoid a clash: “A” → “A 2”. Imported without some tracks: “B” (3 missing)."},
      {Report{.imported = {"C", "D"},
              .skipped = {{"E", {}}, {"F", {}}},
              .unresolvedRoutes = {{"C", "Bus 1"}, {"D", "Out 3-4"}}},
       "2 prints imported. Mix source not in this session: “C” → Bus 1, “D” → Out 3-4. "
       "Skipped, none of their tracks are in this session: “E”, “F”."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.report.summary(), c.summary);
}

TEST(PrintLayoutTest, RawValuesAndLabels) {
  EXPECT_THAT(platform::allCases<PrintLayout>(),
              ElementsAre(PrintLayout::interleaved, PrintLayout::mono, PrintLayout::individualInterleaved,
                          PrintLayout::individualMono));
  EXPECT_EQ(platform::label(PrintLayout::individualMono), "Individual files (Mono)");
  // Raw values are the stored spelling and are matched with case, so "Interleaved" gives nothing
  // although "interleaved" is a case.
  EXPECT_EQ(platform::fromRawValue<PrintLayout>("individualInterleaved"), PrintLayout::individualInterleaved);
  EXPECT_EQ(platform::fromRawValue<PrintLayout>("Interleaved"), std::nullopt);
}

TEST(MarkerOptionTest, DisplayNames) {
  // The number and name are joined by a middle dot. An empty name switches to the "Marker 4" form,
  // so no dangling separator is shown.
  EXPECT_EQ((MarkerOption{4, "Chorus"}.displayName()), "4 · Chorus");
  EXPECT_EQ((MarkerOption{4, ""}.displayName()), "Marker 4");
}

TEST(PrintDeletionPromptTest, Texts) {
  // The name is quoted when it is not empty and the count is at most one; a count of 0 with a name
  // therefore reads like a single deletion. From two prints on, the name is ignored and the count
  // is shown.
  EXPECT_EQ(PrintDeletionPrompt::title(1, "TV Mix"), "Delete “TV Mix”?");
  EXPECT_EQ(PrintDeletionPrompt::title(0, "TV Mix"), "Delete “TV Mix”?");
  EXPECT_EQ(PrintDeletionPrompt::title(1, std::nullopt), "Delete 1 print?");
  EXPECT_EQ(PrintDeletionPrompt::title(1, ""), "Delete 1 print?");
  // Without a name the count decides, and 0 takes the plural.
  EXPECT_EQ(PrintDeletionPrompt::title(0, std::nullopt), "Delete 0 prints?");
  EXPECT_EQ(PrintDeletionPrompt::title(3, "TV Mix"), "Delete 3 prints?");
  EXPECT_EQ(PrintDeletionPrompt::confirmLabel(1), "Delete Print");
  EXPECT_EQ(PrintDeletionPrompt::confirmLabel(2), "Delete 2 Prints");
  // The count reaches the menu text only when the flag is true and the count is above one: 5 with
  // false and 1 with true both give the singular label.
  EXPECT_EQ(PrintDeletionPrompt::menuLabel(5, true), "Delete 5 Selected Prints");
  EXPECT_EQ(PrintDeletionPrompt::menuLabel(5, false), "Delete Print");
  EXPECT_EQ(PrintDeletionPrompt::menuLabel(1, true), "Delete Print");
}

}  // namespace
}  // namespace orvin2
