// CoreAudioBench: how long the sound classifier takes for one file, and how much memory it needs,
// for a 1-minute and a 1-hour file.
//
// The files are generated once per run into a temporary folder (16-bit 44.1 kHz stereo WAV: a
// tone with a slow tremolo and a quiet pause every minute, so silence stripping and the rate
// conversion both have work) and removed at the end. The models are small generated ones: the
// figures measure decoding, windowing and the classifier's own work, not a real network. Each
// benchmark classifies with an ovs3 model (the windows' spans converted at the analysis quality)
// and with a generic model (at the steepest quality, band limited, with the low-band evidence).
//
// Memory: the process's peak resident set (VmHWM) is reset before each benchmark and reported as
// the counter peak_rss_MiB (baseline_rss_MiB is the figure just before). An hour decoded whole at
// 32 kHz would hold about 460 MB of samples; measured at its own rate with only the windows converted,
// the peak stays a few MiB above the baseline.
//
// A drop of stems whose names say nothing: the helper recognises a batch of three-minute stems
// (Drop/recognise, the way the panel asks: three files side by side on three threads, each
// decoded once; Drop/recognise_one_by_one, one file after another) against the anchor of the same
// run, a plain libsndfile decode of the same files on three threads (Drop/sndfile_decode_3_threads,
// what the editor's own decode of the dropped files costs). Real time is what the user waits.
//
// Under CTest (ORVIN_BENCH_SMOKE set) only the 1-minute file is classified, and the drop has two
// short stems.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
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
std::filesystem::path audioFile(int seconds, const std::string& name = "audio") {
  const auto file = folder().path() / (name + "-" + std::to_string(seconds) + "s.wav");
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

struct Drop {
  int stems = 0;
  int seconds = 0;
};

Drop dropSize() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? Drop{2, 5} : Drop{12, 180}; }

std::vector<std::filesystem::path> dropFiles() {
  const Drop drop = dropSize();
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < drop.stems; ++i) files.push_back(audioFile(drop.seconds, "Stem " + std::to_string(i + 1)));
  return files;
}

// Runs `work` on every file, `threads` files at a time.
template <typename Work>
void eachFile(const std::vector<std::filesystem::path>& files, unsigned threads, const Work& work) {
  std::atomic<std::size_t> next = 0;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < files.size(); i = next++) work(files[i]);
    });
  }
  for (auto& worker : workers) worker.join();
}

void dropRecognition(benchmark::State& state, unsigned threads) {
  const auto files = dropFiles();
  const orvin2::CoreMLAudioAnalysis analysis(orvin2::AudioMetadataReader{}, 0.6, orvin2::RecognitionLabels::all(),
                                             platform::ComputeUnits::cpuAndNeuralEngine, modelFile("logits"));
  analysis.engine().loadedModel();
  for (auto _ : state) {
    eachFile(files, threads, [&](const std::filesystem::path& file) { benchmark::DoNotOptimize(analysis.classify(file)); });
  }
  state.counters["stems"] = static_cast<double>(files.size());
}

void dropDecode(benchmark::State& state) {
  const auto files = dropFiles();
  for (auto _ : state) {
    eachFile(files, 3, [](const std::filesystem::path& file) {
      SF_INFO info{};
      SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
      if (handle == nullptr) return;
      std::vector<float> block(static_cast<std::size_t>(65536) * static_cast<std::size_t>(info.channels));
      double sum = 0;
      while (const sf_count_t got = sf_readf_float(handle, block.data(), 65536)) {
        for (sf_count_t i = 0; i < got * info.channels; ++i) sum += block[static_cast<std::size_t>(i)];
      }
      benchmark::DoNotOptimize(sum);
      sf_close(handle);
    });
  }
  state.counters["stems"] = static_cast<double>(files.size());
}

void registerAll() {
  const bool smoke = std::getenv("ORVIN_BENCH_SMOKE") != nullptr;
  benchmark::RegisterBenchmark("Drop/sndfile_decode_3_threads", dropDecode)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("Drop/recognise", [](benchmark::State& state) { dropRecognition(state, 3); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark("Drop/recognise_one_by_one", [](benchmark::State& state) { dropRecognition(state, 1); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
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
