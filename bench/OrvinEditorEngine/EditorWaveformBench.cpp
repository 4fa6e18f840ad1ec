// EditorWaveformBench: what the timeline's waveform renderer costs on the main thread and on its
// build workers, against the plain alternative: reading the finest bins of the visible stretch
// directly.
//
// BM_TileFill_*: one tile of a 1280-point lane filled from an hour of 48 kHz audio (256-sample
// base bins, every level, RMS) at fit zoom (the hour in 1280 points) and at 20,000 points per
// second. BM_Level0Scan_*: the reference, a min/max/RMS scan over the level-0 bins that the same
// lane covers. BM_FrameBuild64Tracks: the overlay's frame build (cards and lane requests) for 64
// tracks of one-hour clips in a 1280 × 760 body. Under CTest (ORVIN_BENCH_SMOKE set) the audio lasts
// ten seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformOverlayFrameBuilder.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformTilePolicy.h"

namespace {

using namespace orvin::editor;

constexpr double kRate = 48000;
constexpr std::int64_t kBaseBin = 256;
constexpr std::int64_t kLaneColumns = 1280;

double seconds() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr ? 10 : 3600; }

// A tone with a slow tremolo, as bins.
const std::shared_ptr<const PeakPyramid>& hourPyramid() {
  static const std::shared_ptr<const PeakPyramid> pyramid = [] {
    const auto bins = static_cast<std::size_t>(seconds() * kRate / kBaseBin);
    std::vector<float> mins(bins);
    std::vector<float> maxs(bins);
    std::vector<float> rms(bins);
    for (std::size_t i = 0; i < bins; ++i) {
      const float level = 0.5F + 0.4F * static_cast<float>(std::sin(static_cast<double>(i) * 0.001));
      maxs[i] = level;
      mins[i] = -level;
      rms[i] = level * 0.7071F;
    }
    return std::make_shared<const PeakPyramid>(std::move(mins), std::move(maxs), std::move(rms), kBaseBin);
  }();
  return pyramid;
}

double samplesPerColumn(bool fit) { return fit ? seconds() * kRate / kLaneColumns : kRate / 20000.0; }

void tileFill(benchmark::State& state, bool fit) {
  const auto& pyramid = hourPyramid();
  std::vector<WaveformColumn> columns(static_cast<std::size_t>(kLaneColumns));
  const WaveformTileDescriptor tile{{}, 0, 0, kLaneColumns, samplesPerColumn(fit)};
  for (auto _ : state) {
    benchmark::DoNotOptimize(fillWaveformColumns(tile, *pyramid, 0, true, columns));
    benchmark::ClobberMemory();
  }
}

void level0Scan(benchmark::State& state, bool fit) {
  const auto& pyramid = hourPyramid();
  const auto bins = static_cast<std::size_t>(std::max<double>(
      1, std::min<double>(static_cast<double>(pyramid->binCount(0)), samplesPerColumn(fit) * kLaneColumns / kBaseBin)));
  const auto mins = pyramid->mins(0);
  const auto maxs = pyramid->maxs(0);
  const auto rms = pyramid->rmsValues(0);
  for (auto _ : state) {
    float low = 0;
    float high = 0;
    double squares = 0;
    for (std::size_t i = 0; i < bins; ++i) {
      low = std::min(low, mins[i]);
      high = std::max(high, maxs[i]);
      squares += static_cast<double>(rms[i]) * rms[i];
    }
    benchmark::DoNotOptimize(low);
    benchmark::DoNotOptimize(high);
    benchmark::DoNotOptimize(squares);
  }
}

void BM_TileFill_Fit(benchmark::State& state) { tileFill(state, true); }
void BM_TileFill_20000PointsPerSecond(benchmark::State& state) { tileFill(state, false); }
void BM_Level0Scan_Fit(benchmark::State& state) { level0Scan(state, true); }
void BM_Level0Scan_20000PointsPerSecond(benchmark::State& state) { level0Scan(state, false); }

void BM_FrameBuild64Tracks(benchmark::State& state) {
  std::vector<ClipRenderSnapshot> snapshots;
  for (std::int64_t row = 0; row < 64; ++row) {
    ClipRenderSnapshot snapshot;
    platform::Uuid::Bytes bytes{};
    bytes[0] = static_cast<std::uint8_t>(row);
    snapshot.clipID = platform::Uuid(bytes);
    snapshot.row = row;
    snapshot.duration = seconds();
    snapshot.sampleRate = kRate;
    snapshot.pyramids = {hourPyramid(), hourPyramid()};
    snapshot.channelPeaks = {0.9F, 0.9F};
    snapshot.colorRGB = 0x4A90E2;
    snapshots.push_back(std::move(snapshot));
  }
  const WaveformOverlayFrameBuilder::Viewport viewport{1000, 0, 1280, 760};
  for (auto _ : state) {
    const auto frame = WaveformOverlayFrameBuilder::build(snapshots, std::nullopt, viewport, 80, 96,
                                                          WaveformRenderMode::full, 1, {0.118F, 0.118F, 0.122F, 1}, true);
    benchmark::DoNotOptimize(frame.lanes.data());
  }
}

}  // namespace

BENCHMARK(BM_TileFill_Fit);
BENCHMARK(BM_Level0Scan_Fit);
BENCHMARK(BM_TileFill_20000PointsPerSecond);
BENCHMARK(BM_Level0Scan_20000PointsPerSecond);
BENCHMARK(BM_FrameBuild64Tracks);
