// The mix player's cost per lane: its render callback mixing 1, 64 and 512 lanes out of filled rings
// in 512-frame cycles, against a plain libsndfile read and mixing loop over the same stems (what a
// player without rings and a prefetcher would do on its render thread), and the prefetcher filling
// those lanes, which must keep up in real time on one core.
//
// The stems are eight 10-second 48 kHz stereo float WAV files written on first use; lane i plays
// stem i mod 8 through a reader of its own. Counters: items are lane-cycles (one lane mixed for one
// 512-frame cycle), so 1 / items_per_second is the cost of one lane per cycle; `realtime_factor` is
// seconds of audio handled per second of work, its inverse the share of each cycle the work takes.
//
// Landing tracks: 512 lanes handed to a player that has not played yet hold no ring and open no
// file (counters `rings`, `open_files`); the first play makes them (`rings_playing`,
// `open_files_playing`, capped by the prefetcher).
//
// The offline mix: 64 of those stems (stem i mod 8) mixed into one 32-bit float WAV file, by the
// probe's `render` (the mix player pulled through the null output) and by `sox -m`.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "bench/OrvinEditorEngine/QuietProgram.h"
#include "tests/Support/OpenFilesUnder.h"
#include "tools/EditorProbe/MixCommands.h"

namespace {

using namespace std::chrono_literals;
using namespace orvin::editor;

constexpr int kStems = 8;
constexpr int kRate = 48'000;
constexpr std::int64_t kStemFrames = 10 * kRate;
constexpr std::uint32_t kCycle = 512;
// Cycles rendered between two refills: the ring holds 32,768 frames (64 cycles).
constexpr int kCyclesPerFill = 56;

const std::vector<std::filesystem::path>& stems() {
  static const std::vector<std::filesystem::path> files = [] {
    const auto folder = std::filesystem::temp_directory_path() / "orvin-mixer-bench";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> made;
    for (int s = 0; s < kStems; ++s) {
      const auto file = folder / ("stem" + std::to_string(s) + ".wav");
      made.push_back(file);
      if (std::filesystem::exists(file)) continue;
      SF_INFO info{};
      info.samplerate = kRate;
      info.channels = 2;
      info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
      SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
      std::vector<float> samples(static_cast<std::size_t>(kStemFrames * 2));
      for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = 0.25F * std::sin(0.001F * (s + 1) * k);
      sf_writef_float(handle, samples.data(), kStemFrames);
      sf_close(handle);
    }
    return made;
  }();
  return files;
}

std::vector<Track> tracksFor(int lanes) {
  std::vector<Track> tracks;
  for (int i = 0; i < lanes; ++i) {
    const auto& file = stems()[static_cast<std::size_t>(i % kStems)];
    tracks.emplace_back(platform::Uuid::random(), "stem",
                        std::vector<TrackClip>{TrackClip(platform::Uuid::random(), "stem", 0, file, nullptr, 0, 10.0)},
                        i, TrackCategory{});
  }
  return tracks;
}

void BM_MixRender(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(0));
  ManualMainLoop loop;
  auto output = std::make_shared<platform::NullAudioOutput>(kRate);
  auto queue = std::make_shared<ManualTaskQueue>();
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  player.setTracks(tracksFor(lanes));
  player.play();  // the lanes come with the first play
  while (!player.isArmed()) queue->advance(1ms);
  output->pull(kCycle);  // the fade-in
  std::int64_t cycles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (player.positionFrames() > kStemFrames - 2 * kRate) {
      player.seek(0);
      for (int i = 0; i < 4 && !player.isArmed(); ++i) {
        output->pull(kCycle);
        queue->advance(1ms);
      }
    }
    queue->advance(60ms);  // fills every ring
    state.ResumeTiming();
    for (int c = 0; c < kCyclesPerFill; ++c) benchmark::DoNotOptimize(output->pull(kCycle));
    cycles += kCyclesPerFill;
  }
  state.SetItemsProcessed(cycles * lanes);
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(cycles) * kCycle / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixRender)->Arg(1)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The reference: each lane reads its 512 frames with sf_readf_float and mixes them in with a gain.
void BM_PlainReadAndMix(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(0));
  std::vector<SNDFILE*> files;
  for (int i = 0; i < lanes; ++i) {
    SF_INFO info{};
    files.push_back(sf_open(stems()[static_cast<std::size_t>(i % kStems)].c_str(), SFM_READ, &info));
  }
  std::vector<float> scratch(kCycle * 2);
  std::vector<float> left(kCycle), right(kCycle);
  std::int64_t position = 0;
  std::int64_t cycles = 0;
  for (auto _ : state) {
    for (int c = 0; c < kCyclesPerFill; ++c) {
      if (position + kCycle > kStemFrames) {
        for (SNDFILE* file : files) sf_seek(file, 0, SEEK_SET);
        position = 0;
      }
      std::fill(left.begin(), left.end(), 0.0F);
      std::fill(right.begin(), right.end(), 0.0F);
      for (SNDFILE* file : files) {
        sf_readf_float(file, scratch.data(), kCycle);
        for (std::uint32_t k = 0; k < kCycle; ++k) {
          left[k] += scratch[2 * k] * 0.8F;
          right[k] += scratch[2 * k + 1] * 0.8F;
        }
      }
      position += kCycle;
      benchmark::DoNotOptimize(left.data());
      benchmark::DoNotOptimize(right.data());
    }
    cycles += kCyclesPerFill;
  }
  for (SNDFILE* file : files) sf_close(file);
  state.SetItemsProcessed(cycles * lanes);
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(cycles) * kCycle / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainReadAndMix)->Arg(1)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The prefetcher producing audio for every lane: the real-time factor is audio seconds produced
// per second of work on its one thread (above 1 keeps up).
void BM_PrefetchFill(benchmark::State& state) {
  const int lanes = static_cast<int>(state.range(0));
  ManualMainLoop loop;
  auto output = std::make_shared<platform::NullAudioOutput>(kRate);
  auto queue = std::make_shared<ManualTaskQueue>();
  StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
  player.setTracks(tracksFor(lanes));
  player.play();  // the lanes come with the first play
  while (!player.isArmed()) queue->advance(1ms);
  std::int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (player.positionFrames() > kStemFrames - 2 * kRate) {
      player.seek(0);
      for (int i = 0; i < 4 && !player.isArmed(); ++i) {
        output->pull(kCycle);
        queue->advance(1ms);
      }
    }
    for (int c = 0; c < kCyclesPerFill; ++c) output->pull(kCycle);  // empties the rings
    state.ResumeTiming();
    queue->advance(60ms);  // refills them
    frames += kCyclesPerFill * kCycle;
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrefetchFill)->Arg(1)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

constexpr int kOfflineStems = 64;

std::vector<std::string> offlineStems() {
  std::vector<std::string> files;
  for (int i = 0; i < kOfflineStems; ++i) files.push_back(stems()[static_cast<std::size_t>(i % kStems)].string());
  return files;
}

std::filesystem::path offlineMixFile(const char* name) {
  return std::filesystem::temp_directory_path() / "orvin-mixer-bench" / name;
}

// The process's resident memory in MiB (the second field of /proc/self/statm, in pages).
double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_LandTracksUntilPlay(benchmark::State& state) {
  const std::vector<Track> tracks = tracksFor(512);
  const std::filesystem::path folder = stems().front().parent_path();
  double rings = 0, openFiles = 0, ringsPlaying = 0, openFilesPlaying = 0;
  double residentLanded = 0, residentPlaying = 0;
  for (auto _ : state) {
    ManualMainLoop loop;
    auto output = std::make_shared<platform::NullAudioOutput>(kRate);
    auto queue = std::make_shared<ManualTaskQueue>();
    const double residentBefore = residentMiB();
    StreamingMixPlayer player(MixerConfiguration::defaults(), output, loop, queue);
    player.setTracks(tracks);
    queue->advance(50ms);
    rings = static_cast<double>(player.ringCount());
    openFiles = static_cast<double>(testsupport::openFilesUnder(folder));
    residentLanded = residentMiB() - residentBefore;
    state.PauseTiming();
    player.play();
    while (!player.isArmed()) queue->advance(1ms);
    ringsPlaying = static_cast<double>(player.ringCount());
    openFilesPlaying = static_cast<double>(testsupport::openFilesUnder(folder));
    residentPlaying = residentMiB() - residentBefore;
    player.stop();
    state.ResumeTiming();
  }
  state.counters["rings"] = rings;
  state.counters["open_files"] = openFiles;
  state.counters["resident_mib"] = residentLanded;
  state.counters["rings_playing"] = ringsPlaying;
  state.counters["open_files_playing"] = openFilesPlaying;
  state.counters["resident_mib_playing"] = residentPlaying;
}
BENCHMARK(BM_LandTracksUntilPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OfflineMix64_Render(benchmark::State& state) {
  std::vector<std::string> arguments = offlineStems();
  arguments.push_back("--out");
  arguments.push_back(offlineMixFile("render.wav").string());
  std::ostringstream messages;
  for (auto _ : state) {
    if (editorprobe::runRender(arguments, messages, messages) != 0) {
      state.SkipWithError(messages.str().c_str());
      return;
    }
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(kStemFrames) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OfflineMix64_Render)->Unit(benchmark::kMillisecond)->UseRealTime();

// The public tool: `sox -m` mixes its inputs (each scaled by 1/64) into the output file.
void BM_OfflineMix64_SoxMix(benchmark::State& state) {
  std::vector<std::string> arguments{"sox", "-m"};
  for (const auto& file : offlineStems()) arguments.push_back(file);
  arguments.push_back(offlineMixFile("sox.wav").string());
  for (auto _ : state) {
    if (benchsupport::runQuietly(arguments) != 0) {
      state.SkipWithError("sox is not installed or cannot mix the stems");
      return;
    }
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(kStemFrames) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OfflineMix64_SoxMix)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
