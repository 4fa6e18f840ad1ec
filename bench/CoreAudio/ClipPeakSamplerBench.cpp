// The print preview's measured strip over 24 stems of 10 minutes (one clip each, the whole range,
// 480 bins, 1,024 frames per bin): what ClipPeakSampler reads, against `sox FILE -n stats` reading
// every file whole, in the same run. Under CTest (ORVIN_BENCH_SMOKE) the stems last 10 seconds.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "Orvin2PanelUI/CoreAudio/ClipPeakSampler.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "bench/OrvinEditorEngine/QuietProgram.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

constexpr int kRate = 48000;
constexpr int kStems = 24;

double stemSeconds() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? 10 : 600; }

// The stems, written once for the run (stereo 16-bit WAV, a tone that swells and pauses).
const std::vector<std::filesystem::path>& stems() {
  static testsupport::TemporaryFolder folder("orvin-clip-peaks-bench");
  static const std::vector<std::filesystem::path> files = [] {
    std::vector<std::filesystem::path> result;
    const auto frames = static_cast<std::size_t>(stemSeconds() * kRate);
    std::vector<float> chunk(static_cast<std::size_t>(kRate) * 2);
    for (int stem = 0; stem < kStems; ++stem) {
      const auto file = folder.path() / ("stem" + std::to_string(stem) + ".wav");
      platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, kRate, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
      for (std::size_t start = 0; start < frames; start += static_cast<std::size_t>(kRate)) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(kRate); ++i) {
          const double t = static_cast<double>(start + i) / kRate;
          const double swell = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / (7.0 + stem));
          const auto value = static_cast<float>(0.6 * swell * std::sin(2 * std::numbers::pi * (110.0 + 20 * stem) * t));
          chunk[2 * i] = value;
          chunk[2 * i + 1] = value;
        }
        writer.write(chunk.data(), static_cast<std::size_t>(kRate));
      }
      writer.close();
      result.push_back(file);
    }
    return result;
  }();
  return files;
}

void BM_ClipPeakSampler(benchmark::State& state) {
  std::vector<orvin2::SampledClip> clips;
  for (const auto& file : stems()) clips.push_back({file, 0, stemSeconds(), 0});
  for (auto _ : state) {
    auto levels = orvin2::ClipPeakSampler::envelope(clips, stemSeconds(), 480,
                                                    orvin2::ClipPeakSampler::kPreviewWindowFrames);
    benchmark::DoNotOptimize(levels.data());
  }
}
BENCHMARK(BM_ClipPeakSampler)->Unit(benchmark::kMillisecond);

void BM_SoxStatsEveryStem(benchmark::State& state) {
  const auto& files = stems();
  for (auto _ : state) {
    for (const auto& file : files) {
      if (benchsupport::runQuietly({"sox", file.string(), "-n", "stats"}) != 0) {
        state.SkipWithError("sox is not installed or cannot read the file");
        return;
      }
    }
  }
}
BENCHMARK(BM_SoxStatsEveryStem)->Unit(benchmark::kMillisecond);

}  // namespace
