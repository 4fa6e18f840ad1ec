#include "Orvin2Shared/ProTools/ProToolsSoloSources.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {
namespace {

using varda::protools::Track;
using varda::protools::TrackType;
using Names = std::vector<std::string>;

// A session with a folder tree, two auxiliaries feeding each other's input buses (a cycle), an
// inactive track and a master on the reverb bus, and a stem bus fed through a track that has I/O
// but is not in the session.
struct SoloSourcesSession {
  std::vector<Track> tracks = {
      Track{.name = "Drums", .type = TrackType::basicFolder},
      Track{.name = "Kick", .type = TrackType::audio, .parent = "Drums"},
      Track{.name = "Toms", .type = TrackType::basicFolder, .parent = "drums"},
      Track{.name = "Tom 1", .type = TrackType::audio, .parent = "Toms"},
      Track{.name = "Vox", .type = TrackType::audio},
      Track{.name = "Verb", .type = TrackType::aux},
      Track{.name = "Delay", .type = TrackType::aux},
      Track{.name = "Gtr", .type = TrackType::audio},
      Track{.name = "Keys", .type = TrackType::instrument},
      Track{.name = "Synth", .type = TrackType::midi},
      Track{.name = "Pad", .type = TrackType::audio},
      Track{.name = "Old Gtr", .type = TrackType::audio, .isInactive = true},
      Track{.name = "Click", .type = TrackType::audio},
      Track{.name = "Bass", .type = TrackType::audio},
      Track{.name = "Master", .type = TrackType::master},
  };
  TrackIOByName io = {
      {"Vox", {.input = "Bus 1-2", .output = "Out 1-2"}},
      {"Verb", {.input = "Inactive. Bus 1-2", .output = "Bus 3-4"}},
      {"Delay", {.input = "Bus 3-4", .output = "Bus 1-2"}},
      {"Gtr", {.input = std::nullopt, .output = "Bus 1-2"}},
      {"Keys", {.input = std::nullopt, .output = "bus 1-2"}},
      {"Synth", {.input = std::nullopt, .output = "Bus 1-2 (Stereo)"}},
      {"Pad", {.input = std::nullopt, .output = "Active.  Bus 1-2"}},
      {"Old Gtr", {.input = std::nullopt, .output = "Bus 1-2"}},
      {"Click", {.input = std::nullopt, .output = "Bus 12"}},
      {"Bass", {.input = std::nullopt, .output = "Stem Bus"}},
      {"Master", {.input = std::nullopt, .output = "Bus 1-2"}},
      {"Ghost", {.input = "Stem Bus", .output = std::nullopt}},
  };
};

Print soloTestPrint(Names trackNames, bool solo, std::optional<std::string> route,
                    std::optional<std::string> inherited = std::nullopt) {
  Print print;
  for (std::string& name : trackNames) print.tracks.push_back(Track{.name = std::move(name)});
  print.isSetSoloExport = solo;
  if (route) print.routeOutput = RouteOutput{.name = *route};
  if (inherited) print.inheritedSource = RouteOutput{.name = *inherited};
  return print;
}

Names soloTestNames(const std::vector<Track>& tracks) {
  Names names;
  for (const Track& track : tracks) names.push_back(track.name);
  return names;
}

TEST(ProToolsSoloSourcesTests, SoloSourcesWalkFoldersAndBuses) {
  const SoloSourcesSession session;
  struct Case {
    Names sources;
    Names names;
    std::size_t sourceCount;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{"Vox"}, {"Vox"}, 1, "an audio track reaches only itself, bus input or not"},
      {{"VOX"}, {"Vox"}, 1, "letter case does not matter; the session's spelling is given"},
      {{"Drums"}, {"Drums", "Kick", "Toms", "Tom 1"}, 2, "a folder reaches its members at any depth"},
      {{"Verb"},
       {"Verb", "Delay", "Gtr", "Keys", "Synth", "Pad"},
       4,
       "a bus is fed by every spelling of it, the cycle ends, inactive and master tracks are left out"},
      {{"Ghost"}, {"Bass"}, 1, "an I/O entry without a track is still expanded"},
      {{"Master"}, {}, 0, "a master is never listed"},
      {{"Old Gtr"}, {}, 0, "an inactive track is never listed"},
      {{"Nothing"}, {}, 0, "a name that is neither a track nor in the I/O map gives nothing"},
      {{}, {}, 0, "no sources"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsSoloSources::soloSources(c.sources, session.tracks, session.io),
              (ProToolsSoloSources::SoloSet{.names = c.names, .sourceCount = c.sourceCount}))
        << c.why;
  }
}

TEST(ProToolsSoloSourcesTests, CapturedBusPrefersTheRouteOutputAndSkipsTheMainOutput) {
  struct Case {
    std::optional<std::string> route;
    std::optional<std::string> inherited;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"Out 1-2", "Stem Bus", std::nullopt},
      {"Active. Out 1-2", std::nullopt, std::nullopt},
      {std::nullopt, "Stem Bus", "Stem Bus"},
      {"Bus  1-2", "Stem Bus", "Bus 1-2"},
      {"out 1-2", std::nullopt, "out 1-2"},  // only the exact spelling is the main output
      {"Inactive.", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsSoloSources::capturedBus(soloTestPrint({}, true, c.route, c.inherited)), c.expected)
        << c.route.value_or("-") << " / " << c.inherited.value_or("-");
  }
}

TEST(ProToolsSoloSourcesTests, PreviewAndHeardTracksOfPrints) {
  const SoloSourcesSession session;
  const Names everySoundingTrack = {"Kick", "Tom 1", "Vox", "Gtr", "Keys", "Synth", "Pad", "Click", "Bass"};
  struct Case {
    Print print;
    ProToolsSoloSources::Isolation preview;
    Names heard;
    const char* why;
  };
  const std::vector<Case> cases = {
      {soloTestPrint({"Vox"}, false, std::nullopt),
       {{"Vox"}, false},
       {"Kick", "Tom 1", "Gtr", "Keys", "Synth", "Pad", "Click", "Bass"},
       "a mute print mutes its names; everything else is heard"},
      {soloTestPrint({}, true, std::nullopt), {{}, false}, everySoundingTrack, "no tracks and no bus"},
      {soloTestPrint({}, true, "Out 1-2"), {{}, false}, everySoundingTrack, "the main output captures nothing"},
      {soloTestPrint({}, true, std::nullopt, "Stem Bus"), {{"Bass"}, true}, {"Bass"}, "an inherited bus"},
      {soloTestPrint({"Drums"}, true, std::nullopt),
       {{"Drums", "Kick", "Toms", "Tom 1"}, true},
       {"Kick", "Tom 1"},
       "a solo print solos what its sources reach"},
      {soloTestPrint({"Vox"}, true, "Bus 1-2"),
       {{}, true},
       {"Vox"},
       "the preview solos what both reach; the heard list follows the named tracks"},
      {soloTestPrint({"Gtr", "Pad"}, false, "Bus 1-2"),
       {{"Gtr", "Pad"}, false},
       {"Keys", "Synth"},
       "a mute print on a bus hears the bus's feeders less its own"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsSoloSources::previewIsolation(c.print, session.tracks, session.io), c.preview) << c.why;
    EXPECT_EQ(soloTestNames(ProToolsSoloSources::heardTracks(c.print, session.tracks, session.io)), c.heard) << c.why;
  }
}

}  // namespace
}  // namespace orvin2
