/*
 * Checks how a list of patterns becomes a search automaton and what its searches report. search()
 * sends its patterns through the builder, the serializer and the validating reader before it scans
 * the text, so a wrong match can come from any of these stages. Some tests also look at the
 * builder directly, where table sizes and pattern lengths show. An expected match reads as pattern
 * index, start byte and end byte, the end being exclusive.
 */
#include "VardaRenameKit/AhoCorasick.h"
#include "VardaRenameKit/CompiledAutomaton.h"
#include "VardaRenameKit/CompiledKB.h"
#include "VardaRenameKit/KBSerializer.h"

#include "RenameTestSupport.h"

#include <gtest/gtest.h>

namespace varda::rename {
namespace {

using test::bytesOf;

// The automaton of `patterns` as the classifier sees it: written to a file and read back.
CompiledAutomaton automatonOf(const std::vector<std::string>& patterns) {
  const FlatAutomaton flat = AhoCorasick(patterns).flattened();
  // Each pattern gets an empty owner list and a count of 1, because searching needs the tables
  // alone and no entries.
  const std::vector<std::vector<FormOwner>> owners(patterns.size());
  const std::vector<std::int32_t> counts(patterns.size(), 1);
  auto compiled = CompiledKB::validating(ByteBlob::fromBytes(KBSerializer::serialize(1, {}, {}, owners, counts, flat)),
                                         std::nullopt);
  EXPECT_TRUE(compiled.has_value());
  return compiled->automaton;
}

std::vector<PatternMatch> search(const std::vector<std::string>& patterns, std::string_view text) {
  return automatonOf(patterns).search(bytesOf(text));
}

TEST(AhoCorasickTest, ReportsEveryOccurrenceByEndThenLongestFirst) {
  // "she" (0 to 3) and "he" (1 to 3) share an end, so the longer comes first; "hers" ends at 5 and
  // follows.
  const std::vector<PatternMatch> expected{{1, 0, 3}, {0, 1, 3}, {2, 1, 5}};
  EXPECT_EQ(search({"he", "she", "hers"}, "shers"), expected);
}

TEST(AhoCorasickTest, EmptyPatternListGivesOneStateAndNoMatches) {
  const FlatAutomaton flat = AhoCorasick({}).flattened();
  EXPECT_EQ(flat.nodeCount, 1);
  // One state means one row of 37 columns, each leading back to state 0.
  EXPECT_EQ(flat.gotoTable, std::vector<std::int32_t>(37, 0));
  EXPECT_EQ(flat.failLinks, std::vector<std::int32_t>{0});
  EXPECT_EQ(flat.outputOffsets, (std::vector<std::int32_t>{0, 0}));
  EXPECT_TRUE(flat.outputData.empty());
  EXPECT_TRUE(search({}, "anything at all").empty());
}

TEST(AhoCorasickTest, EmptyPatternKeepsItsIndexButIsNeverReported) {
  const AhoCorasick builder({"", "ab"});
  EXPECT_EQ(builder.patternLengths(), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(search({"", "ab"}, "xab"), (std::vector<PatternMatch>{{1, 1, 3}}));
}

TEST(AhoCorasickTest, IdenticalPatternsAreBothReportedInIndexOrder) {
  EXPECT_EQ(search({"kick", "kick"}, "kick"), (std::vector<PatternMatch>{{0, 0, 4}, {1, 0, 4}}));
}

TEST(AhoCorasickTest, BytesOutsideTheAlphabetResetTheSearch) {
  struct Case {
    std::string text;
    std::vector<PatternMatch> expected;
  };
  const Case cases[] = {
      {"Kick", {}},                 // upper case is outside the alphabet
      {"Xkick", {{0, 1, 5}}},       // the reset happens before the occurrence
      {"ki-ck", {}},                // punctuation splits it
      {"ki\xC3\xA9" "ck", {}},      // so does any byte from 0x80
      {"kick kick", {{0, 0, 4}, {0, 5, 9}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(search({"kick"}, c.text), c.expected) << c.text;
}

TEST(AhoCorasickTest, PatternWithACharacterOutsideTheAlphabetCompilesButNeverMatches) {
  // The form keeps its states; only the edge into "P" is missing.
  const AhoCorasick builder({"Piano", "piano"});
  // The root and five states per spelling make 11; the two share no prefix, as "P" and "p" differ.
  EXPECT_EQ(builder.nodes().size(), 11u);
  EXPECT_EQ(search({"Piano", "piano"}, "piano Piano"), (std::vector<PatternMatch>{{1, 0, 5}}));
}

TEST(AhoCorasickTest, FailureLinksFindPatternsInsideLongerOnes) {
  // "cd" comes out at 4 while the search is still inside "abcdef"; at 6 two patterns end together,
  // the longer first.
  const std::vector<PatternMatch> expected{{1, 2, 4}, {0, 0, 6}, {2, 3, 6}};
  EXPECT_EQ(search({"abcdef", "cd", "def"}, "abcdef"), expected);
}

}  // namespace
}  // namespace varda::rename
