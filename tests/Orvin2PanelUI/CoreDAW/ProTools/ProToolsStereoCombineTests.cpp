/*
 * Checks how tracks named as left and right halves are found, folded into one lane and expanded
 * back into their two names, on plain values without touching a file. Pair detection works on
 * names alone; collapsing adds a caller's yes or no for each pair and keeps the left half's clips,
 * and expanding looks a lane name up in the pairs that collapsing returned. Two helpers build the
 * expected pairs and the input tracks. The last two tests cover the numbers that merging audio
 * relies on: how many merges may run together, and the millisecond a start time rounds to.
 */
#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsStereoCombine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvin2 {
namespace {

using varda::protools::SessionClipImport;
using varda::protools::SessionTrackImport;
using Names = std::vector<std::string>;

// hasClips defaults to true because that is what detectPairs() reports when it has only names to
// go by; collapse() fills it from the tracks.
StereoTrackPair combinePair(std::string base, std::string left, std::string right, bool hasClips = true) {
  return StereoTrackPair{.base = std::move(base), .left = std::move(left), .right = std::move(right), .hasClips = hasClips};
}

// Clip i starts at second i and plays "/a/<name><i>.wav", so two tracks of one name share their
// first paths. The name is read back from the track because the parameter has been moved from.
SessionTrackImport combineTrack(std::string name, std::size_t clips) {
  SessionTrackImport track{.name = std::move(name), .clips = {}};
  for (std::size_t i = 0; i < clips; ++i) {
    track.clips.push_back(SessionClipImport{.fileURL = "/a/" + track.name + std::to_string(i) + ".wav",
                                            .startTime = static_cast<double>(i)});
  }
  return track;
}

bool acceptEveryPair(const StereoTrackPair&) { return true; }

TEST(ProToolsStereoCombineTests, DetectPairsFindsHalvesByStemAndNamesThemUniquely) {
  struct Case {
    Names names;
    std::vector<StereoTrackPair> expected;
    const char* why;
  };
  // Letter case counts when two halves are matched but not when a name is checked for being taken:
  // "Vox.L" and "vox.R" are no pair, yet "PAD" blocks the lane name "Pad" and leads to "Pad 1".
  // Order follows the earlier half on either side: B.R at index 0 puts B before A, whose first
  // half is at index 1.
  const std::vector<Case> cases = {
      {{"Vox.L", "Vox.R"}, {combinePair("Vox", "Vox.L", "Vox.R")}, "dot separators"},
      {{"Vox_l", "Vox_R"}, {combinePair("Vox", "Vox_l", "Vox_R")}, "underscores, any letter case"},
      {{"Vox.L", "Vox_R"}, {combinePair("Vox", "Vox.L", "Vox_R")}, "mixed separators"},
      {{"Vox.L", "vox.R"}, {}, "stems differ in case"},
      {{"Vox L", "Vox R", "Vox-L", "Vox-R", "VoxL", "VoxR", "Vox.Left", "Vox.Right"}, {}, "no side suffix"},
      {{".L", "_r", "L", "R"}, {}, "empty stems and one-character names"},
      {{"B.R", "A.L", "A.R", "B.L"},
       {combinePair("B", "B.L", "B.R"), combinePair("A", "A.L", "A.R")},
       "ordered by each pair's earlier half"},
      {{"Vox.L", "Vox.L", "Vox.R"}, {combinePair("Vox", "Vox.L", "Vox.R")}, "the earliest half wins"},
      {{"Pad", "Pad.L", "Pad.R"}, {combinePair("Pad 1", "Pad.L", "Pad.R")}, "the stem is taken by a track"},
      {{"PAD", "Pad.L", "Pad.R"}, {combinePair("Pad 1", "Pad.L", "Pad.R")}, "taken ignoring case"},
      {{"Pad.L", "Pad.R", "PAD.l", "PAD.r"},
       {combinePair("Pad", "Pad.L", "Pad.R"), combinePair("PAD 1", "PAD.l", "PAD.r")},
       "a later pair clashing with an earlier one"},
      {{}, {}, "no names"},
  };
  // Whole vectors are compared, so the order of the pairs counts as well as their names.
  for (const Case& c : cases) EXPECT_EQ(ProToolsStereoCombine::detectPairs(c.names), c.expected) << c.why;
}

TEST(ProToolsStereoCombineTests, CollapseFoldsAcceptedPairsIntoTheLeftHalfsPlace) {
  // The left name "Vox.L" occurs twice, at 1 and 5, with a single right half at 3. Both halves of
  // Gtr are without clips.
  const std::vector<SessionTrackImport> tracks = {combineTrack("Kick", 1), combineTrack("Vox.L", 2),
                                                  combineTrack("Gtr.L", 0), combineTrack("Vox.R", 1),
                                                  combineTrack("Gtr.R", 0), combineTrack("Vox.L", 1)};
  const ProToolsStereoCombine::Collapsed collapsed = ProToolsStereoCombine::collapse(tracks, acceptEveryPair);

  // Gtr is still folded with no clips in either half; only its hasClips flag is false.
  EXPECT_EQ(collapsed.pairs, (std::vector<StereoTrackPair>{combinePair("Vox", "Vox.L", "Vox.R", true),
                                                           combinePair("Gtr", "Gtr.L", "Gtr.R", false)}));
  // Tracks 3 and 4, the right halves, are gone, and the clip of Vox.R goes with them, since this
  // form of collapse merges no audio.
  std::vector<SessionTrackImport> expected = {tracks[0], tracks[1], tracks[2], tracks[5]};
  expected[1].name = "Vox";  // the left half's own clips, unchanged
  expected[2].name = "Gtr";
  expected[3].name = "Vox";  // every track of the left name
  EXPECT_EQ(collapsed.tracks, expected);

  // Refusing one pair leaves the other as it was.
  const auto refuseGtr = [](const StereoTrackPair& pair) { return pair.base != "Gtr"; };
  EXPECT_EQ(ProToolsStereoCombine::collapse(tracks, refuseGtr).pairs, (std::vector<StereoTrackPair>{collapsed.pairs[0]}));
  const ProToolsStereoCombine::Collapsed refused =
      ProToolsStereoCombine::collapse(tracks, [](const StereoTrackPair&) { return false; });
  // With no pair accepted the tracks come back equal to the input, names included.
  EXPECT_EQ(refused, (ProToolsStereoCombine::Collapsed{.tracks = tracks, .pairs = {}}));
  EXPECT_EQ(ProToolsStereoCombine::collapse({}, acceptEveryPair), ProToolsStereoCombine::Collapsed{});
}

TEST(ProToolsStereoCombineTests, ExpandGivesTheHalvesOfALane) {
  // Two pairs share the lane name, and the first in the list decides.
  const std::vector<StereoTrackPair> pairs = {combinePair("Vox", "Vox.L", "Vox.R"), combinePair("Vox", "x", "y")};
  EXPECT_EQ(ProToolsStereoCombine::expand("Vox", pairs), (Names{"Vox.L", "Vox.R"}));
  // The lookup is case sensitive, and a lane without a pair expands to its own name, so a caller
  // gets at least one name back.
  EXPECT_EQ(ProToolsStereoCombine::expand("vox", pairs), (Names{"vox"}));
  EXPECT_EQ(ProToolsStereoCombine::expand("Kick", {}), (Names{"Kick"}));
}

TEST(ProToolsStereoCombineTests, MergeWidthIsHalfTheProcessorsAndAtLeastTwo) {
  // Whole-number halves with a floor of 2: 7 processors give 3, 5 give 2, and 0 (which the
  // standard library reports when the count is unknown) gives 2 as well.
  const std::vector<std::pair<std::size_t, std::size_t>> cases = {{0, 2}, {1, 2}, {2, 2}, {4, 2}, {5, 2},
                                                                  {6, 3}, {7, 3}, {8, 4}, {16, 8}};
  for (const auto& [processors, width] : cases) {
    EXPECT_EQ(ProToolsStereoCombine::mergeConcurrencyWidth(processors), width) << processors;
  }
  // Without an argument the width depends on the machine running the test, so only the lower bound
  // can be checked.
  EXPECT_GE(ProToolsStereoCombine::mergeConcurrencyWidth(), 2u);
}

TEST(ProToolsStereoCombineTests, StartMillisecondsRoundHalvesAwayFromZero) {
  // 1.0004 s is 1000.4 ms and rounds to 1000; 0.0025 s is 2.5 ms and goes to 3, its negative to
  // -3. NaN, infinity and 1e300, which no 64-bit count of milliseconds can hold, give no value
  // instead of a converted one.
  const std::vector<std::pair<double, std::optional<std::int64_t>>> cases = {
      {0.0, 0},        {1.0004, 1000},  {1.0006, 1001},       {0.0025, 3},
      {0.003, 3},      {12.5, 12500},   {-0.0025, -3},        {std::nan(""), std::nullopt},
      {1e300, std::nullopt}, {std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const auto& [seconds, ms] : cases) EXPECT_EQ(ProToolsStereoCombine::startMilliseconds(seconds), ms) << seconds;
}

}  // namespace
}  // namespace orvin2
