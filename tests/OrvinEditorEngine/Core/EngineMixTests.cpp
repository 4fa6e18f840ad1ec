// The editor engine's mix: mute and solo exclude each other, selection toggles act on the group,
// faders clamp, normalisation and the waveform display scale, the gains pushed to the player, and
// the flat list of clips with their mix state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "tests/OrvinEditorEngine/Support/EngineHarness.h"

namespace orvin::editor {
namespace {

using ::testing::UnorderedElementsAre;
using testing::EngineHarness;
using testing::makeClip;
using testing::makeModel;
using testing::makeTrack;

struct EditorEngineMix : ::testing::Test {
  EditorEngineMix() {
    h.engine.replaceTracks({a, b, c});
    h.loop.runUntilIdle();
    h.player->calls.clear();
  }
  float gain(const Track& track) const { return h.player->lastGains.at(track.id); }

  EngineHarness h;
  Track a = makeTrack("A", {makeClip(0, 1, makeModel(1, 0.5F))}, 0);
  Track b = makeTrack("B", {makeClip(0, 1, makeModel(1, 0.01F))}, 1);
  Track c = makeTrack("C", {makeClip(0, 1, makeModel(1, 1.0F))}, 2);
};

TEST_F(EditorEngineMix, MuteAndSoloExcludeEachOtherPerTrack) {
  h.engine.toggleSolo(b.id);
  EXPECT_EQ(gain(a), 0.0F);
  EXPECT_EQ(gain(b), 1.0F);
  EXPECT_EQ(gain(c), 0.0F);
  h.engine.toggleMute(b.id);  // takes B's solo away: A and C play again
  EXPECT_TRUE(h.engine.soloedTrackIDs().empty());
  EXPECT_EQ(gain(a), 1.0F);
  EXPECT_EQ(gain(b), 0.0F);
  h.engine.toggleSolo(b.id);  // takes B's mute away
  EXPECT_TRUE(h.engine.mutedTrackIDs().empty());
  EXPECT_THAT(h.engine.soloedTrackIDs(), UnorderedElementsAre(b.id));
}

TEST_F(EditorEngineMix, ASelectedTracksToggleActsOnTheWholeSelection) {
  h.engine.selectTrack(a.id);
  h.engine.toggleTrackSelection(b.id);
  h.engine.toggleTrackSelection(c.id);
  h.engine.toggleMute(b.id);  // B is one of several selected tracks: all three
  EXPECT_THAT(h.engine.mutedTrackIDs(), UnorderedElementsAre(a.id, b.id, c.id));
  h.engine.toggleMuteForSelection();
  EXPECT_TRUE(h.engine.mutedTrackIDs().empty());

  // A mixed selection is muted as a whole, not inverted track by track.
  h.engine.selectTrack(b.id);
  h.engine.toggleMute(std::nullopt);  // the focused track alone
  h.engine.toggleTrackSelection(a.id);
  h.engine.toggleMuteForSelection();
  EXPECT_THAT(h.engine.mutedTrackIDs(), UnorderedElementsAre(a.id, b.id));
}

TEST_F(EditorEngineMix, GlobalButtonsClearUnlessSeveralTracksAreSelected) {
  h.engine.toggleSolo(a.id);
  h.engine.selectTrack(c.id);
  h.engine.performGlobalSolo();  // one selected track: clears every solo
  EXPECT_TRUE(h.engine.soloedTrackIDs().empty());
  h.player->calls.clear();
  h.engine.clearAllMutes();  // nothing muted: no change, no push
  EXPECT_TRUE(h.player->calls.empty());
  h.engine.toggleTrackSelection(a.id);
  h.engine.performGlobalMute();
  EXPECT_THAT(h.engine.mutedTrackIDs(), UnorderedElementsAre(a.id, c.id));
}

TEST_F(EditorEngineMix, WithNothingFocusedTogglesDoNothing) {
  h.engine.toggleMute(std::nullopt);
  h.engine.toggleSolo(std::nullopt);
  h.engine.toggleMuteForSelection();
  h.engine.toggleSoloForSelection();
  EXPECT_TRUE(h.player->calls.empty());
}

TEST_F(EditorEngineMix, FadersClampToTheirRange) {
  h.engine.setFaderDB(-80, a.id);
  h.engine.setFaderDB(20, b.id);
  h.engine.setFaderDB(-6, platform::Uuid::random());  // no such track: ignored
  EXPECT_EQ(h.engine.faderDB(a.id), -60.0F);
  EXPECT_EQ(h.engine.faderDB(b.id), 12.0F);
  EXPECT_EQ(h.engine.faderDB(c.id), 0.0F);
  EXPECT_EQ(h.engine.faderDB().size(), 2U);
  EXPECT_EQ(gain(a), 0.0F);
  EXPECT_NEAR(gain(b), 3.981F, 1e-3);
}

// The flat list of clips: track order, then clip order, each with its track's fader as a gain and
// its mute and solo flags as they stand (a muted track still reports its fader's gain).
TEST_F(EditorEngineMix, ResolvedClipsCarryTheirTracksGainMuteAndSoloInTrackOrder) {
  Track d = makeTrack("D", {makeClip(4, 1), makeClip(0, 2)}, 3);
  Track e = makeTrack("E", {makeClip(1, 1)}, 4);
  h.engine.replaceTracks({a, b, c, d, e});
  h.engine.reorderTracks({e.id, d.id, c.id, b.id, a.id});
  h.engine.setFaderDB(-60, a.id);
  h.engine.setFaderDB(20, b.id);  // taken as +12 dB
  h.engine.setFaderDB(0, c.id);
  h.engine.setFaderDB(-6, d.id);  // and e has no fader entry
  h.engine.toggleMute(d.id);
  h.engine.toggleSolo(b.id);
  struct Row {
    std::string track;
    const TrackClip* clip;
    float volume;
    bool muted, soloed;
  };
  const std::vector<Row> expected{{"E", &e.clips[0], 1, false, false},        {"D", &d.clips[0], 0.501187F, true, false},
                                  {"D", &d.clips[1], 0.501187F, true, false}, {"C", &c.clips[0], 1, false, false},
                                  {"B", &b.clips[0], 3.981072F, false, true}, {"A", &a.clips[0], 0, false, false}};
  const std::vector<ResolvedClip> resolved = h.engine.resolvedClips();
  ASSERT_EQ(resolved.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Row& row = expected[i];
    EXPECT_EQ(resolved[i].trackName, row.track) << i;
    EXPECT_EQ(resolved[i].id(), row.clip->id) << i;
    EXPECT_EQ(resolved[i].startTime(), row.clip->startTime) << i;
    EXPECT_NEAR(resolved[i].volume, row.volume, 1e-5) << i;
    EXPECT_EQ(resolved[i].isMuted, row.muted) << i;
    EXPECT_EQ(resolved[i].isSoloed, row.soloed) << i;
  }
  EXPECT_EQ(resolved[3].volume, 1.0F);  // 0 dB is exactly 1
  EXPECT_EQ(resolved[5].volume, 0.0F);  // -60 dB is silence
  EXPECT_EQ(resolved[0].trackID, e.id);
  h.engine.clearTracks();
  EXPECT_TRUE(h.engine.resolvedClips().empty());
}

TEST_F(EditorEngineMix, NormalisationBringsEachLanesPeakToTheTargetWithinTheBoostLimit) {
  h.engine.setNormalizeTargetDBFS(-1.0F);
  EXPECT_NEAR(gain(a), 1.78F, 0.01);   // peak 0.5: about +5.02 dB
  EXPECT_NEAR(gain(b), 15.85F, 0.01);  // peak 0.01: the 24 dB limit
  EXPECT_NEAR(gain(c), 0.891F, 0.001);
  h.player->calls.clear();
  h.engine.setNormalizeTargetDBFS(-1.0F);  // the same target: no push
  EXPECT_TRUE(h.player->calls.empty());
  h.engine.setNormalizeTargetDBFS(std::nullopt);
  EXPECT_EQ(gain(a), 1.0F);
}

TEST_F(EditorEngineMix, TheWaveformScaleFollowsItsTargetAndAnnouncesOnlyChanges) {
  h.engine.setWaveformScaleTargetDBFS(-6.0F);
  EXPECT_NEAR(h.engine.waveformDisplayScale(), 0.501F, 0.001);
  h.engine.setWaveformScaleTargetDBFS(-6.0F);
  EXPECT_EQ(h.announced[EngineProperty::waveformDisplayScale], 1);
  h.engine.setWaveformScaleTargetDBFS(std::nullopt);
  EXPECT_EQ(h.engine.waveformDisplayScale(), 1.0F);
}

TEST_F(EditorEngineMix, MixChangesAreUndoneWithTheirGains) {
  h.engine.toggleMute(a.id);
  h.loop.runUntilIdle();
  EXPECT_EQ(h.engine.undoActionName(), "Mute / Solo");
  h.engine.undo();
  EXPECT_TRUE(h.engine.mutedTrackIDs().empty());
  EXPECT_EQ(gain(a), 1.0F);
}

}  // namespace
}  // namespace orvin::editor
