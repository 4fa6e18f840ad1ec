// The streaming mix player while the lanes change under a playing transport: the fade-out cycle
// of a lane-order change plays each lane at its own track's gain, gains ramp over one cycle, a lane
// whose track did not change keeps playing from its ring, and a seek landing mid-cycle keeps the
// playhead on the sound.
#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <unordered_map>

#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "tests/OrvinEditorEngine/Core/MixHarness.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin::editor {
namespace {

using namespace mixtest;

constexpr std::uint32_t kCycle = 512;

class MixPlayerLaneChangeTest : public ::testing::Test {
 protected:
  MixPlayerLaneChangeTest() {
    // Three 48 kHz mono tones, 3 s each: every lane's sound is its own.
    for (int i = 0; i < 3; ++i) {
      writeWav(files[i], 48'000, 1, 144'000, [i](int, std::int64_t k) { return toneSample(i + 1, 0, k); });
      samples.push_back(readChannels(files[i])[0]);
      tracks.push_back(laneTrack({fileClip(files[i], 0, 3)}, names[i]));
    }
  }

  std::vector<Track> inOrder(const std::vector<int>& order) const {
    std::vector<Track> out;
    for (int i : order) out.push_back(tracks[static_cast<std::size_t>(i)]);
    return out;
  }

  std::unordered_map<platform::Uuid, float> gainsOf(const std::vector<Track>& lanes) const {
    std::unordered_map<platform::Uuid, float> gains;
    for (const Track& track : lanes) gains[track.id] = track.id == tracks[kMuted].id ? 0.0F : 1.0F;
    return gains;
  }

  // The lanes in `order` at their gains, playing and past the fade-in, the rings well filled.
  void startPlaying(MixHarness& mix, const std::vector<int>& order) const {
    const std::vector<Track> lanes = inOrder(order);
    mix.player->setTracks(lanes);
    mix.player->setGains(gainsOf(lanes));
    mix.player->play();
    mix.settle();
    mix.prefetch(50ms);
    mix.pull(kCycle);
  }

  // Whether the output of one cycle is the sum of the unmuted tracks in `order` at `from`, times
  // `scale(k)`.
  ::testing::AssertionResult isUnmutedMix(const std::vector<std::vector<float>>& out, const std::vector<int>& order,
                                          std::int64_t from, const std::function<float(std::int64_t)>& scale) const {
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(out[0].size()); ++k) {
      float expected = 0;
      for (int i : order) {
        if (i != kMuted) expected += samples[static_cast<std::size_t>(i)][static_cast<std::size_t>(from + k)];
      }
      expected *= scale(k);
      if (std::abs(out[0][k] - expected) > 1e-6F) {
        return ::testing::AssertionFailure() << "frame " << k << ": " << out[0][k] << ", expected " << expected;
      }
    }
    return ::testing::AssertionSuccess();
  }

  static constexpr int kMuted = 1;
  testsupport::TemporaryFolder folder{"orvin-lane-change"};
  const char* names[3] = {"Kick", "Muted", "Bass"};
  std::filesystem::path files[3] = {folder.path() / "kick.wav", folder.path() / "muted.wav",
                                    folder.path() / "bass.wav"};
  std::vector<std::vector<float>> samples;
  std::vector<Track> tracks;
};

// A lane-order change while playing (a reorder, a removal above the muted track, its undo): the
// cycle that fades the old lanes out still plays them at their own tracks' gains, whether the
// owner's new gains arrive before that cycle or after it, and the new order plays at the new gains.
TEST_F(MixPlayerLaneChangeTest, TheFadeOutOfALaneOrderChangePlaysNoSampleOfTheMutedTrack) {
  const struct {
    const char* change;
    std::vector<int> before, after;
  } changes[] = {
      {"reorder", {0, 1, 2}, {1, 0, 2}},
      {"removal above", {0, 1, 2}, {1, 2}},
      {"undo of the removal", {1, 2}, {0, 1, 2}},
  };
  for (const auto& change : changes) {
    for (const bool gainsBeforeTheCycle : {true, false}) {
      SCOPED_TRACE(std::string(change.change) + (gainsBeforeTheCycle ? ", gains first" : ", gains late"));
      MixHarness mix;
      startPlaying(mix, change.before);
      const std::int64_t at = mix.player->positionFrames();
      const std::vector<Track> after = inOrder(change.after);
      mix.player->setTracks(after);
      if (gainsBeforeTheCycle) mix.player->setGains(gainsOf(after));
      const auto fading = mix.pull(kCycle);
      if (!gainsBeforeTheCycle) mix.player->setGains(gainsOf(after));
      EXPECT_TRUE(isUnmutedMix(fading, change.before, at, [](std::int64_t k) { return 1.0F - static_cast<float>(k) / kCycle; }));

      mix.settle();
      mix.prefetch(20ms);
      const std::int64_t resumed = mix.player->positionFrames();
      mix.pull(kCycle);  // fades in
      EXPECT_TRUE(isUnmutedMix(mix.pull(kCycle), change.after, resumed + kCycle, [](std::int64_t) { return 1.0F; }));
    }
  }
}

// A mute, a fader move or a solo changes a lane's gain over the next cycle, not from one sample to
// the next.
TEST_F(MixPlayerLaneChangeTest, AGainChangeRampsOverOneCycle) {
  MixHarness mix;
  const std::vector<Track> lanes = inOrder({0});
  mix.player->setTracks(lanes);
  mix.player->play();
  mix.settle();
  mix.prefetch(50ms);
  mix.pull(kCycle);
  const auto& kick = samples[0];

  mix.player->setGains({{lanes[0].id, 0.25F}});
  std::int64_t at = mix.player->positionFrames();
  auto out = mix.pull(kCycle);
  for (std::int64_t k = 0; k < kCycle; ++k) {
    const float gain = 1.0F + (0.25F - 1.0F) * static_cast<float>(k) / kCycle;
    ASSERT_NEAR(out[0][k], kick[at + k] * gain, 1e-6F) << k;
  }
  at = mix.player->positionFrames();
  out = mix.pull(kCycle);
  for (std::int64_t k = 0; k < kCycle; ++k) ASSERT_FLOAT_EQ(out[0][k], kick[at + k] * 0.25F) << k;

  mix.player->setGains({{lanes[0].id, 0.0F}});
  mix.pull(kCycle);
  EXPECT_EQ(mix.pull(kCycle)[0], std::vector<float>(kCycle, 0.0F));
}

// An edit of one track while playing leaves the other lanes playing on from what their rings hold:
// the unchanged track is not decoded again (its file is gone by then and it still sounds), and it
// stays in step with the playhead, the fade-out's frames counted.
TEST_F(MixPlayerLaneChangeTest, AnUnchangedLaneKeepsPlayingFromItsRingAcrossAnEditOfAnother) {
  MixHarness mix;
  startPlaying(mix, {0, 2});
  for (int i = 0; i < 4; ++i) {
    mix.pull(kCycle);
    mix.prefetch();
  }
  std::filesystem::remove(files[0]);  // an open reader still reads it; a new one cannot

  std::vector<Track> edited = inOrder({0, 2});
  edited[1].clips[0] = edited[1].clips[0].movedTo(10);  // the bass moves out of the way
  mix.player->setTracks(edited);
  mix.player->setGains(gainsOf(edited));
  const std::int64_t before = mix.player->positionFrames();
  mix.pull(kCycle);  // the fade-out
  EXPECT_EQ(mix.player->positionFrames(), before + kCycle);
  mix.settle();
  mix.prefetch(20ms);
  mix.pull(kCycle);  // the fade-in
  const std::int64_t at = mix.player->positionFrames();
  const auto out = mix.pull(kCycle);
  for (std::int64_t k = 0; k < kCycle; ++k) ASSERT_FLOAT_EQ(out[0][k], samples[0][at + k]) << k;
}

// A seek that lands while a render cycle is running: that cycle played the old place, so the
// playhead stays where the seek put it, and after the rearm it counts on from there. The render
// thread pulls long cycles over many lanes so that the seek falls inside one.
TEST_F(MixPlayerLaneChangeTest, ASeekLandingMidCycleKeepsThePlayheadOnTheSound) {
  constexpr std::uint32_t kLongCycle = 65'536;
  ManualMainLoop loop;
  auto output = std::make_shared<platform::NullAudioOutput>(48'000);
  auto queue = std::make_shared<ManualTaskQueue>();
  MixerConfiguration configuration;
  configuration.ringBufferDuration = 2;
  StreamingMixPlayer player(configuration, output, loop, queue);
  std::vector<Track> many;
  for (int i = 0; i < 48; ++i) many.push_back(laneTrack({fileClip(files[i % 3], 0, 3)}));
  player.setTracks(many);
  player.play();
  for (int round = 0; round < 100 && !player.isArmed(); ++round) queue->advance(1ms);
  queue->advance(100ms);
  output->pull(kLongCycle);

  // A busy machine may oversleep a whole cycle now and then: try until a few seeks landed inside one.
  int landedMidCycle = 0;
  for (int attempt = 0; attempt < 40 && landedMidCycle < 3; ++attempt) {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::thread render([&] {
      started = true;
      output->pull(kLongCycle);
      finished = true;
    });
    while (!started.load()) std::this_thread::yield();
    std::this_thread::sleep_for(1ms);
    const bool midCycle = !finished.load();
    player.seek(0.5);
    render.join();
    if (midCycle) ++landedMidCycle;
    EXPECT_EQ(player.positionFrames(), 24'000);
    output->pull(kCycle);  // fades the old place out
    for (int round = 0; round < 100 && !player.isArmed(); ++round) queue->advance(1ms);
    ASSERT_TRUE(player.isArmed());
    output->pull(kCycle);
    EXPECT_EQ(player.positionFrames(), 24'000 + kCycle);
    queue->advance(100ms);
  }
  EXPECT_GT(landedMidCycle, 0) << "no seek fell inside a render cycle";
  player.stop();
  queue->advance(1s);
}

}  // namespace
}  // namespace orvin::editor
