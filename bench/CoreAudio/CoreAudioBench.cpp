// CoreAudioBench: how long the sound classifier takes for one file, and how much memory it needs,
// for a 1-minute and a 1-hour file.
//
// The files are generated once per run into a temporary folder (16-bit 44.1 kHz stereo WAV: a
// tone with a slow tremolo and a quiet pause every minute, so silence stripping and the rate
// conversion both have work) and removed at the end. The models are small generated ones: the
// figures measure decoding, windowing and the classifier's own work, not a real network. Each
// benchmark classifies with an ovs3 model (the windows' spans are read again, nothing else) and
// with a generic model (all the kept sound is read again for the low-band evidence).
//
// Memory: the process's peak resident set (VmHWM) is reset before each benchmark and reported as
// the counter peak_rss_MiB (baseline_rss_MiB is the figure just before). An hour decoded whole at
// 32 kHz would hold about 460 MB of samples; streamed, the peak stays a few MiB above the baseline.
//
// Under CTest (ORVIN_BENCH_SMOKE set) only the 1-minute file is classified.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <sndfile.h>
#include <unistd.h>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "tests/Support/OnnxTestModels.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

constexpr int kRate = 44100;

// One folder for the whole run, removed at exit.
testsupport::TemporaryFolder& folder() {
  static testsupport::TemporaryFolder instance("orvin-sound-bench");
  return instance;
}

// Writes `seconds` of stereo audio in one-second chunks (so generating does not raise the peak).
std::filesystem::path audioFile(int seconds) {
  const auto file = folder().path() / ("audio-" + std::to_string(seconds) + "s.wav");
  if (std::filesystem::exists(file)) return file;
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, kRate, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
  std::vector<float> chunk(static_cast<std::size_t>(kRate) * 2);
  std::size_t frame = 0;
  for (int second = 0; second < seconds; ++second) {
    const bool pause = second % 60 == 59;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRate); ++i, ++frame) {
      const double t = static_cast<double>(frame) / kRate;
      const double tremolo = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.5 * t);
      const float value = pause ? 0.0f : static_cast<float>(0.5 * tremolo * std::sin(2 * std::numbers::pi * 220 * t));
      chunk[2 * i] = value;
      chunk[2 * i + 1] = value * 0.8f;
    }
    writer.write(chunk.data(), static_cast<std::size_t>(kRate));
  }
  writer.close();
  return file;
}

std::filesystem::path modelFile(const std::string& output) {
  testsupport::TestModelSpec spec;
  spec.outputs.push_back(testsupport::rampOutput(output, 10));
  return testsupport::writeTestModel(folder().path() / (output + ".onnx"), spec);
}

// The peak resident set since the last reset, in MiB.
double peakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  }
  return 0;
}

void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void classify(benchmark::State& state, int seconds, const std::string& output) {
  const auto file = audioFile(seconds);
  const orvin2::CoreMLAudioAnalysis analysis(orvin2::AudioMetadataReader{}, 0.6, orvin2::RecognitionLabels::all(),
                                             platform::ComputeUnits::cpuAndNeuralEngine, modelFile(output));
  analysis.engine().loadedModel();
  resetPeakResident();
  const double baseline = peakResidentMiB();
  for (auto _ : state) {
    benchmark::DoNotOptimize(analysis.classify(file));
  }
  state.counters["peak_rss_MiB"] = peakResidentMiB();
  state.counters["baseline_rss_MiB"] = baseline;
  state.counters["audio_seconds"] = seconds;
}

void registerAll() {
  const bool smoke = std::getenv("ORVIN_BENCH_SMOKE") != nullptr;
  for (const int seconds : {60, 3600}) {
    if (smoke && seconds > 60) continue;
    for (const std::string output : {"ovs3_logits", "logits"}) {
      const std::string name = "Classify/" + std::string(seconds == 60 ? "1min/" : "1hour/") +
                               (output == "logits" ? "generic" : "ovs3");
      benchmark::RegisterBenchmark(name.c_str(), [seconds, output](benchmark::State& state) {
        classify(state, seconds, output);
      })->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
    }
  }
}

const bool kRegistered = (registerAll(), true);

}  // namespace
