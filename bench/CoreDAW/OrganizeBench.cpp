// The helper's organize run (ProToolsOrganizeRun with the helper's own steps) against the
// workstation stand-in in process, over its real gRPC scripting server, on one VirtualClock, so
// the fixed pauses cost no time.
//
// The 200-track session of TrackReorderBench (40 top-level tracks, 10 folders of 16), a host that
// colours by palette index. The job lists every track in session order, in ten colours; every
// fourth track is renamed. Nothing is to be imported, routed or reordered, so the time is the
// run's own: the track list read, the palette read, the renames, one colour request per colour and
// the order check.
// Counters:
//   - ms_per_track: the helper's wall time (and the stand-in's) over the whole run, per job track;
//   - renames: the renames sent;
//   - virtual_ms: the pauses that would have been waited for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Orvin2Shared/CoreDAW/ImportPhasePlan.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsOrganizeRun.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Platform/Defaults/Defaults.h"
#include "StandIns/ProTools/HostProfile.h"
#include "bench/CoreDAW/TwoHundredTrackSession.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace {

using SteadyTime = std::chrono::steady_clock;

constexpr int kRenameEvery = 4;

// One job track per audio track of the session, in session order.
orvin2::MultiTrackImportData organizeJob(const standin::SessionDocument& session, int& renames) {
  const std::vector<std::uint32_t> colours = {0xFFFF3B30, 0xFFFF9500, 0xFFFFCC00, 0xFF34C759, 0xFF00C7BE,
                                              0xFF007AFF, 0xFF5856D6, 0xFFAF52DE, 0xFFFF2D55, 0xFFA2845E};
  orvin2::MultiTrackImportData data;
  int index = 0;
  for (const standin::StandInTrack& track : session.tracks) {
    if (track.type != "TT_Audio") continue;
    orvin2::Instrument instrument;
    instrument.oldName = track.name;
    instrument.name = index % kRenameEvery == 0 ? track.name + " Take" : track.name;
    instrument.type = "Keys";
    instrument.colorArgb = colours[static_cast<std::size_t>(index) % colours.size()];
    if (instrument.name != instrument.oldName) ++renames;
    data.tracks.push_back(std::move(instrument));
    ++index;
  }
  return data;
}

void BM_Organize200Tracks(benchmark::State& state) {
  double wallMs = 0;
  double virtualMs = 0;
  int renames = 0;
  std::size_t tracks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    orvin2::testsupport::StandInDrivers drivers(nlohmann::json::object(), benchsession::arrange,
                                                [](standin::StandInOptions& options) {
                                                  options.profile = standin::HostProfile::v2025_10_0();
                                                });
    drivers.client->connect("Varda!", "Orvin");
    renames = 0;
    const orvin2::MultiTrackImportData data = organizeJob(drivers.session(), renames);
    tracks = data.tracks.size();
    const orvin2::ImportProgressReporter reporter(orvin2::importPhasePlan(data, true), {});
    orvin2::ProToolsOrganizeRun run(drivers.jobContext());
    const long virtualBefore = drivers.elapsedMs();
    state.ResumeTiming();
    const auto start = SteadyTime::now();
    const orvin2::AutomationOutcome outcome = drivers.run([&] { return run.runOrganize(data, reporter, {}); });
    wallMs += std::chrono::duration<double, std::milli>(SteadyTime::now() - start).count();
    state.PauseTiming();
    virtualMs += static_cast<double>(drivers.elapsedMs() - virtualBefore);
    if (!outcome.warnings.empty()) state.SkipWithError(("the organize warned: " + outcome.warnings.front()).c_str());
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ms_per_track"] = wallMs / runs / static_cast<double>(tracks);
  state.counters["renames"] = renames;
  state.counters["virtual_ms"] = virtualMs / runs;
}
BENCHMARK(BM_Organize200Tracks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
