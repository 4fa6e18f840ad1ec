#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Classification/RecognitionLabelNames.h"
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

AudioClassification verdictOf(std::string label, bool confident, std::optional<std::string> namingCategory = {},
                              Texts instruments = {}, std::optional<std::string> fileName = {}) {
  AudioClassification verdict;
  verdict.label = std::move(label);
  verdict.confidence = confident ? 0.9 : 0.2;
  verdict.isConfident = confident;
  verdict.namingCategory = std::move(namingCategory);
  verdict.instruments = std::move(instruments);
  verdict.fileName = std::move(fileName);
  return verdict;
}

// "configured Name", "unconfigured label/Display Name" or "unclassified".
std::string outcomeOf(const ImportCategoryResolution& resolution) {
  switch (resolution.kind) {
    case ImportCategoryResolution::Kind::configured:
      return "configured " + resolution.category->name;
    case ImportCategoryResolution::Kind::unconfigured:
      return "unconfigured " + resolution.label + "/" + resolution.displayName;
    case ImportCategoryResolution::Kind::unclassified:
      return "unclassified";
  }
  return "?";
}

TEST(ImportCategoryResolverTest, AVerdictResolvesThroughTheCascadeAndItsConfidence) {
  const Categories categories = {
      categoryOf("Drums", {vocabularyWord("kick"), vocabularyWord("drums")}),
      categoryOf("Room", {typedWord("Boom Mic")}),
      categoryOf("Vocals", {vocabularyWord("vocal")}),
      categoryOf("Keys"),
      categoryOf("Lead Guitars"),
  };
  const struct {
    std::optional<AudioClassification> verdict;
    const char* outcome;
  } cases[] = {
      {std::nullopt, "unclassified"},
      // custom words of the file name and claimed instrument words count whatever the confidence
      {verdictOf("vocal", false, std::nullopt, {}, "Boom Mic 2.wav"), "configured Room"},
      {verdictOf("vocal", false, std::nullopt, {"kick"}), "configured Drums"},
      {verdictOf("vocal", true, std::nullopt, {"kick"}, "Boom_Mic.wav"), "configured Room"},
      // the labels only count for a confident verdict
      {verdictOf("vocal", false, std::nullopt, {}, "Take 1.wav"), "unclassified"},
      {verdictOf("vocal", true, std::nullopt, {}, "Take 1.wav"), "configured Vocals"},
      // the naming category speaks before the label
      {verdictOf("vocal", true, "drums"), "configured Drums"},
      {verdictOf("drums", true, "vocal"), "configured Vocals"},
      // a category of the label's name, then shared tokens
      {verdictOf("keys", true), "configured Keys"},
      {verdictOf("guitar", true, "lead guitar"), "configured Lead Guitars"},
      {verdictOf("guitar", true, "guitar solo"), "configured Lead Guitars"},
      // recognised, but no category takes it
      {verdictOf("strings", true), "unconfigured strings/Strings"},
      {verdictOf("crowd noise", true), "unconfigured crowd noise/Crowd Noise"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcomeOf(ImportCategoryResolver::resolution(c.verdict, categories)), c.outcome)
        << (c.verdict ? c.verdict->label : "no verdict");
  }
  EXPECT_EQ(outcomeOf(ImportCategoryResolver::resolution(verdictOf("vocal", true, "Lead Vox"), {})),
            "unconfigured vocal/Vocals");
  EXPECT_EQ(outcomeOf(ImportCategoryResolver::resolution(verdictOf("vocal", false), {})), "unclassified");
  // The configured outcome carries the whole category.
  EXPECT_EQ(ImportCategoryResolver::resolution(verdictOf("kick", true), categories),
            ImportCategoryResolution::configured(categories[0]));
}

TEST(ImportCategoryResolverTest, RecognitionLabelsHaveTheirDisplayNames) {
  const struct {
    const char* label;
    const char* name;
  } cases[] = {
      {"vocal", "Vocals"}, {"VOCAL", "Vocals"},   {"sfx", "SFX"},         {"keys", "Keys"},
      {"woodwinds", "Woodwinds"}, {"room tone", "Room Tone"}, {"dRUM loop", "Drum Loop"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RecognitionLabelNames::displayName(c.label), c.name) << c.label;
}

}  // namespace
}  // namespace orvin2
