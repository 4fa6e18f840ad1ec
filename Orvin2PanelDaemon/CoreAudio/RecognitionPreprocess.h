// RecognitionPreprocess: the signal operations the sound classifier applies to 32 kHz mono audio
// before the model sees it: silence stripping, the low-band energy shares, and band limiting with
// a Kaiser-windowed low-pass filter.
//
// Used by WaveformFeatureExtractor. Silence stripping is also offered in two halves (sound spans
// from per-block energies) so that a long file can be measured while it streams and only the parts
// that are kept read again. Pure functions of their arguments; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace orvin2 {

class RecognitionPreprocess {
 public:
  RecognitionPreprocess() = delete;

  // Frames of the loudness measure are 2,048 samples, one every 512 samples.
  static constexpr std::size_t kFrameLength = 2048;
  static constexpr std::size_t kHopLength = 512;

  // A run of kept samples, [begin, end).
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };

  // The low-band energy shares of a signal: the mean share of each frame's spectral energy below
  // 150 Hz and below 300 Hz.
  struct LowBandShares {
    float low150 = 0;
    float low300 = 0;
  };

  // `samples` without its silent stretches: the frames quieter than the loudest frame by more than
  // `topDB` decibels are cut out, inner gaps included. Fewer than 2,048 samples are answered
  // unchanged; all-zero input gives nothing.
  static std::vector<float> stripSilence(const std::vector<float>& samples, float topDB);

  // The same decision from the sums of squares of successive 512-sample blocks of a signal of
  // `sampleCount` samples (the last block may be short): the spans of samples that stripping keeps,
  // in order. Nothing when nothing is kept; [0, sampleCount) when everything is.
  static std::vector<Span> soundSpans(const std::vector<double>& blockEnergies, std::size_t sampleCount, float topDB);

  // The power of each 2,048-sample frame, one every 512 samples, from those block sums: frame k
  // covers samples k x 512 - 1,024 up to k x 512 + 1,024, that is blocks k - 2 to k + 1; what lies
  // outside the signal counts as zeros.
  static std::vector<double> framePowers(const std::vector<double>& blockEnergies, std::size_t sampleCount);

  // The low-band shares of `samples` at `sampleRate`, or nothing when there are fewer than 2,048
  // samples, the rate is not positive, or the signal carries no energy.
  static std::optional<LowBandShares> lowBandShares(const std::vector<float>& samples, double sampleRate);

  // The taps of a linear-phase low-pass filter: the ideal response at `cutoffHz` under a Kaiser
  // window of shape `beta`, scaled to unity gain at 0 Hz.
  static std::vector<float> lowpassKernel(std::size_t taps, double cutoffHz, double sampleRate, double beta);

  // `samples` through a 321-tap, beta 9 low-pass at `cutoffHz`: same length, no delay. Answered
  // unchanged when empty, when a rate is not positive, or when the cutoff is not below half the
  // sample rate.
  static std::vector<float> bandLimited(const std::vector<float>& samples, double sampleRate, double cutoffHz);
};

}  // namespace orvin2
