/*
 * Feeds synthetic blocks (constants, sines, silence) to the analyzer's static functions and checks
 * the level, peak and four bands that come back. Sine builds a tone and Measure passes it on as a
 * single channel, so most cases differ only in their samples and rate. Expected values are worked
 * out from the decibel mapping and band exponents, which ties these tests to the tuning numbers.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingVoiceSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace orvin2 {
namespace {

using Analyzer = OnboardingVoiceSpectrumAnalyzer;

// The amplitude is the linear peak, so over whole cycles the RMS is amplitude / √2.
std::vector<float> Sine(double frequency, double amplitude, std::size_t frames, double rate) {
  std::vector<float> samples(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    samples[n] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(n) / rate));
  }
  return samples;
}

// The channel array only borrows the vector's data for the call, and its single entry makes the
// block mono.
OnboardingVoiceMeter Measure(const std::vector<float>& mono, double rate = 48000) {
  const float* channels[] = {mono.data()};
  return Analyzer::measure(channels, mono.size(), rate);
}

// A level of 0.5 is about -6 dB and would read as full scale, so a zero meter here means the block
// was rejected, not measured as quiet.
TEST(OnboardingVoiceSpectrumAnalyzerTest, UnusableBlocksAndSilenceGiveTheZeroMeter) {
  EXPECT_EQ(Measure(std::vector<float>(63, 0.5f)), OnboardingVoiceMeter{});
  EXPECT_EQ(Measure(std::vector<float>(1024, 0.5f), 0), OnboardingVoiceMeter{});
  EXPECT_EQ(Measure(std::vector<float>(1024, 0.5f), std::nan("")), OnboardingVoiceMeter{});
  EXPECT_EQ(Measure(std::vector<float>(1024, 0.0f)), OnboardingVoiceMeter{});
  EXPECT_EQ(Analyzer::measure({}, 1024, 48000), OnboardingVoiceMeter{});
}

TEST(OnboardingVoiceSpectrumAnalyzerTest, AConstantBlockHasALevelButNoBands) {
  // 0.01 is -40 dB, a third of the way from -48 to -24 dB, and √(1/3) = 0.5774.
  const auto meter = Measure(std::vector<float>(1024, 0.01f));
  EXPECT_NEAR(meter.rms, 0.5774, 1e-4);
  EXPECT_NEAR(meter.peak, 0.5774, 1e-4);
  EXPECT_EQ(meter.spectrum, OnboardingVoiceSpectrum{});
}

TEST(OnboardingVoiceSpectrumAnalyzerTest, AFullScaleSineReadsFullAndLightsItsOwnBand) {
  const auto meter = Measure(Sine(950, 1.0, 1024, 48000));
  // The sine's raw RMS is about 0.707, or -3 dB; it reads 1 because levels saturate from -24 dB
  // up.
  EXPECT_NEAR(meter.rms, 1.0, 1e-9);
  EXPECT_NEAR(meter.peak, 1.0, 1e-9);
  EXPECT_NEAR(meter.spectrum.highMid, 1.0, 1e-9);  // min(1, 1.3 × g) with g = 1
  EXPECT_LT(meter.spectrum.low, meter.spectrum.highMid);
  EXPECT_LT(meter.spectrum.high, meter.spectrum.highMid);
}

TEST(OnboardingVoiceSpectrumAnalyzerTest, TheBandsFollowTheToneUnderEitherWindow) {
  struct Row {
    double frequency;
    std::size_t frames;
    int band;
  };
  const Row rows[] = {{140, 1024, 0}, {480, 1024, 1}, {1950, 1000, 2}, {4200, 1000, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.frequency);
    const auto meter = Measure(Sine(row.frequency, 0.05, row.frames, 48000));
    const double bands[] = {meter.spectrum.low, meter.spectrum.lowMid, meter.spectrum.highMid, meter.spectrum.high};
    for (int b = 0; b < 4; ++b) {
      if (b != row.band) {
        EXPECT_LT(bands[b], bands[row.band]) << b;
      }
    }
    // The loudest band reads min(1, sensitivity × speech energy ^ 0.42).
    const double energy = Analyzer::normalizedAmplitude(0.05 / std::sqrt(2.0));
    EXPECT_NEAR(bands[row.band], std::min(1.0, Analyzer::sensitivity()[row.band] * std::pow(energy, 0.42)), 0.02);
  }
}

TEST(OnboardingVoiceSpectrumAnalyzerTest, LevelsMapATwentyFourDecibelWindow) {
  EXPECT_EQ(Analyzer::normalizedAmplitude(0), 0);
  EXPECT_EQ(Analyzer::normalizedAmplitude(-1), 0);
  EXPECT_EQ(Analyzer::normalizedAmplitude(std::pow(10.0, -48.0 / 20)), 0);
  EXPECT_NEAR(Analyzer::normalizedAmplitude(std::pow(10.0, -36.0 / 20)), std::sqrt(0.5), 1e-6);
  EXPECT_EQ(Analyzer::normalizedAmplitude(std::pow(10.0, -24.0 / 20)), 1);
  EXPECT_EQ(Analyzer::normalizedAmplitude(2), 1);
  EXPECT_EQ(Analyzer::spectrum({std::nan(""), -1, 2, 0.5}), (OnboardingVoiceSpectrum{0, 0, 1, 0.5}));
  EXPECT_EQ(Analyzer::separatedSpectrumLevels({0.5, 0.01, 0, 0.25}, 0), (Analyzer::Bands{}));
  // Bands are taken relative to the loudest, 0.5: the last becomes 0.25 / 0.5 = 0.5 and ends near
  // 0.966, under the cap.
  const auto separated = Analyzer::separatedSpectrumLevels({0.5, 0.01, 0, 0.25}, 1);
  EXPECT_NEAR(separated[0], 1.0, 1e-9);
  EXPECT_EQ(separated[1], 0);  // 2 % of the loudest
  EXPECT_EQ(separated[2], 0);
  EXPECT_NEAR(separated[3], std::min(1.0, 1.4 * std::pow((0.5 - 0.02) / 0.98, 0.52)), 1e-9);
}

TEST(OnboardingVoiceSpectrumAnalyzerTest, AStereoBlockWithASilentChannelReadsTheOther) {
  const auto tone = Sine(480, 0.05, 1024, 48000);
  const std::vector<float> silence(1024, 0.0f);
  // Silence comes first, so reading only the first channel would fail.
  const float* channels[] = {silence.data(), tone.data()};
  const auto stereo = Analyzer::measure(channels, 1024, 48000);
  const auto mono = Measure(tone);
  EXPECT_EQ(stereo.spectrum, mono.spectrum);
  EXPECT_EQ(stereo.peak, mono.peak);
  // Half the samples are zero, which lowers the RMS by about 3 dB.
  EXPECT_LT(stereo.rms, mono.rms);  // over both channels' samples together
}

}  // namespace
}  // namespace orvin2
