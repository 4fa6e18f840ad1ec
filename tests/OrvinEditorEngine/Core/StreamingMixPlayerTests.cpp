// The streaming mix player on a null output pulled by hand: the mix against an offline reference,
// the transport and playhead, the lane ceiling, rate changes, and the render path's discipline.
#include <gmock/gmock.h>

#include <cmath>
#include <unordered_map>

#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/OrvinEditorEngine/Core/MixHarness.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/OpenFilesUnder.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin::editor {
namespace {

using namespace mixtest;
using ::testing::HasSubstr;

constexpr std::uint32_t kFadeFrames = 240;  // 5 ms at 48 kHz
constexpr std::int64_t kClickSpacing = 12'000;

platform::LogCapture mixLogCapture() {
  return platform::LogCapture({.subsystem = "OrvinEditorEngine", .category = "mix-player"});
}

class StreamingMixPlayerTest : public ::testing::Test {
 protected:
  StreamingMixPlayerTest() {
    // A: 48 kHz stereo, 2.5 s. B: 44.1 kHz mono, 1.2 s. Clicks: 48 kHz mono, one every 0.25 s.
    writeWav(a, 48'000, 2, 120'000, [](int c, std::int64_t k) { return toneSample(1, c, k); });
    writeWav(b, 44'100, 1, 52'920, [](int c, std::int64_t k) { return toneSample(2, c, k); });
    writeWav(clicks, 48'000, 1, 240'000, [](int, std::int64_t k) { return k % kClickSpacing == 0 ? 1.0F : 0.0F; });
    aChannels = readChannels(a);
    bAt48k = resample(readChannels(b)[0], 44'100, 48'000);
  }

  // The reference mix at timeline frame f: 0.5 A + B from 1.0 s, summed in lane order.
  float reference(int channel, std::int64_t f, bool withB) const {
    float mix = 0;
    if (f < static_cast<std::int64_t>(aChannels[channel].size())) mix += aChannels[channel][f] * 0.5F;
    const std::int64_t fb = f - 48'000;
    if (withB && fb >= 0 && fb < static_cast<std::int64_t>(bAt48k.size())) mix += bAt48k[fb] * 1.0F;
    return mix;
  }

  std::vector<Track> tracksAB(bool withB) const {
    std::vector<Track> tracks{laneTrack({fileClip(a, 0, 2.5)}, "A")};
    if (withB) tracks.push_back(laneTrack({fileClip(b, 1.0, 1.2)}, "B"));
    return tracks;
  }

  // Plays the tracks from the start with gains A 0.5 and B 1, through the fade; then compares
  // 512-frame pulls with the reference until past the content. Answers the largest difference.
  float playAndCompare(MixHarness& mix, bool withB) {
    const std::vector<Track> tracks = tracksAB(withB);
    mix.player->setTracks(tracks);
    std::unordered_map<platform::Uuid, float> gains{{tracks[0].id, 0.5F}};
    if (withB) gains[tracks[1].id] = 1.0F;
    mix.player->setGains(gains);
    mix.player->play();
    EXPECT_TRUE(mix.player->isPlaying());
    mix.settle();
    EXPECT_TRUE(mix.player->isArmed());
    mix.pull(kFadeFrames);
    EXPECT_EQ(mix.player->positionFrames(), kFadeFrames);
    float worst = 0;
    std::int64_t frame = kFadeFrames;
    while (frame < 140'000) {
      const auto out = mix.pull(512);
      for (int c = 0; c < 2; ++c) {
        for (std::int64_t k = 0; k < 512; ++k) {
          worst = std::max(worst, std::abs(out[c][k] - reference(c, frame + k, withB)));
        }
      }
      frame += 512;
      EXPECT_DOUBLE_EQ(mix.player->currentTime(), std::min<double>(frame, 120'000) / 48'000);
      mix.prefetch();
    }
    return worst;
  }

  testsupport::TemporaryFolder folder{"orvin-mixer"};
  std::filesystem::path a = folder.path() / "a.wav";
  std::filesystem::path b = folder.path() / "b.wav";
  std::filesystem::path clicks = folder.path() / "clicks.wav";
  std::vector<std::vector<float>> aChannels;
  std::vector<float> bAt48k;
};

TEST_F(StreamingMixPlayerTest, MixesABitForBitWithTheReferenceWithoutAllocatingOrLockingOnTheRenderThread) {
  MixHarness mix;
  EXPECT_EQ(playAndCompare(mix, /*withB=*/false), 0.0F);
  EXPECT_EQ(mix.renderAllocations, 0U);
  EXPECT_EQ(mix.renderLocks, 0U);
}

// B is converted from 44.1 kHz in chunks by the prefetcher and in one go by the reference; the two
// conversions agree to well within 1e-5 (about -100 dB).
TEST_F(StreamingMixPlayerTest, MixesAAndAResampledMonoBWithinTolerance) {
  MixHarness mix;
  EXPECT_LT(playAndCompare(mix, /*withB=*/true), 1e-5F);
  EXPECT_EQ(mix.renderAllocations, 0U);
  EXPECT_EQ(mix.renderLocks, 0U);
}

TEST_F(StreamingMixPlayerTest, ACallAboveTheSliceLimitIsRenderedWhole) {
  MixHarness mix;
  const std::vector<Track> tracks = tracksAB(false);
  mix.player->setTracks(tracks);
  mix.player->play();
  mix.settle();
  mix.prefetch(50ms);  // the ring holds 32,768 frames once full
  mix.pull(kFadeFrames);
  const auto out = mix.pull(20'000);
  for (std::int64_t k = 0; k < 20'000; k += 997) {
    ASSERT_EQ(out[0][k], aChannels[0][kFadeFrames + k]) << k;
  }
  EXPECT_EQ(out[1][19'999], aChannels[1][kFadeFrames + 19'999]);
  EXPECT_EQ(mix.player->positionFrames(), kFadeFrames + 20'000);
}

TEST_F(StreamingMixPlayerTest, SixHundredTracksLogOnceAndPlayTheFirst512Lanes) {
  MixHarness mix;
  auto capture = mixLogCapture();
  std::vector<Track> tracks;
  for (int i = 0; i < 600; ++i) tracks.push_back(laneTrack({fileClip(clicks, 0, 5)}));
  mix.player->setTracks(tracks);
  EXPECT_EQ(mix.player->laneCount(), 512);
  EXPECT_THAT(capture.messages(),
              ::testing::ElementsAre("setTracks: 600 lanes but maxTracks is 512 — lanes beyond it are silent"));

  // Every lane but the first silenced; gains of tracks without a lane change nothing.
  std::unordered_map<platform::Uuid, float> gains;
  for (int i = 1; i < 600; ++i) gains[tracks[i].id] = i < 512 ? 0.0F : 1.0F;
  mix.player->setGains(gains);
  mix.player->play();
  mix.settle();
  const auto out = mix.pull(1024);
  EXPECT_FLOAT_EQ(out[0][0], 0.0F);  // faded in from silence
  mix.prefetch(50ms);
  mix.pull(kClickSpacing - 1024);
  EXPECT_FLOAT_EQ(mix.pull(1)[0][0], 1.0F);  // one lane's click, not 89
}

// A click every 0.25 s on the timeline: wherever the output holds a click, the playhead before that
// render call plus the frame's offset must be a click's timeline frame (within one frame once
// resampled), after play, after a seek to 1.5 s, and after the device changes from 48 to 44.1 kHz.
TEST_F(StreamingMixPlayerTest, ClicksLandOnTheirTimelineFramesAfterPlaySeekAndARateChange) {
  MixHarness mix;
  auto capture = mixLogCapture();
  mix.player->setTracks({laneTrack({fileClip(clicks, 0, 5)})});
  mix.player->play();
  mix.settle();

  int clicksHeard = 0;
  const auto listen = [&](int cycles, std::int64_t spacing, std::int64_t tolerance) {
    for (int i = 0; i < cycles; ++i) {
      const std::int64_t before = mix.player->positionFrames();
      const auto out = mix.pull(512);
      const bool armed = mix.player->isArmed();
      for (std::int64_t k = 0; k < 512; ++k) {
        if (std::abs(out[0][k]) < 0.5F) continue;
        ++clicksHeard;
        const std::int64_t frame = before + k;
        const std::int64_t nearest = (frame + spacing / 2) / spacing * spacing;
        EXPECT_LE(std::abs(frame - nearest), tolerance) << "click heard at timeline frame " << frame;
      }
      EXPECT_DOUBLE_EQ(mix.player->currentTime(),
                       static_cast<double>(mix.player->positionFrames()) / mix.player->outputSampleRate());
      if (armed) {
        EXPECT_EQ(mix.player->positionFrames(), before + 512);
      }
      mix.prefetch();
    }
  };
  listen(60, kClickSpacing, 0);
  EXPECT_GE(clicksHeard, 2);

  mix.player->seek(1.5);
  EXPECT_EQ(mix.player->positionFrames(), 72'000);
  const int pulls = mix.settle();
  EXPECT_LE(pulls, 2);  // the fade-out cycle, then the acknowledgement: the rearm follows at once
  EXPECT_EQ(mix.player->positionFrames(), 72'000);
  clicksHeard = 0;
  listen(60, kClickSpacing, 0);
  EXPECT_GE(clicksHeard, 2);

  const double before = mix.player->currentTime();
  mix.output->changeDeviceRate(44'100);
  EXPECT_EQ(mix.loop.runPending(), 1U);
  EXPECT_EQ(mix.player->outputSampleRate(), 44'100);
  EXPECT_TRUE(mix.player->isPlaying());
  EXPECT_NEAR(mix.player->currentTime(), before, 1.0 / 44'100);
  EXPECT_THAT(capture.messages(),
              ::testing::Contains(HasSubstr(
                  "configuration change: rebuilding graph 48000.000000 → 44100.000000 Hz, 1 lanes, wasPlaying=true")));
  mix.settle();
  clicksHeard = 0;
  listen(60, 11'025, 1);
  EXPECT_GE(clicksHeard, 2);
  EXPECT_EQ(mix.renderAllocations, 0U);
  EXPECT_EQ(mix.renderLocks, 0U);
}

// A device change from 48 to 44.1 kHz while playing at 10 s rebuilds at the new rate: the position
// is 441,000 frames, the lanes keep their gains and playback goes on.
TEST_F(StreamingMixPlayerTest, ARateChangeKeepsThePositionTheGainsAndThePlaying) {
  const auto steady = folder.path() / "steady.wav";
  writeWav(steady, 48'000, 1, 12 * 48'000, [](int, std::int64_t) { return 0.5F; });
  MixHarness mix;
  const std::vector<Track> tracks{laneTrack({fileClip(steady, 0, 12)})};
  mix.player->setTracks(tracks);
  mix.player->setGains({{tracks[0].id, 0.5F}});
  mix.player->seek(10);
  mix.player->play();
  mix.settle();
  EXPECT_EQ(mix.player->positionFrames(), 480'000);

  mix.output->changeDeviceRate(44'100);
  mix.loop.runPending();
  EXPECT_EQ(mix.player->positionFrames(), 441'000);
  EXPECT_TRUE(mix.player->isPlaying());
  EXPECT_TRUE(mix.output->isRunning());
  EXPECT_EQ(mix.output->format(), (platform::AudioStreamFormat{44'100, 2}));
  mix.settle();
  mix.prefetch(20ms);
  mix.pull(512);  // fades in
  const auto out = mix.pull(512);
  EXPECT_NEAR(out[0][256], 0.25F, 1e-4F);  // the resampled 0.5 at the kept gain of 0.5
  EXPECT_NEAR(out[1][256], 0.25F, 1e-4F);
}

TEST_F(StreamingMixPlayerTest, PauseFadesOutWithinACycleAndPlayResumesFromTheSamePlace) {
  MixHarness mix;
  mix.player->setTracks(tracksAB(false));
  mix.player->play();
  mix.settle();
  mix.pull(1024);
  mix.player->pause();
  EXPECT_FALSE(mix.player->isPlaying());
  const auto fading = mix.pull(512);
  EXPECT_EQ(fading[0][0], aChannels[0][1024]);  // the fade starts at full gain
  EXPECT_EQ(mix.player->positionFrames(), 1536);
  const auto silent = mix.pull(512);
  EXPECT_EQ(silent[0], std::vector<float>(512, 0.0F));
  EXPECT_EQ(mix.player->positionFrames(), 1536);
  mix.player->play();
  const auto resumed = mix.pull(512);
  EXPECT_EQ(resumed[0][0], 0.0F);
  EXPECT_FLOAT_EQ(resumed[0][256], aChannels[0][1536 + 256] * 0.5F);  // a fade spans its whole cycle
}

TEST_F(StreamingMixPlayerTest, TransportEdges) {
  MixHarness mix;
  // Play before any tracks: running, silent, at 0.
  mix.player->play();
  EXPECT_TRUE(mix.player->isPlaying());
  EXPECT_EQ(mix.pull(512)[0], std::vector<float>(512, 0.0F));
  EXPECT_EQ(mix.player->currentTime(), 0.0);

  mix.player->setTracks(tracksAB(false));  // content 2.5 s
  const struct {
    double seekTo;
    double expected;
  } seeks[] = {{-1, 0}, {1.25, 1.25}, {99, 2.5}, {NAN, 2.5}};
  for (const auto& s : seeks) {
    mix.player->seek(s.seekTo);
    EXPECT_DOUBLE_EQ(mix.player->currentTime(), s.expected) << s.seekTo;
  }
  mix.player->stop();
  EXPECT_FALSE(mix.player->isPlaying());
  EXPECT_EQ(mix.player->currentTime(), 0.0);

  mix.player->setTracks({});
  mix.player->seek(1.0);
  EXPECT_EQ(mix.player->currentTime(), 0.0);  // no content
}

TEST_F(StreamingMixPlayerTest, AStartFailureIsLoggedAndLeavesTheTransportStopped) {
  MixHarness mix;
  auto capture = mixLogCapture();
  mix.output->failNextStart("The device is busy.");
  mix.player->play();
  EXPECT_FALSE(mix.player->isPlaying());
  EXPECT_THAT(capture.messages(),
              ::testing::ElementsAre("engine.start failed at 48000.000000 Hz: The device is busy."));
  mix.player->play();
  EXPECT_TRUE(mix.player->isPlaying());
}

TEST_F(StreamingMixPlayerTest, TheOutputDeviceIsBoundAndARunningOutputRestarted) {
  MixHarness mix;
  mix.player->setOutputDevice("alsa_output.usb-Interface");
  EXPECT_EQ(mix.output->device(), "alsa_output.usb-Interface");
  mix.player->play();
  EXPECT_EQ(mix.output->startCount(), 1);
  mix.player->setOutputDevice("");
  EXPECT_EQ(mix.output->device(), std::nullopt);  // the system default
  EXPECT_EQ(mix.output->startCount(), 2);
  EXPECT_TRUE(mix.output->isRunning());
}

TEST_F(StreamingMixPlayerTest, ARateWithoutAnOutputFormatMeansNoPlaybackNotAFatalError) {
  auto capture = mixLogCapture();
  MixerConfiguration configuration;
  configuration.outputSampleRate = 5e9;  // rings of that rate would take tens of gigabytes
  MixHarness mix(48'000, configuration);
  EXPECT_FALSE(mix.player->canPlay());
  EXPECT_THAT(capture.messages(), ::testing::ElementsAre(HasSubstr("no output format at 5000000000.000000 Hz")));
  mix.player->setTracks(tracksAB(false));
  mix.player->play();
  EXPECT_FALSE(mix.player->isPlaying());
  EXPECT_FALSE(mix.output->isRunning());
  EXPECT_EQ(mix.player->laneCount(), 0);

  // A device whose rate no format can be made at, while playing: silent and stopped, not torn down.
  MixHarness following;
  following.player->setTracks(tracksAB(false));
  following.player->play();
  following.output->changeDeviceRate(5e9);
  following.loop.runPending();
  EXPECT_FALSE(following.player->canPlay());
  EXPECT_FALSE(following.player->isPlaying());
  EXPECT_FALSE(following.output->isRunning());
  following.output->changeDeviceRate(44'100);  // a usable device again
  following.loop.runPending();
  following.player->play();
  EXPECT_TRUE(following.player->isPlaying());
}

// An output that never calls back (a sound server with no sink to link to): track changes and
// seeks apply at once, and once the stall limit has passed without a render call the player stops
// the output, says why and tells its owner; the transport no longer shows playing.
TEST_F(StreamingMixPlayerTest, AnOutputThatNeverAsksForSoundIsStoppedAndSaysWhy) {
  MixHarness mix;
  auto capture = mixLogCapture();
  int transportChanges = 0;
  mix.player->setTransportChangeHandler([&] { ++transportChanges; });
  mix.player->play();
  mix.player->setTracks(tracksAB(false));
  mix.player->seek(1.0);
  mix.prefetch(1ms);
  EXPECT_TRUE(mix.player->isArmed());  // nothing waited for a render call
  mix.loop.advance(StreamingMixPlayer::kOutputStallLimit - 1ms);
  EXPECT_TRUE(mix.player->isPlaying());
  mix.loop.advance(1ms);
  EXPECT_FALSE(mix.player->isPlaying());
  EXPECT_FALSE(mix.output->isRunning());
  EXPECT_EQ(transportChanges, 1);
  EXPECT_THAT(capture.messages(),
              ::testing::ElementsAre("the output never began asking for sound at 48000.000000 Hz: playback stopped"));
  mix.player->play();  // a later play tries again
  EXPECT_TRUE(mix.output->isRunning());
}

// An output that stops calling back while a track change waits for the rings: the wait ends once
// the player has stopped the output, and the change applies. An output that keeps calling back,
// silent or not, is left running.
TEST_F(StreamingMixPlayerTest, AnOutputThatStopsAskingEndsTheWaitForTheRings) {
  MixHarness mix;
  auto capture = mixLogCapture();
  mix.player->setTracks(tracksAB(false));
  mix.player->play();
  mix.settle();
  for (int i = 0; i < 4; ++i) {
    mix.pull(512);
    mix.loop.advance(StreamingMixPlayer::kOutputStallLimit);
  }
  mix.player->pause();
  for (int i = 0; i < 4; ++i) {
    mix.pull(512);
    mix.loop.advance(StreamingMixPlayer::kOutputStallLimit);
  }
  EXPECT_TRUE(mix.output->isRunning());
  mix.player->play();

  mix.player->setTracks(tracksAB(true));
  mix.prefetch(1s);
  EXPECT_FALSE(mix.player->isArmed());  // the render thread still holds the rings
  mix.loop.advance(StreamingMixPlayer::kOutputStallLimit);
  EXPECT_FALSE(mix.output->isRunning());
  EXPECT_THAT(capture.messages(),
              ::testing::ElementsAre("the output stopped asking for sound at 48000.000000 Hz: playback stopped"));
  mix.prefetch(1ms);
  EXPECT_TRUE(mix.player->isArmed());
  EXPECT_EQ(mix.player->laneCount(), 2);
}

// The rings are reset only after the render thread has let go of them: a seek during playback with
// 1,024-frame cycles (21 ms, longer than any fixed delay) still fades out the old place's audio.
TEST_F(StreamingMixPlayerTest, RingsAreNotResetUntilTheRenderThreadReleasesThem) {
  MixHarness mix;
  mix.player->setTracks(tracksAB(false));
  mix.player->play();
  mix.settle();
  mix.pull(1024);
  mix.player->seek(2.0);
  mix.prefetch(50ms);  // the prefetcher waits: the render thread has not acknowledged
  EXPECT_FALSE(mix.player->isArmed());
  const auto fading = mix.pull(1024);
  // The old place, faded over the whole cycle.
  for (std::int64_t k = 0; k < 1024; ++k) {
    ASSERT_FLOAT_EQ(fading[0][k], aChannels[0][1024 + k] * (1.0F - static_cast<float>(k) / 1024)) << k;
  }
  mix.pull(1024);  // silent: acknowledges
  mix.prefetch(1ms);
  EXPECT_TRUE(mix.player->isArmed());
  EXPECT_EQ(mix.player->positionFrames(), 96'000);
  mix.pull(1024);
  const auto atNewPlace = mix.pull(512);
  EXPECT_EQ(atNewPlace[0][0], aChannels[0][96'000 + 1024]);
}

// Lanes are rearmed only once each holds a chunk: a clip starting 10 frames in makes the first pass
// deliver only those 10 frames of silence, so the rearm waits for the next pass.
TEST_F(StreamingMixPlayerTest, RearmWaitsUntilEveryLaneHoldsAChunk) {
  MixHarness mix;
  mix.player->setTracks({laneTrack({fileClip(a, 10.0 / 48'000, 2.0)}), laneTrack({fileClip(clicks, 0, 5)})});
  mix.player->play();
  mix.prefetch(0ms);
  EXPECT_FALSE(mix.player->isArmed());
  mix.prefetch(2ms);
  EXPECT_TRUE(mix.player->isArmed());
  mix.pull(kFadeFrames);
  const auto out = mix.pull(4096 - kFadeFrames);
  EXPECT_EQ(out[1][4096 - kFadeFrames - 1], aChannels[1][4096 - 11]);
}

// After the prefetcher falls behind, a lane skips the samples it missed as they arrive, so it plays
// in step with the playhead again instead of lagging by the gap.
TEST_F(StreamingMixPlayerTest, ALaneThatUnderranPlaysInStepAgain) {
  MixHarness mix;
  mix.player->setTracks(tracksAB(false));
  mix.player->play();
  mix.settle();
  mix.pull(kFadeFrames);
  // 0.68 s of ring, 1 s of pulls without prefetching: about 0.3 s underrun.
  for (int i = 0; i < 94; ++i) mix.pull(512);
  std::int64_t position = mix.player->positionFrames();
  EXPECT_EQ(position, kFadeFrames + 94 * 512);
  for (int i = 0; i < 60; ++i) {
    mix.prefetch(3ms);
    mix.pull(512);
  }
  position = mix.player->positionFrames();
  const auto out = mix.pull(512);
  for (std::int64_t k = 0; k < 512; ++k) ASSERT_EQ(out[0][k], aChannels[0][position + k]) << k;
}

// Landed tracks hold nothing until they may be heard: the first play() makes a ring per lane and
// opens the files; a long pause, and a clear, stop the output and let both go. Playing again
// makes them afresh and goes on from the same place.
TEST_F(StreamingMixPlayerTest, LanesComeWithTheFirstPlayAndGoAfterALongPauseOrAClear) {
  MixHarness mix;
  const std::vector<Track> tracks{laneTrack({fileClip(a, 0, 2.5)}, "A"), laneTrack({fileClip(clicks, 0, 5)}, "C"),
                                  laneTrack({fileClip(b, 0, 1.2)}, "B")};
  mix.player->setTracks(tracks);
  mix.player->setGains({{tracks[1].id, 0.0F}, {tracks[2].id, 0.0F}});
  mix.player->seek(0.5);
  mix.prefetch(50ms);
  EXPECT_EQ(mix.player->ringCount(), 0);
  EXPECT_EQ(testsupport::openFilesUnder(folder.path()), 0U);
  EXPECT_FALSE(mix.output->isRunning());

  mix.player->play();
  EXPECT_EQ(mix.player->ringCount(), 3);
  mix.settle();
  EXPECT_EQ(testsupport::openFilesUnder(folder.path()), 3U);
  mix.pull(kFadeFrames);
  const auto heard = mix.pull(512);
  EXPECT_EQ(heard[0][0], aChannels[0][24'000 + kFadeFrames]);  // A alone: the kept gains silence the rest

  mix.player->pause();
  mix.pull(512);
  const std::int64_t paused = mix.player->positionFrames();
  mix.loop.advance(StreamingMixPlayer::kIdleRelease - 1ms);
  EXPECT_EQ(mix.player->ringCount(), 3);
  mix.loop.advance(1ms);
  EXPECT_EQ(mix.player->ringCount(), 0);
  EXPECT_FALSE(mix.output->isRunning());
  mix.prefetch(1ms);
  EXPECT_EQ(testsupport::openFilesUnder(folder.path()), 0U);
  EXPECT_EQ(mix.player->positionFrames(), paused);

  mix.player->play();
  mix.settle();
  mix.pull(kFadeFrames);
  const std::int64_t at = mix.player->positionFrames();
  EXPECT_EQ(at, paused + kFadeFrames);
  EXPECT_EQ(mix.pull(512)[0][0], aChannels[0][at]);

  // Playing again within the limit keeps the lanes; a clear lets them go at once.
  mix.player->pause();
  mix.loop.advance(StreamingMixPlayer::kIdleRelease - 1ms);
  mix.player->play();
  mix.loop.advance(1ms);
  EXPECT_EQ(mix.player->ringCount(), 3);
  EXPECT_TRUE(mix.player->isPlaying());
  mix.player->setTracks({});
  EXPECT_EQ(mix.player->ringCount(), 0);
  EXPECT_FALSE(mix.player->isPlaying());
  EXPECT_FALSE(mix.output->isRunning());
  mix.prefetch(1ms);
  EXPECT_EQ(testsupport::openFilesUnder(folder.path()), 0U);
}

// The three threads for real: the prefetcher on its own thread, a render thread pulling 256-frame
// cycles as fast as it can, and the main thread changing tracks and seeking meanwhile. Every change
// rearms, the render thread never allocates or locks, and after the last seek the output is the
// reference at the playhead.
TEST_F(StreamingMixPlayerTest, MainPrefetchAndRenderThreadsRunTogether) {
  ManualMainLoop loop;
  auto output = std::make_shared<platform::NullAudioOutput>(48'000);
  auto queue = std::make_shared<ThreadedTaskQueue>(platform::SteadyClock::shared());
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  player.play();

  std::atomic<bool> rendering{true};
  std::atomic<std::uint64_t> allocations{0}, locks{0};
  std::atomic<bool> matched{false};
  std::atomic<int> checked{0};
  std::atomic<bool> check{false};
  std::thread render([&] {
    while (rendering.load()) {
      const std::uint64_t allocationsBefore = testsupport::AllocationCounter::callsOnThisThread();
      const std::uint64_t locksBefore = testsupport::LockCounter::callsOnThisThread();
      const std::int64_t before = player.positionFrames();  // only the render thread moves it now
      const float* const* out = output->pull(256);
      allocations += testsupport::AllocationCounter::callsOnThisThread() - allocationsBefore;
      locks += testsupport::LockCounter::callsOnThisThread() - locksBefore;
      if (check.load() && !matched.load() && player.positionFrames() == before + 256) {
        // A busy machine may starve the prefetcher for a moment; the lane then skips back into
        // step, so some full cycle soon matches exactly.
        bool same = true;
        for (std::int64_t k = 0; k < 256; ++k) same = same && out[0][k] == reference(0, before + k, false);
        matched = same;
        ++checked;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  const auto waitUntilArmed = [&] {
    while (!player.isArmed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };

  std::vector<Track> tracks = tracksAB(true);
  for (int round = 0; round < 5; ++round) {
    player.setTracks(tracks);
    player.setGains({{tracks[0].id, 0.5F}, {tracks[1].id, 1.0F}});
    player.seek(0.25 * round);
    waitUntilArmed();
  }
  std::vector<Track> only = tracksAB(false);
  player.setTracks(only);
  player.setGains({{only[0].id, 0.5F}});
  player.seek(0.5);
  waitUntilArmed();
  check = true;
  while (!matched.load() && checked.load() < 500) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  rendering = false;
  render.join();
  EXPECT_TRUE(matched.load()) << "no cycle of " << checked.load() << " matched the reference";
  EXPECT_EQ(allocations.load(), 0U);
  EXPECT_EQ(locks.load(), 0U);
}

}  // namespace
}  // namespace orvin::editor
