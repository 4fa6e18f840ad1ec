// Output routing as an import does it, against the workstation stand-in program: the helper's
// composition root as in the helper, its output routing (ProToolsRouting: Scroll To Track, the
// Shift+Option-click on the output pop-up, its menu, "Search Outputs", the pick and the read-back of
// every strip) driving the stand-in's published interface over the real endpoint socket, with the
// routing pass's wait between two destinations before each one after the first. A session of 64
// audio tracks and 9 buses; one iteration routes the 64 tracks to the 9 buses, 7 or 8 tracks a bus,
// each iteration shifting every group to the next bus so that every route really changes.
//
// `/1` runs with the stand-in's own pacing (its defaults: Scroll To Track opens 300 ms after the
// menu press, "Search Outputs" 100 ms after it is chosen; the menu, the field, the pick and the
// strips answer at once), `/0` with that pacing switched to zero, so what remains is the helper's
// own time. Counters: `per_destination_s` (wall time), `pacing_s` (the stand-in's own delays per
// destination, read from its switches: the anchor) and `over_pacing_s`, the helper's time per
// destination beyond it.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRoutingPass.h"
#include "Orvin2PanelDaemon/Daemon/DaemonContainer.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/UI/TrackCommands.h"
#include "tests/Support/PrivateUserFolders.h"
#include "tests/Support/StandInProcess.h"
#include "tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using orvin2::DaemonContainer;

constexpr std::size_t kTracks = 64;
constexpr std::size_t kBuses = 9;

struct Rig {
  Rig() {
    testsupport::usePrivateUserFolders(root.path());
    auto session = standin::SessionDocument::create("Stems", root.path() / "Stems", 48000, "Bit24");
    standin::ui::TrackCommands::addFixtureTracks(session, kTracks, kBuses);
    session.save();
    for (const auto& track : session.tracks) {
      if (track.name.starts_with("Track ")) tracks.push_back(track.name);
    }
    standIn = std::make_unique<testsupport::StandInProcess>(PROTOOLS_STANDIN_BUNDLE, root.path() / "Stems",
                                                            nlohmann::json::object(), root.path() / "scenario.json",
                                                            root.path() / "standin.err");
    const nlohmann::json switches = standIn->state()["switches"];
    defaultPacing = {{"scrollToTrackOpenDelayMs", switches["scrollToTrackOpenDelayMs"]},
                     {"scrollToTrackCloseDelayMs", switches["scrollToTrackCloseDelayMs"]},
                     {"searchOutputsOpenDelayMs", switches["searchOutputsOpenDelayMs"]}};
    ::setenv("PTSL_PORT", std::to_string(standIn->port()).c_str(), 1);
    helper = std::make_unique<DaemonContainer>(orvin2::DaemonWorkers{});
    if (!helper->routing() || !helper->automator()) throw std::runtime_error("no routing: the desktop is not reachable");
  }

  // The stand-in's own delays for one destination, in seconds.
  double pacingSeconds(bool paced) const {
    if (!paced) return 0;
    double ms = 0;
    for (const auto& [name, value] : defaultPacing.items()) ms += value.get<double>();
    return ms / 1000;
  }

  testsupport::TemporaryFolder root{"routing-bench"};
  std::vector<std::string> tracks;
  nlohmann::json defaultPacing;
  std::unique_ptr<testsupport::StandInProcess> standIn;
  std::unique_ptr<DaemonContainer> helper;
};

Rig& rig() {
  static Rig instance;
  return instance;
}

void BM_RouteToNineDestinations(benchmark::State& state) {
  Rig& r = rig();
  const bool paced = state.range(0) != 0;
  nlohmann::json pacing = r.defaultPacing;
  if (!paced) {
    for (auto& [name, value] : pacing.items()) value = 0;
  }
  r.standIn->set(pacing);
  orvin2::DAWRouting& routing = *r.helper->routing();
  orvin2::AXUIAutomator& automator = *r.helper->automator();
  // The CTest smoke run routes one destination only.
  const std::size_t destinations = std::getenv("ORVIN_BENCH_SMOKE") ? 1 : kBuses;
  std::size_t shift = 0;
  for (auto _ : state) {
    ++shift;
    for (std::size_t group = 0; group < destinations; ++group) {
      if (group > 0) {
        // The routing pass's wait between two destinations.
        (void)orvin2::InterfaceWait::until(automator.sleeper(), orvin2::ProToolsRoutingPass::kBusPauseMs,
                                           [&] { return orvin2::ProToolsRouting::interfaceAtRest(automator); });
      }
      std::vector<std::string> names;
      for (std::size_t index = group; index < r.tracks.size(); index += kBuses) names.push_back(r.tracks[index]);
      try {
        routing.setRoute(names, "Stem " + std::to_string((group + shift) % kBuses + 1), {});
      } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
      }
    }
  }
  const double pacingSeconds = r.pacingSeconds(paced);
  state.counters["pacing_s"] = pacingSeconds;
  state.counters["per_destination_s"] =
      benchmark::Counter(static_cast<double>(destinations), benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
  state.counters["destinations"] = static_cast<double>(destinations);
}
BENCHMARK(BM_RouteToNineDestinations)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
