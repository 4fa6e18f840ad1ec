/*
 * Runs each name-matching rule over a table of spellings. The rules differ in strictness: format
 * tags, mix sources and folder names ignore letter case, while the track filter keeps case but
 * treats canonically equal Unicode spellings as one name. The results differ too, since some rules
 * return a cleaned-up name and others the names as they were given. The calls share no state, so
 * their order doesn't matter.
 */
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace orvin2 {
namespace {

using varda::protools::Track;

TEST(ProToolsNameMatchingTests, StrippingFormatTagRemovesOneFinalTag) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Kick (Stereo)", "Kick"},
      {"Pad ( 5.1 )", "Pad"},
      {"Vox (MONO)", "Vox"},
      {"Bass (DI)", "Bass (DI)"},
      {"  Lead\t", "Lead"},
      {"Vox (Stereo) (Mono)", "Vox (Stereo)"},  // one tag per call
      {"(Stereo)", ""},
      {"Kick()", "Kick()"},
      {"Kick (Stereo) x", "Kick (Stereo) x"},  // the tag is not at the end
      {"Kick Stereo)", "Kick Stereo)"},        // no opening parenthesis
      {"Kick (Stereo", "Kick (Stereo"},
      {"Vox (Stereo)\n", "Vox (Stereo)\n"},  // a line break is not trimmed, so the tag is not last
      {"Chœur (lcr)", "Chœur"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProToolsNameMatching::strippingFormatTag(c.name), c.expected) << c.name;
}

TEST(ProToolsNameMatchingTests, EveryFormatTagIsStrippedInAnyCase) {
  // Ties the table to the 16 tags spelled out below: a tag added to kFormatTags fails here until
  // the list has it as well.
  ASSERT_EQ(ProToolsNameMatching::kFormatTags.size(), 16u);
  for (const char* tag : {"mono", "Stereo", "LCR", "quad", "LCRS", "5.0", "5.1", "6.0", "6.1", "7.0", "7.1", "7.0.2",
                          "7.1.2", "7.0.4", "7.1.4", "9.1.6"}) {
    EXPECT_EQ(ProToolsNameMatching::strippingFormatTag(std::string("Bus (") + tag + ")"), "Bus") << tag;
  }
  // Near misses: the text must equal a tag as a whole. "st" only begins one, "stereo2" runs past
  // one, and "7.1.6" merely has the shape of one.
  for (const char* notATag : {"5.2", "7.1.6", "stereo2", "surround", "9.1.4", "st"}) {
    const std::string name = std::string("Bus (") + notATag + ")";
    EXPECT_EQ(ProToolsNameMatching::strippingFormatTag(name), name) << notATag;
  }
}

// Live names are tried in order and the first that passes decides, even if a better one follows:
// for "Stem", "Stem (5.1)" comes before "stem", so the requested spelling is returned. Scrubbing
// drops a leading "Active." or "Inactive." and reduces runs of blanks to one. Unlike
// strippingFormatTag, this rule takes any text in the parentheses as a suffix, but it needs a
// blank before them.
TEST(ProToolsNameMatchingTests, ResolvedMixSourceNameMatchesScrubbedNamesAndSuffixes) {
  struct Case {
    std::string requested;
    std::vector<std::string> live;
    std::optional<std::string> expected;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"mix", {"Out 1-2", "Mix"}, "Mix", "equal ignoring case gives the live spelling"},
      {"Mix", {"Mix (Stereo)"}, "Mix", "the live name carries a suffix"},
      {"Mix (Stereo)", {"Mix"}, "Mix", "the request carries a suffix"},
      {"mix", {"Mix (Stereo)"}, "mix", "a live suffix gives the requested spelling"},
      {"Mix", {"Mix Bus"}, std::nullopt, "a longer name is no suffix form"},
      {"Mix", {"Mix(Stereo)"}, std::nullopt, "the suffix needs a blank before it"},
      {"Mix", {"Mix (Stereo"}, std::nullopt, "the suffix must close"},
      {"Out 1-2", {"Active.  Out 1-2"}, "Out 1-2", "the live name is scrubbed"},
      {"Inactive. Bus  3", {"Bus 3"}, "Bus 3", "the request is scrubbed"},
      {"Mix", {}, std::nullopt, "no live names"},
      {"Stem", {"Mix (Stem)", "Stem (5.1)", "stem"}, "Stem", "the first live name that passes decides"},
      {"Mix", {"Mix (Anything at all)"}, "Mix", "any parenthesised text counts"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsNameMatching::resolvedMixSourceName(c.requested, c.live), c.expected) << c.why;
  }
}

TEST(ProToolsNameMatchingTests, TracksPresentInSessionCompareNamesExactly) {
  const std::vector<Track> tracks = {Track{.name = "Kick"}, Track{.name = "kick"}, Track{.name = "Snare"},
                                     Track{.name = "Kick"}, Track{.name = "Caf\u00e9"}};
  // Reduces the kept tracks to their names, so order and repeats can be compared as plain strings.
  const auto names = [](const std::vector<Track>& kept) {
    std::vector<std::string> result;
    for (const Track& track : kept) result.push_back(track.name);
    return result;
  };
  // Both tracks named "Kick" are kept and "kick" is not. The filter keeps session order and drops
  // no duplicates.
  EXPECT_EQ(names(ProToolsNameMatching::tracksPresentInSession(tracks, {"Kick"})),
            (std::vector<std::string>{"Kick", "Kick"}));
  EXPECT_EQ(names(ProToolsNameMatching::tracksPresentInSession(tracks, {"kick", "Snare "})),
            (std::vector<std::string>{"kick"}));
  // The track has the single code point U+00E9, the request an "e" followed by the combining
  // accent U+0301. The bytes differ, so a plain string comparison would lose this track.
  EXPECT_EQ(names(ProToolsNameMatching::tracksPresentInSession(tracks, {"Cafe\u0301"})),
            (std::vector<std::string>{"Caf\u00e9"}));  // canonically equal spellings
  EXPECT_TRUE(ProToolsNameMatching::tracksPresentInSession(tracks, {}).empty());
}

// Each result list holds the names that the other side lacks, in their own spelling and with
// repeats kept. "Drums" sorts before "bass" because capital letters have the lower code points.
TEST(ProToolsNameMatchingTests, FolderDiscrepanciesIgnoreCaseAndSortByCodePoint) {
  using Result = ProToolsNameMatching::FolderDiscrepancies;
  EXPECT_EQ(ProToolsNameMatching::folderDiscrepancies({"Drums", "FX"}, {"drums", "Keys"}),
            (Result{.unreadByAX = {"FX"}, .unknownToPTSL = {"Keys"}}));
  EXPECT_EQ(ProToolsNameMatching::folderDiscrepancies({"bass", "Drums", "bass", "Vox"}, {"VOX"}),
            (Result{.unreadByAX = {"Drums", "bass", "bass"}, .unknownToPTSL = {}}));
  EXPECT_EQ(ProToolsNameMatching::folderDiscrepancies({}, {}), Result{});
}

}  // namespace
}  // namespace orvin2
