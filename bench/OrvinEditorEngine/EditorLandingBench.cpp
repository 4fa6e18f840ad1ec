// EditorLandingBench: how long a drop of 200 stems takes to land in the editor engine, from the
// addition to its last track, against the anchor of the same run: the same engine's decoder
// turning the same files into their peak pyramids three at a time (the engine's decode width) with
// nothing landing.
//
// The files are generated once per run into a temporary folder: 200 WAV files of 15 s of 48 kHz
// 16-bit mono, a tone each. The engine runs on a ManualMainLoop that this thread turns on the real
// clock, so the landing's coalescing waits cost what they cost in the panel; the player plays
// nothing. `batches` counts the times the track list grew. Under CTest (ORVIN_BENCH_SMOKE set) there are 12 files of one second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"
#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "bench/OrvinEditorEngine/SilentPlayer.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

using namespace orvin::editor;
using benchsupport::SilentPlayer;

constexpr int kRate = 48000;
constexpr std::int64_t kChunkFrames = 65536;
constexpr std::int64_t kBaseBinSize = 256;
constexpr std::int64_t kDecodeWidth = 3;

struct Drop {
  int files = 0;
  int seconds = 0;
};

Drop dropSize() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? Drop{12, 1} : Drop{200, 15}; }

testsupport::TemporaryFolder& folder() {
  static testsupport::TemporaryFolder instance("orvin-landing-bench");
  return instance;
}

const std::vector<std::filesystem::path>& dropFiles() {
  static const std::vector<std::filesystem::path> files = [] {
    const Drop drop = dropSize();
    std::vector<std::filesystem::path> made;
    std::vector<short> samples(static_cast<std::size_t>(kRate) * static_cast<std::size_t>(drop.seconds));
    for (int f = 0; f < drop.files; ++f) {
      const double frequency = 110.0 + 5.0 * f;
      for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<short>(12000 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / kRate));
      }
      const auto file = folder().path() / ("Stem " + std::to_string(f + 1) + ".wav");
      SF_INFO info{};
      info.samplerate = kRate;
      info.channels = 1;
      info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
      SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
      if (handle == nullptr) std::abort();
      sf_writef_short(handle, samples.data(), static_cast<sf_count_t>(samples.size()));
      sf_close(handle);
      made.push_back(file);
    }
    return made;
  }();
  return files;
}

// The engine's decoder, noting when its last decode ended.
class TimedLoader final : public AudioFileLoading {
 public:
  std::shared_ptr<const TrackModel> loadTrack(const std::filesystem::path& file, std::int64_t baseBinSize,
                                              std::stop_token stop) const override {
    auto model = loader_.loadTrack(file, baseBinSize, stop);
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    auto last = lastEnd.load();
    while (now > last && !lastEnd.compare_exchange_weak(last, now)) {
    }
    return model;
  }
  mutable std::atomic<std::chrono::steady_clock::rep> lastEnd{0};

 private:
  ExtAudioFileLoader loader_{kChunkFrames, true};
};

// The anchor: the engine's decoder on the same files, three at a time, nothing landing.
void BM_DecodeOnly(benchmark::State& state) {
  const auto& files = dropFiles();
  const ExtAudioFileLoader loader(kChunkFrames, true);
  for (auto _ : state) {
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> workers;
    for (std::int64_t t = 0; t < kDecodeWidth; ++t) {
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
          benchmark::DoNotOptimize(loader.loadTrack(files[i], kBaseBinSize, {}));
        }
      });
    }
    for (auto& worker : workers) worker.join();
  }
  state.counters["files"] = static_cast<double>(files.size());
}

// The drop: one addition of every file, from the call to its last track in the engine.
void BM_LandDrop(benchmark::State& state) {
  const auto& files = dropFiles();
  platform::SteadyClock& clock = platform::SteadyClock::shared();
  double landings = 0;
  double decodeMs = 0;
  double afterDecodeMs = 0;
  for (auto _ : state) {
    ManualMainLoop loop(clock);
    auto loader = std::make_shared<TimedLoader>();
    MultiTrackEngine engine(loader, std::make_shared<SilentPlayer>(), loop, clock, kBaseBinSize, kDecodeWidth);
    const auto begun = std::chrono::steady_clock::now().time_since_epoch().count();
    std::vector<TrackPlacement> placements;
    for (const auto& file : files) {
      placements.push_back({file.stem().string(), TrackCategory{"Unclassified", 0xFF808080},
                            {{platform::Uuid::random(), file, 0, 0, std::nullopt, std::nullopt}}});
    }
    std::size_t seen = 0;
    auto watch = engine.subscribe([&](EngineProperty property) {
      if (property == EngineProperty::tracks && engine.tracks().size() != seen) {
        seen = engine.tracks().size();
        ++landings;
      }
    });
    bool landed = false;
    engine.addTracks(std::move(placements), [&](AdditionOutcome) { landed = true; });
    while (!landed) {
      loop.runPending();
      if (!landed) loop.waitForPost(std::chrono::milliseconds(1));
    }
    state.PauseTiming();
    const auto ended = std::chrono::steady_clock::now().time_since_epoch().count();
    decodeMs += static_cast<double>(loader->lastEnd.load() - begun) / 1e6;
    afterDecodeMs += static_cast<double>(ended - loader->lastEnd.load()) / 1e6;
    if (engine.tracks().size() != files.size()) state.SkipWithError("not every track landed");
    loop.runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files.size());
  // How many times the track list grew: the batches the drop landed in.
  state.counters["batches"] = benchmark::Counter(landings, benchmark::Counter::kAvgIterations);
  // From the addition to the end of its last decode, and from there to the last track landed.
  state.counters["decode_ms"] = benchmark::Counter(decodeMs, benchmark::Counter::kAvgIterations);
  state.counters["after_decode_ms"] = benchmark::Counter(afterDecodeMs, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LandDrop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
