// The probe's playback commands: their arguments, an offline render against the reference mix, and
// a short play with its statistics line.
#include <gmock/gmock.h>

#include <cmath>
#include <sstream>
#include <string>

#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "tests/OrvinEditorEngine/Core/MixTestAudio.h"
#include "tests/Support/ChildProcess.h"
#include "tests/Support/TemporaryFolder.h"
#include "tools/EditorProbe/EditorProbeCommand.h"
#include "tools/EditorProbe/MixRequest.h"

namespace editorprobe {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Tests the probe's render, play and devices commands, mostly in process through runEditorProbe
// and once as a child process. The render tests write tones to a temporary folder, mix them into a
// file and read it back, then compare it sample by sample with a mix computed here, or search it
// for a tone that must not sound. The play and devices tests use whatever sound output the machine
// has, so they check the form of the answer rather than its values.
struct MixRun {
  int status;
  std::string out;
  std::string err;
};

MixRun run(std::vector<std::string> arguments) {
  std::ostringstream out, err;
  const int status = runEditorProbe(arguments, out, err);
  return {status, out.str(), err.str()};
}

TEST(MixCommandsTest, ReadsItsArguments) {
  std::string error;
  // Options stand between the files on purpose: both files must still be collected, in order. The
  // gain "2=-6,5 dB" has a decimal comma and a unit, and is read as -6.5 for track 2.
  const std::vector<std::string> arguments{"a.wav",   "--gain",  "2=-6,5 dB",  "b.wav",   "--seek",
                                           "1.5",     "--device", "usb",       "--stats", "--out",
                                           "mix.wav", "--rate",  "44100",      "--reorder-at", "0.25"};
  const auto request = MixRequest::parse(arguments, error);
  ASSERT_TRUE(request) << error;
  EXPECT_EQ(request->files, (std::vector<std::filesystem::path>{"a.wav", "b.wav"}));
  EXPECT_EQ(request->gainsDB, (std::map<int, float>{{2, -6.5F}}));
  EXPECT_EQ(request->seek, 1.5);
  EXPECT_EQ(request->device, "usb");
  EXPECT_TRUE(request->stats);
  EXPECT_EQ(request->out, std::filesystem::path("mix.wav"));
  EXPECT_EQ(request->rate, 44'100);
  EXPECT_EQ(request->reorderAt, 0.25);

  // Track numbers in --gain start at 1, so "0=-6" is refused like a word that is no number. Times
  // may be 0 but not negative.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } refused[] = {
      {{}, "no audio files given"},
      {{"a.wav", "--gain", "loud"}, "--gain takes N=dB"},
      {{"a.wav", "--gain", "0=-6"}, "--gain takes N=dB"},
      {{"a.wav", "--gain", "1=loud"}, "--gain takes N=dB"},
      {{"a.wav", "--seek", "-1"}, "--seek takes a number not below 0"},
      {{"a.wav", "--reorder-at", "soon"}, "--reorder-at takes a number not below 0"},
      {{"a.wav", "--device"}, "--device takes a value"},
      {{"a.wav", "--loop"}, "unknown option --loop"},
  };
  for (const auto& r : refused) {
    // Cleared so that a message left by the row before cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(MixRequest::parse(r.arguments, error));
    EXPECT_THAT(error, HasSubstr(r.error));
  }
  EXPECT_EQ(run({"play", "--loop"}).status, 2);
  EXPECT_EQ(run({"render", "a.wav"}).status, 2);  // no --out
}

TEST(MixCommandsTest, RendersTheMixOfTheFilesThroughTheNullOutput) {
  testsupport::TemporaryFolder folder{"orvin-probe-render"};
  const auto a = folder.path() / "a.wav";
  const auto b = folder.path() / "b.wav";
  const auto mix = folder.path() / "mix.wav";
  // File a is 1 s of stereo at 48 kHz. File b is mono, 66150 frames at 44.1 kHz, so 1.5 s. The mix
  // is as long as the longer file: 72000 frames at 48 kHz.
  orvin::editor::mixtest::writeWav(a, 48'000, 2, 48'000,
                                   [](int c, std::int64_t k) { return orvin::editor::mixtest::toneSample(1, c, k); });
  orvin::editor::mixtest::writeWav(b, 44'100, 1, 66'150,
                                   [](int c, std::int64_t k) { return orvin::editor::mixtest::toneSample(2, c, k); });

  const MixRun result = run({"render", a.string(), b.string(), "--gain", "1=-6", "--out", mix.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(result.out, HasSubstr("1.500 s at 48000 Hz"));
  int rate = 0;
  const auto rendered = orvin::editor::mixtest::readChannels(mix, &rate);
  EXPECT_EQ(rate, 48'000);
  ASSERT_EQ(rendered.size(), 2U);
  ASSERT_EQ(rendered[0].size(), 72'000U);
  const auto aChannels = orvin::editor::mixtest::readChannels(a);
  // The reference for b is converted to the mix rate here, so that both can be compared frame by
  // frame.
  const auto bAt48k = orvin::editor::mixtest::resample(orvin::editor::mixtest::readChannels(b)[0], 44'100, 48'000);
  const float gainA = orvin::editor::FaderLevel::linearGain(-6);
  float worst = 0;
  for (std::size_t k = 1024; k < 72'000; ++k) {  // after the first cycle, which fades in
    for (int c = 0; c < 2; ++c) {
      // From frame 48000 on a has ended and b sounds alone. b is mono and is expected at full
      // level in both channels, while a carries the -6 dB given to track 1.
      const float expected = (k < 48'000 ? aChannels[c][k] * gainA : 0.0F) + (k < bAt48k.size() ? bAt48k[k] : 0.0F);
      worst = std::max(worst, std::abs(rendered[c][k] - expected));
    }
  }
  EXPECT_LT(worst, 1e-5F);
}

// The energy of `samples[from, from + length)` at `frequency` Hz (48 kHz), per frame.
double energyAt(const std::vector<float>& samples, std::size_t from, std::size_t length, double frequency) {
  // Correlates the window with a cosine and a sine, so the result does not depend on the tone's
  // phase.
  double re = 0, im = 0;
  for (std::size_t k = 0; k < length; ++k) {
    const double phase = 2 * M_PI * frequency * static_cast<double>(from + k) / 48'000;
    re += samples[from + k] * std::cos(phase);
    im += samples[from + k] * std::sin(phase);
  }
  // Over whole periods a sine of amplitude A gives A * A / 4, whatever the window's length: 0.5
  // gives 0.0625.
  return (re * re + im * im) / static_cast<double>(length * length);
}

// The whole program: a kick at 0 dB and a muted bass, reordered while they play. No stretch of the
// render holds the bass, not even the cycle that fades the old order out, and the kick plays on.
TEST(MixCommandsTest, AReorderWhilePlayingRendersNoSampleOfTheMutedTrack) {
  testsupport::TemporaryFolder folder{"orvin-probe-reorder"};
  const auto kick = folder.path() / "kick.wav";
  const auto bass = folder.path() / "bass.wav";
  const auto mix = folder.path() / "mix.wav";
  // One window holds exactly 1 period of the kick and 4 of the bass, so a steady kick adds
  // practically nothing to the bass measurement. Another window length or frequency has to keep
  // this.
  constexpr double kKickHz = 375, kBassHz = 1500;  // whole periods in every 128-frame window
  const auto tone = [](double hz) {
    // The inner function takes hz by value because it outlives the call that made it.
    return [hz](int, std::int64_t k) { return static_cast<float>(0.5 * std::sin(2 * M_PI * hz * k / 48'000)); };
  };
  orvin::editor::mixtest::writeWav(kick, 48'000, 1, 48'000, tone(kKickHz));
  orvin::editor::mixtest::writeWav(bass, 48'000, 1, 48'000, tone(kBassHz));

  // Track 2, the bass, is muted with -inf. The reorder is asked for at 0.5 s, frame 24000 of
  // 48000, so there is sound on both sides of it.
  testsupport::ChildProcess probe(EDITOR_PROBE_PROGRAM,
                                  {"render", kick.string(), bass.string(), "--gain", "2=-inf", "--reorder-at", "0.5",
                                   "--out", mix.string()},
                                  folder.path() / "stderr.txt");
  ASSERT_EQ(probe.waitForExit(), 0);
  const auto rendered = orvin::editor::mixtest::readChannels(mix);
  // The reorder must neither lengthen nor shorten the render.
  ASSERT_EQ(rendered[0].size(), 48'000U);
  constexpr std::size_t kWindow = 128;
  int kickWindows = 0;
  // 48000 frames make 375 windows with no remainder, so no frame goes unchecked.
  for (std::size_t from = 0; from + kWindow <= 48'000; from += kWindow) {
    for (const auto& channel : rendered) {
      // The kick's fades leak about 1e-6 into the bass's band; a window of bass, even faded, holds 1e-3 and more.
      ASSERT_LT(energyAt(channel, from, kWindow, kBassHz), 1e-4) << "the bass sounds at frame " << from;
    }
    // A full-level kick measures 0.0625, so 0.05 is passed only by windows where it plays at
    // nearly full level throughout.
    if (energyAt(rendered[0], from, kWindow, kKickHz) > 0.05) ++kickWindows;
  }
  // In whole numbers this is 375 * 9 / 10 = 337, so at least 338 windows must hold the kick and at
  // most 37 may fall short.
  EXPECT_GT(kickWindows, 48'000 / kWindow * 9 / 10);  // all but the fades and the refill
}

TEST(MixCommandsTest, AFileThatCannotBeReadIsNamed) {
  testsupport::TemporaryFolder folder{"orvin-probe-missing"};
  const auto missing = folder.path() / "missing.wav";
  const MixRun result = run({"render", missing.string(), "--out", (folder.path() / "mix.wav").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr(missing.string() + ": "));
  // A failed render must leave no file at the --out path.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "mix.wav"));
}

TEST(MixCommandsTest, PlaysAShortFileAndReportsItsStatistics) {
  testsupport::TemporaryFolder folder{"orvin-probe-play"};
  const auto a = folder.path() / "short.wav";
  // 2400 frames are only 50 ms, which keeps the play in real time short.
  orvin::editor::mixtest::writeWav(a, 48'000, 2, 2400,
                                   [](int c, std::int64_t k) { return orvin::editor::mixtest::toneSample(1, c, k); });
  const MixRun result = run({"play", a.string(), "--stats"});
  // Status 1 with this message depends on the machine, not on the probe, so the test is skipped;
  // another failure still fails it below.
  if (result.status == 1 && result.err.find("stopped asking for sound") != std::string::npos) {
    GTEST_SKIP() << "a sound server answers but has nowhere to play";
  }
  ASSERT_EQ(result.status, 0) << result.err;
  // The pattern has to match the whole output, so anything printed besides this one line fails the
  // test.
  EXPECT_THAT(result.out, MatchesRegex("latency=[0-9]+\\.[0-9] ms quantum=[0-9]+ xruns=[0-9]+\n"));
}

TEST(MixCommandsTest, ListsTheOutputDevices) {
  const MixRun result = run({"devices"});
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.out.empty());  // the null output at least, marked as the default without a server
  EXPECT_EQ(run({"devices", "--all"}).status, 2);
}

}  // namespace
}  // namespace editorprobe
