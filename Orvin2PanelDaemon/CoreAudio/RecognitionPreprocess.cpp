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

// Outputs of the band limit worked out together: eight vectors' worth.
constexpr std::size_t kBandLimitVectors = 8;
// The padding after the signal: a pass of the widest vectors.
constexpr std::size_t kBandLimitPass = kBandLimitVectors * 8;

// Each output is the sum of its taps' products added in tap order, starting from zero. The taps
// are walked in the outer loop over a pass of outputs, so that one tap's products for several
// outputs are added at once in a vector, while every output still adds its products in the same
// order, with the same roundings, as one sum per output would (a product and its addition stay two
// roundings: no version may fuse them). Vectors are read and written with memcpy, from and to any
// float's address, and never passed through a call. `padded` holds the signal after (taps - 1) / 2 zeros and
// reaches past the last pass's last output; `sums` takes `passes` x 8 x kWidth outputs.
template <typename Vector, std::size_t kWidth>
[[gnu::always_inline]] inline void bandLimitPasses(const float* padded, const float* kernel, std::size_t passes,
                                                   float* sums) {
  constexpr std::size_t kPass = kBandLimitVectors * kWidth;
  for (std::size_t pass = 0; pass < passes; ++pass) {
    const float* window = padded + pass * kPass;
    // Eight vectors of sums, named so that they stay in registers through the taps.
    Vector sums0{}, sums1{}, sums2{}, sums3{}, sums4{}, sums5{}, sums6{}, sums7{};
    for (std::size_t m = 0; m < kBandLimitTaps; ++m, ++window) {
      const float tap = kernel[m];
      Vector lanes;
      std::memcpy(&lanes, window, sizeof(lanes));
      sums0 += lanes * tap;
      std::memcpy(&lanes, window + kWidth, sizeof(lanes));
      sums1 += lanes * tap;
      std::memcpy(&lanes, window + 2 * kWidth, sizeof(lanes));
      sums2 += lanes * tap;
      std::memcpy(&lanes, window + 3 * kWidth, sizeof(lanes));
      sums3 += lanes * tap;
      std::memcpy(&lanes, window + 4 * kWidth, sizeof(lanes));
      sums4 += lanes * tap;
      std::memcpy(&lanes, window + 5 * kWidth, sizeof(lanes));
      sums5 += lanes * tap;
      std::memcpy(&lanes, window + 6 * kWidth, sizeof(lanes));
      sums6 += lanes * tap;
      std::memcpy(&lanes, window + 7 * kWidth, sizeof(lanes));
      sums7 += lanes * tap;
    }
    std::memcpy(sums + pass * kPass, &sums0, sizeof(sums0));
    std::memcpy(sums + pass * kPass + kWidth, &sums1, sizeof(sums1));
    std::memcpy(sums + pass * kPass + 2 * kWidth, &sums2, sizeof(sums2));
    std::memcpy(sums + pass * kPass + 3 * kWidth, &sums3, sizeof(sums3));
    std::memcpy(sums + pass * kPass + 4 * kWidth, &sums4, sizeof(sums4));
    std::memcpy(sums + pass * kPass + 5 * kWidth, &sums5, sizeof(sums5));
    std::memcpy(sums + pass * kPass + 6 * kWidth, &sums6, sizeof(sums6));
    std::memcpy(sums + pass * kPass + 7 * kWidth, &sums7, sizeof(sums7));
  }
}

// Four outputs a vector: every x86-64 processor.
void bandLimitNarrow(const float* padded, const float* kernel, std::size_t passes, float* sums) {
  bandLimitPasses<Lanes, kLanes>(padded, kernel, passes, sums);
}

// Eight outputs a vector, on processors with AVX (and without FMA, so that nothing is fused): twice
// the outputs an instruction.
using WideLanes = float __attribute__((vector_size(32)));
__attribute__((target("avx"))) void bandLimitWide(const float* padded, const float* kernel, std::size_t passes,
                                                  float* sums) {
  bandLimitPasses<WideLanes, 8>(padded, kernel, passes, sums);
}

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
  // Zeros after the signal reach past the last pass's last output, so every pass reads whole.
  std::vector<float> padded(samples.size() + 2 * half + kBandLimitPass, 0.0f);
  std::copy(samples.begin(), samples.end(), padded.begin() + static_cast<std::ptrdiff_t>(half));
  std::vector<float> output(samples.size());
  const bool wide = __builtin_cpu_supports("avx");
  const std::size_t pass = kBandLimitVectors * (wide ? 8 : kLanes);
  const std::size_t passes = (output.size() + pass - 1) / pass;
  std::vector<float> sums(passes * pass);
  if (wide) {
    bandLimitWide(padded.data(), kernel.data(), passes, sums.data());
  } else {
    bandLimitNarrow(padded.data(), kernel.data(), passes, sums.data());
  }
  std::copy(sums.begin(), sums.begin() + static_cast<std::ptrdiff_t>(output.size()), output.begin());
  return output;
}

}  // namespace orvin2
