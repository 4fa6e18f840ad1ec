#include "Orvin2PanelDaemon/CoreAudio/RecognitionPreprocess.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Orvin2PanelDaemon/CoreAudio/LowBandAccumulator.h"

namespace orvin2 {

namespace {

constexpr std::size_t kBandLimitTaps = 321;
constexpr double kBandLimitBeta = 9.0;

// Four floats side by side, the width every x86-64 processor's vector registers have.
using Lanes = float __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;

inline Lanes lanesAt(const float* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof(lanes));
  return lanes;
}
// Outputs of the band limit worked out together: eight vectors' worth.
constexpr std::size_t kBandLimitBlock = 8 * kLanes;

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
  // Zeros after the signal reach past the last block's last output, so every block reads whole.
  std::vector<float> padded(samples.size() + 2 * half + kBandLimitBlock, 0.0f);
  std::copy(samples.begin(), samples.end(), padded.begin() + static_cast<std::ptrdiff_t>(half));
  // Each output is the sum of its taps' products added in tap order, starting from zero. The taps
  // are walked in the outer loop over a block of outputs, so that one tap's products for four
  // outputs are added at once in a vector, while every output still adds its products in the same
  // order, with the same roundings, as one sum per output would.
  std::vector<float> output(samples.size());
  for (std::size_t start = 0; start < output.size(); start += kBandLimitBlock) {
    // Eight vectors of sums, named so that they stay in registers through the taps.
    Lanes sums0{}, sums1{}, sums2{}, sums3{}, sums4{}, sums5{}, sums6{}, sums7{};
    const float* window = padded.data() + start;
    for (std::size_t m = 0; m < kBandLimitTaps; ++m, ++window) {
      const float tap = kernel[m];
      sums0 += lanesAt(window) * tap;
      sums1 += lanesAt(window + kLanes) * tap;
      sums2 += lanesAt(window + 2 * kLanes) * tap;
      sums3 += lanesAt(window + 3 * kLanes) * tap;
      sums4 += lanesAt(window + 4 * kLanes) * tap;
      sums5 += lanesAt(window + 5 * kLanes) * tap;
      sums6 += lanesAt(window + 6 * kLanes) * tap;
      sums7 += lanesAt(window + 7 * kLanes) * tap;
    }
    const Lanes sums[8] = {sums0, sums1, sums2, sums3, sums4, sums5, sums6, sums7};
    const std::size_t count = std::min(kBandLimitBlock, output.size() - start);
    std::memcpy(output.data() + start, sums, count * sizeof(float));
  }
  return output;
}

}  // namespace orvin2
