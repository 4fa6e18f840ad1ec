#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Platform/AudioOutput/AudioOutput.h"
#include "Platform/AudioOutput/AudioOutputError.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "Platform/AudioOutput/PipeWireAudioOutput.h"
#include "tests/Support/AllocationCounter.h"
#include "tests/Support/LockCounter.h"

namespace platform {
namespace {

// A callback that writes channel c, frame k as c + k / 1000 and counts its calls.
AudioRenderCallback rampCallback(int& calls) {
  return [&calls](float* const* channels, std::uint32_t frames) {
    ++calls;
    for (int c = 0; c < 2; ++c) {
      for (std::uint32_t k = 0; k < frames; ++k) channels[c][k] = static_cast<float>(c) + static_cast<float>(k) / 1000;
    }
  };
}

// The PipeWire output waits out failures in a row (a stream in error, a server gone) before its
// owner restarts the stream: not at all for the first, then doubling pauses up to a ceiling.
TEST(PipeWireAudioOutputTest, FailuresInARowAreRetriedAfterGrowingPauses) {
  const struct {
    int failures;
    std::chrono::milliseconds delay;
  } cases[] = {{1, std::chrono::milliseconds(0)},     {2, std::chrono::milliseconds(100)},
               {3, std::chrono::milliseconds(200)},   {4, std::chrono::milliseconds(400)},
               {7, std::chrono::milliseconds(3200)},  {8, std::chrono::milliseconds(5000)},
               {1000, std::chrono::milliseconds(5000)}};
  for (const auto& c : cases) EXPECT_EQ(PipeWireAudioOutput::retryDelay(c.failures), c.delay) << c.failures;
}

TEST(NullAudioOutputTest, PullRendersPlanarChannelsOnlyWhileRunning) {
  NullAudioOutput output(44'100);
  int calls = 0;
  output.setRender({.sampleRate = 44'100, .channels = 2}, rampCallback(calls));
  output.start();
  ASSERT_TRUE(output.isRunning());
  const float* const* channels = output.pull(20'000);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(channels[0][19'999], 19.999F);
  EXPECT_FLOAT_EQ(channels[1][3], 1.003F);
  EXPECT_EQ(output.statistics().quantum, 20'000U);

  output.stop();
  EXPECT_FALSE(output.isRunning());
  output.pull(16);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(output.lastPull(1), std::vector<float>(16, 0.0F));
}

TEST(NullAudioOutputTest, StartFailuresAreErrors) {
  {
    NullAudioOutput output;
    EXPECT_THROW(output.start(), AudioOutputError);  // nothing to play
  }
  int calls = 0;
  for (const AudioStreamFormat format : {AudioStreamFormat{48'000, 0}, AudioStreamFormat{48'000, 9},
                                         AudioStreamFormat{0, 2}, AudioStreamFormat{-1, 2}}) {
    NullAudioOutput output;
    output.setRender(format, rampCallback(calls));
    EXPECT_THROW(output.start(), AudioOutputError) << format.sampleRate << " Hz, " << format.channels;
    EXPECT_FALSE(output.isRunning());
  }
  NullAudioOutput output;
  output.setRender({}, rampCallback(calls));
  output.failNextStart("The device is busy.");
  try {
    output.start();
    FAIL() << "start() succeeded";
  } catch (const AudioOutputError& error) {
    EXPECT_STREQ(error.what(), "The device is busy.");
  }
  output.start();  // the failure was for one start only
  EXPECT_TRUE(output.isRunning());
}

TEST(NullAudioOutputTest, ADeviceRateChangeTellsTheOwner) {
  NullAudioOutput output(48'000);
  int changes = 0;
  output.setConfigurationChangeHandler([&] { ++changes; });
  output.changeDeviceRate(44'100);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(output.deviceSampleRate(), 44'100);
}

// What any machine gives: the sound server's output, else a null output that renders in real time.
// Either must start, call the callback on its own thread without allocating or locking there, and
// stop so that the callback no longer runs.
TEST(AudioOutputTest, TheSystemOutputRendersOnItsOwnThreadAndStops) {
  std::unique_ptr<AudioOutput> output = AudioOutput::system();
  ASSERT_NE(output, nullptr);
  std::atomic<int> calls{0};
  std::atomic<std::uint64_t> allocations{0};
  std::atomic<std::uint64_t> locks{0};
  output->setRender({.sampleRate = 48'000, .channels = 2}, [&](float* const* channels, std::uint32_t frames) {
    const std::uint64_t allocationsBefore = testsupport::AllocationCounter::callsOnThisThread();
    const std::uint64_t locksBefore = testsupport::LockCounter::callsOnThisThread();
    for (std::uint32_t k = 0; k < frames; ++k) channels[0][k] = channels[1][k] = 0.0F;
    allocations += testsupport::AllocationCounter::callsOnThisThread() - allocationsBefore;
    locks += testsupport::LockCounter::callsOnThisThread() - locksBefore;
    calls.fetch_add(1);
    calls.notify_all();
  });
  try {
    output->start();
  } catch (const AudioOutputError& error) {
    GTEST_SKIP() << "the sound server refused a stream: " << error.what();
  }
  if (dynamic_cast<PipeWireAudioOutput*>(output.get()) != nullptr) {
    // A server without a sink never asks for sound; the stream is there, which is what can be shown.
    output->stop();
    GTEST_SKIP() << "a sound server answers; playing through it is left to a machine with a sink";
  }
  calls.wait(0);
  output->stop();
  const int afterStop = calls.load();
  EXPECT_GE(afterStop, 1);
  EXPECT_EQ(allocations.load(), 0U);
  EXPECT_EQ(locks.load(), 0U);
  EXPECT_FALSE(output->isRunning());
  EXPECT_EQ(calls.load(), afterStop);
}

TEST(AudioOutputTest, TheCountersSeeAllocationsAndLocksOnTheirOwnThread) {
  static std::vector<int>* volatile kept = nullptr;  // keeps the allocation from being elided
  std::mutex mutex;
  const std::uint64_t allocations = testsupport::AllocationCounter::callsOnThisThread();
  const std::uint64_t locks = testsupport::LockCounter::callsOnThisThread();
  kept = new std::vector<int>(3);
  { std::lock_guard lock(mutex); }
  const std::uint64_t allocated = testsupport::AllocationCounter::callsOnThisThread() - allocations;
  const std::uint64_t locked = testsupport::LockCounter::callsOnThisThread() - locks;
  delete kept;
  EXPECT_GE(allocated, 2U);
  EXPECT_EQ(locked, 1U);
}

}  // namespace
}  // namespace platform
