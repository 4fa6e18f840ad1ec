// The single-file player and the output device binding.
#include <gmock/gmock.h>

#include "OrvinEditorEngine/Core/AudioEngineOutputDevice.h"
#include "OrvinEditorEngine/Core/FileAudioPlayer.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioOutput/NullAudioDeviceRegistry.h"
#include "tests/OrvinEditorEngine/Core/MixHarness.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/TemporaryFolder.h"

namespace orvin::editor {
namespace {

using namespace mixtest;

// Covers two things: which device an output is bound to for a stored choice, and how the
// single-file player counts frames while it loads, plays, pauses, seeks and stops. The player
// shares the harness's output, loop and task queue, so nothing is read ahead or rendered until the
// test runs the queue or pulls frames. Positions can therefore be checked to the exact frame.
TEST(AudioEngineOutputDeviceTest, AChosenDevicePresentIsUsedAnythingElseFallsBackToTheDefault) {
  platform::NullAudioDeviceRegistry registry;
  registry.publish(
      {.devices = {{.id = 1, .uid = "speakers", .name = "Speakers"}, {.id = 2, .uid = "usb", .name = "USB"}},
       .systemDefaultUid = "speakers"});
  const struct {
    std::optional<std::string> chosen;
    std::optional<std::string> bound;
  } cases[] = {{"usb", "usb"}, {"gone", std::nullopt}, {"", std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    platform::NullAudioOutput output;
    // Starting from another device shows that a fallback really clears the binding and does not
    // just leave it untouched.
    output.setDevice("previous");
    AudioEngineOutputDevice::set(c.chosen, output, &registry);
    // Falling back means no bound device, not the uid of the current default: "gone" gives an
    // empty value although "speakers" is published.
    EXPECT_EQ(output.device(), c.bound) << c.chosen.value_or("(none)");
  }

  // No default and an unknown choice: the output keeps its device.
  registry.publish({.devices = {{.id = 2, .uid = "usb", .name = "USB"}}, .systemDefaultUid = std::nullopt});
  platform::NullAudioOutput output;
  output.setDevice("previous");
  AudioEngineOutputDevice::set("gone", output, &registry);
  EXPECT_EQ(output.device(), "previous");
}

TEST(FileAudioPlayerTest, PlaysPausesSeeksAndStopsByFrame) {
  testsupport::TemporaryFolder folder{"orvin-file-player"};
  const auto file = folder.path() / "tone.wav";
  writeWav(file, 44'100, 1, 44'100, [](int c, std::int64_t k) { return toneSample(3, c, k); });
  // Read back from the file, so the comparison uses the samples as stored and not the tone before
  // it was written.
  const auto samples = readChannels(file)[0];

  MixHarness harness(48'000);  // its mix player stays idle; the file player makes its own
  FileAudioPlayer player(harness.output, harness.loop, harness.queue);
  EXPECT_EQ(player.currentFrame(), 0);
  player.play();
  EXPECT_FALSE(player.isPlaying());  // nothing loaded

  EXPECT_THROW(player.load(folder.path() / "missing.wav"), platform::AudioFileError);
  player.load(file);
  // The harness opened its output at 48 kHz; loading switches it to the file's rate and channel
  // count.
  EXPECT_EQ(harness.output->format(), (platform::AudioStreamFormat{44'100, 1}));
  player.play();
  EXPECT_TRUE(player.isPlaying());
  harness.prefetch(0ms);  // the lanes come with the first play
  harness.pull(240);
  const auto out = harness.pull(512);
  // The first pull took 240 frames, so index 300 of the second is frame 540 of the file. The
  // playhead then stands at 240 + 512 = 752.
  EXPECT_EQ(out[0][300], samples[240 + 300]);  // at the file's own rate: no conversion
  EXPECT_EQ(player.currentFrame(), 752);

  player.pause();
  // Two pulls tell fading from holding: the first still moves the playhead, 752 + 512 = 1264, and
  // the second does not.
  harness.pull(512);
  harness.pull(512);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.currentFrame(), 1264);  // the fade-out cycle, then held

  // Targets are limited to the file's 44,100 frames, and the end itself is a valid position.
  const struct { std::int64_t to, expected; } seeks[] = {{-5, 0}, {22'050, 22'050}, {1'000'000, 44'100}};
  for (const auto& s : seeks) {
    player.seek(s.to);
    EXPECT_EQ(player.currentFrame(), s.expected) << s.to;
  }
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.currentFrame(), 0);
}

}  // namespace
}  // namespace orvin::editor
