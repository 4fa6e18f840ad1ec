// Words inherited by categories that come into being by name, from the built-in families and from
// the user's own categories, with no word given twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Settings/ImportVocabularyDistribution.h"

namespace orvin2 {
namespace {

// Names go into ImportVocabularyDistribution and one word list per name comes back, in the order
// of the names. This helper reduces a list to its ids, so that a single equality checks both
// content and order. The first test passes no user categories, which leaves the built-in families
// as the only source. The second builds small user categories and checks which words a new name
// inherits from them.
std::vector<std::string> distributionTestIds(const std::vector<InstrumentType>& words) {
  std::vector<std::string> ids;
  for (const auto& word : words) ids.push_back(word.id);
  return ids;
}

// The category's own name is not put among its instruments, so where it ends an expected list, as
// "Vocals" does, the distribution has added it.
ImportCategoryDefault distributionTestCategory(const char* name, std::vector<std::string> words) {
  ImportCategoryDefault category;
  category.id = name;
  category.name = name;
  for (auto& word : words) category.instruments.push_back(InstrumentType{word, word, true});
  return category;
}

using Ids = std::vector<std::string>;

TEST(ImportVocabularyDistributionTest, NamesDrawFromTheBuiltInFamiliesWithoutSharingWords) {
  const Ids drums{"china", "clap", "crash", "cymbal", "drum machine", "drums", "hihat",
                  "kick",  "overhead", "ride", "sequencer", "snap", "snare", "tom"};
  // Earlier names take words away from later ones: "Kick" given twice yields {kick} and then {}. A
  // name that finds no donor still gets an empty list of its own, while no names at all give no
  // lists.
  const struct {
    std::vector<std::string> names;
    std::vector<Ids> expected;
  } cases[] = {
      {{"Drums"}, {drums}},
      {{"Kick"}, {{"kick"}}},
      {{"Lead"}, {{"adlib", "vocal", "whisper", "whistle"}}},
      {{"BGVs"}, {{"backing vocal", "vocals"}}},
      {{"Piano", "Keys"},
       {{"grand piano", "piano"}, {"clavinet", "hammond", "keyboard", "mellotron", "organ", "rhodes", "wurlitzer"}}},
      {{"Kick", "Kick"}, {{"kick"}, {}}},
      // A word of the name finds the donor of its name, also one ending in a double "s".
      {{"Brass Section"},
       {{"bass tuba", "brass", "flugelhorn", "french horn", "horn", "trombone", "trumpet", "tuba"}}},
      {{"Bass Gtr"}, {{"dobro", "guitar", "lap steel", "ukulele"}}},  // the last word speaks first
      {{"Zzyzx"}, {{}}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    const auto lists = ImportVocabularyDistribution::vocabularies(c.names, {});
    // Must stop the test on a mismatch, because the loop below indexes the expected lists and the
    // names with the same i.
    ASSERT_EQ(lists.size(), c.expected.size());
    for (std::size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(distributionTestIds(lists[i]), c.expected[i]) << c.names[i];
  }

  const auto drumsAndPerc = ImportVocabularyDistribution::vocabularies({"Drums", "Perc"}, {});
  EXPECT_EQ(distributionTestIds(drumsAndPerc[0]), drums);
  EXPECT_EQ(drumsAndPerc[1].size(), 35u);
  EXPECT_EQ(drumsAndPerc[1].front().id, "afoxe");
}

TEST(ImportVocabularyDistributionTest, UserCategoriesComeBeforeTheFamilies) {
  const std::vector<ImportCategoryDefault> user{distributionTestCategory("Vocals", {"lead vocal", "double"}),
                                                distributionTestCategory("Guitar", {"strat"}),
                                                distributionTestCategory("Empty", {}),
                                                distributionTestCategory("Drum Room", {"room l", "room r"})};
  EXPECT_EQ(distributionTestIds(ImportVocabularyDistribution::vocabularies({"Lead Vox"}, user)[0]),
            (Ids{"lead vocal", "double", "Vocals"}));
  EXPECT_EQ(distributionTestIds(ImportVocabularyDistribution::vocabulary("Guitars", user)),
            (Ids{"dobro", "guitar", "lap steel", "ukulele"}));
  // A donor without words passes on nothing, not even its name: the result is empty rather than
  // {"Empty"}.
  EXPECT_EQ(distributionTestIds(ImportVocabularyDistribution::vocabularies({"Empty Bus"}, user)[0]), Ids{});
  // One shared word, "Room", is enough to find "Drum Room", although it is not the first word of
  // that category's name.
  EXPECT_EQ(distributionTestIds(ImportVocabularyDistribution::vocabularies({"Room Mics"}, user)[0]),
            (Ids{"room l", "room r", "Drum Room"}));
}

}  // namespace
}  // namespace orvin2
