// The helper's Strip Silence pass (ProToolsStripSilence: the window opened from the Edit menu, its
// four sliders driven in bursts of steps, Strip pressed for one track) against the workstation
// stand-in in process, over its real gRPC scripting server and its user interface through the local
// endpoint client, on one VirtualClock, so the window's delays and the settle waits cost no time.
//
// The session holds 200 tracks (40 at the top level, 10 folders of 16). The settings an import asks
// for by default take the minimum duration from the window's 1000 ms to 100 ms, one step a
// millisecond: a burst of 900 steps, each an accessibility action the stand-in answers. Counters:
//   - ms: the helper's wall time for the pass, what the helper and the stand-in really spent beyond
//     the virtual pauses;
//   - virtual_ms: the pauses that would have been waited for;
//   - warnings: the pass's warnings (none expected).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsStripSilence.h"
#include "bench/CoreDAW/TwoHundredTrackSession.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace {

using SteadyTime = std::chrono::steady_clock;

void BM_StripSilenceWithTheDefaultSettings(benchmark::State& state) {
  double wallMs = 0;
  double virtualMs = 0;
  std::size_t warnings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    orvin2::testsupport::StandInDrivers drivers(nlohmann::json::object(), benchsession::arrange);
    drivers.client->connect("Varda!", "Orvin 2");
    const orvin2::ProToolsStripSilence stripSilence(drivers.client, *drivers.windowOps, *drivers.automator,
                                                    &drivers.workstationGate);
    const long virtualBefore = drivers.elapsedMs();
    state.ResumeTiming();
    const auto start = SteadyTime::now();
    const std::vector<std::string> found = drivers.run(
        [&] { return stripSilence.strip({benchsession::topName(0)}, orvin2::StripSilenceParams{}, {}); });
    wallMs += std::chrono::duration<double, std::milli>(SteadyTime::now() - start).count();
    state.PauseTiming();
    warnings += found.size();
    virtualMs += static_cast<double>(drivers.elapsedMs() - virtualBefore);
    state.ResumeTiming();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ms"] = wallMs / iterations;
  state.counters["virtual_ms"] = virtualMs / iterations;
  state.counters["warnings"] = static_cast<double>(warnings) / iterations;
}
BENCHMARK(BM_StripSilenceWithTheDefaultSettings)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
