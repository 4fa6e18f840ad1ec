// EditorDecodeBench: how long the editor's decoder takes to turn a long file into its peak
// pyramids (decode, de-interleave, min/max/RMS bins, every level), against a plain libsndfile loop
// that only reads the same file as floats in the same chunks, and against `sox FILE -n stats` (a
// public tool reading the file and measuring its levels).
//
// The files are generated once per run into a temporary folder: an hour of 48 kHz 16-bit stereo
// (a tone with a slow tremolo, quiet for a second every minute) as WAV and as FLAC, and that WAV
// encoded to MP3 by sox, removed at the end. Under CTest (ORVIN_BENCH_SMOKE set) they last ten
// seconds instead. Each benchmark reports frames per second and the page faults of an iteration;
// the decoder's cost over reading alone is the ratio of the paired rows.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/PyramidBuilding.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "bench/OrvinEditorEngine/QuietProgram.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using benchsupport::runQuietly;

constexpr int kRate = 48000;
constexpr std::int64_t kChunkFrames = 65536;

// One folder for the whole run, removed at exit.
testsupport::TemporaryFolder& folder() {
  static testsupport::TemporaryFolder instance("orvin-decode-bench");
  return instance;
}

int seconds() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? 10 : 3600; }

// Writes the test signal in one-second chunks.
std::filesystem::path audioFile(const char* extension, int format) {
  const auto file = folder().path() / (std::string("audio.") + extension);
  if (std::filesystem::exists(file)) return file;
  platform::AudioFileWriter writer(file, platform::AudioFileInfo{0, kRate, 2, format});
  std::vector<float> chunk(static_cast<std::size_t>(kRate) * 2);
  std::size_t frame = 0;
  for (int second = 0; second < seconds(); ++second) {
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

std::filesystem::path wavFile() { return audioFile("wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16); }
std::filesystem::path flacFile() { return audioFile("flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16); }

// The WAV encoded by sox (its MP3 support, LAME); none when sox cannot write MP3 here.
std::filesystem::path mp3File() {
  const auto file = folder().path() / "audio.mp3";
  if (std::filesystem::exists(file)) return file;
  if (runQuietly({"sox", wavFile().string(), file.string()}) != 0) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return {};
  }
  return file;
}

// The page faults the process has taken so far: each is the first write to a page of new memory,
// which costs far more than the write itself (and much more again on a virtual machine).
double pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}

void countFrames(benchmark::State& state, std::int64_t frames, double faults) {
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["page_faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

// One loader for the whole run, as the panel keeps one: from the second decode on, the bins go into
// the arrays of the pyramids dropped before.
void decodeIntoPyramids(benchmark::State& state, const std::filesystem::path& file) {
  static const orvin::editor::ExtAudioFileLoader loader(kChunkFrames, true);
  std::int64_t frames = 0;
  const double faultsBefore = pageFaults();
  for (auto _ : state) {
    const auto model = loader.loadTrack(file, 256);
    frames = model->frameCount();
    benchmark::DoNotOptimize(model->pyramids().front()->levelCount());
  }
  countFrames(state, frames, pageFaults() - faultsBefore);
}

// The same with a new loader for every decode, so no dropped pyramid's arrays are at hand and the
// bins go into fresh memory: what the first decode of a session costs, or one added while every
// earlier track stays loaded.
void decodeIntoFreshMemory(benchmark::State& state, const std::filesystem::path& file) {
  std::int64_t frames = 0;
  double faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto loader = std::make_unique<orvin::editor::ExtAudioFileLoader>(kChunkFrames, true);
    state.ResumeTiming();
    const double faultsBefore = pageFaults();
    auto model = loader->loadTrack(file, 256);
    frames = model->frameCount();
    state.PauseTiming();
    faults += pageFaults() - faultsBefore;
    model.reset();
    loader.reset();
    state.ResumeTiming();
  }
  countFrames(state, frames, faults);
}

// The decoder with builders that drop the samples: what reading and splitting channels cost alone.
void readAndSplit(benchmark::State& state, const std::filesystem::path& file) {
  struct Dropping : orvin::editor::PyramidBuilding {
    void reserveCapacity(std::int64_t) override {}
    void append(std::span<const float> samples) override { benchmark::DoNotOptimize(samples.data()); }
    std::shared_ptr<const orvin::editor::PeakPyramid> makePyramid() override {
      return std::make_shared<const orvin::editor::PeakPyramid>();
    }
  };
  const orvin::editor::ExtAudioFileLoader loader(kChunkFrames, true, [](std::int64_t) {
    return std::make_unique<Dropping>();
  });
  std::int64_t frames = 0;
  const double faultsBefore = pageFaults();
  for (auto _ : state) frames = loader.loadTrack(file, 256)->frameCount();
  countFrames(state, frames, pageFaults() - faultsBefore);
}

// The reference: open, read every chunk as interleaved floats, close.
void plainReadLoop(benchmark::State& state, const std::filesystem::path& file) {
  std::vector<float> buffer(static_cast<std::size_t>(kChunkFrames) * 2);
  std::int64_t frames = 0;
  const double faultsBefore = pageFaults();
  for (auto _ : state) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (sound == nullptr) {
      state.SkipWithError("cannot open the file");
      return;
    }
    frames = 0;
    sf_count_t got = 0;
    while ((got = sf_readf_float(sound, buffer.data(), kChunkFrames)) > 0) frames += got;
    sf_close(sound);
    benchmark::DoNotOptimize(buffer.data());
  }
  countFrames(state, frames, pageFaults() - faultsBefore);
}

// The public tool: `sox FILE -n stats` reads the file and prints its levels (peak, RMS, DC offset
// per channel), a job close to the decoder's.
void soxStats(benchmark::State& state, const std::filesystem::path& file) {
  if (file.empty()) {
    state.SkipWithError("sox cannot write MP3 here");
    return;
  }
  for (auto _ : state) {
    if (runQuietly({"sox", file.string(), "-n", "stats"}) != 0) {
      state.SkipWithError("sox is not installed or cannot read the file");
      return;
    }
  }
}

void BM_DecodeIntoPyramids_Wav(benchmark::State& state) { decodeIntoPyramids(state, wavFile()); }
void BM_DecodeIntoFreshMemory_Wav(benchmark::State& state) { decodeIntoFreshMemory(state, wavFile()); }
void BM_ReadAndSplit_Wav(benchmark::State& state) { readAndSplit(state, wavFile()); }
void BM_PlainReadLoop_Wav(benchmark::State& state) { plainReadLoop(state, wavFile()); }
void BM_DecodeIntoPyramids_Flac(benchmark::State& state) { decodeIntoPyramids(state, flacFile()); }
void BM_PlainReadLoop_Flac(benchmark::State& state) { plainReadLoop(state, flacFile()); }
void BM_SoxStats_Wav(benchmark::State& state) { soxStats(state, wavFile()); }
void BM_SoxStats_Flac(benchmark::State& state) { soxStats(state, flacFile()); }

void withMp3(benchmark::State& state, void (*run)(benchmark::State&, const std::filesystem::path&)) {
  const auto file = mp3File();
  if (file.empty()) {
    state.SkipWithError("sox cannot write MP3 here");
    return;
  }
  run(state, file);
}
void BM_DecodeIntoPyramids_Mp3(benchmark::State& state) { withMp3(state, decodeIntoPyramids); }
void BM_PlainReadLoop_Mp3(benchmark::State& state) { withMp3(state, plainReadLoop); }
void BM_SoxStats_Mp3(benchmark::State& state) { withMp3(state, soxStats); }

BENCHMARK(BM_DecodeIntoPyramids_Wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeIntoFreshMemory_Wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndSplit_Wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReadLoop_Wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeIntoPyramids_Flac)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReadLoop_Flac)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeIntoPyramids_Mp3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainReadLoop_Mp3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoxStats_Wav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoxStats_Flac)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoxStats_Mp3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
