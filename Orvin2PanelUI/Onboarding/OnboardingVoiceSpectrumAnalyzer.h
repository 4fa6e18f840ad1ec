// OnboardingVoiceSpectrumAnalyzer: turns a block of narration audio into one OnboardingVoiceMeter:
// an overall level, a peak level and four speech bands (low, low-mid, high-mid, high), each 0 to 1.
//
// Tuned for a speaking voice: the bands are probed at sixteen fixed frequencies with the Goertzel
// recurrence rather than a full transform, levels come from a 24 dB window of loudness (−48 dBFS
// and below read 0, −24 dBFS and above read 1), and band levels are relative to the loudest band so
// the voice's shape shows even when it is quiet. The narration's meter worker calls it for every
// 1024-frame block; the presenter reads the result once per frame to drive its aurora.
//
// Pure and thread-safe: the constant tables are built once (thread-safe) and never change; no
// allocation after that.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvin2 {

struct OnboardingVoiceSpectrum {
  double low = 0;
  double lowMid = 0;
  double highMid = 0;
  double high = 0;
  friend bool operator==(const OnboardingVoiceSpectrum&, const OnboardingVoiceSpectrum&) = default;
};

// One reading; the zero meter stands for silence or for no reading.
struct OnboardingVoiceMeter {
  double rms = 0;
  double peak = 0;
  OnboardingVoiceSpectrum spectrum;
  friend bool operator==(const OnboardingVoiceMeter&, const OnboardingVoiceMeter&) = default;
};

class OnboardingVoiceSpectrumAnalyzer final {
 public:
  OnboardingVoiceSpectrumAnalyzer() = delete;

  static constexpr std::size_t kBlockFrames = 1024;
  // Fewer frames than this give no reading.
  static constexpr std::size_t kMinimumFrames = 64;
  using Bands = std::array<double, 4>;

  struct ChannelMeasurement {
    // Σ x² over the raw samples.
    double sumOfSquares = 0;
    // Samples measured; 0 when the channel was not measured.
    std::int64_t sampleCount = 0;
    // The largest |x|.
    double peak = 0;
    Bands bandLevels{};
  };

  // The symmetric Hann window of a 1024-frame block (both ends 0).
  static const std::array<double, kBlockFrames>& hannWindow();
  // Four probe frequencies (Hz) per band, in band order.
  static const std::array<std::array<double, 4>, 4>& probeFrequencies();
  // The per-band gains, in band order.
  static const Bands& sensitivity();

  // The meter of a block of `frames` frames over `channels` (one pointer of 32-bit float samples
  // per channel); the zero meter without channels, with fewer than 64 frames or without a positive
  // finite sample rate. rms is taken over every channel's samples together; peak and bands are the
  // largest over the channels.
  static OnboardingVoiceMeter measure(std::span<const float* const> channels, std::size_t frames, double sampleRate);
  static ChannelMeasurement measureChannel(const float* samples, std::size_t count, double sampleRate);
  // Band levels relative to the loudest, scaled by the speech energy (0 to 1).
  static Bands separatedSpectrumLevels(const Bands& levels, double speechEnergy);
  // A linear amplitude on the 24 dB window, 0 to 1 (√0.5 at −36 dBFS).
  static double normalizedAmplitude(double amplitude);
  // Each value forced into 0...1 (not finite: 0).
  static OnboardingVoiceSpectrum spectrum(const Bands& values);
};

}  // namespace orvin2
