#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Orvin2PanelDaemon/CoreAudio/LowBandAccumulator.h"

namespace orvin2 {

namespace {

constexpr std::size_t kBandLimitTaps = 321;
constexpr double kBandLimitBeta = 9.0;

// Sums of squares of successive 512-sample blocks.
std::vector<double> blockEnergies(const std::vector<float>& samples) {
  const std::size_t hop = RecognitionPreprocess::kHopLength;
  std::vector<double> blocks((samples.size() + hop - 1) / hop, 0.0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    blocks[i / hop] += static_cast<double>(samples[i]) * samples[i];
  }
  return blocks;
}

// The power of each frame: frame k covers samples k x 512 - 1,024 up to k x 512 + 1,024, that is
// blocks k - 2 to k + 1; what lies outside the signal counts as zeros.
std::vector<double> framePowers(const std::vector<double>& blocks, std::size_t sampleCount) {
  const std::size_t frames = sampleCount / RecognitionPreprocess::kHopLength + 1;
  std::vector<double> powers(frames, 0.0);
  for (std::size_t k = 0; k < frames; ++k) {
    double sum = 0;
    for (std::size_t j = (k >= 2 ? k - 2 : 0); j <= k + 1; ++j) {
      if (j < blocks.size()) sum += blocks[j];
    }
    powers[k] = sum / static_cast<double>(RecognitionPreprocess::kFrameLength);
  }
  return powers;
}

// I0, the zero-order modified Bessel function of the first kind, by its power series.
double besselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int m = 1; m <= 30; ++m) {
    term *= (x / 2.0) / m;
    const double squared = term * term;
    sum += squared;
    if (squared < 1e-12 * sum) break;
  }
  return sum;
}

}  // namespace

std::vector<RecognitionPreprocess::Span> RecognitionPreprocess::soundSpans(const std::vector<double>& blockEnergies,
                                                                           std::size_t sampleCount, float topDB) {
  if (sampleCount == 0) return {};
  if (sampleCount < kFrameLength) return {Span{0, sampleCount}};
  const std::vector<double> powers = framePowers(blockEnergies, sampleCount);
  const double loudest = *std::max_element(powers.begin(), powers.end());
  if (!(loudest > 0)) return {};
  const double threshold = loudest * std::pow(10.0, -static_cast<double>(topDB) / 10.0);

  std::vector<Span> spans;
  std::size_t k = 0;
  while (k < powers.size()) {
    if (!(powers[k] > threshold)) {
      ++k;
      continue;
    }
    const std::size_t first = k;
    while (k < powers.size() && powers[k] > threshold) ++k;
    const std::size_t begin = std::min(sampleCount, first * kHopLength);
    const std::size_t end = std::min(sampleCount, k * kHopLength);
    if (end > begin) spans.push_back(Span{begin, end});
  }
  return spans;
}

std::vector<float> RecognitionPreprocess::stripSilence(const std::vector<float>& samples, float topDB) {
  if (samples.size() < kFrameLength) return samples;
  const auto spans = soundSpans(blockEnergies(samples), samples.size(), topDB);
  std::vector<float> kept;
  for (const auto& span : spans) {
    kept.insert(kept.end(), samples.begin() + static_cast<std::ptrdiff_t>(span.begin),
                samples.begin() + static_cast<std::ptrdiff_t>(span.end));
  }
  return kept;
}

std::optional<RecognitionPreprocess::LowBandShares> RecognitionPreprocess::lowBandShares(
    const std::vector<float>& samples, double sampleRate) {
  if (samples.size() < kFrameLength || !(sampleRate > 0)) return std::nullopt;
  LowBandAccumulator accumulator(sampleRate);
  accumulator.add(samples.data(), samples.size());
  return accumulator.shares();
}

std::vector<float> RecognitionPreprocess::lowpassKernel(std::size_t taps, double cutoffHz, double sampleRate,
                                                        double beta) {
  if (taps == 0 || !(sampleRate > 0)) return {};
  const double centre = (static_cast<double>(taps) - 1.0) / 2.0;
  const double normalisedCutoff = cutoffHz / sampleRate;
  const double i0Beta = besselI0(beta);
  std::vector<double> kernel(taps);
  double sum = 0;
  for (std::size_t j = 0; j < taps; ++j) {
    const double o = static_cast<double>(j) - centre;
    const double ideal = o == 0 ? 2.0 * normalisedCutoff
                                : std::sin(2.0 * std::numbers::pi * normalisedCutoff * o) / (std::numbers::pi * o);
    const double t = taps > 1 ? 2.0 * static_cast<double>(j) / (static_cast<double>(taps) - 1.0) - 1.0 : 0.0;
    const double weight = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - t * t))) / i0Beta;
    kernel[j] = ideal * weight;
    sum += kernel[j];
  }
  std::vector<float> result(taps);
  for (std::size_t j = 0; j < taps; ++j) result[j] = static_cast<float>(sum != 0 ? kernel[j] / sum : kernel[j]);
  return result;
}

std::vector<float> RecognitionPreprocess::bandLimited(const std::vector<float>& samples, double sampleRate,
                                                      double cutoffHz) {
  if (samples.empty() || !(sampleRate > 0) || !(cutoffHz > 0) || !(cutoffHz < sampleRate / 2.0)) return samples;
  const std::vector<float> kernel = lowpassKernel(kBandLimitTaps, cutoffHz, sampleRate, kBandLimitBeta);
  const std::size_t half = (kBandLimitTaps - 1) / 2;
  std::vector<float> padded(samples.size() + 2 * half, 0.0f);
  std::copy(samples.begin(), samples.end(), padded.begin() + static_cast<std::ptrdiff_t>(half));
  std::vector<float> output(samples.size());
  for (std::size_t i = 0; i < output.size(); ++i) {
    const float* window = padded.data() + i;
    float sum = 0;
    for (std::size_t m = 0; m < kBandLimitTaps; ++m) sum += window[m] * kernel[m];
    output[i] = sum;
  }
  return output;
}

}  // namespace orvin2
