// Collecting the audio files of one drop: a folder of 10,000 files (100 folders of 90 WAV files
// and 10 text files, names numbered so the numeric order matters) walked, typed by name,
// de-duplicated and sorted in the file browser's order. Beside it, on the same tree, `find` piped
// into `sort -V`, which walks and orders the same names without typing them. Under CTest
// (ORVIN_BENCH_SMOKE) the tree holds 100 files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Orvin2PanelUI/Screens/Home/AudioFileCollector.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

struct DropTree {
  DropTree() {
    const int folders = std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? 1 : 100;
    for (int f = 0; f < folders; ++f) {
      const fs::path dir = folder.path() / ("Session " + std::to_string(f));
      fs::create_directories(dir);
      for (int i = 0; i < 100; ++i) {
        std::ofstream(dir / ("Take " + std::to_string(i) + (i % 10 == 9 ? ".txt" : ".wav"))) << "x";
      }
    }
  }
  testsupport::TemporaryFolder folder{"collect-bench"};
};

DropTree& tree() {
  static DropTree made;
  return made;
}

void BM_CollectDrop(benchmark::State& state) {
  const fs::path root = tree().folder.path();
  for (auto _ : state) {
    auto files = orvin2::AudioFileCollector::collect({root});
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_CollectDrop)->Unit(benchmark::kMillisecond);

void BM_FindAndSortDrop(benchmark::State& state) {
  const std::string command = "find '" + tree().folder.path().string() + "' -type f -name '*.wav' | sort -V";
  for (auto _ : state) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
      state.SkipWithError("cannot run find");
      return;
    }
    char buffer[4096];
    std::size_t bytes = 0;
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) bytes += read;
    ::pclose(pipe);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_FindAndSortDrop)->Unit(benchmark::kMillisecond);

}  // namespace
