/*
 * Pins how track names are made unique. A split recognises a trailing bracketed counter, which
 * helps decide the series of candidate names to offer; next takes the first candidate not already
 * held, and names applies this to a whole list. Comparison ignores case and treats canonically
 * equivalent Unicode spellings as equal, while the results keep the spelling they were given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvin2Shared/Models/Import/TrackNameDedupe.h"

namespace orvin2 {
namespace {

using Names = std::vector<std::string>;
using Split = TrackNameDedupe::Split;

// A counter is a space and a bracketed number from 2 to 9999 at the very end, without leading
// zeros and after a base that is not empty. Otherwise the whole name is the base and there is no
// number.
TEST(TrackNameDedupeTest, SplitRecognisesOnlyAnExactBracketedCounter) {
  const struct {
    const char* name;
    Split split;
  } cases[] = {
      {"Vox (2)", {"Vox", 2}},
      {"Vox (9999)", {"Vox", 9999}},
      {"Vox  (3)", {"Vox ", 3}},            // the base keeps its trailing space
      {"A (x) (12)", {"A (x)", 12}},        // the last " (" counts
      {"Vox (1)", {"Vox (1)", std::nullopt}},  // a bracketed 1 is no counter
      {"Vox (02)", {"Vox (02)", std::nullopt}},
      {"Vox (12345)", {"Vox (12345)", std::nullopt}},
      {"Vox (2a)", {"Vox (2a)", std::nullopt}},
      {"Vox (\u0663)", {"Vox (\u0663)", std::nullopt}},  // only ASCII digits
      {"Vox (2) ", {"Vox (2) ", std::nullopt}},
      {"Vox(2)", {"Vox(2)", std::nullopt}},
      {"Vox ()", {"Vox ()", std::nullopt}},
      {" (3)", {" (3)", std::nullopt}},     // the base would be empty
      {")", {")", std::nullopt}},
      {"", {"", std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackNameDedupe::split(c.name), c.split) << '"' << c.name << '"';
}

// A recognised counter counts on from its value; a name ending in a numeric character gets a
// bracketed counter from 2, so Take2 does not turn into "Take2 1"; other names get a plain number
// from 1. "Vox (1)" ends in a bracket and has no valid counter, so it takes the last form.
TEST(TrackNameDedupeTest, CandidatesFollowTheFirstRuleThatApplies) {
  const struct {
    const char* name;
    Names first;
  } cases[] = {
      {"Vox (2)", {"Vox (3)", "Vox (4)", "Vox (5)"}},
      {"Take2", {"Take2 (2)", "Take2 (3)", "Take2 (4)"}},
      {"Take\u00B2", {"Take\u00B2 (2)", "Take\u00B2 (3)", "Take\u00B2 (4)"}},  // superscript two is numeric
      {"Kick", {"Kick 1", "Kick 2", "Kick 3"}},
      {"Vox (1)", {"Vox (1) 1", "Vox (1) 2", "Vox (1) 3"}},
      {" (3)", {" (3) 1", " (3) 2", " (3) 3"}},
      {"", {" 1", " 2", " 3"}},
  };
  for (const auto& c : cases) {
    // The generator keeps its position between calls, so one object must serve the whole loop; a
    // new one would start the series again.
    auto candidates = TrackNameDedupe::candidates(c.name);
    Names first;
    for (std::size_t i = 0; i < c.first.size(); ++i) first.push_back(candidates.next());
    EXPECT_EQ(first, c.first) << '"' << c.name << '"';
  }
  auto counting = TrackNameDedupe::candidates("Vox (9999)");
  EXPECT_EQ(counting.next(), "Vox (10000)") << "the counter may grow past four digits";
}

TEST(TrackNameDedupeTest, NextSkipsHeldNamesIgnoringCaseAndNeverReturnsTheNameItself) {
  EXPECT_EQ(TrackNameDedupe::next("Kick", {}), "Kick 1") << "even a free name is replaced";
  // "Kick 1" and "Kick 2" are both held in another case, so the third candidate wins.
  EXPECT_EQ(TrackNameDedupe::next("Kick", TrackNameDedupe::HeldNames({"KICK 1", "kick 2"})), "Kick 3");
  EXPECT_EQ(TrackNameDedupe::next("Vox (2)", TrackNameDedupe::HeldNames({"vox (3)"})), "Vox (4)");
  // Canonically equivalent spellings are the same name.
  EXPECT_EQ(TrackNameDedupe::next("Caf\u00E9", TrackNameDedupe::HeldNames({"CAFE\u0301 1"})), "Caf\u00E9 2");
}

TEST(TrackNameDedupeTest, NamesAreMadeUniqueAgainstEachOtherAndTheTakenNames) {
  // Names already free keep their place before others are numbered: "Kick 1" stays, so the two
  // Kicks become 2 and 3. Equal names without a number are all renamed, as in "Kick 1" and "Kick
  // 2", but "Tom 1" stays and only its second copy gets a counter.
  const struct {
    Names names;
    Names taken;
    Names unique;
  } cases[] = {
      {{"Kick", "Kick"}, {}, {"Kick 1", "Kick 2"}},
      {{"Kick", "Snare"}, {"kick"}, {"Kick 1", "Snare"}},
      {{"Kick", "Kick", "Kick 1"}, {}, {"Kick 2", "Kick 3", "Kick 1"}},  // the third keeps its name first
      {{"Tom 1", "tom 1"}, {}, {"Tom 1", "tom 1 (2)"}},
      {{"Vox (2)"}, {"Vox (2)"}, {"Vox (3)"}},
      {{"Vox (1)"}, {"vox (1)"}, {"Vox (1) 1"}},
      {{"Vox (02)"}, {"Vox (02)"}, {"Vox (02) 1"}},
      {{"Vox (12345)"}, {"Vox (12345)"}, {"Vox (12345) 1"}},
      {{" (3)"}, {" (3)"}, {" (3) 1"}},
      {{"Take2"}, {"take2"}, {"Take2 (2)"}},
      {{"Gtr", "GTR", "gtr"}, {"gtr 2"}, {"Gtr 1", "GTR 3", "gtr 4"}},
      {{"Bass", "Bass 1", "Bass"}, {}, {"Bass 2", "Bass 1", "Bass 3"}},
      {{"Pad\u00B2", "Pad\u00B2"}, {}, {"Pad\u00B2", "Pad\u00B2 (2)"}},
      {{"STRASSE", "strasse"}, {}, {"STRASSE 1", "strasse 2"}},
      {{"Caf\u00E9", "Cafe\u0301"}, {}, {"Caf\u00E9 1", "Cafe\u0301 2"}},
      {{}, {"Kick"}, {}},
      {{""}, {}, {""}},
      {{"", ""}, {}, {" 1", " 2"}},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& name : c.names) label += '"' + name + "\" ";
    EXPECT_EQ(TrackNameDedupe::names(c.names, c.taken), c.unique) << label;
  }
}

TEST(TrackNameDedupeTest, ManyEqualNamesAreNumberedInOrder) {
  // The taken names remove 2 and 2999 from the series. Index 0 gets 1, indices 1 to 2996 get their
  // index plus 2, and from 2997 on it is plus 3, so the last index, 2999, ends at 3002.
  const Names names(3000, "Kick");
  const Names unique = TrackNameDedupe::names(names, {"Kick 2", "kick 2999"});
  ASSERT_EQ(unique.size(), names.size());
  EXPECT_EQ(unique[0], "Kick 1");
  EXPECT_EQ(unique[1], "Kick 3");
  EXPECT_EQ(unique[2996], "Kick 2998");
  EXPECT_EQ(unique[2997], "Kick 3000");
  EXPECT_EQ(unique.back(), "Kick 3002");
  // The sizes agree only if no two results count as the same held name.
  EXPECT_EQ(TrackNameDedupe::HeldNames(unique).size(), unique.size());
}

}  // namespace
}  // namespace orvin2
