// Playback through a real sound server: the test starts a private PipeWire server with one null sink
// and a WirePlumber session manager that links streams to it (tests/Support/PrivateSoundServer.h),
// finds the sink through the device registry and plays a short mix through the mix player. Where the daemons are not installed or cannot start, the test is skipped and says
// why.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "Platform/AudioOutput/PipeWireAudioOutput.h"
#include "Platform/AudioOutput/PipeWireDeviceRegistry.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Logging/LogCapture.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/PrivateSoundServer.h"

namespace orvin::editor::pipewiretest {
namespace {

using namespace std::chrono_literals;
using testsupport::PrivateSoundServer;
using testsupport::ScopedVariable;
namespace fs = std::filesystem;

constexpr const char* kSinkName = PrivateSoundServer::kSinkName;

TEST(PipeWirePlaybackTest, PlaysAMixThroughAPrivateServersNullSinkChosenFromTheDeviceRegistry) {
  PrivateSoundServer sound;
  if (auto reason = sound.start()) GTEST_SKIP() << "no private sound server: " << *reason;
  // The client library of this process reaches the private server only.
  ScopedVariable remote("PIPEWIRE_REMOTE", sound.socket().string());
  ScopedVariable runtime("PIPEWIRE_RUNTIME_DIR", sound.socket().parent_path().string());

  const auto registry = platform::PipeWireDeviceRegistry::connect();
  ASSERT_NE(registry, nullptr) << sound.logs();
  // The session manager publishes the default sink once it has taken charge of the server.
  platform::AudioOutputDeviceList devices;
  for (int round = 0; round < 1000; ++round) {
    devices = registry->devices();
    if (devices.systemDefaultUid == kSinkName) break;
    if (sound.sessionManagerExited()) GTEST_SKIP() << "wireplumber exited at start: " << sound.logs();
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_EQ(devices.devices.size(), 1u) << sound.logs();
  EXPECT_EQ(devices.devices.front().uid, kSinkName);
  EXPECT_EQ(devices.devices.front().name, "Orvin Test Null Sink");
  ASSERT_EQ(devices.systemDefaultUid, kSinkName) << sound.logs();

  // Two short stems: 48 kHz stereo and 44.1 kHz mono (resampled by the prefetcher).
  const fs::path a = sound.folder() / "a.wav";
  const fs::path b = sound.folder() / "b.wav";
  mixtest::writeWav(a, 48'000, 2, 24'000, [](int c, std::int64_t k) { return mixtest::toneSample(1, c, k); });
  mixtest::writeWav(b, 44'100, 1, 22'050, [](int c, std::int64_t k) { return mixtest::toneSample(2, c, k); });
  std::vector<Track> tracks;
  for (const fs::path& file : {a, b}) {
    tracks.emplace_back(platform::Uuid::random(), file.filename().string(),
                        std::vector<TrackClip>{TrackClip(platform::Uuid::random(), file.filename().string(), 0, file, nullptr, 0, 0.5)},
                        static_cast<std::int64_t>(tracks.size()), TrackCategory{});
  }

  std::shared_ptr<platform::AudioOutput> output = platform::PipeWireAudioOutput::connect();
  ASSERT_NE(output, nullptr) << sound.logs();
  EXPECT_EQ(output->deviceSampleRate(), 48'000);
  ManualMainLoop loop;
  auto queue = std::make_shared<ThreadedTaskQueue>(platform::SteadyClock::shared());
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue, registry);
  player.setOutputDevice(std::string(kSinkName));
  player.setTracks(tracks);
  player.play();
  ASSERT_TRUE(player.isPlaying()) << "the stream did not start\n" << sound.logs();

  // The server's graph drives the stream in real time; a stream never linked to the sink would never
  // be asked for sound. The bound only keeps a broken link from hanging the test.
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (player.currentTime() < 0.5 && std::chrono::steady_clock::now() < giveUp) {
    loop.runPending();
    std::this_thread::sleep_for(10ms);
  }
  const double played = player.currentTime();
  const platform::AudioOutput::Statistics statistics = output->statistics();
  EXPECT_TRUE(player.isPlaying());
  player.stop();
  EXPECT_GE(played, 0.5 - 1e-9) << "the stream stalled\n" << sound.logs();
  EXPECT_GT(statistics.quantum, 0u);
}

// The sound server restarts while the mix plays: the output notices, waits out the outage with
// growing pauses between its attempts (a handful in all, not a tight loop), reconnects once the
// server answers, and the player, told of it, starts the stream again: the playhead moves on.
TEST(PipeWirePlaybackTest, PlaybackGoesOnAfterTheSoundServerRestarts) {
  PrivateSoundServer sound;
  if (auto reason = sound.start()) GTEST_SKIP() << "no private sound server: " << *reason;
  ScopedVariable remote("PIPEWIRE_REMOTE", sound.socket().string());
  ScopedVariable runtime("PIPEWIRE_RUNTIME_DIR", sound.socket().parent_path().string());
  auto capture = platform::LogCapture({.subsystem = "com.varda.platform", .category = "audio"});

  const fs::path long_ = sound.folder() / "long.wav";
  mixtest::writeWav(long_, 48'000, 2, 20 * 48'000, [](int c, std::int64_t k) { return mixtest::toneSample(1, c, k); });
  std::vector<Track> tracks{Track(platform::Uuid::random(), "long",
                                  std::vector<TrackClip>{TrackClip(platform::Uuid::random(), "long", 0, long_, nullptr, 0, 20)},
                                  0, TrackCategory{})};
  std::shared_ptr<platform::AudioOutput> output = platform::PipeWireAudioOutput::connect();
  ASSERT_NE(output, nullptr) << sound.logs();
  ManualMainLoop loop;
  auto queue = std::make_shared<ThreadedTaskQueue>(platform::SteadyClock::shared());
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  player.setTracks(tracks);
  player.play();
  ASSERT_TRUE(player.isPlaying()) << sound.logs();

  const auto playsUntil = [&](double time) {
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (player.currentTime() < time && std::chrono::steady_clock::now() < giveUp) {
      loop.runPending();
      std::this_thread::sleep_for(10ms);
    }
    return player.currentTime() >= time;
  };
  ASSERT_TRUE(playsUntil(0.2)) << "the stream never played\n" << sound.logs();
  if (sound.sessionManagerExited()) GTEST_SKIP() << "wireplumber exited at start: " << sound.logs();

  ASSERT_EQ(sound.restart(), std::nullopt);
  const double atRestart = player.currentTime();
  EXPECT_TRUE(playsUntil(atRestart + 0.5)) << "playback did not go on after the restart\n" << sound.logs();
  EXPECT_TRUE(player.isPlaying());
  player.stop();

  const auto messages = capture.messages();
  EXPECT_THAT(messages, ::testing::Contains(::testing::HasSubstr("The sound server went away")));
  EXPECT_THAT(messages, ::testing::Contains("The sound server answers again"));
  const auto attempts = std::count_if(messages.begin(), messages.end(), [](const std::string& message) {
    return message.find("does not answer") != std::string::npos;
  });
  EXPECT_LE(attempts, 8) << "the output retried without pausing";
}

}  // namespace
}  // namespace orvin::editor::pipewiretest
