#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "Orvin2PanelDaemon/CoreAudio/LowBandAccumulator.h"
#include "tests/Orvin2PanelDaemon/CoreAudio/AudioTestFiles.h"

namespace orvin2 {
namespace {

using testing::sine;

std::vector<float> concat(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(RecognitionPreprocessTests, StripSilenceKeepsOnlyTheLoudFramesAndClosesInnerGaps) {
  const auto tone = sine(32000, 440, 32000, 0.5f);
  const std::vector<float> silence(32000, 0.0f);

  struct Case {
    const char* what;
    std::vector<float> input;
    std::size_t expectedMin;
    std::size_t expectedMax;
  };
  const std::vector<Case> cases{
      {"empty", {}, 0, 0},
      {"shorter than one frame is kept whole", std::vector<float>(1500, 0.1f), 1500, 1500},
      {"all zeros", std::vector<float>(10000, 0.0f), 0, 0},
      {"all sound is kept whole", tone, 32000, 32000},
      // The frames next to the tone reach into it, so up to two hops of silence stay on each side.
      {"leading and trailing silence go", concat({silence, tone, silence}), 32000, 32000 + 4 * 512},
      {"inner gap goes too", concat({tone, silence, tone}), 64000, 64000 + 4 * 512},
  };
  for (const auto& c : cases) {
    const auto kept = RecognitionPreprocess::stripSilence(c.input, 35);
    EXPECT_GE(kept.size(), c.expectedMin) << c.what;
    EXPECT_LE(kept.size(), c.expectedMax) << c.what;
  }
}

TEST(RecognitionPreprocessTests, SoundSpansAreWholeHopsClippedToTheSignal) {
  // 5,000 samples of sound then 20,000 of silence: the kept span starts at 0, ends on a hop
  // boundary shortly after the sound, and never past the signal.
  std::vector<float> samples(25000, 0.0f);
  std::fill(samples.begin(), samples.begin() + 5000, 0.5f);
  std::vector<double> blocks((samples.size() + 511) / 512, 0.0);
  for (std::size_t i = 0; i < samples.size(); ++i) blocks[i / 512] += samples[i] * samples[i];
  const auto spans = RecognitionPreprocess::soundSpans(blocks, samples.size(), 35);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].begin, 0u);
  EXPECT_EQ(spans[0].end % 512, 0u);
  EXPECT_GE(spans[0].end, 5000u);
  EXPECT_LE(spans[0].end, 5000u + 3 * 512);
}

TEST(RecognitionPreprocessTests, LowBandSharesTellBassFromTreble) {
  struct Case {
    double frequency;
    bool bassHeavy;
  };
  for (const auto& c : std::vector<Case>{{60, true}, {100, true}, {1000, false}, {5000, false}}) {
    const auto shares = RecognitionPreprocess::lowBandShares(sine(64000, c.frequency, 32000, 0.5f), 32000);
    ASSERT_TRUE(shares.has_value()) << c.frequency;
    EXPECT_EQ(shares->low300 > 0.8f && shares->low150 >= 0.5f, c.bassHeavy) << c.frequency;
  }
  // A tone between the two bands: nearly all of it below 300 Hz, almost none below 150 Hz.
  const auto between = RecognitionPreprocess::lowBandShares(sine(64000, 220, 32000, 0.5f), 32000);
  ASSERT_TRUE(between.has_value());
  EXPECT_GT(between->low300, 0.9f);
  EXPECT_LT(between->low150, 0.1f);
}

TEST(RecognitionPreprocessTests, LowBandSharesNeedAWholeFrameOfSound) {
  EXPECT_FALSE(RecognitionPreprocess::lowBandShares(std::vector<float>(2047, 0.5f), 32000).has_value());
  EXPECT_FALSE(RecognitionPreprocess::lowBandShares(std::vector<float>(4096, 0.0f), 32000).has_value());
  EXPECT_FALSE(RecognitionPreprocess::lowBandShares(std::vector<float>(4096, 0.5f), 0).has_value());
}

// The feature extractor measures its windows side by side: each window's frames, and those that
// reach from one window into the next, then counted in order. The shares are one measure's, to
// the bit.
TEST(RecognitionPreprocessTests, LowBandSharesMeasuredInPartsAreTheWholeMeasures) {
  const auto first = sine(320000, 70, 32000, 0.5f);
  const auto second = sine(320000, 1200, 32000, 0.3f);
  const auto third = sine(150001, 180, 32000, 0.4f);
  const auto whole = RecognitionPreprocess::lowBandShares(concat({first, second, third}), 32000);
  ASSERT_TRUE(whole);

  const std::size_t reach = 1536;
  LowBandAccumulator all(32000);
  const std::vector<const std::vector<float>*> windows{&first, &second, &third};
  for (std::size_t w = 0; w < windows.size(); ++w) {
    LowBandAccumulator within(32000);
    within.add(windows[w]->data(), windows[w]->size());
    all.appendFrames(within);
    if (w + 1 == windows.size()) break;
    LowBandAccumulator across(32000);
    across.add(windows[w]->data() + windows[w]->size() - reach, reach);
    across.add(windows[w + 1]->data(), reach);
    all.appendFrames(across);
  }
  const auto parts = all.shares();
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->low150, whole->low150);
  EXPECT_EQ(parts->low300, whole->low300);
}

TEST(RecognitionPreprocessTests, LowpassKernelIsSymmetricWithUnityGain) {
  const auto taps = RecognitionPreprocess::lowpassKernel(321, 7700, 32000, 9);
  ASSERT_EQ(taps.size(), 321u);
  EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.0, 1e-5);
  for (std::size_t j = 0; j < taps.size(); ++j) EXPECT_FLOAT_EQ(taps[j], taps[taps.size() - 1 - j]);
  EXPECT_EQ(std::max_element(taps.begin(), taps.end()) - taps.begin(), 160);
}

TEST(RecognitionPreprocessTests, BandLimitingPassesLowsStopsHighsAndKeepsTheLength) {
  auto rms = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
  };
  const auto low = sine(32000, 1000, 32000, 0.5f);
  const auto high = sine(32000, 12000, 32000, 0.5f);
  const auto lowOut = RecognitionPreprocess::bandLimited(low, 32000, 7700);
  const auto highOut = RecognitionPreprocess::bandLimited(high, 32000, 7700);
  ASSERT_EQ(lowOut.size(), low.size());
  EXPECT_NEAR(rms(lowOut, 1000, 31000), rms(low, 1000, 31000), 0.005);
  EXPECT_LT(rms(highOut, 1000, 31000), 0.001);
  // No delay: the filtered tone lines up with the original.
  EXPECT_NEAR(lowOut[16000], low[16000], 0.01);

  // At or above half the rate there is nothing to limit.
  EXPECT_EQ(RecognitionPreprocess::bandLimited(high, 32000, 16000), high);
  EXPECT_TRUE(RecognitionPreprocess::bandLimited({}, 32000, 7700).empty());
}


// What the model sees must not move with how the filter is computed: every output is exactly the
// kernel's products summed in tap order from zero, at the edges (zeros beyond the signal) and in a
// signal whose length is no multiple of any block the filter works in.
TEST(RecognitionPreprocessTests, BandLimitingIsExactlyTheKernelsSumInTapOrder) {
  std::vector<float> samples(1237);
  std::uint32_t state = 12345;
  for (auto& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
  }
  const auto kernel = RecognitionPreprocess::lowpassKernel(321, 7700, 32000, 9);
  std::vector<float> expected(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    float sum = 0;
    for (std::size_t m = 0; m < kernel.size(); ++m) {
      const auto at = static_cast<std::ptrdiff_t>(i + m) - 160;
      const float sample = at >= 0 && at < static_cast<std::ptrdiff_t>(samples.size())
                               ? samples[static_cast<std::size_t>(at)]
                               : 0.0f;
      sum += sample * kernel[m];
    }
    expected[i] = sum;
  }
  const auto limited = RecognitionPreprocess::bandLimited(samples, 32000, 7700);
  ASSERT_EQ(limited.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(limited[i], expected[i]) << i;
}

}  // namespace
}  // namespace orvin2
