// The narration voice on the null output, pulled by hand, with the built narration clips and the
// main loop on virtual time: what the output renders is read back against the clip files.
#include "Orvin2PanelUI/Onboarding/OnboardingVoice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Onboarding/OnboardingCatalog.h"
#include "Orvin2PanelUI/Onboarding/OnboardingNavigationPolicy.h"
#include "Orvin2PanelUI/Onboarding/OnboardingState.h"
#include "Orvin2PanelUI/Onboarding/OnboardingTuning.h"
#include "Orvin2PanelUI/Onboarding/PanelOnboardingLifetime.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioOutput/AudioOutputError.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "Platform/Concurrency/VirtualClock.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/Support/AllocationCounter.h"
#include "tests/Support/LockCounter.h"

namespace orvin2 {
namespace {

const std::filesystem::path kClips = NARRATION_CLIPS;

std::chrono::nanoseconds Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// A clip file as mono samples (the clips are mono) and its rate.
struct Clip {
  std::vector<float> samples;
  double rate = 0;
  double seconds() const { return static_cast<double>(samples.size()) / rate; }
  double rms(double from, double to) const {
    const auto begin = static_cast<std::size_t>(from * rate);
    const auto end = std::min(samples.size(), static_cast<std::size_t>(to * rate));
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0;
  }
};

Clip ReadClip(const std::string& name) {
  platform::AudioFileReader reader(kClips / (name + OnboardingVoice::kClipExtension));
  EXPECT_EQ(reader.info().channels, 1) << name;
  Clip clip{std::vector<float>(static_cast<std::size_t>(reader.info().frames)), double(reader.info().sampleRate)};
  clip.samples.resize(reader.read(clip.samples.data(), clip.samples.size()));
  return clip;
}

// An output whose stream never starts, recording when it was asked.
class RefusingOutput final : public platform::AudioOutput {
 public:
  explicit RefusingOutput(const platform::Clock& clock) : clock_(clock) {}
  double deviceSampleRate() const override { return 48'000; }
  void setDevice(std::optional<std::string>) override {}
  void setRender(platform::AudioStreamFormat, platform::AudioRenderCallback) override {}
  void start() override {
    attempts.push_back(std::chrono::duration<double>(clock_.now().time_since_epoch()).count());
    throw platform::AudioOutputError("The sound server refused the stream.");
  }
  void stop() override {}
  bool isRunning() const override { return false; }
  void setConfigurationChangeHandler(std::function<void()>) override {}
  Statistics statistics() const override { return {}; }

  std::vector<double> attempts;

 private:
  const platform::Clock& clock_;
};

class OnboardingVoiceTest : public ::testing::Test {
 protected:
  // Renders `seconds` of the stream in blocks of `quantum` frames (the last one shorter); answers
  // the first channel's samples.
  std::vector<float> pull(double seconds, std::uint32_t quantum = 1024) {
    auto frames = static_cast<std::int64_t>(std::llround(seconds * output->format().sampleRate));
    std::vector<float> heard;
    while (frames > 0) {
      const auto take = static_cast<std::uint32_t>(std::min<std::int64_t>(frames, quantum));
      const float* const* channels = output->pull(take);
      heard.insert(heard.end(), channels[0], channels[0] + take);
      frames -= take;
    }
    return heard;
  }
  void run(double seconds) { loop.advance(Seconds(seconds)); }
  // Blocks until the meter worker sleeps until a time still to come: it has looked at the ring
  // since time last moved.
  void waitForMeterWorker() {
    for (;;) {
      const auto seen = clock.changeCount();
      const auto wake = clock.nextWake();
      if (wake && *wake != platform::Clock::TimePoint::max() && *wake > clock.now()) return;
      clock.waitForChange(seen, std::stop_token(), std::chrono::milliseconds(100));
    }
  }

  platform::VirtualClock clock;
  orvin::editor::ManualMainLoop loop{clock};
  // At the clips' own rate, so that what it renders is the clip's samples.
  std::shared_ptr<platform::NullAudioOutput> output = std::make_shared<platform::NullAudioOutput>(22'050);
  OnboardingVoice voice{{.output = output, .mainLoop = loop, .clock = clock, .clips = kClips}};
};

// Every clip a step names is built, is long enough for the positions the walk starts it at and the
// cursor waits for, and speaks at each of the cursor's marks.
TEST(NarrationClips, EveryCatalogueClipIsBuiltLongEnoughAndSpeaksAtItsMarks) {
  int checked = 0;
  for (const OnboardingBlock& block : OnboardingCatalog::blocks()) {
    for (const auto& steps : {block.steps, block.withoutProToolsCheck().steps}) {
      for (int index = 0; index < static_cast<int>(steps.size()); ++index) {
        const OnboardingStep& step = steps[static_cast<std::size_t>(index)];
        if (!step.audioName) continue;
        SCOPED_TRACE(step.id + " " + *step.audioName);
        const Clip clip = ReadClip(*step.audioName);
        ASSERT_GT(clip.rate, 0);
        // Some speech of the step's own after where the step starts the clip.
        const double from = OnboardingNavigationPolicy::narrationOffset(index, steps).value_or(0);
        EXPECT_GT(clip.seconds(), from + 1.5);
        EXPECT_GT(clip.rms(from, from + 3), 0.01);
        const auto marks = OnboardingTuning::narrationWalk().find(step.id);
        if (marks == OnboardingTuning::narrationWalk().end()) continue;
        for (const double mark : marks->second) {
          EXPECT_GT(clip.rms(mark, mark + 0.3), 0.01) << "at " << mark;
        }
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 2 * 9 - 1);  // the nine walked steps, import-4b only with its checks
  // The longest run: the export settings resume 27.6 s into their shared clip.
  EXPECT_GT(ReadClip("voice-export-4a").seconds(), 27.6 + 1.5);
}

// The output renders the clip's own samples; the position is the rendered frames over the rate,
// known only once the output has rendered; another clip has no position.
TEST_F(OnboardingVoiceTest, RendersTheClipAndCountsItsPositionInRenderedFrames) {
  const Clip clip = ReadClip("voice-import-2b");
  voice.play("voice-import-2b");
  EXPECT_EQ(voice.speaking(), "voice-import-2b");
  EXPECT_EQ(output->format(), (platform::AudioStreamFormat{clip.rate, 1}));
  EXPECT_EQ(voice.elapsed("voice-import-2b"), std::nullopt);

  const std::vector<float> heard = pull(3.0, 512);
  ASSERT_EQ(heard.size(), static_cast<std::size_t>(3 * clip.rate));
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), clip.samples.begin()));
  EXPECT_DOUBLE_EQ(*voice.elapsed("voice-import-2b"), heard.size() / clip.rate);
  EXPECT_EQ(voice.elapsed("voice-import-2a"), std::nullopt);

  voice.stop();
  EXPECT_EQ(voice.elapsed("voice-import-2b"), std::nullopt);
  const std::vector<float> after = pull(0.1);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float sample) { return sample == 0; }));
}

// On a device of another rate the stream runs at the device's rate, the clip converted to it: as
// long, as loud, and its position still counts in rendered frames.
TEST_F(OnboardingVoiceTest, PlaysAtTheDeviceRate) {
  const Clip clip = ReadClip("voice-import-3");
  auto device = std::make_shared<platform::NullAudioOutput>(48'000);
  OnboardingVoice voice48{{.output = device, .mainLoop = loop, .clock = clock, .clips = kClips}};
  voice48.play("voice-import-3");
  EXPECT_EQ(device->format(), (platform::AudioStreamFormat{48'000, 1}));
  std::vector<float> heard;
  while (voice48.elapsed("voice-import-3").value_or(0) < clip.seconds() - 0.01 && heard.size() < 10 * 48'000) {
    const float* const* channels = device->pull(480);
    heard.insert(heard.end(), channels[0], channels[0] + 480);
  }
  const Clip played{heard, 48'000};
  EXPECT_NEAR(played.seconds(), clip.seconds(), 0.02);
  EXPECT_NEAR(played.rms(0.3, 2.5), clip.rms(0.3, 2.5), 0.05 * clip.rms(0.3, 2.5));
  device->pull(4800);
  run(1);
  EXPECT_EQ(voice48.completedClip(), "voice-import-3");
}

// A clip completes once its last frame was rendered and the output's latency (here the last
// quantum) has passed; not a moment before.
TEST_F(OnboardingVoiceTest, CompletesAfterTheLastRenderedFramePlusTheLatency) {
  const Clip clip = ReadClip("voice-import-3");
  voice.play("voice-import-3");
  pull(clip.seconds() - 4096 / clip.rate);
  run(2);
  EXPECT_EQ(voice.speaking(), "voice-import-3");
  EXPECT_EQ(voice.completedClip(), std::nullopt);

  pull(4096 / clip.rate, 4096);
  const double latency = 4096 / clip.rate;  // about 0.19 s
  run(latency - OnboardingVoice::kPollInterval);
  EXPECT_EQ(voice.speaking(), "voice-import-3");
  run(2 * OnboardingVoice::kPollInterval);
  EXPECT_EQ(voice.speaking(), std::nullopt);
  EXPECT_EQ(voice.completedClip(), "voice-import-3");
}

// play() asks for a clip: nothing while it plays, nothing once it completed (even after a stop),
// again once another clip started; no clip stops nothing while one plays; a stopped playback's
// completion leaves no completed clip.
TEST_F(OnboardingVoiceTest, PlaysAClipOnceUntilAnotherStarted) {
  voice.play("voice-import-3");
  pull(1);
  voice.play("voice-import-3");
  EXPECT_NEAR(*voice.elapsed("voice-import-3"), 1, 1e-3);
  voice.play(std::nullopt);
  EXPECT_EQ(voice.speaking(), "voice-import-3");

  pull(5);
  run(1);
  ASSERT_EQ(voice.completedClip(), "voice-import-3");
  voice.play("voice-import-3");
  EXPECT_EQ(voice.speaking(), std::nullopt);
  voice.stop();
  voice.play("voice-import-3");
  EXPECT_EQ(voice.speaking(), std::nullopt);

  voice.play("voice-import-5");
  EXPECT_EQ(voice.completedClip(), std::nullopt);
  voice.play("voice-import-3");
  EXPECT_EQ(voice.speaking(), "voice-import-3");
  pull(0.5);
  EXPECT_NEAR(*voice.elapsed("voice-import-3"), 0.5, 1e-3);

  pull(5);
  voice.stop();
  run(1);
  EXPECT_EQ(voice.completedClip(), std::nullopt);
}

// Starting at an offset: a negative one starts at 0, the position counts from the offset, one at
// or past the end (or a clip that is not there) plays nothing and leaves the playing clip alone.
TEST_F(OnboardingVoiceTest, StartsAtAnOffsetAndRefusesOnePastTheEnd) {
  const Clip clip = ReadClip("voice-export-4a");
  voice.startAt("voice-export-4a", 10);
  const std::vector<float> heard = pull(0.5);
  EXPECT_NEAR(*voice.elapsed("voice-export-4a"), 10.5, 1e-4);
  const auto first = static_cast<std::ptrdiff_t>(10 * clip.rate);
  EXPECT_TRUE(std::equal(heard.begin(), heard.end(), clip.samples.begin() + first));

  EXPECT_EQ(voice.start("voice-export-4a", clip.seconds()), OnboardingVoice::StartOutcome::clipUnavailable);
  EXPECT_EQ(voice.start("no-such-clip", 0), OnboardingVoice::StartOutcome::clipUnavailable);
  EXPECT_EQ(voice.start("../Narration/voice-import-3", 0), OnboardingVoice::StartOutcome::clipUnavailable);
  EXPECT_EQ(voice.speaking(), "voice-export-4a");

  voice.startAt("voice-export-4a", -3);
  pull(0.25);
  EXPECT_NEAR(*voice.elapsed("voice-export-4a"), 0.25, 1e-4);
}

// The output stops 1.5 s after the last clip stopped, unless a clip starts in between.
TEST_F(OnboardingVoiceTest, ReleasesTheOutputOneAndAHalfSecondsAfterTheLastClip) {
  voice.play("voice-import-3");
  pull(1);
  voice.stop();
  run(1.49);
  EXPECT_TRUE(output->isRunning());
  run(0.02);
  EXPECT_FALSE(output->isRunning());

  voice.play("voice-import-5");
  voice.stop();
  run(1);
  voice.play("voice-import-6");
  run(1);
  EXPECT_TRUE(output->isRunning());
  EXPECT_EQ(output->startCount(), 2);
}

// A configuration change restarts the clip 0.35 s before the cut (not before its start) with the
// clip's own samples from there; one while idle starts nothing.
TEST_F(OnboardingVoiceTest, AConfigurationChangeRestartsTheClipJustBeforeTheCut) {
  const Clip clip = ReadClip("voice-import-2a");
  struct Case {
    double cut;
    double resumesAt;
  };
  for (const Case& c : {Case{5, 4.65}, Case{0.2, 0}}) {
    SCOPED_TRACE(c.cut);
    voice.play("voice-import-2a");
    pull(c.cut);
    output->changeDeviceRate(22'050);  // another device at the same rate
    run(0);
    ASSERT_EQ(voice.speaking(), "voice-import-2a");
    const std::vector<float> heard = pull(0.1);
    const auto first = static_cast<std::ptrdiff_t>(c.resumesAt * clip.rate);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), clip.samples.begin() + first));
    EXPECT_NEAR(*voice.elapsed("voice-import-2a"), c.resumesAt + 0.1, 1e-4);
    voice.stop();
    voice.forgetCompletedClip();
  }
  run(2);
  const int starts = output->startCount();
  output->changeDeviceRate(48'000);
  run(1);
  EXPECT_EQ(voice.speaking(), std::nullopt);
  EXPECT_EQ(output->startCount(), starts);
}

// An output that never starts gets five attempts, 0.3, 0.6, 1.2 and 2.4 s apart, then the voice
// gives up; a stop during the waits cancels the remaining attempts.
TEST(OnboardingVoiceRetry, RetriesWithTheBackOffThenGivesUpAndAStopCancels) {
  platform::VirtualClock clock;
  orvin::editor::ManualMainLoop loop{clock};
  auto output = std::make_shared<RefusingOutput>(clock);
  OnboardingVoice voice{{.output = output, .mainLoop = loop, .clock = clock, .clips = kClips}};

  voice.play("voice-import-3");
  loop.advance(Seconds(20));
  const std::vector<double> expected{0, 0, 0.3, 0.9, 2.1, 4.5};  // the play's own start, then the loop's
  ASSERT_EQ(output->attempts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(output->attempts[i], expected[i], 1e-6) << i;
  EXPECT_EQ(voice.resumeTarget(), std::nullopt);
  EXPECT_EQ(voice.speaking(), std::nullopt);

  output->attempts.clear();
  voice.play("voice-import-3");
  loop.advance(Seconds(0.5));
  EXPECT_EQ(output->attempts.size(), 3U);
  voice.stop();
  loop.advance(Seconds(20));
  EXPECT_EQ(output->attempts.size(), 3U);
}

// The meter reads what the output rendered last, measured off the render thread exactly as the
// analyzer measures that block of the clip; nothing speaking reads the zero meter.
TEST_F(OnboardingVoiceTest, TheMeterMeasuresTheLastRenderedBlock) {
  const Clip clip = ReadClip("voice-import-2a");
  EXPECT_EQ(voice.meter(), OnboardingVoiceMeter{});
  voice.play("voice-import-2a");
  constexpr std::size_t kBlock = OnboardingVoiceSpectrumAnalyzer::kBlockFrames;
  // Sixteen blocks (what the ring holds) into the first phrase, in quanta that do not line up
  // with the blocks.
  pull(static_cast<double>(16 * kBlock) / clip.rate, 700);
  waitForMeterWorker();
  run(OnboardingVoice::kPollInterval);
  waitForMeterWorker();

  const float* block = clip.samples.data() + 15 * kBlock;
  const std::array<const float*, 1> channels{block};
  const OnboardingVoiceMeter expected = OnboardingVoiceSpectrumAnalyzer::measure(channels, kBlock, clip.rate);
  EXPECT_GT(expected.rms, 0.3);
  EXPECT_EQ(voice.meter(), expected);

  voice.stop();
  EXPECT_EQ(voice.meter(), OnboardingVoiceMeter{});
}

// The render callback, with the meter's tap in it, takes no lock and allocates nothing, while the
// worker measures what it copied and the main loop watches for the clip's end.
TEST_F(OnboardingVoiceTest, TheRenderCallbackTakesNoLockAndAllocatesNothing) {
  voice.play("voice-import-2a");
  std::uint64_t locks = 0;
  std::uint64_t allocations = 0;
  double loudest = 0;
  for (int turn = 0; turn < 100; ++turn) {
    const std::uint64_t locksBefore = testsupport::LockCounter::callsOnThisThread();
    const std::uint64_t allocationsBefore = testsupport::AllocationCounter::callsOnThisThread();
    output->pull(700);
    locks += testsupport::LockCounter::callsOnThisThread() - locksBefore;
    allocations += testsupport::AllocationCounter::callsOnThisThread() - allocationsBefore;
    run(OnboardingVoice::kPollInterval);
    waitForMeterWorker();
    loudest = std::max(loudest, voice.meter().rms);
  }
  EXPECT_EQ(locks, 0U);
  EXPECT_EQ(allocations, 0U);
  EXPECT_GT(loudest, 0.3);
}

// The walkthrough narrates its steps through the voice on the panel's clock.
class NarratedWalkTest : public OnboardingVoiceTest {
 protected:
  NarratedWalkTest() {
    state.setNarrationTimer([this](double seconds, std::function<void()> then) {
      const auto handle = loop.postDelayed(Seconds(seconds), std::move(then));
      return [handle] { handle.cancel(); };
    });
  }
  static int indexOf(const OnboardingBlock& block, const std::string& id) {
    const auto steps = block.withoutProToolsCheck().steps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }
  std::string stepID() const { return state.currentStep() ? state.currentStep()->id : ""; }

  platform::Defaults defaults = platform::Defaults::inMemory("NarratedWalkTest");
  OnboardingState state{defaults, nullptr, &voice};
};

// A flow entered again from the hub speaks its first clip again, though it completed the first time.
TEST_F(NarratedWalkTest, AFlowEnteredAgainSpeaksAgain) {
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    state.start(OnboardingCatalog::importFlow());
    run(OnboardingState::kNarrationPause - 0.01);
    EXPECT_EQ(voice.speaking(), std::nullopt);
    run(0.02);
    ASSERT_EQ(voice.speaking(), "voice-import-1");
    pull(ReadClip("voice-import-1").seconds());
    run(0.5);
    EXPECT_EQ(voice.completedClip(), "voice-import-1");
    state.openHub();
  }
}

// A step that advances by itself moves on after its time while the shared clip plays on; a step
// reached backward in that run resumes the clip where its own part begins.
TEST_F(NarratedWalkTest, SharedClipStepsAdvanceByThemselvesAndResumeWhereTheirPartBegins) {
  const OnboardingBlock& flow = OnboardingCatalog::exportFlow();
  state.start(flow, {}, indexOf(flow, "export-2c"));
  run(OnboardingState::kNarrationPause);
  ASSERT_EQ(voice.speaking(), "voice-export-2c");
  pull(7.8);
  run(7.8);
  EXPECT_EQ(stepID(), "export-2c");
  pull(0.2);
  run(0.2);
  EXPECT_EQ(stepID(), "export-2d");
  EXPECT_NEAR(*voice.elapsed("voice-export-2c"), 8.0, 1e-3);  // not restarted

  state.next();  // export-2e
  state.next();  // export-2f
  state.back();
  ASSERT_EQ(stepID(), "export-2e");
  pull(0.1);
  EXPECT_NEAR(*voice.elapsed("voice-export-2c"), 11.5 + 0.1, 1e-3);
}

// Closing the panel that owns the walk silences it: the clip stops and a pending start never comes.
TEST_F(NarratedWalkTest, ThePanelThatOwnsTheWalkLeavingStopsTheVoice) {
  PanelOnboardingLifetime lifetime(state, nullptr, &voice);
  const auto panel = lifetime.makeHostID();
  lifetime.claim(panel);
  state.start(OnboardingCatalog::importFlow());
  run(OnboardingState::kNarrationPause);
  ASSERT_EQ(voice.speaking(), "voice-import-1");
  lifetime.detach(panel);
  EXPECT_EQ(voice.speaking(), std::nullopt);

  lifetime.claim(panel);
  state.next();
  lifetime.detach(panel);
  run(1);
  EXPECT_EQ(voice.speaking(), std::nullopt);
  run(1);
  EXPECT_FALSE(output->isRunning());
}

}  // namespace
}  // namespace orvin2
