// BounceSilenceBench: what measuring a delivered bounce costs the export, against the plainest way
// to read the same file.
//
// The file is one minute of 48 kHz stereo 24-bit WAV of noise two 24-bit steps high, below the silence
// threshold: the measure stops at the first sounding sample, so only a silent file is read whole,
// and this is the dearest file it can meet. Written once per run into a temporary folder.
//   - BM_BounceSilenceCheck: BounceSilenceCheck::isSilent over the file, as the export run calls it
//     on every bounce it delivers;
//   - BM_PlainLibsndfileLoop: sf_readf_float over the same file in 65,536-frame blocks, keeping the
//     highest absolute sample, with nothing else around it.
// An iteration reads the one-minute file once, so its time is the cost per minute of audio; the
// bytes processed are the file's samples (3 bytes each).
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/BounceSilenceCheck.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

constexpr int kRate = 48000;
constexpr int kSeconds = 60;

const std::filesystem::path& minuteOfStereo() {
  static const testsupport::TemporaryFolder folder{"bounce-silence-bench"};
  static const std::filesystem::path file = [] {
    const std::filesystem::path path = folder.path() / "minute.wav";
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* handle = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!handle) throw std::runtime_error(sf_strerror(nullptr));
    std::vector<float> block(2 * kRate);
    for (int second = 0; second < kSeconds; ++second) {
      for (int i = 0; i < kRate; ++i) {
        // Two 24-bit steps at most: about -132 dBFS, under the threshold and not digital zero.
        // 64-bit: the frame's index times 7919 passes INT_MAX within the first six seconds,
        // and a signed overflow here let an optimising compiler turn the loop into an endless one.
        const std::int64_t frame = static_cast<std::int64_t>(second) * kRate + i;
        const auto sample = static_cast<float>((frame * 7919 % 5) - 2) / 8388608.0f;
        block[2 * static_cast<std::size_t>(i)] = sample;
        block[2 * static_cast<std::size_t>(i) + 1] = sample;
      }
      sf_writef_float(handle, block.data(), kRate);
    }
    sf_close(handle);
    return path;
  }();
  return file;
}

void reportBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSeconds * kRate * 2 * 3);
}

void BM_BounceSilenceCheck(benchmark::State& state) {
  const std::vector<std::filesystem::path> files{minuteOfStereo()};
  for (auto _ : state) {
    if (!orvin2::BounceSilenceCheck::isSilent(files)) {
      state.SkipWithError("the file sounds: the measure would stop early");
      return;
    }
  }
  reportBytes(state);
}
BENCHMARK(BM_BounceSilenceCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLibsndfileLoop(benchmark::State& state) {
  const std::filesystem::path& file = minuteOfStereo();
  std::vector<float> buffer(65536 * 2);
  for (auto _ : state) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    float peak = 0;
    for (sf_count_t frames = 0; (frames = sf_readf_float(handle, buffer.data(), 65536)) > 0;) {
      for (sf_count_t i = 0; i < frames * info.channels; ++i) peak = std::max(peak, std::abs(buffer[static_cast<std::size_t>(i)]));
    }
    sf_close(handle);
    benchmark::DoNotOptimize(peak);
  }
  reportBytes(state);
}
BENCHMARK(BM_PlainLibsndfileLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
