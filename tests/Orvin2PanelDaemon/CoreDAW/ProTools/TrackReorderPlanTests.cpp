/*
 * Checks the planning of track moves as plain list work: names go in, moves or groups come out.
 * The tables feed lists written as short words to moves() and appends(), compare the exact plan,
 * then play it back, through applying() for moves and through the local reappended() for appends,
 * to see that the wanted order comes out. Further tests cover the split by folder in containers(),
 * the isSatisfied() check of a container, and names with unusual characters or spellings. The
 * order within a plan matters, since each step works on the list the previous one left.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackReorderPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace orvin2 {
namespace {

using Move = TrackReorderPlan::Move;
using Container = TrackReorderPlan::Container;
using Names = std::vector<std::string>;

// "A B C" as a list of names.
Names words(const std::string& text) {
  // Splits at whitespace, so "" gives an empty list and a name that holds a space cannot be
  // written this way; the odd-name test builds its lists directly.
  std::istringstream in(text);
  Names out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

Move above(const std::string& group, const std::string& anchor) { return {words(group), anchor, true}; }
Move below(const std::string& group, const std::string& anchor) { return {words(group), anchor, false}; }

// The present order after re-appending each group in turn at the end of the list.
Names reappended(Names names, const std::vector<Names>& groups) {
  // For "A B C D" with the groups C, B and A the list becomes A B D C, then A D C B, then D C B A.
  for (const auto& group : groups) {
    const std::unordered_set<std::string> moving(group.begin(), group.end());
    Names kept, moved;
    // A stable split: the moved names keep their order in the list, not their order in the group.
    // A plan that joins names against the list order in one group therefore ends in the wrong
    // order and fails the comparison.
    for (auto& name : names) (moving.contains(name) ? moved : kept).push_back(name);
    kept.insert(kept.end(), moved.begin(), moved.end());
    names = kept;
  }
  return names;
}

// A later move with the same anchor pushes the earlier ones away from it. For "A B C" to "C B A",
// A below C gives B C A, then B below C gives C B A, so the name wanted nearest the anchor is
// moved last.
TEST(TrackReorderPlan, MovesKeepALongestCommonSubsequenceAndLandTheRest) {
  struct Case {
    const char* current;
    const char* desired;
    std::vector<Move> expected;
    const char* simulated;  // the present order after the moves
  };
  const std::vector<Case> cases = {
      {"A B C D", "B A D C", {above("A", "D"), below("C", "D")}, "B A D C"},
      // Both halves are longest; the tie keeps the wanted order's "D E F".
      {"A B C D E F", "D E F A B C", {below("A B C", "F")}, "D E F A B C"},
      {"A B C", "C B A", {below("A", "C"), below("B", "C")}, "C B A"},
      // "B" follows the kept "A" and precedes the kept "E": it lands above "E".
      {"A B C D E F G", "A D B E G C F", {above("B", "E"), below("C F", "G")}, "A D B E G C F"},
      {"A B C D E", "E D C B A", {below("A", "E"), below("B", "E"), below("C", "E"), below("D", "E")}, "E D C B A"},
      {"A B C", "A B C", {}, "A B C"},
      {"A B C", "", {}, "A B C"},
      {"A B C", "X Y", {}, "A B C"},
      // Names only one side has take no part and never move.
      {"X A Y B Z", "B Q A", {below("A", "B")}, "X Y B A Z"},
      // A name the present order holds twice: both occurrences are that name; the moves name the
      // other tracks and land next to its first occurrence.
      {"A B A C", "C A B", {above("C", "A")}, "C A B A"},
  };
  for (const auto& c : cases) {
    const auto planned = TrackReorderPlan::moves(words(c.current), words(c.desired));
    EXPECT_EQ(planned, c.expected) << c.current << " -> " << c.desired;
    EXPECT_EQ(TrackReorderPlan::applying(planned, words(c.current)), words(c.simulated))
        << c.current << " -> " << c.desired;
  }
}

TEST(TrackReorderPlan, MovesBringAnyPermutationIntoOrder) {
  // The fixed seed makes a failing round come back on the next run with the same standard library.
  // The lengths go from 1 to 12 in turn, so a list of one name, which allows no move, is covered
  // too.
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    Names current(1 + round % 12);
    for (std::size_t i = 0; i < current.size(); ++i) current[i] = std::string(1, static_cast<char>('a' + i));
    Names desired = current;
    std::shuffle(desired.begin(), desired.end(), random);
    const auto planned = TrackReorderPlan::moves(current, desired);
    ASSERT_EQ(TrackReorderPlan::applying(planned, current), desired);
    const std::size_t moved = std::accumulate(planned.begin(), planned.end(), std::size_t{0},
                                              [](std::size_t n, const Move& m) { return n + m.group.size(); });
    EXPECT_LT(moved, std::max<std::size_t>(desired.size(), 1));  // at least one name always stays
  }
}

// The kept prefix ends at the first wanted name that stands earlier in the present list than the
// one before it. For "A B C D E F" to "B A D C F E" only B stays. Each group then goes on while
// the present positions rise, which gives A D, C F and E.
TEST(TrackReorderPlan, AppendsKeepTheOrderedWantedPrefix) {
  struct Case {
    const char* current;
    const char* desired;
    std::vector<Names> expected;
  };
  const std::vector<Case> cases = {
      {"A B C D", "A C B D", {words("B D")}},
      {"A B C D", "D C B A", {words("C"), words("B"), words("A")}},
      {"A B C D E F", "B A D C F E", {words("A D"), words("C F"), words("E")}},
      {"A B C D", "A B C D", {}},
      {"A B C", "", {}},
      {"X A Y B", "B Q A", {words("A")}},
  };
  for (const auto& c : cases) {
    const auto groups = TrackReorderPlan::appends(words(c.current), words(c.desired));
    EXPECT_EQ(groups, c.expected) << c.current << " -> " << c.desired;
    // Names found on one side only are left out of both lists: "X A Y B" with "B Q A" ends as X Y
    // B A, and just its B A is compared.
    Names shared;
    for (const auto& name : reappended(words(c.current), groups))
      if (std::ranges::count(words(c.desired), name) > 0) shared.push_back(name);
    Names wanted;
    for (const auto& name : words(c.desired))
      if (std::ranges::count(words(c.current), name) > 0) wanted.push_back(name);
    EXPECT_EQ(shared, wanted) << c.current << " -> " << c.desired;
  }
}

// A container holds the folder's name, its wanted members in session order and the same members in
// wanted order; "" is the top level. Notes is in no list because it is not wanted. Drums appears
// twice, as a top-level member and as the folder of Kick and Snare.
TEST(TrackReorderPlan, ContainersSplitTheSessionByFolder) {
  const std::vector<TrackReorderPlan::SessionTrack> session = {
      {"Drums", ""}, {"Kick", "Drums"}, {"Snare", "Drums"}, {"Bass", ""}, {"Gtr", ""}, {"Vox", ""}, {"Notes", ""}};
  EXPECT_EQ(TrackReorderPlan::containers(session, words("Bass Drums Snare Kick Vox Gtr")),
            (std::vector<Container>{{"", words("Drums Bass Gtr Vox"), words("Bass Drums Vox Gtr")},
                                    {"Drums", words("Kick Snare"), words("Snare Kick")}}));
  EXPECT_TRUE(TrackReorderPlan::containers(session, {}).empty());

  // A folder without wanted members forms no container; the top level stands where its first
  // wanted member does; a repeated wanted name is kept as often; a name the session lacks is in none.
  EXPECT_EQ(TrackReorderPlan::containers(session, words("Snare Kick Snare Gtr Ghost")),
            (std::vector<Container>{{"Drums", words("Kick Snare"), words("Snare Kick Snare")},
                                    {"", words("Gtr"), words("Gtr")}}));

  const std::vector<varda::protools::Track> tracks = {{.name = "Kick", .parent = "Drums"},
                                                      {.name = "Snare", .parent = "Drums"}};
  EXPECT_EQ(TrackReorderPlan::containers(tracks, words("Snare Kick")),
            (std::vector<Container>{{"Drums", words("Kick Snare"), words("Snare Kick")}}));
}

// Extra names on either side are skipped, so "A X B" satisfies "A B Y". Repeats still count: "A B"
// does not satisfy "A B A".
TEST(TrackReorderPlan, SatisfiedWhenTheSharedNamesStandInTheWantedOrder) {
  struct Case {
    Container container;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{"", words("A B C"), words("A B C")}, true},
      {{"", words("A B C"), words("A C B")}, false},
      {{"", words("A X B"), words("A B Y")}, true},
      {{"", {}, {}}, true},
      {{"", words("A B"), words("A B A")}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.container.isSatisfied(), c.expected) << ::testing::PrintToString(c.container.current);
}

// The result is as if the group left the list before the anchor is looked up. With below("A C",
// "C") on "A B C D" the anchor goes with its group, nothing is put back, and B D remains. The
// order inside the group is ignored, so "D B" lands as B D.
TEST(TrackReorderPlan, ApplyingLandsAGroupInListOrderAndDropsItWithoutAnAnchor) {
  struct Case {
    std::vector<Move> moves;
    const char* names;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{above("D B", "A")}, "A B C D", "B D A C"},
      {{below("A", "C")}, "A B C D", "B C A D"},
      {{below("A C", "C")}, "A B C D", "B D"},
      {{above("A", "Z")}, "A B C", "B C"},
      {{above("A", "B"), below("A", "C")}, "A B C", "B C A"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackReorderPlan::applying(c.moves, words(c.names)), words(c.expected)) << c.names;
}

// Names a user may type: the plan neither breaks on them nor names a track the session lacks.
TEST(TrackReorderPlan, OddNamesArePlannedAsTheSessionSpellsThem) {
  const std::string composed = "Caf\xC3\xA9";      // "Café", é as one code point
  const std::string decomposed = "Cafe\xCC\x81";   // "Café", e and a combining acute accent
  const std::string slash = "Gtr/DI";
  const std::string newline = "Vox\nDouble";
  const std::string spaces = "   ";
  // The round brackets matter: braces would be read as a list of two characters.
  const std::string longName(255, 'x');
  struct Case {
    const char* label;
    Names current;
    Names desired;
    std::vector<Move> expected;
  };
  const std::vector<Case> cases = {
      {"slash, newline, 255 characters, spaces",
       {slash, newline, longName, spaces},
       {spaces, longName, newline, slash},
       {{{slash}, spaces, false}, {{newline}, spaces, false}, {{longName}, spaces, false}}},
      {"canonically equivalent spellings", {composed, "Bass"}, {"Bass", decomposed}, {{{composed}, "Bass", false}}},
      {"only the spaces differ", {"Bass ", "Bass"}, {"Bass", "Bass "}, {{{"Bass "}, "Bass", false}}},
  };
  for (const auto& c : cases) {
    const auto planned = TrackReorderPlan::moves(c.current, c.desired);
    EXPECT_EQ(planned, c.expected) << c.label;
    for (const auto& move : planned) {
      // The count compares bytes, so a plan that used the wanted spelling of é instead of the
      // session's would give 0 here.
      for (const auto& name : move.group) EXPECT_EQ(std::ranges::count(c.current, name), 1) << c.label;
      EXPECT_EQ(std::ranges::count(c.current, move.anchor), 1) << c.label;
    }
  }

  // The same equivalence holds for the other functions: the wanted or moved name may be
  // decomposed, and the result still carries the session's composed spelling, also as a folder
  // name.
  EXPECT_EQ(TrackReorderPlan::appends({composed, "Bass"}, {"Bass", decomposed}), (std::vector<Names>{{composed}}));
  EXPECT_EQ(TrackReorderPlan::applying({{{decomposed}, "Bass", false}}, {composed, "Bass"}), (Names{"Bass", composed}));

  const std::vector<TrackReorderPlan::SessionTrack> session = {{composed, ""}, {"Bass", ""}, {slash, composed}};
  EXPECT_EQ(TrackReorderPlan::containers(session, {"Bass", decomposed, slash}),
            (std::vector<Container>{{"", {composed, "Bass"}, {"Bass", composed}}, {composed, {slash}, {slash}}}));
  EXPECT_TRUE((Container{"", {composed}, {decomposed}}.isSatisfied()));
}

}  // namespace
}  // namespace orvin2
