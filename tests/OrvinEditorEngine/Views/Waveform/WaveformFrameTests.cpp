#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderOverrideStore.h"
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshotBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"
#include "WaveformShaderReference.h"
#include "WaveformTestPyramids.h"

namespace orvin::editor {
namespace {

namespace Builder = WaveformOverlayFrameBuilder;
using Override = ClipRenderOverrideStore::Override;
using waveformtest::clipID;
using waveformtest::flatPyramid;
using waveformtest::rampPyramid;

constexpr WaveformFloat4 kCardFill{0.118F, 0.118F, 0.122F, 1};

ClipRenderSnapshot snapshot(std::uint8_t id, std::int64_t row, double start, double duration, int channels = 1,
                            float peak = 0.5F) {
  ClipRenderSnapshot s;
  s.clipID = clipID(id);
  s.row = row;
  s.startTime = start;
  s.duration = duration;
  s.sampleRate = 48000;
  for (int c = 0; c < channels; ++c) {
    s.pyramids.push_back(flatPyramid(48000 * 20 / 64, peak, 64));
    s.channelPeaks.push_back(peak);
  }
  s.colorRGB = 0x4A90E2;
  return s;
}

Builder::Frame build(const std::vector<ClipRenderSnapshot>& snapshots, Builder::Viewport viewport,
                     double rowHeight = 96, std::optional<Override> preview = std::nullopt, float displayScale = 1) {
  return Builder::build(snapshots, preview, viewport, 100, rowHeight, WaveformRenderMode::full, displayScale, kCardFill,
                        true);
}

TEST(WaveformOverlayFrameBuilderTests, cullingDrawsWhatOverlapsTheViewportByAnyAmount) {
  const Builder::Viewport viewport{200, 96, 1000, 288};  // x 200...1200, y 96...384
  struct Row {
    double start;
    double duration;
    std::int64_t row;
    bool drawn;
  };
  const Row rows[] = {
      {0, 2, 1, false},      // ends exactly at the left edge (0 + 200 = 200)
      {0, 2.01, 1, true},    // overlaps by one point
      {12, 1, 1, false},     // starts exactly at the right edge
      {11.99, 1, 1, true},
      {3, 1, 0, false},      // its row ends exactly at the top edge
      {3, 1, 4, false},      // its row starts exactly at the bottom edge
      {3, 1, 3, true},
  };
  for (const Row& row : rows) {
    const auto frame = build({snapshot(1, row.row, row.start, row.duration)}, viewport);
    EXPECT_EQ(frame.cards.size(), row.drawn ? 1U : 0U) << row.start << ' ' << row.duration << ' ' << row.row;
  }
  EXPECT_TRUE(build({}, viewport).cards.empty());
}

TEST(WaveformOverlayFrameBuilderTests, cardsAndLanesFollowTheGeometry) {
  const Builder::Viewport viewport{0, 0, 2000, 1000};
  // Rows of 140: the card is 130 high, the band 100.
  const auto mono = build({snapshot(1, 0, 1, 5, 1)}, viewport, 140);
  ASSERT_EQ(mono.lanes.size(), 1U);
  EXPECT_EQ(mono.cards[0].originPoints, (WaveformFloat2{100, 5}));
  EXPECT_EQ(mono.cards[0].sizePoints, (WaveformFloat2{500, 130}));
  EXPECT_EQ(mono.cards[0].cornerRadius, 10);
  EXPECT_DOUBLE_EQ(mono.lanes[0].laneHeight, 100);
  EXPECT_DOUBLE_EQ(mono.lanes[0].laneTopY, 31);

  const auto stereo = build({snapshot(1, 0, 1, 5, 2)}, viewport, 140);
  ASSERT_EQ(stereo.lanes.size(), 2U);
  EXPECT_DOUBLE_EQ(stereo.lanes[0].laneHeight, 47);
  EXPECT_DOUBLE_EQ(stereo.lanes[1].laneTopY, 31 + 47 + 6);

  const auto twelve = build({snapshot(1, 0, 1, 5, 12)}, viewport, 140);
  ASSERT_EQ(twelve.lanes.size(), 12U);
  EXPECT_NEAR(twelve.lanes[1].laneTopY - twelve.lanes[0].laneTopY - twelve.lanes[0].laneHeight, 20.0 / 11, 1e-9);

  EXPECT_EQ(build({snapshot(1, 0, 1, 0.08)}, viewport, 60).cards[0].cornerRadius, 4);  // 8 points wide
  const auto low = build({snapshot(1, 0, 1, 5)}, viewport, 40);  // band of 0 or less
  EXPECT_EQ(low.cards.size(), 1U);
  EXPECT_TRUE(low.lanes.empty());
}

TEST(WaveformOverlayFrameBuilderTests, gainsNormaliseToTheChannelPeakAtMostTenfold) {
  struct Row {
    float peak;
    float displayScale;
    float gain;
  };
  for (const Row& row : {Row{0.46F, 1, 2}, Row{0.05F, 1, 10}, Row{0.95F, 1, 1}, Row{0, 1.5F, 1.5F},
                         Row{0.46F, 0.5F, 1}}) {
    const auto frame = build({snapshot(1, 0, 0, 5, 1, row.peak)}, {0, 0, 2000, 1000}, 96, std::nullopt, row.displayScale);
    ASSERT_EQ(frame.lanes.size(), 1U);
    EXPECT_NEAR(frame.lanes[0].gain, row.gain, 1e-5) << row.peak;
  }
  EXPECT_FLOAT_EQ(Builder::normalisingGain(std::nullopt, 2), 2);
}

TEST(WaveformOverlayFrameBuilderTests, aTrimmedClipsGainFollowsTheTrimmedRange) {
  ClipRenderSnapshot clip = snapshot(1, 0, 0, 10);
  // The first second is loud (0.92), the rest quiet (0.092); the stored peak says 0.92.
  std::vector<float> maxs(48000 * 10 / 64, 0.092F);
  std::fill(maxs.begin(), maxs.begin() + 48000 / 64, 0.92F);
  std::vector<float> mins(maxs.size(), 0);
  clip.pyramids = {std::make_shared<const PeakPyramid>(mins, maxs, std::vector<float>{}, 64)};
  clip.channelPeaks = {0.92F};
  const Override trimmed{clip.clipID, 2, 8, 2, 0, 0};
  EXPECT_FLOAT_EQ(build({clip}, {0, 0, 2000, 1000}, 96, trimmed).lanes[0].gain, 10);
  EXPECT_FLOAT_EQ(build({clip}, {0, 0, 2000, 1000}).lanes[0].gain, 1);
  EXPECT_EQ(build({clip}, {0, 0, 2000, 1000}).lanes[0].flags, WaveformWaveInstance::kFullMode);  // no RMS
}

TEST(WaveformOverlayFrameBuilderTests, aDraggedClipIsDrawnAtItsPreviewWhileItsOwnRowIsVisible) {
  const ClipRenderSnapshot clip = snapshot(1, 0, 1, 2);
  const Override dragged{clip.clipID, 1, 2, 0, 50, 96 * 3};
  const auto visible = build({clip}, {0, 0, 1000, 500}, 96, dragged);
  ASSERT_EQ(visible.cards.size(), 1U);
  EXPECT_EQ(visible.cards[0].originPoints, (WaveformFloat2{150, 96 * 3 + 5}));
  EXPECT_DOUBLE_EQ(visible.lanes[0].clipLeftX, 150);
  EXPECT_TRUE(build({clip}, {0, 200, 1000, 500}, 96, dragged).cards.empty());  // its own row is scrolled away
}

TEST(WaveformOverlayFrameBuilderTests, wantedColumnsStayInsideTheClipAndReachBeyondTheVisibleEdges) {
  for (std::uint8_t id = 0; id < 40; ++id) {
    const double fraction = Builder::marginFraction(clipID(id));
    EXPECT_GE(fraction, 0.25);
    EXPECT_LE(fraction, 0.45);
    EXPECT_EQ(fraction, Builder::marginFraction(clipID(id)));
  }
  EXPECT_NE(Builder::marginFraction(clipID(1)), Builder::marginFraction(clipID(2)));
  // A 10-second clip at 100 pt/s from x 0; the view shows 300...700.
  const auto frame = build({snapshot(1, 0, 0, 10)}, {300, 0, 400, 500});
  const auto& d = frame.lanes[0].descriptor;
  const double fraction = Builder::marginFraction(clipID(1));
  const auto margin = static_cast<std::int64_t>(400 * fraction);
  EXPECT_EQ(d.firstColumn, 300 - margin);
  EXPECT_EQ(d.endColumn(), 700 + margin);
  EXPECT_DOUBLE_EQ(d.samplesPerPixel, 480);
  const auto edge = build({snapshot(1, 0, 0, 10)}, {0, 0, 4000, 500}).lanes[0].descriptor;
  EXPECT_EQ(edge.firstColumn, 0);
  EXPECT_EQ(edge.endColumn(), 1000);
}

TEST(WaveformOverlayFrameBuilderTests, waveColoursAndInstancesMatchAReference) {
  const auto colors = Builder::waveColors(0x4A90E2, true);  // legible as it stands on the dark surface
  const float r = 74.0F / 255, g = 144.0F / 255, b = 226.0F / 255;
  EXPECT_NEAR(colors.body.r, r * 0.62F, 1e-6);
  EXPECT_NEAR(colors.body.a, 0.62F, 1e-6);
  EXPECT_EQ(colors.core, (WaveformFloat4{r, g, b, 1}));
  EXPECT_NEAR(colors.edge.b, b * 0.7F, 1e-6);

  Builder::LaneRequest lane;
  lane.clipLeftX = 100;
  lane.laneTopY = 40;
  lane.laneHeight = 30;
  lane.cardRect = {100, 14, 8, 60};
  lane.gain = 2;
  lane.flags = 3;
  // A tile at half the current samples per column (k = 2): half as wide, from half its first column.
  const auto instance = Builder::waveInstance(lane, {clipID(1), 0, 40, 200, 240}, 480);
  EXPECT_EQ(instance.laneOriginPoints, (WaveformFloat2{120, 40}));
  EXPECT_EQ(instance.laneSizePoints, (WaveformFloat2{100, 30}));
  EXPECT_EQ(instance.tileColumnsPerPoint, 2);
  EXPECT_EQ(instance.columnCount, 200U);
  EXPECT_EQ(instance.cardCornerRadius, 4);
  EXPECT_EQ(instance.edgeWidthPoints, 0.75F);
}

TEST(WaveformOverlayFrameBuilderTests, badInputGivesNoLanesAndNoCrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Builder::Viewport viewport{0, 0, 1000, 1000};
  for (double zoom : {0.0, -10.0, nan}) {
    const auto frame = Builder::build({snapshot(1, 0, 1, 5)}, std::nullopt, viewport, zoom, 96,
                                      WaveformRenderMode::full, 1, kCardFill, true);
    EXPECT_TRUE(frame.lanes.empty()) << zoom;
  }
  EXPECT_TRUE(build({snapshot(1, 0, nan, 5)}, viewport).cards.empty());
  EXPECT_TRUE(build({snapshot(1, 0, 1, 0)}, viewport).lanes.empty());  // a 0 s clip
  ClipRenderSnapshot noLevels = snapshot(1, 0, 0, 5);
  noLevels.pyramids = {std::make_shared<const PeakPyramid>()};
  EXPECT_EQ(build({noLevels}, viewport).lanes.size(), 1U);
  // A ten-hour clip at 20,000 pt/s: the wanted range stays a few viewports wide.
  const auto deep = Builder::build({snapshot(1, 0, 0, 36000)}, std::nullopt, {5e8, 0, 1000, 500}, 20000, 96,
                                   WaveformRenderMode::minMax, 1, kCardFill, false);
  ASSERT_EQ(deep.lanes.size(), 1U);
  EXPECT_LE(deep.lanes[0].descriptor.columnCount, 1000 * 2);
  EXPECT_EQ(deep.lanes[0].flags, 0U);
}


std::vector<Track> tracksOf(const std::shared_ptr<const TrackModel>& model) {
  TrackClip a(clipID(1), "a", 1, "a.wav", model, 0.5, 2);
  TrackClip b(clipID(2), "b", 4, "b.wav", model, 0, 1);
  return {Track(clipID(50), "Kick", {a, b}, 0, {"Drums", 0xFF0000}),
          Track(clipID(51), "Bass", {}, 3, {"Bass", 0x00FF00})};
}

TEST(ClipRenderSnapshotBuilderTests, snapshotsCarryRowsColoursAndPeaksReusedUntilTheSourceRangeChanges) {
  const auto pyramid = rampPyramid(48000 * 4, 1, true);
  const auto model = std::make_shared<const TrackModel>(48000, 48000 * 4, 1, std::vector{pyramid});
  auto tracks = tracksOf(model);
  const auto first = ClipRenderSnapshotBuilder::snapshots(tracks, {});
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[0].row, 0);
  EXPECT_EQ(first[0].colorRGB, 0xFF0000U);
  EXPECT_FLOAT_EQ(first[0].channelPeaks[0], 0.99F);

  // Moved: the earlier peaks are kept as they stand (even a doctored one). Trimmed: recomputed.
  auto doctored = first;
  doctored[0].channelPeaks = {0.25F};
  tracks[0].clips[0] = tracks[0].clips[0].movedTo(3);
  EXPECT_FLOAT_EQ(ClipRenderSnapshotBuilder::snapshots(tracks, doctored)[0].channelPeaks[0], 0.25F);
  tracks[0].clips[0].duration = 1.5;
  EXPECT_FLOAT_EQ(ClipRenderSnapshotBuilder::snapshots(tracks, doctored)[0].channelPeaks[0], 0.99F);

  // A clip shorter than one sample takes the whole file's peak; one beyond the file's end takes 0.
  EXPECT_FLOAT_EQ(ClipRenderSnapshotBuilder::channelPeak(*pyramid, 100, 0), 0.99F);
  EXPECT_FLOAT_EQ(ClipRenderSnapshotBuilder::channelPeak(*pyramid, 48000 * 10, 100), 0);
  EXPECT_TRUE(ClipRenderSnapshotBuilder::snapshots({}, first).empty());
  const auto bare = std::make_shared<const TrackModel>(48000, 100, 1, std::vector<std::shared_ptr<const PeakPyramid>>{});
  const auto noPyramids = ClipRenderSnapshotBuilder::snapshots(tracksOf(bare), {});
  EXPECT_TRUE(noPyramids[0].pyramids.empty());
  EXPECT_TRUE(noPyramids[0].channelPeaks.empty());
}

TEST(ClipRenderSnapshotBuilderTests, theSignatureChangesWithGeometryAndColourOnly) {
  const auto model = std::make_shared<const TrackModel>(48000, 48000, 1, std::vector{rampPyramid(48000)});
  const auto base = tracksOf(model);
  const std::int64_t signature = ClipRenderSnapshotBuilder::signature(base);
  EXPECT_EQ(ClipRenderSnapshotBuilder::signature(tracksOf(model)), signature);
  auto renamed = base;
  renamed[0].name = "Snare";
  renamed[0].clips[0].name = "x";
  EXPECT_EQ(ClipRenderSnapshotBuilder::signature(renamed), signature);
  auto negativeZero = base;
  negativeZero[1].clips.push_back(TrackClip(clipID(3), "c", 0.0, "c.wav", model, 0, 1));
  auto positiveZero = negativeZero;
  negativeZero[1].clips[0].startTime = -0.0;
  EXPECT_EQ(ClipRenderSnapshotBuilder::signature(negativeZero), ClipRenderSnapshotBuilder::signature(positiveZero));
  auto moved = base;
  moved[0].clips[1].startTime += 0.001;
  auto recoloured = base;
  recoloured[1].category.color = 0x0000FF;
  auto reordered = base;
  reordered[1].index = 1;
  for (const auto& changed : {moved, recoloured, reordered}) {
    EXPECT_NE(ClipRenderSnapshotBuilder::signature(changed), signature);
  }
}

TEST(ClipRenderOverrideStoreTests, phasesFollowTheGestureAndThePendingPreviewClearsTwoTurnsLater) {
  ManualMainLoop loop;
  auto store = ClipRenderOverrideStore::make(loop);
  int changes = 0;
  store->onChange = [&] { ++changes; };
  const Override a{clipID(1), 1, 2, 0, 10, 0};

  store->gestureEnded();  // nothing live: nothing happens, nothing is scheduled
  EXPECT_EQ(loop.postedCount(), 0U);
  store->update(a);
  store->update(a);
  EXPECT_EQ(changes, 1);
  Override b = a;
  b.offsetY = 1;
  store->update(b);
  EXPECT_EQ(changes, 2);

  store->gestureEnded();
  EXPECT_EQ(store->phase().kind, ClipRenderOverrideStore::PhaseKind::pendingCommit);
  store->gestureCancelled();  // after an end the pending preview stays
  EXPECT_EQ(store->currentOverride(), b);
  loop.runPending();
  EXPECT_EQ(store->phase().kind, ClipRenderOverrideStore::PhaseKind::pendingCommit);  // one turn only
  loop.runPending();
  EXPECT_EQ(store->phase().kind, ClipRenderOverrideStore::PhaseKind::idle);
  EXPECT_EQ(changes, 3);

  // A commit that lands clears at once; the later fallback does nothing.
  store->update(a);
  store->gestureEnded();
  store->commitLanded();
  EXPECT_FALSE(store->currentOverride());
  loop.runUntilIdle();
  EXPECT_EQ(changes, 5);

  // A second drag begun before the first fallback runs keeps its live preview.
  store->update(a);
  store->gestureEnded();
  store->update(b);
  loop.runUntilIdle();
  EXPECT_EQ(store->phase().kind, ClipRenderOverrideStore::PhaseKind::live);
  store->gestureEnded();
  store.reset();  // the fallback holds the store weakly
  loop.runUntilIdle();
}

// The fragment math the GPU run compares the overlay with: the envelope clamped to the lane past
// full scale, the edge faded to 22 % where there is no body, the core only with RMS in full mode,
// the card's rounded outline.
TEST(WaveformShaderReferenceTests, envelopesClampEdgesFadeAndCardsRoundTheirCorners) {
  namespace shader = waveformtest::shader;
  const shader::Color body{0.1, 0.2, 0.3, 0.62}, core{0.2, 0.4, 0.6, 1}, edge{0.15, 0.3, 0.45, 0.7};
  const auto fragment = [&](shader::Column column, double amplitude, int flags = 3) {
    shader::WaveFragment f;
    f.a = f.b = column;
    f.gain = 2;
    f.amplitude = amplitude;
    f.ampPerPixel = 2.0 / 100;  // a 100-pixel lane
    f.flags = flags;
    f.body = body;
    f.core = core;
    f.edge = edge;
    return shader::waveColor(f);
  };
  const auto near = [](shader::Color a, shader::Color b) {
    return std::fabs(a.r - b.r) < 1e-9 && std::fabs(a.g - b.g) < 1e-9 && std::fabs(a.b - b.b) < 1e-9 &&
           std::fabs(a.a - b.a) < 1e-9;
  };
  struct Case {
    const char* what;
    shader::Column column;
    double amplitude;
    int flags;
    shader::Color expected;
  };
  const shader::Color none{};
  const double halfBody = 0.25;  // on the midline of a silent column: half of each edge's ramp
  const double onTheCurve = 1 - shader::smoothstep(0.375 - 0.5, 0.375 + 0.5, 0);  // the edge's own coverage
  for (const Case& c : std::vector<Case>{
           {"inside the body, clear of the core and the edge", {-0.4, 0.4, 0.1}, 0.5, 3, body},
           {"inside the core", {-0.4, 0.4, 0.1}, 0.0, 3, core},
           {"no core without RMS or in min/max mode", {-0.4, 0.4, 0.1}, 0.0, 1, body},
           {"above the envelope", {-0.4, 0.4, 0.1}, 0.95, 3, none},
           {"silence: the edge at 22 %", {0, 0, 0}, 0.0, 1,
            shader::over(shader::scaled(edge, onTheCurve * 0.22), shader::scaled(body, halfBody))},
       }) {
    const shader::Color got = fragment(c.column, c.amplitude, c.flags);
    EXPECT_TRUE(near(got, c.expected)) << c.what << ": " << got.r << " " << got.g << " " << got.b << " " << got.a;
  }
  // 0.8 at gain 2 is clamped to the lane's edges: drawn as a column at full scale, outline and all.
  for (const double amplitude : {0.995, 0.5, -0.99}) {
    EXPECT_TRUE(near(fragment({-0.8, 0.8, 0.1}, amplitude), fragment({-0.5, 0.5, 0.1}, amplitude))) << amplitude;
  }
  // The fade ends where the envelope is three pixels thick: the edge at full strength on it.
  const shader::Color thick = fragment({-0.015, 0.015, 0}, 0.03, 1);
  EXPECT_NEAR(thick.a, 0.7 * onTheCurve + 0.62 * 0.5 * (1 - 0.7 * onTheCurve), 1e-9);

  EXPECT_EQ(shader::cardCoverage(50, 30, 50, 30, 10), 1);      // the middle
  EXPECT_EQ(shader::cardCoverage(50, 0, 50, 30, 10), 0.5);     // on the top edge
  EXPECT_EQ(shader::cardCoverage(50, -2, 50, 30, 10), 0);      // above it
  EXPECT_EQ(shader::cardCoverage(0.5, 0.5, 50, 30, 10), 0);    // in the rounded-off corner
  EXPECT_EQ(shader::cardCoverage(10, 10, 50, 30, 10), 1);      // inside the corner's circle
}

}  // namespace
}  // namespace orvin::editor
