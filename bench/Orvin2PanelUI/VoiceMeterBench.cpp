// The narration meter's reading of one 1024-frame block (the rate of the spoken clips, 22,050 Hz):
// the spectrum analyzer's sixteen Goertzel probes with the block's level and peak, against FFTW's
// real transform of the same Hann-windowed block read at the sixteen probe frequencies' bins, the
// full transform the analyzer does without.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "Orvin2PanelUI/Onboarding/OnboardingVoiceSpectrumAnalyzer.h"

namespace {

using orvin2::OnboardingVoiceSpectrumAnalyzer;

constexpr double kRate = 22'050;
constexpr std::size_t kFrames = OnboardingVoiceSpectrumAnalyzer::kBlockFrames;

// A voiced block: a 140 Hz fundamental with falling harmonics and a little noise, the same on
// every run.
std::vector<float> voicedBlock() {
  std::vector<float> block(kFrames);
  std::uint32_t noise = 12345;
  for (std::size_t n = 0; n < kFrames; ++n) {
    double sample = 0;
    for (int harmonic = 1; harmonic <= 20; ++harmonic) {
      sample += 0.3 / harmonic * std::sin(2 * std::numbers::pi * 140 * harmonic * static_cast<double>(n) / kRate);
    }
    noise = noise * 1664525U + 1013904223U;
    sample += 0.01 * (static_cast<double>(noise >> 8) / (1U << 24) - 0.5);
    block[n] = static_cast<float>(sample);
  }
  return block;
}

void VoiceMeter_measure(benchmark::State& state) {
  const std::vector<float> block = voicedBlock();
  const std::array<const float*, 1> channels{block.data()};
  for (auto _ : state) {
    benchmark::DoNotOptimize(OnboardingVoiceSpectrumAnalyzer::measure(channels, kFrames, kRate));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(VoiceMeter_measure);

void fftwf_r2c_probeBins(benchmark::State& state) {
  const std::vector<float> block = voicedBlock();
  const auto& window = OnboardingVoiceSpectrumAnalyzer::hannWindow();
  float* in = fftwf_alloc_real(kFrames);
  fftwf_complex* out = fftwf_alloc_complex(kFrames / 2 + 1);
  const fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(kFrames), in, out, FFTW_MEASURE);
  std::array<std::size_t, 16> bins{};
  std::size_t probe = 0;
  for (const auto& band : OnboardingVoiceSpectrumAnalyzer::probeFrequencies()) {
    for (const double hertz : band) bins[probe++] = static_cast<std::size_t>(std::lround(hertz * kFrames / kRate));
  }
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t n = 0; n < kFrames; ++n) sum += block[n];
    const double mean = sum / kFrames;
    for (std::size_t n = 0; n < kFrames; ++n) in[n] = static_cast<float>((block[n] - mean) * window[n]);
    fftwf_execute(plan);
    std::array<double, 16> magnitudes{};
    for (std::size_t i = 0; i < bins.size(); ++i) {
      magnitudes[i] = 4.0 / kFrames * std::hypot(out[bins[i]][0], out[bins[i]][1]);
    }
    benchmark::DoNotOptimize(magnitudes);
  }
  state.SetItemsProcessed(state.iterations());
  fftwf_destroy_plan(plan);
  fftwf_free(out);
  fftwf_free(in);
}
BENCHMARK(fftwf_r2c_probeBins);

}  // namespace
