/*
 * Tests the rules that thin out and reorder hits after collection, each on small hand-made lists.
 * The rules change the lists they are given: hits move from one list to another, disappear or
 * merge into a new one. The lists hold shared pointers, so a change to a hit is visible in each
 * list that contains it. Most checks compare only the keywords, in order.
 */
#include "VardaRenameKit/PipelineRules.h"

#include <gtest/gtest.h>

namespace varda::rename {
namespace {

// The range defaults to [0,0) for rules that do not look at positions. Hits start out canonical,
// so that the cleared flag of a merged hit shows up as a difference.
HitRef makeHit(std::string keyword, std::string category, std::int32_t start = 0, std::int32_t end = 0,
               std::optional<EntryOption> option = std::nullopt, std::int32_t entryId = 0) {
  auto hit = std::make_shared<Hit>();
  hit->entryId = entryId;
  hit->category = std::move(category);
  // Copied before the keyword is moved from two statements later.
  hit->instrument = keyword;
  hit->keyword = std::move(keyword);
  hit->start = start;
  hit->end = end;
  hit->option = option;
  hit->isCanonical = true;
  return hit;
}

std::vector<std::string> keywords(const std::vector<HitRef>& hits) {
  std::vector<std::string> out;
  for (const auto& hit : hits) out.push_back(hit->keyword);
  return out;
}

using Names = std::vector<std::string>;
constexpr auto kMain = EntryOption::main;
constexpr auto kWeak = EntryOption::weak;
constexpr auto kInfo = EntryOption::info;

TEST(PipelineRulesTest, ParticularTermsReplaceTheGeneralTermOfTheirCategory) {
  struct Case {
    const char* what;
    std::vector<HitRef> instruments;
    Names expected;
  };
  // The option main marks a general term. It gives way to a particular hit of its category
  // whichever comes first, but two general terms both stay, as nothing more precise replaces them.
  // "perc" gives way to "kick" only because PERCUSSION has become DRUMS by the time the two are
  // compared.
  const Case cases[] = {
      {"general then particular", {makeHit("drums", "DRUMS", 0, 0, kMain), makeHit("kick", "DRUMS")}, {"kick"}},
      {"particular then general", {makeHit("kick", "DRUMS"), makeHit("drums", "DRUMS", 0, 0, kMain)}, {"kick"}},
      {"general of another category", {makeHit("guitar", "GUITAR", 0, 0, kMain), makeHit("kick", "DRUMS")},
       {"guitar", "kick"}},
      {"two general terms", {makeHit("drums", "DRUMS", 0, 0, kMain), makeHit("drum kit", "DRUMS", 0, 0, kMain)},
       {"drums", "drum kit"}},
      {"percussion counts as drums", {makeHit("perc", "PERCUSSION", 0, 0, kMain), makeHit("kick", "DRUMS")},
       {"kick"}},
  };
  for (const auto& c : cases) {
    // The rule edits its arguments, so it gets a copy of the constant case. Only the pointers are
    // copied: a category changed by the rule also changes in the hit of the case.
    auto instruments = c.instruments;
    std::vector<HitRef> categorizable;
    std::vector<HitRef> generalInfo;
    PipelineRules::checkGeneralParticular(instruments, categorizable, generalInfo);
    EXPECT_EQ(keywords(instruments), c.expected) << c.what;
  }
}

TEST(PipelineRulesTest, PercussionInstrumentsBecomeDrumsInPlace) {
  auto shaker = makeHit("shaker", "PERCUSSION");
  std::vector<HitRef> instruments{shaker};
  std::vector<HitRef> generalInfo{shaker};
  // With an instrument present this hit is not promoted and moves to the end of the general
  // information, where it keeps its category.
  std::vector<HitRef> categorizable{makeHit("conga", "PERCUSSION", 0, 0, kInfo)};
  PipelineRules::checkGeneralParticular(instruments, categorizable, generalInfo);
  EXPECT_EQ(generalInfo[0]->category, "DRUMS");  // the same hit, seen through the other list
  EXPECT_EQ(generalInfo[1]->category, "PERCUSSION");
}

TEST(PipelineRulesTest, CategorizableHitsArePromotedOnlyWithoutInstruments) {
  struct Case {
    const char* what;
    std::vector<HitRef> instruments;
    std::vector<HitRef> categorizable;
    Names instrumentsAfter;
    Names generalInfoAfter;
  };
  // Promotion makes instruments out of hints when no instrument was found. With one category the
  // hints do not compete and both go up. With two, a weak hint is preferred: "pad" goes up, while
  // "riser" and the second weak hint "arp" become general information. Without a weak one there is
  // no preference, and both are promoted.
  const Case cases[] = {
      {"one category: all promoted",
       {},
       {makeHit("pad", "SYNTH", 0, 0, kWeak), makeHit("lead", "SYNTH", 0, 0, kInfo)},
       {"pad", "lead"},
       {}},
      {"two categories, one weak: only the first weak",
       {},
       {makeHit("riser", "FX", 0, 0, kInfo), makeHit("pad", "SYNTH", 0, 0, kWeak),
        makeHit("arp", "SYNTH", 0, 0, kWeak)},
       {"pad"},
       {"riser", "arp"}},
      {"two categories, none weak: all promoted",
       {},
       {makeHit("riser", "FX", 0, 0, kInfo), makeHit("lead", "SYNTH", 0, 0, kInfo)},
       {"riser", "lead"},
       {}},
      {"with an instrument: none promoted",
       {makeHit("kick", "DRUMS")},
       {makeHit("pad", "SYNTH", 0, 0, kWeak)},
       {"kick"},
       {"pad"}},
  };
  for (const auto& c : cases) {
    auto instruments = c.instruments;
    auto categorizable = c.categorizable;
    std::vector<HitRef> generalInfo;
    PipelineRules::checkGeneralParticular(instruments, categorizable, generalInfo);
    EXPECT_EQ(keywords(instruments), c.instrumentsAfter) << c.what;
    EXPECT_EQ(keywords(generalInfo), c.generalInfoAfter) << c.what;
    // Whatever the outcome, the source list ends up empty: a hint is either promoted or passed on,
    // never left behind.
    EXPECT_TRUE(categorizable.empty()) << c.what;
  }
}

TEST(PipelineRulesTest, PromotedHitIsACopyWithoutOption) {
  auto pad = makeHit("pad", "PERCUSSION", 2, 5, kWeak, 7);
  pad->possibleNumber = "2";
  // Set to something other than zero so that the reset in the promoted copy can be seen.
  pad->score = 0.5;
  std::vector<HitRef> instruments;
  std::vector<HitRef> categorizable{pad};
  std::vector<HitRef> generalInfo;
  PipelineRules::checkGeneralParticular(instruments, categorizable, generalInfo);
  ASSERT_EQ(instruments.size(), 1u);
  // Compares pointers: the promoted hit must be a new object, not the collected one. The entry id,
  // number and position carry over, while option and score start afresh.
  EXPECT_NE(instruments[0], pad);
  EXPECT_EQ(instruments[0]->option, std::nullopt);
  EXPECT_EQ(instruments[0]->score, 0);
  EXPECT_EQ(instruments[0]->category, "PERCUSSION");  // only instrument hits are merged into drums
  EXPECT_EQ(instruments[0]->entryId, 7);
  EXPECT_EQ(instruments[0]->possibleNumber, "2");
  EXPECT_EQ(instruments[0]->start, 2);
}

TEST(PipelineRulesTest, OverlappingNeighboursLeaveOneWinner) {
  struct Case {
    const char* what;
    std::vector<HitRef> instruments;
    std::vector<HitRef> generalInfo;
    Names instrumentsAfter;
    Names generalInfoAfter;
  };
  // An instrument beats general information on either side. Between two instruments the length of
  // the keyword decides, not the matched range: "sn" covers four bytes like "kick" but loses,
  // while "tomb" ties at four and wins as the later one. Ranges are half-open, so [0,4) and [4,7)
  // do not overlap.
  const Case cases[] = {
      {"instrument first", {makeHit("kick", "DRUMS", 0, 4)}, {makeHit("top", "MIC", 2, 6)}, {"kick"}, {}},
      {"general first", {makeHit("kick", "DRUMS", 2, 6)}, {makeHit("top", "MIC", 0, 4)}, {"kick"}, {}},
      {"apart", {makeHit("kick", "DRUMS", 0, 4)}, {makeHit("top", "MIC", 4, 7)}, {"kick"}, {"top"}},
      {"instrument spanning two", {makeHit("kick", "DRUMS", 0, 10)},
       {makeHit("top", "MIC", 1, 3), makeHit("room", "MIC", 6, 8)}, {"kick"}, {"room"}},
      {"equal keyword lengths: earlier loses", {makeHit("kick", "DRUMS", 0, 4), makeHit("tomb", "DRUMS", 2, 6)}, {},
       {"tomb"}, {}},
      {"shorter later keyword loses", {makeHit("kick", "DRUMS", 0, 4), makeHit("sn", "DRUMS", 2, 6)}, {}, {"kick"},
       {}},
  };
  for (const auto& c : cases) {
    auto instruments = c.instruments;
    auto generalInfo = c.generalInfo;
    PipelineRules::checkIntersections(instruments, generalInfo);
    EXPECT_EQ(keywords(instruments), c.instrumentsAfter) << c.what;
    EXPECT_EQ(keywords(generalInfo), c.generalInfoAfter) << c.what;
  }
}

TEST(PipelineRulesTest, FirstStrongHitWins) {
  // Two strong hits of one category show that the position in the list decides. The second strong
  // hit is moved away just like the ordinary ones, and the moved hits follow "top" in their old
  // order.
  std::vector<HitRef> instruments{makeHit("kick", "DRUMS"), makeHit("vox", "VOCALS", 0, 0, EntryOption::strong),
                                  makeHit("choir", "VOCALS", 0, 0, EntryOption::strong), makeHit("bass", "BASS")};
  std::vector<HitRef> generalInfo{makeHit("top", "MIC")};
  PipelineRules::applyStrongRule(instruments, generalInfo);
  EXPECT_EQ(keywords(instruments), Names{"vox"});
  EXPECT_EQ(keywords(generalInfo), (Names{"top", "kick", "choir", "bass"}));
}

TEST(PipelineRulesTest, HitsOfOneCategoryMerge) {
  std::vector<HitRef> one{makeHit("kick", "DRUMS", 0, 4), makeHit("snare", "DRUMS", 5, 10),
                          makeHit("hat", "DRUMS", 11, 14)};
  PipelineRules::checkSameGroup(one);
  // The lines below read the first element, so the test stops if the hits did not merge into one.
  ASSERT_EQ(one.size(), 1u);
  const Hit& merged = *one[0];
  EXPECT_EQ(merged.entryId, Hit::kMergedEntryId);
  EXPECT_EQ(merged.category, "DRUMS");
  EXPECT_EQ(merged.instrument, "DRUMS");
  // The keywords are joined by spaces in list order, so the merged hit still names its parts.
  EXPECT_EQ(merged.keyword, "kick snare hat");
  // The merged hit stands for several places in the name, so it has an empty range instead of one
  // running from 0 to 14.
  EXPECT_EQ(merged.start, 0);
  EXPECT_EQ(merged.end, 0);
  EXPECT_EQ(merged.option, std::nullopt);
  EXPECT_FALSE(merged.isCanonical);
  EXPECT_EQ(merged.formCategoryCount, 1);

  // One hit of another category is enough to leave the list as it was.
  std::vector<HitRef> two{makeHit("kick", "DRUMS"), makeHit("bass", "BASS")};
  PipelineRules::checkSameGroup(two);
  EXPECT_EQ(keywords(two), (Names{"kick", "bass"}));
  // A single hit is not replaced by a merged one, which its unchanged entry id shows.
  std::vector<HitRef> single{makeHit("kick", "DRUMS")};
  PipelineRules::checkSameGroup(single);
  EXPECT_EQ(single[0]->entryId, 0);
}

}  // namespace
}  // namespace varda::rename
