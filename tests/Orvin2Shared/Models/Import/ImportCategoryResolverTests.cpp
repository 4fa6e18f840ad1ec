#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/ImportCategoryResolver.h"

namespace orvin2 {
namespace {

using Texts = std::vector<std::string>;
using Categories = std::vector<ImportCategoryDefault>;

InstrumentType vocabularyWord(const std::string& id) { return InstrumentType{id, id, false}; }
InstrumentType typedWord(const std::string& text) { return InstrumentType{text, text, true}; }

ImportCategoryDefault categoryOf(std::string name, std::vector<InstrumentType> instruments = {}) {
  ImportCategoryDefault category;
  category.id = name + "-id";
  category.name = std::move(name);
  category.instruments = std::move(instruments);
  return category;
}

// The name of the chosen category, or "none".
std::string nameOf(const std::optional<ImportCategoryDefault>& category) { return category ? category->name : "none"; }

TEST(ImportCategoryResolverTest, CustomWordsAreFoundAsWholeWordRunsOfTheFileName) {
  const struct {
    const char* customWord;
    const char* fileName;
    bool claims;
  } cases[] = {
      {"Kick In", "Kick_In_03.wav", true},
      {"Kick In", "KickIn.wav", false},   // one word "kickin"
      {"Kick In", "In_Kick.wav", false},  // the words must follow each other in order
      {"kick in", "Room KICK-IN.aif", true},
      {"808", "Bass808.wav", true},        // numbers and letters are cut apart
      {"Kicks", "kick.wav", true},         // both sides are normalised
      {"Kick In Room", "Kick_In", false},  // more words than the file name has
      {"--", "--.wav", false},             // a word made of separators gives no words
      {"Kick", "____", false},
  };
  for (const auto& c : cases) {
    const Categories categories = {categoryOf("Other", {typedWord("zzz")}),
                                   categoryOf("Mine", {typedWord(c.customWord)})};
    EXPECT_EQ(nameOf(ImportCategoryResolver::categoryClaimingCustomWord(std::string(c.fileName), categories)),
              c.claims ? "Mine" : "none")
        << c.customWord << " in " << c.fileName;
  }
}

TEST(ImportCategoryResolverTest, OnlyCustomWordsAreLookedForAndOnlyInTheFileName) {
  const Categories categories = {categoryOf("Drums", {vocabularyWord("kick")}),
                                 categoryOf("Room", {typedWord("Kick In")})};
  EXPECT_EQ(nameOf(ImportCategoryResolver::categoryClaimingCustomWord(std::string("Kick_01.wav"), categories)), "none");
  EXPECT_EQ(nameOf(ImportCategoryResolver::categoryClaimingCustomWord(std::nullopt, categories)), "none");
  EXPECT_EQ(nameOf(ImportCategoryResolver::categoryClaimingCustomWord(std::string("Kick In.wav"), {})), "none");
  // A label holding the custom word does not reach it: the word is no instrument word of the label
  // and no category name shares a token with it.
  EXPECT_EQ(nameOf(ImportCategoryResolver::resolve({}, {"take kick in"}, std::nullopt, {categories[1]})), "none");
  // The first category with a matching custom word wins.
  const Categories twoOwners = {categoryOf("A", {typedWord("Kick In")}), categoryOf("B", {typedWord("kick")})};
  EXPECT_EQ(nameOf(ImportCategoryResolver::categoryClaimingCustomWord(std::string("Kick In.wav"), twoOwners)), "A");
}

TEST(ImportCategoryResolverTest, ClaimsGoToTheEarliestLabelThenTheEarliestCategory) {
  const Categories categories = {
      categoryOf("Kit", {vocabularyWord("kick"), vocabularyWord("snare")}),
      categoryOf("Snares", {vocabularyWord("snare"), vocabularyWord("kick"), vocabularyWord("clap")}),
  };
  const struct {
    Texts labels;
    const char* chosen;
  } cases[] = {
      {{"snare", "clap"}, "Kit"},  // both claim the first label: the earlier wins
      {{"clap", "snare"}, "Snares"},
      {{"tom", "Claps"}, "Snares"},
      {{"tom"}, "none"},
      {{}, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nameOf(ImportCategoryResolver::firstCategoryClaiming(c.labels, categories)), c.chosen)
        << testing::PrintToString(c.labels);
  }
  EXPECT_EQ(nameOf(ImportCategoryResolver::firstCategoryClaiming({"kick"}, {})), "none");
}

TEST(ImportCategoryResolverTest, TheCascadeStopsAtTheFirstStepThatFindsACategory) {
  const Categories categories = {
      categoryOf("Drums", {vocabularyWord("kick"), vocabularyWord("drums")}),
      categoryOf("Bass", {vocabularyWord("bass")}),
      categoryOf("Keys"),
      categoryOf("Lead Vocals"),
      categoryOf("Backing Vocals"),
      categoryOf("Room", {typedWord("Boom Mic")}),
      categoryOf("Bus"),
  };
  const struct {
    Texts instruments;
    Texts labels;
    std::optional<std::string> fileName;
    const char* chosen;
  } cases[] = {
      // 1. a custom word in the file name beats every claim
      {{"kick"}, {"drums"}, "Kick Boom Mic.wav", "Room"},
      // 2. instrument words before labels, even when a label is claimed by an earlier category
      {{"bass"}, {"drums"}, "Kick.wav", "Bass"},
      // 3. labels claimed
      {{"tuba"}, {"kick"}, std::nullopt, "Drums"},
      // 4. a category of the label's name; "Keys" and "key" have the same normal form
      {{}, {"piano", "key"}, std::nullopt, "Keys"},
      {{}, {"bus"}, std::nullopt, "Bus"},
      {{}, {"bu"}, std::nullopt, "none"},  // "Bus" is too short to lose its "s"
      // 5. most shared significant tokens, over instrument words followed by labels
      {{}, {"backing vocals doubled"}, std::nullopt, "Backing Vocals"},     // 2 tokens against 1
      {{}, {"vocal stack"}, std::nullopt, "Lead Vocals"},                   // a tie keeps the earlier
      {{"Backing vox"}, {"lead vocal take"}, std::nullopt, "Lead Vocals"},  // the best single word counts
      {{}, {"fx", "gt"}, std::nullopt, "none"},                             // tokens under 3 characters never count
      {{}, {}, "Bass.wav", "none"},                                         // the file name only serves custom words
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nameOf(ImportCategoryResolver::resolve(c.instruments, c.labels, c.fileName, categories)), c.chosen)
        << testing::PrintToString(c.instruments) << " " << testing::PrintToString(c.labels);
  }
  EXPECT_EQ(nameOf(ImportCategoryResolver::resolve({"kick"}, {"Drums"}, std::string("Kick.wav"), {})), "none");
}

TEST(ImportCategoryResolverTest, TheChosenCategoryIsAWholeCopy) {
  ImportCategoryDefault drums = categoryOf("Drums", {vocabularyWord("kick")});
  drums.colorArgb = 0xFF336699;
  drums.route = "Drum Bus";
  drums.stripSilence = true;
  drums.trackPreset = "Kit";
  const auto chosen = ImportCategoryResolver::resolve({"kick"}, {}, std::nullopt, {categoryOf("Bass"), drums});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, drums);
}

}  // namespace
}  // namespace orvin2
