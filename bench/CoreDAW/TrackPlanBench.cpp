// The track order plan on one large container in fully reversed order, the worst case for the
// number of moves: the planning time of moves() (whose longest common subsequence visits every
// pair of names) and of appends(), the simulation of the planned moves one by one as the reorder
// advances its order after each gesture, and the most heap each held at once.
//
// Sizes: 1,000 tracks (a large session) and 10,000 (beyond what a session holds); under CTest
// (ORVIN_BENCH_SMOKE set) only 1,000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/TrackReorderPlan.h"
#include "tests/Support/AllocationCounter.h"

namespace {

using orvin2::TrackReorderPlan;

std::vector<std::string> trackNames(std::int64_t count) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) names.push_back("Audio " + std::to_string(i + 1));
  return names;
}

std::vector<std::string> reversed(std::vector<std::string> names) { return {names.rbegin(), names.rend()}; }

void planSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(1000);
  if (std::getenv("ORVIN_BENCH_SMOKE") == nullptr) bench->Arg(10000);
}

constexpr double kMiB = 1024.0 * 1024.0;

// What a table of whole 64-bit integers, (m + 1) × (n + 1) cells, would hold: the plain form of the
// longest common subsequence, for comparison with the peak the plan really takes.
double fullTableMiB(std::int64_t count) {
  return static_cast<double>((count + 1) * (count + 1)) * sizeof(std::int64_t) / kMiB;
}

void BM_ReorderMovesReversed(benchmark::State& state) {
  const auto current = trackNames(state.range(0));
  const auto desired = reversed(current);
  std::size_t peak = 0;
  std::size_t moves = 0;
  {
    testsupport::AllocationCounter counter;
    moves = TrackReorderPlan::moves(current, desired).size();
    peak = counter.peakBytes();
  }
  for (auto _ : state) benchmark::DoNotOptimize(TrackReorderPlan::moves(current, desired));
  state.counters["moves"] = static_cast<double>(moves);
  state.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
  state.counters["full_table_MiB"] = fullTableMiB(state.range(0));
}
BENCHMARK(BM_ReorderMovesReversed)->Apply(planSizes)->Unit(benchmark::kMillisecond);

void BM_ReorderAppendsReversed(benchmark::State& state) {
  const auto current = trackNames(state.range(0));
  const auto desired = reversed(current);
  std::size_t peak = 0;
  std::size_t groups = 0;
  {
    testsupport::AllocationCounter counter;
    groups = TrackReorderPlan::appends(current, desired).size();
    peak = counter.peakBytes();
  }
  for (auto _ : state) benchmark::DoNotOptimize(TrackReorderPlan::appends(current, desired));
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
}
BENCHMARK(BM_ReorderAppendsReversed)->Apply(planSizes)->Unit(benchmark::kMillisecond);

// The planned moves carried out on the simulated order one at a time, as the reorder does between
// gestures; 1,000 tracks only (the simulation of each move passes over the whole list).
void BM_ReorderSimulateEachMove(benchmark::State& state) {
  const auto current = trackNames(state.range(0));
  const auto desired = reversed(current);
  const auto planned = TrackReorderPlan::moves(current, desired);
  for (auto _ : state) {
    auto order = current;
    for (const auto& move : planned) order = TrackReorderPlan::applying({move}, std::move(order));
    if (order != desired) state.SkipWithError("the simulated order is not the wanted one");
    benchmark::DoNotOptimize(order);
  }
  state.counters["per_move_us"] = benchmark::Counter(static_cast<double>(planned.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReorderSimulateEachMove)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
