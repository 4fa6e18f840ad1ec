// The helper's track order (ProToolsTrackReorder with its anchor-folder moves, group move gesture
// and membership reads) against the workstation stand-in in process, over its real gRPC scripting
// server and its user interface through the local endpoint client, on one VirtualClock, so the
// fixed pauses (settle waits, the 40 ms membership polls, the menu's waits) cost no time.
//
// The session holds 200 tracks: 40 at the top level and 10 folders of 16 tracks each. The wanted
// order moves 20 of them: 10 top-level tracks reversed, and two tracks swapped in each of five
// folders. Counters:
//   - moves: the moves both passes planned;
//   - ms_per_move: the helper's wall time per move (the whole reorder's wall time over its moves):
//     what the helper and the stand-in really spent beyond the virtual pauses;
//   - virtual_ms_per_move: the pauses that would have been waited for, per move;
//   - warnings: the reorder's warnings (none expected).
// BM_TrackListRead times one track-list read of the 200-track session (its gRPC round trip and
// the decoding of 200 entries).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTrackReorder.h"
#include "bench/CoreDAW/TwoHundredTrackSession.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace {

using SteadyTime = std::chrono::steady_clock;

using benchsession::folderName;
using benchsession::kFolders;
using benchsession::kPerFolder;
using benchsession::kTopLevel;
using benchsession::memberName;
using benchsession::topName;

// Under CTest (ORVIN_BENCH_SMOKE set) the reorder only proves the program runs: two top-level
// tracks and one folder's first two members change places.
bool smoke() { return std::getenv("ORVIN_BENCH_SMOKE") != nullptr; }

// The whole session's order with 20 tracks moved: the first ten top-level tracks reversed, and the
// first two members of five folders swapped.
std::vector<std::string> wantedOrder() {
  const int reversed = smoke() ? 2 : 10;
  const int swappedFolders = smoke() ? 1 : 5;
  std::vector<std::string> wanted;
  for (int t = reversed - 1; t >= 0; --t) wanted.push_back(topName(t));
  for (int t = reversed; t < kTopLevel; ++t) wanted.push_back(topName(t));
  for (int f = 0; f < kFolders; ++f) {
    wanted.push_back(folderName(f));
    std::vector<std::string> members;
    for (int m = 0; m < kPerFolder; ++m) members.push_back(memberName(f, m));
    if (f < swappedFolders) std::swap(members[0], members[1]);
    wanted.insert(wanted.end(), members.begin(), members.end());
  }
  return wanted;
}

void BM_Reorder20Tracks(benchmark::State& state) {
  int moves = 0;
  double wallMs = 0;
  double virtualMs = 0;
  std::size_t warnings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    orvin2::testsupport::StandInDrivers drivers(nlohmann::json::object(), benchsession::arrange);
    drivers.client->connect("Varda!", "Orvin 2");
    const orvin2::ProToolsTrackReorder reorder(drivers.client, *drivers.windowOps, *drivers.automator,
                                               &drivers.workstationGate);
    const long virtualBefore = drivers.elapsedMs();
    state.ResumeTiming();
    const auto start = SteadyTime::now();
    const auto outcome = drivers.run([&] { return reorder.reorderCounting(wantedOrder()); });
    wallMs += std::chrono::duration<double, std::milli>(SteadyTime::now() - start).count();
    state.PauseTiming();
    moves += outcome.moves;
    warnings += outcome.warnings.size();
    virtualMs += static_cast<double>(drivers.elapsedMs() - virtualBefore);
    state.ResumeTiming();
  }
  const double perMove = moves > 0 ? 1.0 / moves : 0;
  state.counters["moves"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
  state.counters["ms_per_move"] = wallMs * perMove;
  state.counters["virtual_ms_per_move"] = virtualMs * perMove;
  state.counters["warnings"] = static_cast<double>(warnings) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Reorder20Tracks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TrackListRead(benchmark::State& state) {
  orvin2::testsupport::StandInDrivers drivers(nlohmann::json::object(), benchsession::arrange);
  drivers.client->connect("Varda!", "Orvin 2");
  for (auto _ : state) benchmark::DoNotOptimize(drivers.client->getTrackList());
}
BENCHMARK(BM_TrackListRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
