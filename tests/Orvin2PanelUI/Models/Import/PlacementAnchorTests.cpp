// Placement anchors: the named tracks of the destination session with their places, and the anchor
// a remembered name stands for.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Models/Import/PlacementAnchor.h"

namespace orvin2 {
namespace {

using varda::protools::Track;
using varda::protools::TrackType;
using Anchors = std::vector<PlacementAnchor>;

// Sets just the name and type; the other fields keep their defaults, as the anchors compared here
// carry nothing else from the track.
Track anchorTestTrack(const char* name, TrackType type = TrackType::audio) {
  Track track;
  track.name = name;
  track.type = type;
  return track;
}

// The third value is the index in the full track list, not among the anchors: the unnamed track
// gives no anchor but still takes place 1, so Vox is at 2. Aux tracks and folders are anchors like
// audio tracks.
TEST(PlacementAnchorTest, EveryNamedTrackIsAnAnchorAtItsPlaceInTheList) {
  const std::vector<Track> tracks{anchorTestTrack("Click", TrackType::aux), anchorTestTrack(""),
                                  anchorTestTrack("Vox"), anchorTestTrack("Drums", TrackType::basicFolder)};
  EXPECT_EQ(PlacementAnchor::anchors(tracks), (Anchors{{"Click", TrackType::aux, 0},
                                                       {"Vox", TrackType::audio, 2},
                                                       {"Drums", TrackType::basicFolder, 3}}));
  EXPECT_TRUE(PlacementAnchor::anchors({}).empty());
  EXPECT_TRUE(PlacementAnchor::anchors({anchorTestTrack(""), anchorTestTrack("")}).empty());
}

// The untagged form drops a trailing tag in parentheses and ignores case, on both sides of the
// comparison. It is used after the exact match fails and counts only if one anchor fits: "Vox
// (Mono)" against "Vox (Stereo)" and "vox" reduces to vox twice and finds nothing. "(Mono)" can
// still be found by its exact name.
TEST(PlacementAnchorTest, ARememberedNameFindsItsAnchorExactlyOrByItsUntaggedForm) {
  const PlacementAnchor vox{"Vox", TrackType::audio, 0};
  const PlacementAnchor voxStereo{"Vox (Stereo)", TrackType::audio, 1};
  const PlacementAnchor lowerVox{"vox", TrackType::audio, 2};
  const PlacementAnchor mono{"(Mono)", TrackType::audio, 3};
  const struct {
    const char* legacyName;
    Anchors anchors;
    std::optional<PlacementAnchor> found;
  } cases[] = {
      {"Vox (Stereo)", {vox, voxStereo}, voxStereo},  // an exact name comes first
      {"Vox (Stereo)", {vox}, vox},
      {"Vox (5.1)", {vox}, vox},
      {"Vox (Mono)", {vox}, vox},
      {"VOX", {vox}, vox},
      {"VOX", {vox, lowerVox}, std::nullopt},         // two anchors reduce to vox: ambiguous
      {"Vox (Mono)", {voxStereo, lowerVox}, std::nullopt},
      {"(Mono)", {vox}, std::nullopt},                // a bare tag reduces to nothing
      {"(Mono)", {vox, mono}, mono},
      {"Bass", {vox}, std::nullopt},
      {"Vox", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacementAnchor::migrating(c.legacyName, c.anchors), c.found) << c.legacyName;
  }
}

}  // namespace
}  // namespace orvin2
