/*
 * Checks FolderPlacementPlan::placements on hand-made session listings and compares the whole
 * result, so the order of the batches counts as much as the names in them. A wanted entry pairs a
 * track name with an optional folder name. The plan drops entries that cannot or need not be
 * carried out, groups the others by folder, and starts a new batch where a folder's tracks would
 * step backwards in the session. A listing's vector order stands for track position, so reordering
 * a session here changes the batches to expect.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/FolderPlacementPlan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using Placement = FolderPlacementPlan::Placement;
using Wanted = FolderPlacementPlan::Wanted;
using varda::protools::Track;
using varda::protools::TrackType;

// The parent is a track name, and "" puts the track at the top level. The type is a parameter
// because routing folders must be accepted as destinations as well as basic ones.
Track folderTrack(std::string name, std::string parent = "", TrackType type = TrackType::basicFolder) {
  return Track{.name = std::move(name), .type = type, .parent = std::move(parent)};
}
Track audioTrack(std::string name, std::string parent = "") {
  return Track{.name = std::move(name), .type = TrackType::audio, .parent = std::move(parent)};
}

TEST(FolderPlacementPlan, PlacesWhatIsNotYetInItsFolderInIncreasingBatches) {
  // F holds the routing folder G and the track In; A, B, C and the audio track Aud are at the top.
  const std::vector<Track> session = {folderTrack("F"),  folderTrack("G", "F", TrackType::routingFolder),
                                      audioTrack("In", "F"), audioTrack("A"), audioTrack("B"), audioTrack("C"),
                                      audioTrack("Aud")};
  struct Case {
    const char* label;
    std::vector<Wanted> wanted;
    std::vector<Placement> expected;
  };
  // In the second case C, A, B are wanted while the session has A, B, C. A stands before C, so it
  // cannot join C's batch and opens a new one, which B continues: {C}, then {A, B}.
  const std::vector<Case> cases = {
      {"nothing wanted", {}, {}},
      {"batches follow the session order",
       {{"C", "F"}, {"A", "F"}, {"B", "F"}},
       {{"F", {"C"}}, {"F", {"A", "B"}}}},
      {"folders in order of first appearance, a folder's batches together",
       {{"A", "F"}, {"B", "G"}, {"C", "F"}},
       {{"F", {"A", "C"}}, {"G", {"B"}}}},
      {"already inside its folder", {{"In", "F"}}, {}},
      {"the folder is an audio track", {{"A", "Aud"}}, {}},
      {"the folder is no track", {{"A", "Nowhere"}}, {}},
      {"the track is the folder", {{"F", "F"}}, {}},
      {"no folder", {{"A", std::nullopt}}, {}},
      {"the track is not in the session", {{"Ghost", "F"}}, {}},
      {"the first surviving entry decides", {{"A", "F"}, {"A", "G"}}, {{"F", {"A"}}}},
      {"an entry for the folder it is in does not take the track", {{"In", "F"}, {"In", "G"}}, {{"G", {"In"}}}},
      {"a nested folder is still a destination", {{"A", "G"}}, {{"G", {"A"}}}},
      {"folder names compare exactly", {{"A", "f"}, {"B", "F "}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPlacementPlan::placements(c.wanted, session), c.expected) << c.label;

  // A matching name is not enough: F exists here, but as an audio track, so it can take nothing.
  EXPECT_TRUE(FolderPlacementPlan::placements({{"A", "F"}}, {audioTrack("A"), audioTrack("F")}).empty());
}

TEST(FolderPlacementPlan, ANameTheSessionRepeatsCountsAtItsLastOccurrence) {
  // The second "A" is already in F; the first one is not moved by a plan that reads the last.
  const std::vector<Track> session = {audioTrack("A"), folderTrack("F"), audioTrack("B"), audioTrack("A", "F")};
  EXPECT_EQ(FolderPlacementPlan::placements({{"A", "F"}, {"B", "F"}}, session),
            (std::vector<Placement>{{"F", {"B"}}}));
  // By position the last "A" comes after "B", so the two form one batch.
  const std::vector<Track> other = {audioTrack("A"), folderTrack("F"), audioTrack("B"), audioTrack("A")};
  // B is at index 2 and the last "A" at index 3, an increasing run. Counting the "A" at index 0
  // instead would split this into {B} and {A}.
  EXPECT_EQ(FolderPlacementPlan::placements({{"B", "F"}, {"A", "F"}}, other),
            (std::vector<Placement>{{"F", {"B", "A"}}}));
}

// Names a user may type: the plan neither breaks on them nor names a track the session lacks.
TEST(FolderPlacementPlan, OddNamesArePlacedAsTheSessionSpellsThem) {
  // The accented letter as one code point, in UTF-8; the next string spells it as a plain "e" plus
  // a combining accent, so the two differ byte for byte.
  const std::string composed = "Caf\xC3\xA9";
  const std::string decomposed = "Cafe\xCC\x81";
  const std::string longName(255, 'y');
  const std::vector<Track> session = {folderTrack(composed), folderTrack("Gtr/Amps"), audioTrack("Vox\nDouble"),
                                      audioTrack(longName),  audioTrack("   "),        audioTrack(decomposed + " 2")};
  struct Case {
    const char* label;
    std::vector<Wanted> wanted;
    std::vector<Placement> expected;
  };
  // The empty name matches no track in the session and is dropped. In the second case the request
  // uses the opposite spelling for both track and folder, and the result must carry the session's
  // own.
  const std::vector<Case> cases = {
      {"slash, newline, 255 characters, spaces",
       {{"Vox\nDouble", "Gtr/Amps"}, {longName, "Gtr/Amps"}, {"   ", "Gtr/Amps"}, {"", "Gtr/Amps"}},
       {{"Gtr/Amps", {"Vox\nDouble", longName, "   "}}}},
      {"canonically equivalent spellings",
       {{composed + " 2", decomposed}},
       {{composed, {decomposed + " 2"}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(FolderPlacementPlan::placements(c.wanted, session), c.expected) << c.label;
}

}  // namespace
}  // namespace orvin2
