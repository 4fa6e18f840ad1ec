/*
 * Runs the solo logic over two fixed sessions, each a list of tracks and a map from track name to
 * input and output. One walk goes down from a source, to the members of a folder and to whatever
 * feeds an input bus; the other climbs from a track through output buses and folders to the mix
 * source. The preview and the heard tracks of a print combine the downward walk with the bus that
 * the print captures. Bus names match loosely, and both walks must come to an end when buses feed
 * each other in a circle.
 */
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
  // The expected lists of the tests follow this order. "Toms" names its parent as "drums", so the
  // folder walk has to ignore letter case.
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
  // Verb's input and the outputs that feed it spell one bus in different ways: with a state
  // prefix, in lower case, with a format suffix, with a doubled blank. "Bus 12" on Click is the
  // near miss that must not match.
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

// Builds a print from names alone. A route or inherited source that isn't given stays unset, so
// capturedBus can tell a missing bus from one whose name is blank.
Print soloTestPrint(Names trackNames, bool solo, std::optional<std::string> route,
                    std::optional<std::string> inherited = std::nullopt) {
  Print print;
  // The parameter is the function's own copy, so its strings can be moved into the tracks.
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

// The count takes in fewer tracks than the names: folders and auxiliaries are listed but not
// counted. "Drums" reaches four tracks, of which Kick and Tom 1 count. For "Verb" the walk goes
// from Bus 1-2 to Delay, from Delay's Bus 3-4 back to Verb, and stops there because Verb was
// already reached; Gtr, Keys, Synth and Pad make the count 4.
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

// A session whose sources reach "Out 1-2" in every way a template routes them: through a bus into an
// aux input, into a routing folder, through nested folders, through two sub-mix auxes into one, and
// not at all.
struct SoloPathSession {
  // The path is expected in this order and not in the order of climbing: Kick meets Drums before
  // Rhythm, yet Rhythm is listed first.
  std::vector<Track> tracks = {
      Track{.name = "Rhythm", .type = TrackType::basicFolder},
      Track{.name = "Drums", .type = TrackType::routingFolder, .parent = "Rhythm"},
      Track{.name = "Kick", .type = TrackType::audio, .parent = "Drums"},
      Track{.name = "Snare", .type = TrackType::audio},
      Track{.name = "Drum Aux", .type = TrackType::aux},
      Track{.name = "Gtr", .type = TrackType::audio},
      Track{.name = "Keys", .type = TrackType::instrument},
      Track{.name = "Gtr Aux", .type = TrackType::aux},
      Track{.name = "Keys Aux", .type = TrackType::aux},
      Track{.name = "Music Aux", .type = TrackType::aux},
      Track{.name = "Vox", .type = TrackType::audio},
      Track{.name = "Perc", .type = TrackType::audio},
      Track{.name = "Old Aux", .type = TrackType::aux, .isInactive = true},
      Track{.name = "Shaker", .type = TrackType::audio},
      Track{.name = "Loop A", .type = TrackType::aux},
      Track{.name = "Loop B", .type = TrackType::aux},
      Track{.name = "Fx", .type = TrackType::audio},
      Track{.name = "Master", .type = TrackType::master},
  };
  // "Drums Bus" and "Drum Bus" are two buses, one taken by the routing folder and one by the aux.
  // Gtr Bus is the input of both Gtr Aux and Vox, and Music Bus of both Music Aux and Master; the
  // expected paths go through the auxiliaries alone.
  TrackIOByName io = {
      {"Drums", {.input = "Drums Bus", .output = "Out 1-2"}},
      {"Kick", {.input = "In 1", .output = "Drums Bus"}},
      {"Snare", {.input = "In 2", .output = "drum bus (Stereo)"}},
      {"Drum Aux", {.input = "Drum Bus", .output = "Out 1-2"}},
      {"Gtr", {.input = std::nullopt, .output = "Gtr Bus"}},
      {"Keys", {.input = std::nullopt, .output = "Keys Bus"}},
      {"Gtr Aux", {.input = "Gtr Bus", .output = "Music Bus"}},
      {"Keys Aux", {.input = "Keys Bus", .output = "Music Bus"}},
      {"Music Aux", {.input = "Music Bus", .output = "Out 1-2"}},
      {"Vox", {.input = "Gtr Bus", .output = "Out 1-2"}},
      {"Perc", {.input = std::nullopt, .output = "Lost Bus"}},
      {"Old Aux", {.input = "Shaker Bus", .output = "Out 1-2"}},
      {"Shaker", {.input = std::nullopt, .output = "Shaker Bus"}},
      {"Loop A", {.input = "Bus A", .output = "Bus B"}},
      {"Loop B", {.input = "Bus B", .output = "Bus A"}},
      {"Fx", {.input = std::nullopt, .output = "Bus A"}},
      {"Master", {.input = "Music Bus", .output = "Out 1-2"}},
  };
};

// The path leaves out the rows it starts from, and it keeps the tracks passed on the way even if
// the climb fails. Trace for "Fx": Bus A leads to Loop A, Bus B to Loop B, and Loop B back to Bus
// A, which was seen before, so the climb ends without reaching Out 1-2.
TEST(ProToolsSoloSourcesTests, SoloPathClimbsFromEachTrackToTheMixSource) {
  const SoloPathSession session;
  using DeadEnd = ProToolsSoloSources::SoloPath::DeadEnd;
  struct Case {
    Names rows;
    Names mixSources;
    Names path;
    // Pairs the starting row, not the last track passed, with the bus or output at which its climb
    // stopped.
    std::vector<DeadEnd> deadEnds;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{"Snare"}, {"Out 1-2"}, {"Drum Aux"}, {}, "source, bus, aux input, main output; bus names match loosely"},
      {{"Kick"}, {"Out 1-2"}, {"Rhythm", "Drums"}, {}, "a source in a routing folder, itself in a folder"},
      {{"Drums"}, {"Out 1-2"}, {"Rhythm"}, {}, "a soloed folder brings the folder it sits in"},
      {{"Gtr"}, {"Out 1-2"}, {"Gtr Aux", "Music Aux"}, {}, "two sub-mix auxes into one: only the way taken"},
      {{"Gtr", "Keys"}, {"Out 1-2"}, {"Gtr Aux", "Keys Aux", "Music Aux"}, {}, "the ways of two rows, once each"},
      {{"Vox"}, {"Out 1-2"}, {}, {}, "straight to the main output; its input bus is not a way up"},
      {{"Kick"}, {"Drums Bus"}, {"Rhythm", "Drums"}, {}, "a captured bus is reached at once"},
      {{"Perc"}, {"Out 1-2"}, {}, {DeadEnd{"Perc", "Lost Bus"}}, "a bus that no aux input takes"},
      {{"Shaker"}, {"Out 1-2"}, {}, {DeadEnd{"Shaker", "Shaker Bus"}}, "an inactive aux passes nothing"},
      {{"Fx"}, {"Out 1-2"}, {"Loop A", "Loop B"}, {DeadEnd{"Fx", "Bus A"}}, "a cycle of buses ends, unheard"},
      {{"Gtr", "Keys"}, {"Out 3-4"}, {"Gtr Aux", "Keys Aux", "Music Aux"},
       {DeadEnd{"Gtr", "Out 1-2"}, DeadEnd{"Keys", "Out 1-2"}}, "a way that ends at another output"},
      {{"Ghost"}, {"Out 1-2"}, {}, {}, "a name the session lacks gives nothing and is not reported"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsSoloSources::soloPath(c.rows, session.tracks, session.io, c.mixSources),
              (ProToolsSoloSources::SoloPath{.names = c.path, .deadEnds = c.deadEnds}))
        << c.why;
  }
}

// The route output decides as soon as it is set: "Out 1-2" gives nothing and doesn't fall back to
// the inherited "Stem Bus". Names are scrubbed before the comparison, so "Active. Out 1-2" is the
// main output too, and "Inactive." leaves an empty name, which counts as no bus.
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

// Checks both views of the same print against each other's limits. The preview gives the names to
// solo or mute and may include folders, while the heard list holds sounding tracks alone.
TEST(ProToolsSoloSourcesTests, PreviewAndHeardTracksOfPrints) {
  const SoloSourcesSession session;
  // The 15 tracks of the session less two folders, two auxiliaries, the inactive track and the
  // master leave these nine.
  const Names everySoundingTrack = {"Kick", "Tom 1", "Vox", "Gtr", "Keys", "Synth", "Pad", "Click", "Bass"};
  struct Case {
    Print print;
    // The names, then whether they are to be soloed (true) or muted (false). A solo print with
    // neither tracks nor a captured bus gives no names and false.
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
  // Trace of the print of Vox on Bus 1-2: Vox plays to Out 1-2 and doesn't feed that bus, so the
  // two sets share no track and the preview solos an empty list, with the flag still true. The
  // mute print on the same bus starts from its sounding feeders Gtr, Keys, Synth and Pad and takes
  // away Gtr and Pad.
  for (const Case& c : cases) {
    EXPECT_EQ(ProToolsSoloSources::previewIsolation(c.print, session.tracks, session.io), c.preview) << c.why;
    EXPECT_EQ(soloTestNames(ProToolsSoloSources::heardTracks(c.print, session.tracks, session.io)), c.heard) << c.why;
  }
}

}  // namespace
}  // namespace orvin2
