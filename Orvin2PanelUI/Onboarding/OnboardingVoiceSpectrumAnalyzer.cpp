/*
 * Reduces a block of samples to loudness, peak and four band levels, keeping no state between
 * calls beyond constant tables. measure() runs measureChannel() on each non-null channel, which
 * sums squares, finds the peak and mean, then probes the fixed frequencies one by one. The
 * strongest probe of a band becomes its raw level, and separatedSpectrumLevels() turns raw levels
 * into ratios to the loudest band. measure() then merges the channels and clamps the result.
 */
#include "Orvin2PanelUI/Onboarding/OnboardingVoiceSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvin2 {

namespace {

// The window's amplitude factors: they return a sine's amplitude under each window.
constexpr double kHannGain = 4;
// A windowed sine of amplitude A sums to A * count / 2 times the window's mean. The Hann mean is
// about 1/2 and the parabola's about 2/3, hence the factors 4 and 3. A changed window needs a new
// factor.
constexpr double kParabolicGain = 3;
// Probes above this share of the sample rate are skipped.
constexpr double kHighestProbeShare = 0.48;
constexpr float kFloorDecibels = -48;
constexpr float kWindowDecibels = 24;
// Below 1, so quiet speech keeps visible bands: energy 0.1 still gives a gain of about 0.38.
constexpr double kEnergyExponent = 0.42;
constexpr double kBandFloor = 0.02;
constexpr double kBandExponent = 0.52;

// Infinity gives 0, not 1, as does NaN.
double UnitInterval(double value) {
  if (!std::isfinite(value) || !(value > 0)) return 0;
  return std::min(value, 1.0);
}

bool IsUsableRate(double sampleRate) { return std::isfinite(sampleRate) && sampleRate > 0; }

// The magnitude of `frequency` in the block, mean removed, under the block's window.
double ProbeMagnitude(const float* samples, std::size_t count, double mean, double frequency, double sampleRate) {
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / sampleRate);
  // The Hann table fits exactly one block length; other lengths compute a parabola on the fly.
  const bool hann = count == OnboardingVoiceSpectrumAnalyzer::kBlockFrames;
  const auto& window = OnboardingVoiceSpectrumAnalyzer::hannWindow();
  double s1 = 0;
  double s2 = 0;
  for (std::size_t n = 0; n < count; ++n) {
    double weight;
    if (hann) {
      weight = window[n];
    } else {
      // u runs from -1 to 1 across the block; callers guarantee at least 64 samples, so count - 1
      // is never 0.
      const double u = 2.0 * static_cast<double>(n) / static_cast<double>(count - 1) - 1;
      weight = std::max(0.0, 1 - u * u);
    }
    const double s = (static_cast<double>(samples[n]) - mean) * weight + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // Squared magnitude from the last two recurrence states. Rounding can push it just below 0,
  // which would make the square root NaN.
  const double power = std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2);
  return std::sqrt(power) * (hann ? kHannGain : kParabolicGain) / static_cast<double>(count);
}

}  // namespace

const std::array<double, OnboardingVoiceSpectrumAnalyzer::kBlockFrames>& OnboardingVoiceSpectrumAnalyzer::hannWindow() {
  static const auto kWindow = [] {
    std::array<double, kBlockFrames> window{};
    for (std::size_t j = 0; j < kBlockFrames; ++j) {
      window[j] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(j) / (kBlockFrames - 1));
    }
    return window;
  }();
  return kWindow;
}

const std::array<std::array<double, 4>, 4>& OnboardingVoiceSpectrumAnalyzer::probeFrequencies() {
  static const std::array<std::array<double, 4>, 4> kProbes{{
      {90, 140, 175, 240},
      {320, 480, 610, 820},
      {950, 1350, 1950, 2600},
      {3000, 4200, 5700, 7600},
  }};
  return kProbes;
}

const OnboardingVoiceSpectrumAnalyzer::Bands& OnboardingVoiceSpectrumAnalyzer::sensitivity() {
  static const Bands kSensitivity{1.12, 1.2, 1.3, 1.4};
  return kSensitivity;
}

OnboardingVoiceMeter OnboardingVoiceSpectrumAnalyzer::measure(std::span<const float* const> channels, std::size_t frames,
                                                              double sampleRate) {
  if (channels.empty() || frames < kMinimumFrames || !IsUsableRate(sampleRate)) return {};
  std::int64_t totalCount = 0;
  double totalSquares = 0;
  double peak = 0;
  Bands bands{};
  for (const float* channel : channels) {
    if (!channel) continue;
    const ChannelMeasurement measured = measureChannel(channel, frames, sampleRate);
    totalCount += measured.sampleCount;
    totalSquares += measured.sumOfSquares;
    peak = std::max(peak, measured.peak);
    // Each channel's bands are already scaled by its own energy, so a quiet channel cannot raise
    // them through a louder one's gain.
    for (std::size_t b = 0; b < bands.size(); ++b) bands[b] = std::max(bands[b], measured.bandLevels[b]);
  }
  // With null channels only, the count is 0; the floor of 1 avoids 0/0.
  const double rms =
      normalizedAmplitude(std::sqrt(totalSquares / static_cast<double>(std::max<std::int64_t>(totalCount, 1))));
  return {UnitInterval(rms), UnitInterval(normalizedAmplitude(peak)), spectrum(bands)};
}

OnboardingVoiceSpectrumAnalyzer::ChannelMeasurement OnboardingVoiceSpectrumAnalyzer::measureChannel(const float* samples,
                                                                                                    std::size_t count,
                                                                                                    double sampleRate) {
  if (count < kMinimumFrames || !IsUsableRate(sampleRate)) return {};
  double squares = 0;
  double peak = 0;
  double sum = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const double x = samples[n];
    squares += x * x;
    peak = std::max(peak, std::abs(x));
    sum += x;
  }
  const double mean = sum / static_cast<double>(count);
  Bands levels{};
  const auto& probes = probeFrequencies();
  for (std::size_t b = 0; b < probes.size(); ++b) {
    for (const double frequency : probes[b]) {
      // Stays clear of half the sample rate, where a probe would alias. At 8000 Hz the limit is
      // 3840 Hz, so the top band rests on its 3000 Hz probe alone.
      if (frequency > kHighestProbeShare * sampleRate) continue;
      levels[b] = std::max(levels[b], ProbeMagnitude(samples, count, mean, frequency, sampleRate));
    }
  }
  const double speechEnergy = normalizedAmplitude(std::sqrt(squares / static_cast<double>(count)));
  return {squares, static_cast<std::int64_t>(count), peak, separatedSpectrumLevels(levels, speechEnergy)};
}

OnboardingVoiceSpectrumAnalyzer::Bands OnboardingVoiceSpectrumAnalyzer::separatedSpectrumLevels(const Bands& levels,
                                                                                               double speechEnergy) {
  const double loudest = *std::max_element(levels.begin(), levels.end());
  // Also guards the division below; a channel at or under the loudness floor has energy 0 and
  // shows no bands.
  if (!std::isfinite(loudest) || !(loudest > 0) || speechEnergy <= 0) return {};
  const double gain = std::pow(speechEnergy, kEnergyExponent);
  Bands separated{};
  for (std::size_t b = 0; b < levels.size(); ++b) {
    const double ratio = levels[b] / loudest;
    // Maps ratio 0.02 to 0 and 1 to 1. A ratio of 0.1 becomes about 0.082, then about 0.27 once
    // shaped.
    const double normalized = ratio <= 0 ? -kBandFloor / (1 - kBandFloor) : (std::min(ratio, 1.0) - kBandFloor) / (1 - kBandFloor);
    // A negative base with a fractional exponent would give NaN, so ratios under the floor stop at
    // 0.
    const double shaped = normalized <= 0 ? 0 : std::pow(normalized, kBandExponent);
    // At full energy the loudest band exceeds 1 before the cap, as every sensitivity is above 1.
    separated[b] = std::min(1.0, sensitivity()[b] * gain * shaped);
  }
  return separated;
}

double OnboardingVoiceSpectrumAnalyzer::normalizedAmplitude(double amplitude) {
  // Keeps log10 away from 0, and turns a sum spoiled by a NaN sample into a level of 0.
  if (!std::isfinite(amplitude) || !(amplitude > 0)) return 0;
  const float decibels = static_cast<float>(20 * std::log10(amplitude));
  if (!std::isfinite(decibels) || decibels <= kFloorDecibels) return 0;
  // Amplitude 0.01 is -40 dB: 8 / 24 gives 0.33, and the square root lifts it to about 0.58.
  // Amplitude 0.1 is -20 dB and is capped at 1.
  float value = (decibels - kFloorDecibels) / kWindowDecibels;
  if (value > 1) value = 1;
  if (!(value > 0)) value = 0;
  return std::sqrt(static_cast<double>(value));
}

OnboardingVoiceSpectrum OnboardingVoiceSpectrumAnalyzer::spectrum(const Bands& values) {
  return {UnitInterval(values[0]), UnitInterval(values[1]), UnitInterval(values[2]), UnitInterval(values[3])};
}

}  // namespace orvin2
