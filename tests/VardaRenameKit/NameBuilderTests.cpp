/*
 * Tests the two ways a new name is written. The cleaned name is built from the sorted matches of a
 * real collection run over the fixture knowledge base and keeps the words as they were typed. The
 * renaming is built from hits made by hand and writes the keyword of each hit instead. Between
 * them stand tests of the small readers that pick up a number or a left or right letter behind a
 * hit.
 */
#include "VardaRenameKit/HitCollector.h"
#include "VardaRenameKit/NameBuilder.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

namespace varda::rename {
namespace {

using test::bytesOf;
using test::fixtureKB;

// Passing false for the last argument leaves the instrument unset, as the tests do for general
// information hits.
HitRef keywordHit(std::string keyword, std::optional<std::string> category, std::int32_t start, std::int32_t end,
                  std::optional<std::string> number = std::nullopt, bool hasInstrument = true) {
  auto hit = std::make_shared<Hit>();
  hit->category = std::move(category);
  // Must come before the keyword is moved from, or the instrument would be copied from a
  // moved-from string.
  if (hasInstrument) hit->instrument = keyword;
  hit->keyword = std::move(keyword);
  hit->start = start;
  hit->end = end;
  hit->possibleNumber = std::move(number);
  return hit;
}

std::string cleanedName(std::string_view name) {
  // Match positions are offsets into these bytes, so the same bytes go to both the collector and
  // the builder.
  const auto normalized = bytesOf(name);
  return NameBuilder::makeCleanedName(fixtureKB(), HitCollector::collect(fixtureKB(), normalized).sortedMatches,
                                      normalized);
}

TEST(NameBuilderTest, CleanedNameKeepsRecognisedTextsWithTheirNumbers) {
  struct Case {
    std::string name;
    std::string expected;
  };
  // Unrecognised words such as "my" and "and" drop out, but only if something was recognised. In
  // "Pianos" the boundary test fails on the "s", nothing is left, and the whole name is used.
  const Case cases[] = {
      {"Kick 01", "KICK 01"},
      {"Kick01", "KICK 01"},
      {"drums", "DRUMS"},                  // "drum" at the same start is shorter
      {"zzz  yyy", "ZZZ YYY"},             // nothing recognised: the whole name
      {"", ""},
      {"my Kick and Top 2", "KICK TOP 2"},
      {"Pianos", "PIANOS"},                // whole-word forms take the boundary test
      {"Kick Kick", "KICK KICK"},          // before duplicate removal
      {"snare12 sn", "SNARE 12 SN"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanedName(c.name), c.expected) << c.name;
}

// The first argument is the offset just past the hit. A second space ends the search, and an
// offset equal to the length of the name must give no number.
TEST(NameBuilderTest, TrailingNumberReadsDigitsAfterOneSpace) {
  EXPECT_EQ(NameBuilder::trailingNumber(4, bytesOf("Kick 12x")), "12");
  EXPECT_EQ(NameBuilder::trailingNumber(4, bytesOf("Kick12")), "12");
  EXPECT_EQ(NameBuilder::trailingNumber(4, bytesOf("Kick  12")), std::nullopt);
  EXPECT_EQ(NameBuilder::trailingNumber(4, bytesOf("Kick")), std::nullopt);
}

TEST(NameBuilderTest, PositionalLetterFollowsAnInstrument) {
  const auto name = bytesOf("gtr L");
  // The letter is returned in upper case and must stand alone, so "Lx" gives nothing. There is no
  // suffix either when the offset of the letter, 4, is in the list, when the hit already has a
  // number, or when it has no instrument.
  EXPECT_EQ(NameBuilder::positionalSuffix(*keywordHit("guitar", "GUITAR", 0, 3), name, {0}), "L");
  EXPECT_EQ(NameBuilder::positionalSuffix(*keywordHit("guitar", "GUITAR", 0, 3), bytesOf("gtr r 2"), {0}), "R");
  EXPECT_EQ(NameBuilder::positionalSuffix(*keywordHit("guitar", "GUITAR", 0, 3), bytesOf("gtr Lx"), {0}), std::nullopt);
  EXPECT_EQ(NameBuilder::positionalSuffix(*keywordHit("guitar", "GUITAR", 0, 3), name, {0, 4}), std::nullopt);
  EXPECT_EQ(NameBuilder::positionalSuffix(*keywordHit("guitar", "GUITAR", 0, 3, "1"), name, {0}), std::nullopt);
  EXPECT_EQ(NameBuilder::positionalSuffix(*keywordHit("top", "MIC", 0, 3, {}, false), name, {0}), std::nullopt);
}

struct Renamed {
  std::string name;
  bool othersOnly;
  std::vector<std::string> collected;
};

// Gathers the list that makeRenaming fills through its last parameter into the returned value, so
// one call can be checked as a whole.
Renamed rename(const std::vector<HitRef>& instruments, const std::vector<HitRef>& generalInfo, std::string_view name) {
  std::vector<std::string> collected;
  const auto result = NameBuilder::makeRenaming(instruments, generalInfo, name, bytesOf(name), collected);
  return {result.name, result.othersOnly, collected};
}

TEST(NameBuilderTest, NewNameListsCanonicalKeywordsInNameOrder) {
  // The instrument is passed first but starts at 4, while "top" starts at 0. Both the words and
  // the collected categories follow the position in the name.
  const auto plain = rename({keywordHit("kick", "DRUMS", 4, 8, "2")}, {keywordHit("top", "MIC", 0, 3, {}, false)},
                            "Top Kik 2");
  EXPECT_EQ(plain.name, "TOP KICK 2");
  EXPECT_EQ(plain.collected, (std::vector<std::string>{"MIC", "DRUMS"}));
  EXPECT_FALSE(plain.othersOnly);

  // A number shared with the next keyword's first digit is written once.
  EXPECT_EQ(rename({keywordHit("kick", "DRUMS", 0, 4, "2"), keywordHit("2step", "FX", 5, 10)}, {}, "kick 2step").name,
            "KICK 2STEP");
  EXPECT_EQ(rename({keywordHit("guitar", "GUITAR", 0, 3)}, {}, "gtr L").name, "GUITAR L");
  // Without hits the result is empty; unlike the cleaned name, it does not fall back to the input.
  EXPECT_EQ(rename({}, {}, "nothing").name, "");
}

TEST(NameBuilderTest, OnlyOthersKeepsTheWholeName) {
  // One OTHERS hit keeps even the unrecognised "Stuff 3", in upper case, with the double space
  // reduced and the trailing one removed.
  const auto only = rename({keywordHit("misc", "OTHERS", 0, 4)}, {}, "misc  Stuff 3 ");
  EXPECT_EQ(only.name, "MISC STUFF 3");
  EXPECT_TRUE(only.othersOnly);
  // A second OTHERS hit already ends the special case. The text would be "MISC FX" either way, so
  // the flag is what shows it.
  const auto two = rename({keywordHit("misc", "OTHERS", 0, 4), keywordHit("fx", "OTHERS", 5, 7)}, {}, "misc fx");
  EXPECT_EQ(two.name, "MISC FX");
  EXPECT_FALSE(two.othersOnly);
  const auto uncategorised =
      rename({keywordHit("misc", "OTHERS", 0, 4), keywordHit("x", std::nullopt, 5, 6)}, {}, "misc x");
  EXPECT_TRUE(uncategorised.othersOnly);
}

}  // namespace
}  // namespace varda::rename
