/*
 * Checks how occurrences of known forms in a normalised name become hits, and which occurrences
 * are refused or replaced. The word boundary rules are tested alone first, since the collector
 * applies them to short forms, whole-word entries and general information. The collection tests
 * then run names through the fixture knowledge base, or a tiny one built on the spot, and compare
 * the three resulting lists as compact records. The helpers that read a number after a hit come
 * last.
 */
#include "VardaRenameKit/HitCollector.h"
#include "VardaRenameKit/WordBoundary.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

namespace varda::rename {
namespace {

using test::bytesOf;
using test::fixtureKB;

// The part of a hit that the table tests compare; category, score and the rest are left to
// HitCarriesItsEntry.
struct Seen {
  std::int32_t entryId;
  std::int32_t start;
  std::int32_t end;
  std::optional<std::string> number;
  friend bool operator==(const Seen&, const Seen&) = default;
  // GoogleTest prints values through this operator, so a failed comparison shows readable ranges
  // instead of raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{entry " << s.entryId << " [" << s.start << "," << s.end << ") " << s.number.value_or("-") << "}";
  }
};

std::vector<Seen> seen(const std::vector<HitRef>& hits) {
  std::vector<Seen> out;
  for (const auto& hit : hits) out.push_back({hit->entryId, hit->start, hit->end, hit->possibleNumber});
  return out;
}

// The Normalizer is not run here, so names must be given in normalised form, with single spaces
// and no underscores.
HitCollector::Result collect(const KnowledgeBase& kb, std::string_view normalized) {
  return HitCollector::collect(kb, bytesOf(normalized));
}

// Ranges are half-open, and both ends must pass. In "snareBD" the range [5,7) passes since "e" to
// "B" goes from lower to upper case and the name ends at 7. In "BDSN" the step from "D" to "S" is
// upper to upper, so [2,4) fails.
TEST(WordBoundaryTest, DecidesOnLettersAndCaseChanges) {
  struct Case {
    std::string text;
    std::int64_t start;
    std::int64_t end;
    bool passes;
  };
  const Case cases[] = {
      {"kick", 0, 4, true},       // the whole name
      {"abdc", 1, 3, false},      // letters on both sides
      {"snareBD", 5, 7, true},    // upper case right after lower case, at the end
      {"snarebd", 5, 7, false},   // no case change
      {"BDSN", 2, 4, false},      // upper after upper is no boundary
      {"kickDrum", 0, 4, true},   // followed by a capital after a lower-case letter
      {"KickDRUM", 0, 4, true},
      {"KICKdrum", 0, 4, false},  // lower after upper is no boundary
      {"bd1", 0, 2, true},        // digits and spaces are not letters
      {"1bd", 1, 3, true},
      {"a bd c", 2, 4, true},
      {"sn", 0, 3, false},        // out of range
      {"sn", 1, 1, false},        // empty
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WordBoundary::passes(bytesOf(c.text), c.start, c.end), c.passes) << c.text << " " << c.start;
  }
}

// Length alone would let "str" through as a three-byte form, so it is named specially, in any
// case. "stk" has the same length and "strs" the same beginning, yet neither counts.
TEST(WordBoundaryTest, ShortFormsAreUnderThreeBytesOrStr) {
  EXPECT_TRUE(WordBoundary::isShortForm(bytesOf("bd"), 0, 2));
  EXPECT_TRUE(WordBoundary::isShortForm(bytesOf("StR"), 0, 3));
  EXPECT_FALSE(WordBoundary::isShortForm(bytesOf("stk"), 0, 3));
  EXPECT_FALSE(WordBoundary::isShortForm(bytesOf("strs"), 0, 4));
}

TEST(HitCollectionTest, FindsHitsByKindWithNumbersAndBoundaries) {
  struct Case {
    std::string name;
    std::vector<Seen> instruments;
    std::vector<Seen> categorizable;
    std::vector<Seen> generalInfo;
  };
  // The expected lists also fix the order: for "snareBD" entry 1 precedes entry 2 although its
  // text starts later in the name. An entry appears once however often it occurs, so "Kick Kick"
  // gives a single hit. In "Kick 1 Kick 2" the position comes from the second occurrence but the
  // number from the first, because the number is looked up by searching for the matched text.
  const Case cases[] = {
      {"", {}, {}, {}},
      {"zzz", {}, {}, {}},
      {"KICK", {{1, 0, 4, {}}}, {}, {}},                          // matched on the lower-case copy
      {"Kick Kick", {{1, 5, 9, {}}}, {}, {}},                     // the later equal text replaces the first
      {"Kick1", {{1, 0, 4, "1"}}, {}, {}},
      {"Kick 12", {{1, 0, 4, "12"}}, {}, {}},
      {"Kick 1 Kick 2", {{1, 7, 11, "1"}}, {}, {}},               // number after the first occurrence
      {"abdc", {}, {}, {}},                                        // two-letter form inside a word
      {"snareBD", {{1, 5, 7, {}}, {2, 0, 5, {}}}, {}, {}},        // BD after a lower-case letter
      {"Strx", {}, {}, {}},                                        // "str" takes the boundary test
      {"kikx", {{1, 0, 3, {}}}, {}, {}},                           // other 3-byte forms do not
      {"ac gtr", {{4, 0, 6, {}}}, {}, {}},                         // longer occurrence replaces "gtr"
      {"Piano", {{9, 0, 5, {}}}, {}, {}},
      {"Pianos", {}, {}, {}},                                      // whole-word entry
      {"Pad Top", {}, {{10, 0, 3, {}}}, {{14, 4, 7, {}}}},
      {"Toppad", {}, {{10, 3, 6, {}}}, {}},                        // general info needs word boundaries
  };
  for (const auto& c : cases) {
    const auto result = collect(fixtureKB(), c.name);
    EXPECT_EQ(seen(result.instruments), c.instruments) << c.name;
    EXPECT_EQ(seen(result.categorizable), c.categorizable) << c.name;
    EXPECT_EQ(seen(result.generalInfo), c.generalInfo) << c.name;
  }
}

TEST(HitCollectionTest, HitCarriesItsEntry) {
  const auto result = collect(fixtureKB(), "bd 2");
  // Stops the test here if the list has another size, as the next line indexes into it.
  ASSERT_EQ(result.instruments.size(), 1u);
  const Hit& hit = *result.instruments[0];
  EXPECT_EQ(hit.category, "DRUMS");
  EXPECT_EQ(hit.instrument, "Kick");
  EXPECT_EQ(hit.keyword, "kick");  // the entry's keep, not the matched alternative
  EXPECT_FALSE(hit.isCanonical);
  EXPECT_EQ(hit.option, std::nullopt);
  EXPECT_EQ(hit.possibleNumber, "2");
  // Collecting leaves the score at zero; Confidence::score fills it in later.
  EXPECT_EQ(hit.score, 0);
}

TEST(HitCollectionTest, SharedFormsAndContainedOccurrences) {
  // Two entries own the same form at the same place. The later one, entry 1, supplies the hit,
  // while the count of 2 still records that the form is shared between categories.
  const auto sameKind = KnowledgeBase::fromData(test::instrumentsJson({{"drums", "tom"}, {"perc", "tom"}}));
  const auto tom = collect(sameKind, "tom");
  EXPECT_EQ(seen(tom.instruments), (std::vector<Seen>{{1, 0, 3, {}}}));
  EXPECT_EQ(tom.instruments[0]->formCategoryCount, 2);

  // The same rule holds across kinds: the general information entry comes later, so the instrument
  // entry yields no hit at all for "room".
  const auto mixed = KnowledgeBase::fromData(R"({"version":1,"instruments":[{"category":"keys","keep":"room"}],
      "generalInfo":[{"category":"mic","keep":"room"}]})");
  const auto room = collect(mixed, "room");
  EXPECT_TRUE(room.instruments.empty());
  EXPECT_EQ(seen(room.generalInfo), (std::vector<Seen>{{1, 0, 4, {}}}));

  // "drum" at [5,9) lies inside "kick drum" at [0,9) and is dropped, although it belongs to an
  // entry of its own.
  const auto nested = KnowledgeBase::fromData(test::instrumentsJson({{"drums", "kick drum"}, {"drums", "drum"}}));
  EXPECT_EQ(seen(collect(nested, "kick drum").instruments), (std::vector<Seen>{{0, 0, 9, {}}}));

  // "aba" occurs at [0,3) and [2,5). Both stay in the sorted matches, but the overlapping second
  // one does not replace the first hit, unlike the separate repeat in "Kick Kick".
  const auto repeating = KnowledgeBase::fromData(test::instrumentsJson({{"fx", "aba"}}));
  const auto overlapping = collect(repeating, "ababa");
  EXPECT_EQ(overlapping.sortedMatches.size(), 2u);
  EXPECT_EQ(seen(overlapping.instruments), (std::vector<Seen>{{0, 0, 3, {}}}));
}

TEST(HitCollectionTest, NumberHelpers) {
  EXPECT_EQ(HitCollector::collapseWhitespace(bytesOf("  a  b c  ")), bytesOf("a b c"));
  EXPECT_EQ(HitCollector::collapseWhitespace(bytesOf("   ")), bytesOf(""));
  // The search is for adjacent bytes and returns an offset. An empty needle counts as not found,
  // and so does one longer than the name.
  EXPECT_EQ(HitCollector::indexOfSubsequence(bytesOf("ck"), bytesOf("kick")), 2u);
  EXPECT_EQ(HitCollector::indexOfSubsequence(bytesOf(""), bytesOf("kick")), std::nullopt);
  EXPECT_EQ(HitCollector::indexOfSubsequence(bytesOf("kicks"), bytesOf("kick")), std::nullopt);
  // The number is kept as text, so the leading zero of "07" survives.
  const auto name = bytesOf("Kick 07 x");
  EXPECT_EQ(HitCollector::checkNumberPresence(HitCollector::collapseWhitespace(name), name, 0, 4), "07");
  // Collapsing removes the trailing space, so nothing follows "Kick" in the collapsed copy and the
  // lookup must end without a number.
  const auto spaced = bytesOf("Kick ");
  EXPECT_EQ(HitCollector::checkNumberPresence(HitCollector::collapseWhitespace(spaced), spaced, 0, 4), std::nullopt);
}

}  // namespace
}  // namespace varda::rename
