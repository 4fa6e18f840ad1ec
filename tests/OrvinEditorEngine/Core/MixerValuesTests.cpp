/*
 * Checks the mixer's plain value types with exact numbers: the configuration and its clamping, the
 * clock that turns rendered frames into a timeline position, and the source that says what a lane
 * plays at a given frame. None of them needs a file, an output or a thread. Times go in as seconds
 * and come back as frames, so most cases sit on a rounding or range edge, where an error of one
 * frame would show.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "OrvinEditorEngine/Core/MixerConfiguration.h"
#include "OrvinEditorEngine/Core/PlaybackClock.h"
#include "OrvinEditorEngine/Core/TimelineSampleSource.h"

namespace orvin::editor {
namespace {

using Segment = TimelineSampleSource::Segment;

// The requested 0.68 s at 48 kHz stereo is 65,280 samples, which the ring rounds up to 65,536, or
// 32,768 frames. At 44.1 kHz it is 59,976 samples and lands on the same ring, so the effective
// duration grows to about 0.743 s.
TEST(MixerConfigurationTest, EffectiveRingDurationFollowsThePowerOfTwoRing) {
  const MixerConfiguration standard = MixerConfiguration::defaults();
  EXPECT_DOUBLE_EQ(standard.effectiveRingDuration(48'000), 65'536.0 / 2 / 48'000);
  EXPECT_DOUBLE_EQ(standard.effectiveRingDuration(44'100), 65'536.0 / 2 / 44'100);
  MixerConfiguration mono = standard;
  mono.channelCount = 0;  // counted as one channel
  mono.ringBufferDuration = 0.001;
  EXPECT_DOUBLE_EQ(mono.effectiveRingDuration(1000), 2.0 / 1 / 1000);  // one frame, at least two samples
}

TEST(MixerConfigurationTest, ClampedRaisesAndLowersEveryField) {
  const MixerConfiguration low{
      .outputSampleRate = -1, .channelCount = 0, .ringBufferDuration = 0.01, .prefetchChunkFrames = 1, .maxTracks = 0};
  const MixerConfiguration high{.outputSampleRate = 0,
                                .channelCount = 99,
                                .ringBufferDuration = 60,
                                .prefetchChunkFrames = 1 << 30,
                                .maxTracks = 4096};
  // A rate of -1 or 0 gives way to the rate passed in. The other fields are forced into their
  // ranges: 1 to 8 channels, 0.1 to 10 s, 256 to 262,144 frames and 1 to 512 tracks.
  EXPECT_EQ(low.clamped(44'100), (MixerConfiguration{44'100, 1, 0.1, 256, 1}));
  EXPECT_EQ(high.clamped(48'000), (MixerConfiguration{48'000, 8, 10, 262'144, 512}));
  EXPECT_EQ(MixerConfiguration::defaults().clamped(48'000), (MixerConfiguration{48'000, 2, 0.68, 4096, 512}));
}

// The seek frame is added before the limits apply: 100 + 50 is 150, while 100 - 5 is held at 100
// and 5100 at 1000.
TEST(PlaybackClockTest, AbsoluteFrameStaysBetweenTheSeekFrameAndTheLength) {
  const PlaybackClock clock{.seekFrame = 100, .sampleRate = 48'000, .frameLength = 1000};
  EXPECT_EQ(clock.absoluteFrame(-5), 100);
  EXPECT_EQ(clock.absoluteFrame(50), 150);
  EXPECT_EQ(clock.absoluteFrame(5000), 1000);
  EXPECT_DOUBLE_EQ(clock.time(24'000), 0.5);
}

// The clip covers frames 48,000 up to but not including 144,000. A clip answer carries the clip's
// index, the source time in seconds and the frames left: at 48,000 that is 0, 0.5 s and 96,000.
TEST(TimelineSampleSourceTest, AnswersClipSilenceOrEndForEachFrame) {
  const TimelineSampleSource none({}, 48'000);
  EXPECT_EQ(none.segment(0), Segment::endOfContent());
  EXPECT_EQ(none.segment(1'000'000), Segment::endOfContent());

  const TimelineSampleSource one({{.startTime = 1.0, .duration = 2.0, .sourceStart = 0.5}}, 48'000);
  const struct {
    std::int64_t frame;
    Segment expected;
  } cases[] = {
      {0, Segment::silence(48'000)},
      {48'000, Segment::clip(0, 0.5, 96'000)},
      {143'999, Segment::clip(0, 143'999.0 / 48'000 - 1.0 + 0.5, 1)},
      {144'000, Segment::endOfContent()},  // the rounded end belongs to what follows
  };
  for (const auto& c : cases) EXPECT_EQ(one.segment(c.frame), c.expected) << c.frame;
}

TEST(TimelineSampleSourceTest, TouchingClipsLeaveNoGapAndTheFirstOverlappingClipWins) {
  // 0.1 + 0.2 is not exactly 0.3: the end is rounded from the summed seconds, so the spans touch.
  const TimelineSampleSource touching({{0.1, 0.2, 0}, {0.3, 1.0, 0}}, 44'100);
  EXPECT_EQ(touching.segment(13'229).kind, Segment::Kind::clip);
  EXPECT_EQ(touching.segment(13'229).index, 0);
  EXPECT_EQ(touching.segment(13'230), Segment::clip(1, 0.0, 44'100));

  // At frame 1500 both clips apply and the first plays its last 500 frames. The second takes over
  // at 2000, already 1 s into its span, so its source time is 10 + 1.
  const TimelineSampleSource overlapping({{0, 2, 0}, {1, 2, 10}}, 1000);
  EXPECT_EQ(overlapping.segment(1500), Segment::clip(0, 1.5, 500));
  EXPECT_EQ(overlapping.segment(2000), Segment::clip(1, 11.0, 1000));

  // A frame before the next clip is silence up to it, even when a later clip would cover it.
  const TimelineSampleSource ordered({{0, 1, 0}, {3, 1, 0}, {2, 5, 0}}, 1000);
  EXPECT_EQ(ordered.segment(2500), Segment::silence(500));
}

}  // namespace
}  // namespace orvin::editor
