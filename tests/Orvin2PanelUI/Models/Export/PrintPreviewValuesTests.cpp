// The print preview's values: the isolation plan with its writes and inverse, the clip map with its
// window, and the counter reading.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "Orvin2PanelUI/Models/Export/MainCounterReading.h"
#include "Orvin2PanelUI/Models/Export/PreviewIsolationPlan.h"
#include "Orvin2PanelUI/Models/Export/PrintClipMap.h"

namespace orvin2 {
namespace {

using Control = PreviewIsolationWrite::Control;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using varda::protools::TrackIsolationState;

// The two adjacent flags are solo first, then mute; swapping them in a call would still compile.
// Solo safe is off unless a test asks for it.
TrackIsolationState state(std::string name, bool soloed, bool muted, bool soloSafe = false) {
  return {std::move(name), soloed, muted, soloSafe};
}

// With true as second argument the named tracks are to be heard by solo. Kick is soloed already
// and needs no change, Gone is not in the session and is dropped, and Bass is soloed without being
// a source, so its solo is cleared.
TEST(PreviewIsolationPlan, SoloHearsTheSourcesAndClearsOtherSolos) {
  const auto plan = PreviewIsolationPlan::make({"Kick", "Snare", "Gone"}, true,
                                               {state("Kick", true, false), state("Bass", true, false),
                                                state("Snare", false, false)});
  EXPECT_EQ(plan, (PreviewIsolationPlan{{"Snare"}, {"Bass"}, {}, {}}));
  // Solos are cleared before new ones are set, and the inverse keeps that order too: Snare goes
  // off before Bass comes back on. Tracks that share a control and a target value share one write.
  EXPECT_THAT(plan.writes(), ElementsAre(PreviewIsolationWrite{Control::solo, {"Bass"}, false},
                                         PreviewIsolationWrite{Control::solo, {"Snare"}, true}));
  EXPECT_THAT(plan.inverse().writes(), ElementsAre(PreviewIsolationWrite{Control::solo, {"Snare"}, false},
                                                   PreviewIsolationWrite{Control::solo, {"Bass"}, true}));
}

// With false as second argument the named tracks are muted instead. Existing solos are cleared,
// including that of the solo safe Vox.
TEST(PreviewIsolationPlan, MuteClearsEverySoloAndKeepsMutedTracksMuted) {
  // Pad and Bass are the tracks to mute; Bass is muted already, Kick soloed, Vox solo safe.
  const auto plan = PreviewIsolationPlan::make({"Bass", "Pad"}, false,
                                               {state("Bass", false, true), state("Kick", true, false),
                                                state("Pad", false, false), state("Vox", true, false, true)});
  EXPECT_EQ(plan, (PreviewIsolationPlan{{}, {"Kick", "Vox"}, {"Pad"}, {}}));
  EXPECT_THAT(plan.writes(), ElementsAre(PreviewIsolationWrite{Control::solo, {"Kick", "Vox"}, false},
                                         PreviewIsolationWrite{Control::mute, {"Pad"}, true}));
  // Bass was muted before the plan and is not part of it, so undoing unmutes Pad alone. Solo
  // writes come before mute writes in both directions.
  EXPECT_THAT(plan.inverse().writes(), ElementsAre(PreviewIsolationWrite{Control::solo, {"Kick", "Vox"}, true},
                                                   PreviewIsolationWrite{Control::mute, {"Pad"}, false}));
  // A session without tracks leaves nothing to write, even when sources are named.
  EXPECT_THAT(PreviewIsolationPlan::make({"Kick"}, true, {}).writes(), IsEmpty());
}

// Builds one track from pairs of start and optional length. File path and clip name are the same
// throughout, since these tests look at times only.
varda::protools::SessionTrackImport clips(std::vector<std::pair<double, std::optional<double>>> spans) {
  varda::protools::SessionTrackImport track{"T", {}};
  for (const auto& [start, length] : spans) track.clips.push_back({"/a.wav", start, length, 0, "c"});
  return track;
}

// Slices are the session end divided by the slice count, and each value is the clips touching a
// slice over the highest such count. Clips 0 to 5 and 2 to 3 over five slices give counts 1, 1, 2,
// 2, 1, hence 0.5, 0.5, 1, 1, 0.5. In the last case slices last 2 and the counts are 2, 2, 1, 2,
// hence 1, 1, 0.5, 1.
TEST(PrintClipMap, CountsClipsPerSliceScaledToTheBusiest) {
  // Three ways to the empty map: no slices asked for, no clips, and clips whose furthest end is 0,
  // which would leave slices without duration.
  EXPECT_EQ(PrintClipMap::make({clips({{0, 10}})}, 0), PrintClipMap::empty());
  EXPECT_EQ(PrintClipMap::make({clips({})}, 4), PrintClipMap::empty());
  EXPECT_EQ(PrintClipMap::make({clips({{0, std::nullopt}, {0, 0}})}, 4), PrintClipMap::empty());
  EXPECT_EQ(PrintClipMap::make({clips({{0, 10}})}, 4), (PrintClipMap{{1, 1, 1, 1}, 10, false}));
  // The short clip also marks slice 3, which begins at its end.
  EXPECT_EQ(PrintClipMap::make({clips({{0, 5}}), clips({{2, 1}})}, 5), (PrintClipMap{{0.5, 0.5, 1, 1, 0.5}, 5, false}));
  // A clip before the session start counts from 0; a clip without length marks its one slice.
  EXPECT_EQ(PrintClipMap::make({clips({{-2, 4}, {7, std::nullopt}, {0, 8}})}, 4), (PrintClipMap{{1, 1, 0.5, 1}, 8, false}));
}

// The map has four slices of 2 each. A window keeps four slices but spreads them over its own
// length: from 2 to 6 each covers 1, so they read old slices 1, 1, 2, 2. Values are copied and not
// scaled again, and the true flag carries over.
TEST(PrintClipMap, AWindowKeepsItsResolutionAndReadsZeroOutsideTheMap) {
  const PrintClipMap map{{0.25, 1, 0.5, 0}, 8, true};
  // A window of no length, a reversed one, an infinite one and a window on the empty map all give
  // the empty map.
  EXPECT_EQ(map.window(5, 5), PrintClipMap::empty());
  EXPECT_EQ(map.window(6, 2), PrintClipMap::empty());
  EXPECT_EQ(map.window(0, std::numeric_limits<double>::infinity()), PrintClipMap::empty());
  EXPECT_EQ(PrintClipMap::empty().window(0, 1), PrintClipMap::empty());
  // A finite window wholly before the start is still a valid window: it keeps its length of 4 and
  // reads as silence, unlike the empty map.
  EXPECT_EQ(map.window(-8, -4), (PrintClipMap{{0, 0, 0, 0}, 4, true}));
  EXPECT_EQ(map.window(0, 8), map);
  EXPECT_EQ(map.window(2, 6), (PrintClipMap{{1, 1, 0.5, 0.5}, 4, true}));
  EXPECT_EQ(map.window(6, 14), (PrintClipMap{{0, 0, 0, 0}, 8, true})) << "slice 3 is silent, the rest lies past the end";
  // Slices of 1 from -2: the first two lie before the start and read 0, the next two both fall
  // into old slice 0 and read 0.25.
  EXPECT_EQ(map.window(-2, 2), (PrintClipMap{{0, 0, 0.25, 0.25}, 4, true}));
}

// Text with colons is read as minutes and seconds, with optional hours, and needs no sample rate:
// 1:01:02.5 is 3600 + 60 + 2.5 = 3662.5. A bare whole number is a sample position, so it needs a
// rate above zero: 48000 at 48000 is 1.0.
TEST(MainCounterReading, ReadsSamplesAndMinutesSecondsOnly) {
  struct Row {
    const char* text;
    std::optional<int> rate;
    std::optional<double> seconds;
  };
  // The rows without a result cover a bare number with no rate or rate 0, a bare decimal, a
  // negative time, four-field timecode, bars and beats, feet and frames, non-digits, an empty
  // field and empty text. Whitespace around a valid time is accepted.
  const Row rows[] = {
      {"1:02.500", 48000, 62.5},
      {"1:01:02.5", std::nullopt, 3662.5},
      {" 0:30.25\n", std::nullopt, 30.25},
      {"48000", 48000, 1.0},
      {"96000", std::nullopt, std::nullopt},
      {"96000", 0, std::nullopt},
      {"1.5", 48000, std::nullopt},
      {"-0:01.000", 48000, std::nullopt},
      {"00:01:00:00", 48000, std::nullopt},
      {"00:01:00;00", 48000, std::nullopt},
      {"1|1|000", 48000, std::nullopt},
      {"1+04", 48000, std::nullopt},
      {"1:xx.5", 48000, std::nullopt},
      {"1::02.5", 48000, std::nullopt},
      {"", 48000, std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(MainCounterReading::seconds(row.text, row.rate), row.seconds) << row.text;
}

}  // namespace
}  // namespace orvin2
