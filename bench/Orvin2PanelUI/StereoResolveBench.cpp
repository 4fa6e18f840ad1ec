// The stereo content resolve of one drop: 32 stereo files (16 fake stereo, 16 true stereo) of 10
// seconds at 48 kHz, 24-bit, analysed and the fake ones converted to mono copies, both phases on
// the service's concurrency width, as StereoContentService runs them. Under CTest
// (ORVIN_BENCH_SMOKE) the files last 0.1 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreServices/StereoContent/StereoContentResolver.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "sndfile.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using orvin2::StereoContentResolver;

constexpr int kRate = 48000;
constexpr int kFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;

std::vector<fs::path> writeDrop(const fs::path& folder, double seconds) {
  std::vector<fs::path> files;
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> samples(frames * 2);
  for (int f = 0; f < 32; ++f) {
    for (std::size_t i = 0; i < frames; ++i) {
      const float l = 0.5f * std::sin(static_cast<float>(i) * 0.01f * static_cast<float>(f + 1));
      samples[2 * i] = l;
      samples[2 * i + 1] = f % 2 == 0 ? l : 0.5f * std::cos(static_cast<float>(i) * 0.013f);
    }
    files.push_back(folder / ("Stem" + std::to_string(f) + ".wav"));
    platform::AudioFileWriter writer(files.back(), {.frames = 0, .sampleRate = kRate, .channels = 2, .format = kFormat});
    writer.write(samples.data(), frames);
    writer.close();
  }
  return files;
}

void BM_Resolve32StereoFiles(benchmark::State& state) {
  testsupport::TemporaryFolder folder("stereo-resolve-bench");
  const double seconds = std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? 0.1 : 10.0;
  const std::vector<fs::path> drop = writeDrop(folder.path(), seconds);
  const orvin2::ImportTempFiles temporary(folder.path() / "temp");
  const orvin2::StereoContentRules rules;
  const std::size_t width = StereoContentResolver::concurrencyWidth();
  for (auto _ : state) {
    const auto merged = StereoContentResolver::mergePairs(drop, rules, width, folder.path() / "merge");
    const auto conversions = StereoContentResolver::convert(merged.files, rules, width, temporary);
    benchmark::DoNotOptimize(conversions.data());
    state.PauseTiming();
    temporary.purge();
    state.ResumeTiming();
  }
  state.counters["width"] = static_cast<double>(width);
  state.counters["audio_s"] = 32 * seconds;
}
BENCHMARK(BM_Resolve32StereoFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

