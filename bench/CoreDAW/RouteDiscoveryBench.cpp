// Route discovery as the helper does it, against the workstation stand-in program with a session
// of 200 audio tracks (every third stereo) routed to two outputs and 32 buses, each bus with the
// aux input it feeds: the helper's composition root is built as in the helper, and its route
// discovery reads I/O Setup's Output and Bus tabs (the route catalogue) and the Edit window's I/O
// view (every track's input and output) through the stand-in's published interface, over the real
// endpoint socket. The stand-in's own delays (window opening, rows arriving, tabs switching) are
// switched to zero, so what is timed is the helper's reading and the round trips.
//
// Counters: rows (catalogue rows read) or tracks (strips read) per iteration, and the time per row
// or track.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/Daemon/DaemonContainer.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/UI/TrackCommands.h"
#include "tests/Support/PrivateUserFolders.h"
#include "tests/Support/StandInProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using orvin2::DaemonContainer;

constexpr std::size_t kTracks = 200;
constexpr std::size_t kBuses = 32;

// The stand-in with the big session and the helper's composition root beside it, made once.
struct Rig {
  Rig() {
    testsupport::usePrivateUserFolders(root.path());
    auto session = standin::SessionDocument::create("Big", root.path() / "Big", 48000, "Bit24");
    standin::ui::TrackCommands::addFixtureTracks(session, kTracks, kBuses);
    session.save();
    const nlohmann::json quick = {{"ioSetupOpenDelayMs", 0}, {"ioSetupRowIntervalMs", 0},
                                  {"ioSetupTabDelayMs", 0},  {"ioSetupCloseDelayMs", 0}};
    standIn = std::make_unique<testsupport::StandInProcess>(PROTOOLS_STANDIN_BUNDLE, root.path() / "Big", quick,
                                                            root.path() / "scenario.json",
                                                            root.path() / "standin.err");
    ::setenv("PTSL_PORT", std::to_string(standIn->port()).c_str(), 1);
    helper = std::make_unique<DaemonContainer>(orvin2::DaemonWorkers{});
    if (!helper->routeDiscovery()) throw std::runtime_error("no route discovery: the desktop is not reachable");
  }

  testsupport::TemporaryFolder root{"route-discovery-bench"};
  std::unique_ptr<testsupport::StandInProcess> standIn;
  std::unique_ptr<DaemonContainer> helper;
};

Rig& rig() {
  static Rig instance;
  return instance;
}

void BM_RouteCatalogueFromIOSetup(benchmark::State& state) {
  orvin2::ProToolsRouteDiscovery& discovery = *rig().helper->routeDiscovery();
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto reading = discovery.discoverAllRoutes({});
    if (!reading.missing.empty()) {
      state.SkipWithError(reading.missing.front().c_str());
      return;
    }
    rows = reading.value.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_RouteCatalogueFromIOSetup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrackIOFromTheEditWindow(benchmark::State& state) {
  orvin2::ProToolsRouteDiscovery& discovery = *rig().helper->routeDiscovery();
  std::size_t tracks = 0;
  for (auto _ : state) {
    const auto reading = discovery.trackIOReading({});
    if (!reading.missing.empty()) {
      state.SkipWithError(reading.missing.front().c_str());
      return;
    }
    tracks = reading.value.size();
    benchmark::DoNotOptimize(tracks);
  }
  state.counters["tracks"] = static_cast<double>(tracks);
  state.counters["per_track"] = benchmark::Counter(static_cast<double>(tracks),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrackIOFromTheEditWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
