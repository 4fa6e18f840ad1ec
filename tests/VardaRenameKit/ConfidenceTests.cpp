/*
 * Pins the arithmetic that turns recognised hits into a confidence, with expected values written
 * out as products of their factors. The hits are built by hand, so no knowledge base takes part.
 * One hit's raw score is checked first, then the combined score, then the share of the name that
 * hits cover. The combined figure works out here as category share * (0.55 + 0.3 * best raw score
 * + 0.15 * coverage).
 */
#include "VardaRenameKit/Confidence.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

namespace varda::rename {
namespace {

using test::bytesOf;

// The four-byte keyword matters: a hit with the empty range [3,3) is measured by it and scores
// like four matched bytes.
HitRef categoryHit(std::string category, std::int32_t start, std::int32_t end,
                   std::optional<EntryOption> option = std::nullopt, bool canonical = true,
                   std::int32_t categories = 1) {
  auto hit = std::make_shared<Hit>();
  hit->entryId = 1;
  hit->category = std::move(category);
  hit->keyword = "word";
  hit->start = start;
  hit->end = end;
  hit->option = option;
  hit->isCanonical = canonical;
  hit->formCategoryCount = categories;
  return hit;
}

// The second factor grows with the matched length, 0.53 at 2 bytes and 0.76 at 4, and has reached
// 1 at 7. The merged hit gets a flat 0.9 although its range is empty.
TEST(ConfidenceTest, RawScoreCombinesOptionLengthAmbiguityAndForm) {
  struct Case {
    const char* what;
    HitRef hit;
    double expected;
  };
  auto merged = categoryHit("DRUMS", 0, 0);
  merged->entryId = Hit::kMergedEntryId;
  const Case cases[] = {
      {"plain 4 bytes", categoryHit("DRUMS", 0, 4), 0.9 * 0.76},
      {"main", categoryHit("DRUMS", 0, 4, EntryOption::main), 0.55 * 0.76},
      {"strong 7 bytes", categoryHit("DRUMS", 0, 7, EntryOption::strong), 1.0},
      {"info", categoryHit("DRUMS", 0, 2, EntryOption::info), 0.45 * 0.53},
      {"weak alternative", categoryHit("DRUMS", 0, 10, EntryOption::weak, false), 0.55 * 0.92},
      {"shared by three categories", categoryHit("DRUMS", 0, 4, std::nullopt, true, 3), 0.9 * 0.76 / 3},
      {"empty range uses the keyword", categoryHit("DRUMS", 3, 3), 0.9 * 0.76},
      {"merged", merged, 0.9},
  };
  for (const auto& c : cases) EXPECT_NEAR(Confidence::rawScore(*c.hit), c.expected, 1e-12) << c.what;
}

// One category holds the whole share and all four bytes are covered: 0.55 + 0.3 * 0.684 + 0.15 =
// 0.9052. Scoring also writes the raw score into the hit itself.
TEST(ConfidenceTest, OneWordNameWithOneHit) {
  const std::vector<HitRef> instruments{categoryHit("DRUMS", 0, 4)};
  const auto score = Confidence::score(instruments, {}, bytesOf("kick"));
  EXPECT_NEAR(score.confidence, 0.9052, 1e-12);
  EXPECT_EQ(score.categoryScores, (std::map<std::string, double>{{"DRUMS", 1.0}}));
  EXPECT_NEAR(instruments[0]->score, 0.684, 1e-12);
}

// Coverage adds nothing: 0.55 + 0.3 * 0.9 + 0.15 * 0 = 0.82.
TEST(ConfidenceTest, MergedHitCoversNothing) {
  auto merged = categoryHit("DRUMS", 0, 0);
  merged->entryId = Hit::kMergedEntryId;
  EXPECT_NEAR(Confidence::score({merged}, {}, bytesOf("kick snare")).confidence, 0.82, 1e-12);
}

TEST(ConfidenceTest, WithoutInstrumentHitsThereIsNoConfidence) {
  const auto score = Confidence::score({}, {categoryHit("MIC", 0, 3)}, bytesOf("top"));
  EXPECT_EQ(score.confidence, 0);
  EXPECT_TRUE(score.categoryScores.empty());
}

TEST(ConfidenceTest, EqualTotalsFavourTheFirstCategory) {
  // Both 4 bytes: equal totals; the top aggregate is DRUMS with best 0.684.
  const std::vector<HitRef> instruments{categoryHit("DRUMS", 0, 4), categoryHit("BASS", 5, 9, std::nullopt, false)};
  // Both hits must be canonical for the totals to tie; as an alternative, BASS would score 0.684 *
  // 0.92.
  instruments[1]->isCanonical = true;
  const auto score = Confidence::score(instruments, {}, bytesOf("kick bass"));
  EXPECT_EQ(score.categoryScores, (std::map<std::string, double>{{"BASS", 0.5}, {"DRUMS", 0.5}}));
  EXPECT_NEAR(score.confidence, 0.5 * (0.55 + 0.3 * 0.684 + 0.15), 1e-12);
}

TEST(ConfidenceTest, CoverageCountsNonSpaceBytesOnly) {
  EXPECT_NEAR(Confidence::coverage({categoryHit("DRUMS", 1, 5)}, {}, bytesOf(" kick ")), 1.0, 1e-12);
  // Four bytes of "kick" and three of "top" out of nine that are not spaces.
  EXPECT_NEAR(Confidence::coverage({categoryHit("DRUMS", 0, 4)}, {categoryHit("MIC", 5, 8)}, bytesOf("kick top xx")),
              7.0 / 9, 1e-12);
  // A name of spaces has nothing to count, and the result is 0 instead of a division by zero.
  EXPECT_EQ(Confidence::coverage({categoryHit("DRUMS", 0, 1)}, {}, bytesOf("   ")), 0);
  EXPECT_EQ(Confidence::coverage({categoryHit("DRUMS", 0, 9)}, {}, bytesOf("ab")), 1.0);  // clipped to the name
}

}  // namespace
}  // namespace varda::rename
