// The helper's instrument import (ProToolsInstrumentImport with its group imports, naming and
// colour by palette index) against the workstation stand-in in process, over its real gRPC
// scripting server, on one VirtualClock, so the fixed pauses cost no time.
//
// 100 mono stems of a tenth of a second, written once, in ten colours of ten stems each whose file
// names ascend, imported at the top of the session: ten Import calls. Into an empty session, and
// into the 200-track session of TrackReorderBench (40 top-level tracks, 10 folders of 16).
// Counters:
//   - batches: the Import calls made (each reads the track list twice);
//   - ms_per_stem, ms_per_batch: the helper's wall time (and the stand-in's) over the whole import,
//     per stem and per Import call, beyond the virtual pauses;
//   - virtual_ms: the pauses that would have been waited for.
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsInstrumentImport.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouteDiscovery.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Defaults/Defaults.h"
#include "bench/CoreDAW/TwoHundredTrackSession.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace {

using SteadyTime = std::chrono::steady_clock;

constexpr int kStems = 100;
constexpr int kColours = 10;

void emptySession(standin::SessionDocument& session) {
  session.tracks.clear();
  session.clips.clear();
}

const std::vector<orvin2::Instrument>& instruments(const std::filesystem::path& folder) {
  static std::vector<orvin2::Instrument> made;
  if (!made.empty()) return made;
  const std::vector<std::uint32_t> colours = {0xFFFF3B30, 0xFFFF9500, 0xFFFFCC00, 0xFF34C759, 0xFF00C7BE,
                                              0xFF007AFF, 0xFF5856D6, 0xFFAF52DE, 0xFFFF2D55, 0xFFA2845E};
  std::vector<float> samples(4800, 0.25f);
  for (int i = 0; i < kStems; ++i) {
    const auto path = folder / fmt::format("Stem {:03}.wav", i);
    platform::AudioFileInfo info;
    info.sampleRate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    platform::AudioFileWriter writer(path, info);
    writer.write(samples.data(), samples.size());
    writer.close();
    orvin2::Instrument instrument;
    instrument.name = fmt::format("Track {:03}", i);
    instrument.filePath = path.string();
    instrument.type = "Keys";
    instrument.colorArgb = colours[static_cast<std::size_t>(i / (kStems / kColours))];
    made.push_back(std::move(instrument));
  }
  return made;
}

void importStems(benchmark::State& state, void (*arrange)(standin::SessionDocument&)) {
  static ::testsupport::TemporaryFolder stems{"import-bench-stems"};
  double wallMs = 0;
  double virtualMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    orvin2::testsupport::StandInDrivers drivers(nlohmann::json::object(), arrange);
    drivers.client->connect("Varda-Co", "Orvin");
    orvin2::ProToolsRouteDiscovery discovery({.automator = *drivers.automator, .windowOps = *drivers.windowOps});
    orvin2::ProToolsRouting routing({.automator = *drivers.automator, .windowOps = *drivers.windowOps});
    platform::Defaults defaults("com.varda.bench.import", drivers.folder.path() / "defaults");
    const orvin2::ProToolsJobContext context{.ptsl = drivers.client,
                                             .windowOps = *drivers.windowOps,
                                             .routing = routing,
                                             .routeDiscovery = discovery,
                                             .automator = *drivers.automator,
                                             .workstationGate = &drivers.workstationGate,
                                             .defaults = defaults,
                                             .clock = drivers.clock};
    const orvin2::ProToolsInstrumentImport step(
        context, {orvin2::ImportTempFiles(drivers.folder.path() / "ImportTemp"), {drivers.folder.path() / "ImportTemp", {}}});
    orvin2::MultiTrackImportData data;
    data.placeTracks = orvin2::PlaceTracksType::topOfSession;
    const orvin2::ImportProgressReporter reporter({}, {});
    orvin2::UsedNames used;
    std::vector<orvin2::RouteAssignment> routes;
    std::vector<orvin2::ProToolsStripSilence::TrackParams> strips;
    std::vector<orvin2::PanTarget> pans;
    std::set<std::string> matched;
    std::set<std::string> recalled;
    std::vector<std::string> skipped;
    std::map<std::string, std::string> trackNames;
    std::vector<std::string> warnings;
    const auto& stemList = instruments(stems.path());
    const long virtualBefore = drivers.elapsedMs();
    state.ResumeTiming();
    const auto start = SteadyTime::now();
    drivers.run([&] {
      step.importInstruments(stemList, data, reporter, used, routes, strips, pans, matched, recalled, skipped, trackNames,
                             warnings);
    });
    wallMs += std::chrono::duration<double, std::milli>(SteadyTime::now() - start).count();
    state.PauseTiming();
    virtualMs += static_cast<double>(drivers.elapsedMs() - virtualBefore);
    if (!skipped.empty() || !warnings.empty()) state.SkipWithError("the import skipped stems or warned");
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["batches"] = kColours;
  state.counters["ms_per_stem"] = wallMs / runs / kStems;
  state.counters["ms_per_batch"] = wallMs / runs / kColours;
  state.counters["virtual_ms"] = virtualMs / runs;
}

void BM_Import100StemsIntoAnEmptySession(benchmark::State& state) { importStems(state, emptySession); }
BENCHMARK(BM_Import100StemsIntoAnEmptySession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Import100StemsInto200Tracks(benchmark::State& state) { importStems(state, benchsession::arrange); }
BENCHMARK(BM_Import100StemsInto200Tracks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
